/*
 * Builds an alpha mask from the pixels of a layer and converts the mask settings to and from
 * words. rasterizeLayerMask first gives each pixel its coverage by alpha, brightness or shape,
 * then applies the edge mode and softening to the finished mask or to the optional colour image.
 * The box of covered pixels gathered in the first pass limits most of the later effects, so the
 * order is fixed. Softness can be changed in the caller's settings on the way. The word functions
 * share four tables in which position gives the value.
 */
#include "images/LayerMask.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "geometry2d/Planar2.h"
#include "images/RasterImage.h"

namespace {

// In these tables the word at index i belongs to value i + 1, so reordering or inserting words
// changes what a number means.
const char* const kAlphaSources[] = {"None",   "Alpha",       "Brightness", "BrightnessAlpha",
                                     "Circle", "CircleAlpha", "Square",     "SquareAlpha"};
const char* const kEdgeModes[] = {"None", "Invert", "EdgesOnly", "InnerGlow", "OuterGlow"};
const char* const kBlendModes[] = {"Normal", "Screen",     "Multiply",   "Overlay",
                                   "Add",    "MagicGlue1", "MagicGlue2", "MagicGlue3"};
const char* const kWipeModes[] = {"None", "WipeOn", "WipeOff", "WipeOnOff", "WipeOffOn"};

template <int N>
const char* wordOf(const char* const (&words)[N], int value, int fallback)
{
    // Values start at 1, so 0 and anything beyond the table give the fallback word. The fallback
    // itself must lie within 1 to N.
    return (value >= 1 && value <= N) ? words[value - 1] : words[fallback - 1];
}

template <int N>
int valueOf(const char* const (&words)[N], const char* word, int fallback)
{
    // The match is exact, including case: "Invert" gives 2 among the edge modes, "invert" the
    // fallback, as does a null word.
    if (word)
        for (int i = 0; i < N; ++i)
            if (std::strcmp(words[i], word) == 0)
                return i + 1;
    return fallback;
}

bool isRGBA8OfAtLeast(RasterImage* image, int width, int height)
{
    return image->getKind() == PIXEL_RGBA8 && image->getWidth() >= width && image->getHeight() >= height;
}

int brightness(const unsigned char* argb)
{
    // Byte 0 is alpha, so the colour starts at byte 1. The weights add up to 1.03, hence the cap.
    return std::min(255, static_cast<int>(0.299 * argb[1] + 0.587 * argb[2] + 0.144 * argb[3]));
}

int partial(int value, double fraction)
{
    // The fraction limits the value and does not scale it: at 0.5, 255 becomes 127, but 100 stays
    // 100.
    return std::min(value, static_cast<int>(fraction * 255.0));
}

// Coverage of layer pixel (c, r) with alpha a under the settings' shape or
// brightness source, before inversion.
int coverage(const LayerMaskSettings& s, const unsigned char* argb, int c, int r, double pixelAspect, bool fast)
{
    const int alpha = argb[0];
    switch (s.alphaSource) {
    case LAYER_ALPHA_NONE: return 255;
    case LAYER_ALPHA_BRIGHTNESS:
    case LAYER_ALPHA_BRIGHTNESS_ALPHA: {
        const int level = brightness(argb);
        // Both limits belong to the range.
        if (s.brightnessLow <= level && level <= s.brightnessHigh)
            return s.alphaSource == LAYER_ALPHA_BRIGHTNESS ? 255 : alpha;
        return 0;
    }
    case LAYER_ALPHA_CIRCLE:
    case LAYER_ALPHA_CIRCLE_ALPHA:
    case LAYER_ALPHA_SQUARE:
    case LAYER_ALPHA_SQUARE_ALPHA: {
        const double w = s.shapeWidth, h = s.shapeHeight;
        // A shape without extent covers nothing.
        if (!(w > 0.0) || !(h > 0.0))
            return 0;
        // Skew moves a row sideways in proportion to its distance from the centre: skew 0.5 ten
        // rows below it shifts by 10 pixels.
        const double shift = s.skew != 0.0 ? 2.0 * s.skew * (r - s.centerY) : 0.0;
        const bool circle = s.alphaSource == LAYER_ALPHA_CIRCLE || s.alphaSource == LAYER_ALPHA_CIRCLE_ALPHA;
        const int value = (s.alphaSource == LAYER_ALPHA_CIRCLE || s.alphaSource == LAYER_ALPHA_SQUARE) ? 255
                                                                                                       : alpha;
        if (circle) {
            // The ellipse is stretched to a circle of the larger half-size. Width 50 and height
            // 100 give radius 100 and sx = 2, so a pixel 50 columns from the centre lies exactly
            // on the edge.
            const double radius = std::max(w, h);
            const double sx = w < h ? h / w : 1.0;
            const double sy = w < h ? 1.0 : w / h;
            const double x = (c + shift - s.centerX) * sx * pixelAspect;
            const double y = (r - s.centerY) * sy;
            const double d = radius - std::sqrt(x * x + y * y);
            if (!(radius - std::fabs(x) >= 0.0 && radius - std::fabs(y) >= 0.0 && d >= 0.0))
                return 0;
            // The last unit inside the edge fades out, measured in stretched coordinates; fast
            // mode gives a hard edge.
            return (fast || d >= 1.0) ? value : partial(value, d);
        }
        // Distances inward from the nearest vertical and horizontal side; width and height are
        // half-sizes.
        const double fx = w - std::fabs((c + shift - s.centerX) * pixelAspect);
        const double fy = h - std::fabs(r - s.centerY);
        if (!(fx >= 0.0 && fy >= 0.0))
            return 0;
        if (fast)
            return value;
        // In a corner both fades multiply: 0.5 by 0.5 limits the value to 63.
        if (fx < 1.0 && fy < 1.0)
            return partial(value, fx * fy);
        if (fx < 1.0)
            return partial(value, fx);
        if (fy < 1.0)
            return partial(value, fy);
        return value;
    }
    default: return alpha;
    }
}

void blur(RasterImage* image, bool fast, double radius, Box2* region, int flags)
{
    if (fast)
        image->boxBlur(static_cast<float>(radius), region, flags);
    else
        image->gaussianBlur(static_cast<float>(radius), region, flags);
}

}  // namespace

int rasterizeLayerMask(RasterImage* mask, LayerMaskSettings* settings, const unsigned char* layer, int rowGap,
                       int width, int height, double pixelAspect, bool fast, Box2* affected, Box2* source,
                       LayerMaskProgress progress, RasterImage* colorImage, int colorMode,
                       const unsigned char* color)
{
    if (!mask || !settings || !layer || width < 1 || height < 1 || rowGap < 0 ||
        !isRGBA8OfAtLeast(mask, width, height))
        return -1;
    if (colorImage && !isRGBA8OfAtLeast(colorImage, width, height)) {
        // An RGBA image that is too small is an error.
        if (colorImage->getKind() == PIXEL_RGBA8)
            return -1;
        colorImage = nullptr;  // an image of another kind takes no colour
    }
    LayerMaskSettings& s = *settings;
    const bool byBrightness = s.alphaSource == LAYER_ALPHA_BRIGHTNESS ||
                              s.alphaSource == LAYER_ALPHA_BRIGHTNESS_ALPHA;
    // This writes to the caller's settings, so the changed softness is still there after the
    // return.
    if (byBrightness && s.softness == 0.0)
        s.softness = 1.0;
    // Counted in pixels: width 100 with a gap of 4 puts row 2 at pixel 208, byte 832.
    const std::size_t stride = static_cast<std::size_t>(width) + static_cast<std::size_t>(rowGap);
    for (int r = 0; r < height; ++r) {
        if (progress) {
            int result = 0;
            // The callback's own result is returned, and the mask stays filled only up to this
            // row.
            if (progress(r, height, &result) != 0)
                return result;
        }
        // The mask's rows run the other way: of 10 rows, layer row 0 goes to mask row 9.
        const int row = height - 1 - r;
        for (int c = 0; c < width; ++c) {
            const unsigned char* argb = layer + (static_cast<std::size_t>(r) * stride + c) * 4;
            int v = coverage(s, argb, c, r, pixelAspect, fast);
            // Inverting before the box is extended makes affected enclose the pixels that end up
            // covered.
            if (s.edgeMode == LAYER_EDGE_INVERT)
                v = 255 - v;
            const unsigned char out[4] = {0, 0, 0, static_cast<unsigned char>(v)};
            mask->setPixelRGBA(c, row, out);
            if (v != 0 && affected)
                affected->extendXY(c, row);
            // Depends on the layer's alpha alone, whatever the coverage.
            if (argb[0] != 0 && source)
                source->extendXY(c, row);
            // Where nothing is covered, the colour image keeps its earlier pixels.
            if (v != 0 && colorImage) {
                const unsigned char* rgb = colorMode == LAYER_COLOR_LAYER ? argb + 1 : color;
                unsigned char tinted[4] = {0, 0, 0, static_cast<unsigned char>(v)};
                // A missing fixed colour leaves black.
                if (rgb)
                    std::memcpy(tinted, rgb, 3);
                colorImage->setPixelRGBA(c, row, tinted);
            }
        }
    }

    // The blur radius still due on the mask at the end; branches that apply the softness elsewhere
    // set it to 0.
    double k = s.softness;
    switch (s.edgeMode) {
    case LAYER_EDGE_NONE:
        if (colorImage) {
            // The colour image is softened in place of the mask, which keeps its sharp edge.
            blur(colorImage, fast, s.softness, affected, 0xF);
            k = 0.0;
        }
        break;
    case LAYER_EDGE_EDGES_ONLY: mask->edgeBand(s.edgeWidth, affected, BLUR_ALPHA); break;
    case LAYER_EDGE_INNER_GLOW:
    case LAYER_EDGE_OUTER_GLOW: {
        const bool inner = s.edgeMode == LAYER_EDGE_INNER_GLOW;
        // The glow goes to the colour image if there is one, otherwise to the mask itself.
        RasterImage* target = colorImage ? colorImage : mask;
        RasterImage* keep = (colorImage && !s.colorSharp) ? mask : nullptr;
        if (inner)
            target->innerGlow(s.softness, affected, fast, keep);
        else
            target->outerGlow(s.softness, affected, fast, keep);
        k = 0.0;
        break;
    }
    default: break;
    }
    if (colorImage && s.colorSharp && byBrightness) {
        // k was taken earlier, so a blur still due below uses the previous softness, not this 1.0.
        // The blur here has no region and is not limited to affected.
        s.softness = 1.0;
        blur(mask, fast, 1.0, nullptr, 0xF);
    }
    if (k > 0.0)
        blur(mask, fast, k, affected, BLUR_ALPHA);
    return 0;
}

const char* alphaSourceName(int value)
{
    // An unknown source reads as the alpha source, in both directions; the other three settings
    // fall back to the first word of their table.
    return wordOf(kAlphaSources, value, LAYER_ALPHA_ALPHA);
}
int parseAlphaSource(const char* word)
{
    return valueOf(kAlphaSources, word, LAYER_ALPHA_ALPHA);
}
const char* edgeModeName(int value)
{
    return wordOf(kEdgeModes, value, 1);
}
int parseEdgeMode(const char* word)
{
    return valueOf(kEdgeModes, word, 1);
}
const char* blendModeName(int value)
{
    return wordOf(kBlendModes, value, 1);
}
int parseBlendMode(const char* word)
{
    return valueOf(kBlendModes, word, 1);
}
const char* wipeModeName(int value)
{
    return wordOf(kWipeModes, value, 1);
}
int parseWipeMode(const char* word)
{
    return valueOf(kWipeModes, word, 1);
}

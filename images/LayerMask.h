// Texture layer masks: a host layer's pixels turned into coverage (its alpha,
// its brightness within a range, or a circle or square), optionally inverted,
// turned into an edge band or a glow, and softened; and the words naming the
// alpha sources, edge modes, blend modes and wipe modes of such layers.
#pragma once

class Box2;
class RasterImage;

enum LayerAlphaSource : int {
    LAYER_ALPHA_NONE = 1,
    LAYER_ALPHA_ALPHA = 2,
    LAYER_ALPHA_BRIGHTNESS = 3,
    LAYER_ALPHA_BRIGHTNESS_ALPHA = 4,
    LAYER_ALPHA_CIRCLE = 5,
    LAYER_ALPHA_CIRCLE_ALPHA = 6,
    LAYER_ALPHA_SQUARE = 7,
    LAYER_ALPHA_SQUARE_ALPHA = 8
};

enum LayerEdgeMode : int {
    LAYER_EDGE_NONE = 1,
    LAYER_EDGE_INVERT = 2,
    LAYER_EDGE_EDGES_ONLY = 3,
    LAYER_EDGE_INNER_GLOW = 4,
    LAYER_EDGE_OUTER_GLOW = 5
};

// Colour modes of the colour image: the given colour, or the layer's own.
enum LayerColorMode : int { LAYER_COLOR_GIVEN = 1, LAYER_COLOR_LAYER = 2 };

struct LayerMaskSettings {
    int alphaSource = LAYER_ALPHA_ALPHA;
    int edgeMode = LAYER_EDGE_NONE;
    double shapeWidth = 0.0;   // half-width of the circle or square, in pixels
    double shapeHeight = 0.0;  // half-height
    double skew = 0.0;         // horizontal shift per row: 2 x skew x (row - centerY)
    double centerX = 0.0;      // shape centre in layer pixels from the first column
    double centerY = 0.0;      // and in layer rows from the buffer's first row
    double edgeWidth = 0.0;    // width of the edge band
    double softness = 0.0;     // blur radius of the finished mask
    double brightnessHigh = 255.0;
    double brightnessLow = 0.0;
    unsigned char colorSharp = 0;  // glows and brightness masks keep the colour image apart
};

// Called before each layer row with (rows done, height, result slot); a
// non-zero answer ends the rasterising with the value left in the slot.
typedef int (*LayerMaskProgress)(int rowsDone, int height, int* result);

// Writes the coverage of every layer pixel as the alpha of the mask (RGBA8),
// layer row r into mask row height - 1 - r.  Layer pixels are A, R, G, B
// bytes, each row of width pixels followed by rowGap skipped pixels.  The
// affected region takes in every pixel with coverage, the source region every
// pixel whose layer alpha is non-zero.  The colour image (RGBA8, optional)
// receives a colour with the coverage as alpha wherever there is coverage.
// Answers 0, the callback's result when it stopped, or -1 (nothing written)
// when the mask is not an RGBA8 image of at least width x height, a colour
// image is smaller than that, or the layer is missing.
int rasterizeLayerMask(RasterImage* mask, LayerMaskSettings* settings, const unsigned char* layer, int rowGap,
                       int width, int height, double pixelAspect, bool fast, Box2* affected, Box2* source,
                       LayerMaskProgress progress, RasterImage* colorImage, int colorMode,
                       const unsigned char* color);

// Value to word and word to value.  Unknown words read as "Alpha" (alpha
// sources) or the first word; values out of range are written as those.
const char* alphaSourceName(int value);
int parseAlphaSource(const char* word);
const char* edgeModeName(int value);
int parseEdgeMode(const char* word);
const char* blendModeName(int value);
int parseBlendMode(const char* word);
const char* wipeModeName(int value);
int parseWipeMode(const char* word);

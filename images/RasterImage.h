// RasterImage: the one image type of the program.
//
// Row 0 is the bottom line of the picture.  Pixels live in a flat block or in
// a TileStore paged to disk (see PixelBuffer).  Images throw only the
// out-of-memory failure and eBaseErrorUnsupportedPixels; file readers and
// writers answer 0 or -1.  A writer given an error text fills it when it
// fails: "Unable to write PATH: REASON", the reason the system's (a full disk,
// a file-size limit, a folder that may not be written) or what the image
// lacks.
//
// Byte orders of the file writers: writeTarga and writeJPEG read RGB8/RGBA8
// memory as B, G, R(, A), because their caller passes bitmap memory.  Row
// orders: the SGI and Targa readers put the file's first stored row in row 0,
// the JPEG reader puts the picture's top line in the last row, and the Targa
// writer stores row height - 1 first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Color.h"
#include "core/FilePath.h"
#include "core/qrqrArray.h"
#include "images/PixelBuffer.h"

class Box2;
class qrBitmap;

// Channel flags of the blurs and mask operations.
enum BlurChannel : int {
    BLUR_RED = 0x1,
    BLUR_GREEN = 0x2,
    BLUR_BLUE = 0x4,
    BLUR_ALPHA = 0x8,
    BLUR_ALPHA_INTO_COLOR = 0x10,  // the colours take the blurred alpha, the pixel keeps its own
    BLUR_EXACT_BOX = 0x20,         // one box of width (integer radius) + 1
    BLUR_SINGLE_BOX = 0x40         // the smaller box only
};

// File kinds by extension.
enum ImageFileType : int {
    IMAGE_FILE_SGI = 0,
    IMAGE_FILE_TIFF = 3,
    IMAGE_FILE_TARGA = 4,
    IMAGE_FILE_JPEG = 5,
    IMAGE_FILE_SHD = 7,
    IMAGE_FILE_OTHER = 8
};

// The file type of a name by its extension (from the last "." on, any case).
int classifyImageFile(const char* name);

// Memory limit at and above which an image that does not fit is paged.
constexpr std::int64_t kPagedImageBaseMemory = 1024000;
// Tile size of paged images made by RasterImage::allocate.
constexpr int kPagedTileSide = 50;

class RasterImage {
public:
    // Loading constructor: reads the file by its extension (SGI, Targa, JPEG);
    // other types and unreadable files leave the image without pixels.
    explicit RasterImage(const char* path);
    // Blank image of a kind, over the caller's pixels or zero-filled.
    RasterImage(int width, int height, int kind, void* pixels = nullptr, std::int64_t memoryLimit = 0);
    // Descriptive constructor: 3 x 8 bits -> RGB8, 4 x 8 -> RGBA8, 1 x 32 ->
    // RECORD16; anything else throws eBaseErrorUnsupportedPixels.
    RasterImage(int width, int height, int channels, int bitsPerChannel, const char* name,
                std::int64_t memoryLimit, bool auxiliary);
    // Paged image of kinds 0..6 over the given backing file (null: a fresh
    // temporary file); other kinds throw eBaseErrorUnsupportedPixels.
    RasterImage(int width, int height, int kind, const char* backingPath, int tileWidth, int tileHeight,
                int residentTiles);
    // Skin bitmap as RGBA8.
    explicit RasterImage(int bitmapResource);
    // Rectangle of a skin bitmap, opaque; ARGB8 when asARGB, else RGBA8.
    // Width or height 0 or below means the bitmap's own.
    RasterImage(int bitmapResource, bool asARGB, int x, int y, int width, int height);
    // Rectangle of a skin bitmap as a tinted mask: colour R, G, B everywhere,
    // alpha from the bitmap's red byte.
    RasterImage(int bitmapResource, const unsigned char* color, bool asARGB, int x, int y, int width, int height);
    ~RasterImage();

    RasterImage(const RasterImage&) = delete;
    RasterImage& operator=(const RasterImage&) = delete;

    // Replaces the pixels.  Kinds 6 and 7, a size beyond the limits, or a
    // memory limit below kPagedImageBaseMemory that the image exceeds throw
    // the out-of-memory failure.
    void allocate(int width, int height, int kind, void* pixels, std::int64_t memoryLimit);
    // Drops the pixels (kind PIXEL_NONE).
    void releasePixels();

    // ---- Queries
    int getKind() const { return kind_; }
    int getWidth() const { return pixels_ ? width_ : -1; }
    int getHeight() const { return pixels_ ? height_ : -1; }
    // Both sizes (-1 without pixels); answers 0, or -1 without pixels.
    int getSize(int* width, int* height) const;
    bool hasAlpha() const { return PixelKindHasAlpha(kind_); }
    // The flat block; null for a paged buffer and without pixels.
    unsigned char* getPixelData() const { return pixels_ ? pixels_->data() : nullptr; }
    PixelBuffer* pixelBuffer() const { return pixels_; }
    const char* sourcePath() const { return sourcePath_; }
    void setSourcePath(const char* path);
    const FilePath& name() const { return name_; }
    double* auxPlane() const { return aux_; }
    double auxAt(int col, int row) const;
    void setAux(int col, int row, double value);

    // ---- Pixel access.  Result 0, or -1 when (x, y) lay outside (the clamped
    // pixel is used) and, without touching memory, when the image is not of
    // the kind the operation addresses.
    int getPixelRGB(int x, int y, unsigned char* rgb);  // kind 0
    int setPixelRGB(int x, int y, const unsigned char* rgb);
    int getPixelRGBA(int x, int y, unsigned char* rgba);  // kind 1
    int setPixelRGBA(int x, int y, const unsigned char* rgba);
    int getPixelARGB(int x, int y, unsigned char* argb);  // kind 2
    int setPixelARGB(int x, int y, const unsigned char* argb);
    int getPixelARGB32I(int x, int y, std::int32_t* argb);  // kind 4
    int setPixelARGB32I(int x, int y, const std::int32_t* argb);
    int getPixelRecord16(int x, int y, double* record);  // kind 5
    int setPixelRecord16(int x, int y, const double* record);
    // By kind 0..5 (4 and 5 give 0, 0, 0, 0); kinds 6 and 7 answer -1 and
    // leave the colour unchanged.
    int getPixelColor(int x, int y, ColorRGBA* color);
    // By kind 0..6; kind 7 answers -1.
    int setPixelColor(int x, int y, const ColorRGBA& color);
    // Colours of count pixels of row y from column x on, by kind 0..6,
    // stored straight into the row; -1, writing nothing, when the run does not
    // lie in the image or there are no pixels (a paged pixel that fails
    // stops the run with -1).
    int setRowColors(int x, int y, int count, const ColorRGBA* colors);
    // setRowColors with every one of the count pixels in one colour.
    int fillRowColor(int x, int y, int count, const ColorRGBA& color);

    // ---- Rows and rectangles (kind 0: RGB, kind 1: RGBA)
    int getRowRGB(int y, unsigned char* out);
    int setRowRGB(int y, const unsigned char* in);
    int getRowRGBA(int y, unsigned char* out);
    int setRowRGBA(int y, const unsigned char* in);
    int getRectRGB(int x0, int y0, int x1, int y1, unsigned char* out);
    int getRectRGBA(int x0, int y0, int x1, int y1, unsigned char* out);

    // Swaps row y with row height - 1 - y; -1 without pixels.
    int flipVertical();

    // ---- Files
    int readSGI(const char* path);
    int writeSGI(const char* path, double depthScale, std::string* error = nullptr);
    int readTarga(const char* path);
    int writeTarga(const char* path, double depthScale, std::string* error = nullptr);
    int readJPEG(const char* path);
    int writeJPEG(const char* path, int quality, std::string* error = nullptr);

    // ---- Conversions and compositing
    // A new image of the window (or of the whole image) that the caller deletes; null
    // when this image has no pixels.
    RasterImage* crop(int x, int y, int width, int height, bool flipped);
    RasterImage* toARGB(bool flipped);
    void premultiplyAlpha();
    int compositeOver(RasterImage* background);
    int resampleInto(RasterImage* destination);
    // Draws into bitmap and returns it; without one, a new 24-bit bitmap that the caller
    // deletes through the bitmap access.
    qrBitmap* toBitmap(RasterImage* background, qrBitmap* bitmap, bool blackBorder);

    // ---- Blurs (RGBA8 images, and RECORD16 images whose first double is the
    // coverage and whose second takes the blurred alpha; other kinds are left
    // alone).  Colour is averaged over covered pixels, alpha over the box.
    // Fills the summed-area image (kind PIXEL_ARGB32I, this image's size) and
    // the count table (one entry per pixel) from the whole image.  Sums run
    // modulo 2^32.
    void buildSummedArea(RasterImage* sums, qrqrArray<int>* counts, int flags);
    // Box blur of the radius (a fraction mixes two box sizes), over the region
    // widened in place by the integer radius + 1, or the whole image.  The
    // working storage is made when not given; the modulator's red scales the
    // radius per pixel by amount (clamped to -1..1).  Answers 0.
    int boxBlur(float radius, Box2* region, int flags, RasterImage* sums = nullptr,
                qrqrArray<int>* counts = nullptr, qrqrArray<double>* reciprocals = nullptr,
                RasterImage* modulator = nullptr, double amount = 1.0);
    // Three box passes of radius x 0.6666667.  Answers 0.
    int gaussianBlur(float radius, Box2* region, int flags, RasterImage* modulator = nullptr, double amount = 1.0);

    // ---- Mask edges (RGBA8).  Answer 0.
    // A band of about width pixels along the shape's edge in the last selected
    // channel (the result goes to every selected channel).
    int edgeBand(double width, Box2* region, int flags);
    // The one-pixel outline of the shape (alpha >= 128) in the selected channel.
    int outline(Box2* region, int flags);
    // Glows from the shape's coverage (alpha non-zero); keep, when given,
    // takes a copy of the pixels before blurring and supplies the coverage.
    int innerGlow(double radius, Box2* region, bool fast, RasterImage* keep);
    int outerGlow(double radius, Box2* region, bool fast, RasterImage* keep);
    // Fills transparent pixels near the shape with (v, v, v, 0), v the blurred
    // alpha at the nearest outline pixel within reach.
    int spreadEdgeValues(double reach, double blurRadius, Box2* region);

    // ---- Toolbox
    // Replaces the pixels at colour edges by a Gaussian-blurred copy; -1 when
    // the working storage cannot be had.
    int softenColorEdges(double blurRadius, double threshold, Box2* region);
    // True when a premultiplied colour of a neighbour differs from the
    // pixel's by at least threshold x 255 / 255 in red, green or blue.
    bool isPremultipliedEdge(int x, int y, double threshold);
    // Mean direction in degrees (0 towards higher rows, 90 towards higher
    // columns) from every opaque pixel to the transparent pixels of the mask
    // (RGBA8) within reach, written as the first double of output (RECORD16).
    int edgeDirections(double scale, int reach, Box2* region, RasterImage* mask, RasterImage* output);
    // Turns the image grey and stretches its grey levels between two cut
    // points found from the histogram.
    int stretchGreyLevels(double lowFraction, int minimumSpan, double binFraction, double spanFraction);

    // ---- Strokes (RGBA8): the colour (R, G, B) replaces, coverage adds to alpha.
    int drawAntialiasedLine(double x0, double y0, double x1, double y1, const unsigned char* color);
    // A stroke of length pixels at angle degrees (0 towards higher rows)
    // centred on (x, y); the region is widened to cover it.
    int drawDab(const unsigned char* color, double x, double y, double angle, double length, Box2* region);

private:
    void initFields();
    int glow(bool inner, double radius, Box2* region, bool fast, RasterImage* keep);
    // Adds c (0..1) of coverage at (x, y) when it lies in the image.
    void plotCoverage(int x, int y, double c, const unsigned char* color);
    bool kindIs(int kind) const { return pixels_ != nullptr && kind_ == kind; }
    // Whether count pixels of row y from column x on lie in the image's pixels.
    bool holdsRun(int x, int y, int count) const;
    // What the SGI and Targa writers take: 8-bit RGB, 8-bit RGBA or depth
    // records, at most 65535 pixels a side.
    bool writableAsSgiOrTarga() const;
    // A writer's failure for a reason of its own: -1, with "Unable to write PATH: REASON" in
    // error when given.
    static int refuseWrite(const char* path, const char* reason, std::string* error);
    void copySkinRectangle(int bitmapResource, const unsigned char* tint, bool asARGB, int x, int y, int width,
                           int height);

    PixelBuffer* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    FilePath name_;
    int kind_ = PIXEL_NONE;
    char sourcePath_[260] = {0};
    double* aux_ = nullptr;
};

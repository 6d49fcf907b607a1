// DimenSwatch: one entry of a user library of materials, object styles,
// lights or lighting styles.  A swatch names an item of its owner scene (a
// library scene, the light-bin scene, or the scene a swatch file is read
// into), caches a thumbnail picture of it, and knows its cell in its grid and
// its selection state.
//
// The block a swatch writes and reads: the thumbnail ("ThumbnailSize" and
// "JPEGBinaryThumbnail"), then each kind's own lines and its item scene.  The
// base keys are "BinPosition", "ThumbnailSize" and the four pixel keys; the
// kinds add "Name", theirs, "begin" and "end" (SwatchKinds.h).
#pragma once

#include <vector>

#include "core/Registry.h"
#include "core/qrqrArray.h"
#include "scene/SceneRecord.h"

class DimenRenderView;
class DimenSwatch;
class ImageFile;
class SceneItem;
class SceneStream;
class SceneX;
class qrBitmap;
struct ColorRGBA;

// Where a swatch that reads a "Name" line goes: the grid of the manager that
// reads the block.  placeNamed answers true when the grid lists the swatch
// afterwards; otherwise the swatch stays the reader's, which deletes it.
class SwatchPlacer {
public:
    virtual bool placeNamed(DimenSwatch* swatch) = 0;

protected:
    ~SwatchPlacer() {}
};

// Cell positions: -2 waits for a place, -1 holds no cell.
constexpr int kSwatchUnplaced = -2;
constexpr int kSwatchOffBin = -1;

// How a thumbnail turns one rendered pixel (red, green, blue, alpha) into its own (blue, green,
// red), given its background.
using ThumbnailPixel = void (*)(const unsigned char* rgba, unsigned char* bgr, const ColorRGBA& background);
// Copies the view's rendered picture into the 24-bit thumbnail picture, a row at a time, each
// pixel through pixel.
void CopyRenderedPicture(DimenRenderView* view, qrBitmap* picture, ThumbnailPixel pixel,
                         const ColorRGBA& background);
// The rendered pixel as it is, its alpha and the background left out.
void CopyThumbnailPixel(const unsigned char* rgba, unsigned char* bgr, const ColorRGBA& background);
// One channel over the background's (0..1) by the pixel's alpha, as a kind composites them.
using ChannelOver = unsigned char (*)(unsigned char channel, double background, unsigned char alpha);
// The pixel's red, green and blue each over the background's through over.
void ComposePixelOver(const unsigned char* rgba, unsigned char* bgr, const ColorRGBA& background,
                      ChannelOver over);

// Sides a thumbnail read from a file may have.
constexpr int kMinSwatchThumbnailSide = 1;
constexpr int kMaxSwatchThumbnailSide = 1024;

// Readers of the thumbnail keys shared by swatches and presets.  A
// "ThumbnailSize" line gives a new blank 24-bit bitmap (*made, the caller's)
// when both sides lie in 1..1024, else null; the sides read are stored either
// way.  The pixel keys read into the bitmap given; *failed is set when its
// reader refused the data (the caller drops the bitmap).  Without a bitmap
// they read over the payload: pixel rows by the sides last read, JPEG data by
// its byte count.  kSceneOk, or kSceneBad when the values cannot be read.
int ReadThumbnailSizeKey(SceneStream* stream, int* width, int* height, qrBitmap** made);
int ReadThumbnailRowsKey(SceneStream* stream, qrBitmap* bitmap, int width, int height, bool binary, bool* failed);
// The JPEG reader keeps the block it read in *encoded, when given.
int ReadThumbnailJpegKey(SceneStream* stream, qrBitmap* bitmap, bool binary, bool* failed,
                         std::vector<unsigned char>* encoded = nullptr);

class DimenSwatch : public SceneRecord {
public:
    explicit DimenSwatch(SceneX* owner);
    // Releases the name and the thumbnail.  Kinds that keep an item clear its
    // kept mark first.
    ~DimenSwatch() override;

    DimenSwatch(const DimenSwatch&) = delete;
    DimenSwatch& operator=(const DimenSwatch&) = delete;

    // The thumbnail lines, when a thumbnail exists: "ThumbnailSize" and
    // "JPEGBinaryThumbnail" (quality 100; a thumbnail read from a JPEG block
    // writes that block again, so that a swatch read and written gives the
    // same bytes).  Returns 0.  Never writes "Name".
    int write(SceneStream* stream) override;

    SceneX* ownerScene() { return owner_; }
    const char* name() { return name_.name(); }
    NameRef& nameRef() { return name_; }
    // The name becomes a copy of ref; a scene given becomes the owner scene.
    void setNameRef(const NameRef& ref, SceneX* scene);
    // Makes the name a legal file name, refuses an item name the owner scene
    // already holds (exact case) or an unresolved item, records the undo step
    // and renames the item.  True on success.
    virtual bool rename(char* newName);

    int selectionState() const { return selection_ & 0xff; }
    int binRow() const { return row_; }
    int binColumn() const { return column_; }
    bool isPlaced() const { return row_ >= 0 && column_ >= 0; }
    // Stores the cell; a resolved item is kept (survives the clean-up of
    // unused items) exactly while both values are 0 or more.
    void setBinPosition(int row, int column);

    // A new thumbnail of that size, stored as the thumbnail (clean) and
    // returned (kept by the swatch); null when the kind cannot render one.
    virtual qrBitmap* renderThumbnail(int width, int height) = 0;
    // The cached thumbnail (kept by the swatch).  -1 for a side: as it is,
    // never rendered.  Otherwise rendered again when missing, dirty or of
    // another size.
    qrBitmap* thumbnail(int width, int height);
    // Takes ownership; the old one is deleted; dirty exactly when null.
    void setThumbnail(qrBitmap* bitmap);
    // Gives target a copy of this swatch's thumbnail as it stands (none when there is none).
    void copyThumbnailTo(DimenSwatch* target);
    void setThumbnailDirty(bool flag) { dirty_ = flag ? 1 : 0; }
    bool thumbnailDirty() const { return dirty_ != 0; }

    void selectPrimary() { selection_ = 1; }
    void selectSecondary() { selection_ = 2; }
    void deselect() { selection_ = 0; }

    virtual bool hasMissingMaps() = 0;
    // Material and object style: the list emptied, then filled with the
    // item's image files whose files are missing.  Others leave it alone.
    virtual void collectMissingImageFiles(qrqrArray<ImageFile*>* list) = 0;

    // The item bound to the name, or null.
    SceneItem* item();

    // The grid that a "Name" line hands this swatch to; null: none.
    void setPlacer(SwatchPlacer* placer) { placer_ = placer; }
    // False once a "Name" line handed the swatch to a grid that did not list
    // it (the grid's swatch for the same item took the item instead).
    bool listedByName() const { return listedByName_; }

    // Names the swatch module uses elsewhere for the same operations.
    SceneX* scene() { return ownerScene(); }
    const char* itemName() { return name(); }
    NameRef& itemRef() { return nameRef(); }
    void setItem(const NameRef& ref, SceneX* scene) { setNameRef(ref, scene); }
    bool isSelected() const { return selectionState() != 0; }
    int row() const { return binRow(); }
    int column() const { return binColumn(); }
    void setPosition(int row, int column) { setBinPosition(row, column); }
    void select() { selectPrimary(); }

protected:
    // The base keywords, in order; each kind calls this first.
    void declareKeywords();
    // The item of this kind with that name in the owner scene, or null.
    virtual SceneItem* findKindItem(const char* name) = 0;

    // Constructor helpers of the kinds.
    // An empty swatch under a provisional unique legal name from the base name.
    void bindProvisionalName(const char* baseName);
    // A copy of the source: its thumbnail (clean) and its item copied into the
    // owner scene under newName (the base name when empty), kept.
    void copyFromSwatch(DimenSwatch* source, const char* newName, int copyMode, const char* baseName);
    // Bound to item, or to its copy when it belongs to another scene; kept.
    void bindToItem(SceneItem* item, int copyMode);
    // Hands the swatch to the placer of a "Name" line, if any, noting whether
    // the grid listed it.
    void handToPlacer();
    // Clears the kept mark of a resolved item (the kinds' destructors).
    void releaseItem();
    // Writes the base lines, the kind's own lines, then the item copied (mode
    // 1) into a temporary scene of that name, written whole as a nested scene
    // block.  -1 and nothing written when the item does not resolve.
    int writeWithItemScene(SceneStream* stream, const char* sceneName);
    // The lines a kind writes between the base lines and its item scene.
    virtual void writeKindLines(SceneStream*) {}

    // Handlers the kinds register: "Name", "begin" and "end".
    static int readName(SceneStream* stream, SceneRecord* record);
    static int readBegin(SceneStream* stream, SceneRecord* record);
    static int readEnd(SceneStream* stream, SceneRecord* record);

private:
    friend struct SwatchKeys;

    SceneX* owner_;
    NameRef name_;
    unsigned char dirty_;
    qrBitmap* thumbnail_;
    // The JPEG block the thumbnail was read from; empty once it is another picture.
    std::vector<unsigned char> thumbnailJpeg_;
    short row_;
    short column_;
    int selection_;
    SwatchPlacer* placer_ = nullptr;
    bool listedByName_ = true;
    // Sides of the last "ThumbnailSize" line, kept so that a pixel key whose
    // bitmap was refused can read over its rows.
    int readWidth_ = 0;
    int readHeight_ = 0;
};

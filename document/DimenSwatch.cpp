// The swatch base: name, thumbnail, cell and selection, and the keyword
// handlers shared by every kind.
#include "document/DimenSwatch.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "core/Color.h"
#include "core/UserFolders.h"
#include "document/ItemNames.h"
#include "document/SceneMerge.h"
#include "document/UndoRecorder.h"
#include "images/ThumbnailLines.h"
#include "materials/ImageFile.h"
#include "render/DimenRenderView.h"
#include "scene/SceneItem.h"
#include "scene/SceneStream.h"
#include "scene/SceneX.h"
#include "toolkit/qrBitmap.h"

namespace {

// Both ends count: 1 and 1024 pass, 0 and 1025 do not. Sides come from the file, so they are
// tested before they size a bitmap or a skip.
bool ValidSide(int side)
{
    return side >= kMinSwatchThumbnailSide && side <= kMaxSwatchThumbnailSide;
}

// Reads over n bytes of the stream: 0, or -1 when it ends first.
int SkipBytes(SceneStream* stream, std::int64_t n)
{
    unsigned char chunk[4096];
    while (n > 0) {
        // Takes full chunks until the remainder fits: 9216 bytes are read as 4096, 4096 and 1024.
        // A count of 0 reads nothing and succeeds.
        int k = n < static_cast<std::int64_t>(sizeof chunk) ? static_cast<int>(n) : static_cast<int>(sizeof chunk);
        if (stream->readBytes(chunk, k) != kSceneOk)
            return kSceneBad;
        n -= k;
    }
    return kSceneOk;
}

// Reads over the data of a JPEG key that no bitmap takes: the byte count,
// then that many bytes (binary) or hex digits after the blanks (text).
int SkipJpegPayload(SceneStream* stream, bool binary)
{
    int count = 0;
    if (stream->readInt(&count) != kSceneOk || count < 0)
        return kSceneBad;
    if (count == 0)
        return kSceneOk;
    if (binary)
        return SkipBytes(stream, count);
    unsigned char c = ' ';
    do {
        if (stream->readBytes(&c, 1) != kSceneOk)
            return kSceneBad;
    } while (IsWhitespace(c));
    // The loop above has already consumed the first non-blank byte, which counts as payload. With
    // a count of 10, nine more are read; skipping ten would swallow the start of what follows.
    return SkipBytes(stream, count - 1);
}

}  // namespace

int ReadThumbnailSizeKey(SceneStream* stream, int* width, int* height, qrBitmap** made)
{
    *made = nullptr;
    int w = 0, h = 0;
    if (stream->readInt(&w) != kSceneOk || stream->readInt(&h) != kSceneOk)
        return kSceneBad;
    *width = w;
    *height = h;
    // The sides are stored before this test because the rows reader needs them when no bitmap
    // exists. A refused size is no error here: 2000 by 10 gives kSceneOk and a null *made, and
    // reading goes on with the next key.
    if (!ValidSide(w) || !ValidSide(h))
        return kSceneOk;
    *made = new (std::nothrow) qrBitmap(w, h, 24);
    if (!*made)
        ThrowOutOfMemory();
    return kSceneOk;
}

int ReadThumbnailRowsKey(SceneStream* stream, qrBitmap* bitmap, int w, int h, bool binary, bool* failed)
{
    *failed = false;
    // A refusal by the bitmap's reader is reported through *failed while the result stays
    // kSceneOk, so a bad picture costs the swatch its thumbnail and does not end the read.
    if (bitmap) {
        *failed = bitmap->readThumbnail(*stream, binary, MacOriginFile()) != 0;
        return kSceneOk;
    }
    // Rows without a bitmap: read over by the last sides read; sides no
    // thumbnail may have cannot be read over and are an error.
    if (w == 0 || h == 0)
        return kSceneOk;
    if (!ValidSide(w) || !ValidSide(h))
        return kSceneBad;
    // Pixels take 4 bytes in a Mac-origin file and 3 otherwise, so 64 by 48 skips 12288 or 9216
    // bytes. The text form below is skipped as one token per row.
    if (binary)
        return SkipBytes(stream, static_cast<std::int64_t>(w) * h * (MacOriginFile() ? 4 : 3));
    char token[1100];
    for (int y = 0; y < h; ++y)
        if (stream->readToken(token, sizeof token) != kSceneOk)
            return kSceneBad;
    return kSceneOk;
}

int ReadThumbnailJpegKey(SceneStream* stream, qrBitmap* bitmap, bool binary, bool* failed,
                         std::vector<unsigned char>* encoded)
{
    *failed = false;
    if (!bitmap)
        return SkipJpegPayload(stream, binary);
    *failed = bitmap->readJPEGThumbnail(*stream, binary, encoded) != 0;
    return kSceneOk;
}

// The keyword handlers of the base.
struct SwatchKeys {
    static DimenSwatch* S(SceneRecord* r) { return static_cast<DimenSwatch*>(r); }

    static int binPosition(SceneStream* stream, SceneRecord*)
    {
        // The place is chosen again when the swatch enters its grid.
        int row = 0, column = 0;
        if (stream->readInt(&row) != kSceneOk || stream->readInt(&column) != kSceneOk)
            return kSceneBad;
        return kSceneOk;
    }

    static int thumbnailSize(SceneStream* stream, SceneRecord* record)
    {
        DimenSwatch* s = S(record);
        qrBitmap* made = nullptr;
        // When the sides cannot be read, the swatch keeps its former thumbnail. Otherwise it is
        // replaced, even by null, so that pixel data that follows never lands in a bitmap of
        // another size.
        if (ReadThumbnailSizeKey(stream, &s->readWidth_, &s->readHeight_, &made) != kSceneOk)
            return kSceneBad;
        s->setThumbnail(made);
        return kSceneOk;
    }

    static int rows(SceneStream* stream, SceneRecord* record, bool binary)
    {
        DimenSwatch* s = S(record);
        bool failed = false;
        int result = ReadThumbnailRowsKey(stream, s->thumbnail_, s->readWidth_, s->readHeight_, binary, &failed);
        if (failed)
            s->setThumbnail(nullptr);
        return result;
    }

    static int jpeg(SceneStream* stream, SceneRecord* record, bool binary)
    {
        DimenSwatch* s = S(record);
        bool failed = false;
        std::vector<unsigned char> encoded;
        int result = ReadThumbnailJpegKey(stream, s->thumbnail_, binary, &failed, &encoded);
        // A refused block may have left the bitmap partly filled, so it is dropped, which also
        // marks the swatch dirty. On success the encoded bytes are kept for write(). With no
        // bitmap the payload was only skipped and there is nothing to keep.
        if (failed)
            s->setThumbnail(nullptr);
        else if (s->thumbnail_)
            s->thumbnailJpeg_.swap(encoded);
        return result;
    }

    static int thumbnail(SceneStream* s, SceneRecord* r) { return rows(s, r, false); }
    static int binaryThumbnail(SceneStream* s, SceneRecord* r) { return rows(s, r, true); }
    static int jpegThumbnail(SceneStream* s, SceneRecord* r) { return jpeg(s, r, false); }
    static int jpegBinaryThumbnail(SceneStream* s, SceneRecord* r) { return jpeg(s, r, true); }
};

// Starts dirty and without a picture, so the first thumbnail() call with real sides renders. A
// null owner is accepted and gives the name no registry.
DimenSwatch::DimenSwatch(SceneX* owner)
    : owner_(owner),
      name_(owner ? owner->nameRegistry() : nullptr, "unnamed", nullptr),
      dirty_(1),
      thumbnail_(nullptr),
      row_(kSwatchUnplaced),
      column_(kSwatchUnplaced),
      selection_(0)
{
}

DimenSwatch::~DimenSwatch()
{
    delete thumbnail_;
}

void DimenSwatch::declareKeywords()
{
    registerKeyword("BinPosition", SwatchKeys::binPosition);
    registerKeyword("ThumbnailSize", SwatchKeys::thumbnailSize);
    registerKeyword("Thumbnail", SwatchKeys::thumbnail);
    registerKeyword("BinaryThumbnail", SwatchKeys::binaryThumbnail);
    registerKeyword("JPEGThumbnail", SwatchKeys::jpegThumbnail);
    registerKeyword("JPEGBinaryThumbnail", SwatchKeys::jpegBinaryThumbnail);
}

int DimenSwatch::write(SceneStream* stream)
{
    // The stored block goes out unchanged, which avoids compressing the picture a second time.
    // setThumbnail() empties it whenever the picture changes, so it always belongs to the current
    // bitmap.
    if (thumbnail_ && !thumbnailJpeg_.empty())
        WriteJpegThumbnailLines(*stream, thumbnail_->width(), thumbnail_->height(), thumbnailJpeg_.data(),
                                static_cast<int>(thumbnailJpeg_.size()), true);
    else if (thumbnail_)
        thumbnail_->writeThumbnail(*stream, true, true);
    return 0;
}

void DimenSwatch::setNameRef(const NameRef& ref, SceneX* scene)
{
    name_ = ref;
    if (scene)
        owner_ = scene;
}

SceneItem* DimenSwatch::item()
{
    return static_cast<SceneItem*>(name_.object());
}

bool DimenSwatch::rename(char* newName)
{
    MakeLegalFileName(newName);
    // Searched after the name was made legal, since that step can change it into one already in
    // use. The caller's buffer keeps the altered text even when the rename is refused.
    if (!owner_ || owner_->findItem(newName))
        return false;
    SceneItem* it = item();
    if (!it)
        return false;
    char oldName[256];
    // The old name is copied out before setName() replaces it, cut to 255 characters. strncpy adds
    // no terminator when it fills the buffer, hence the next line.
    std::strncpy(oldName, it->name(), sizeof oldName - 1);
    oldName[sizeof oldName - 1] = 0;
    RecordUndoForRename(owner_, oldName, newName);
    it->setName(newName);
    return true;
}

void DimenSwatch::setBinPosition(int row, int column)
{
    row_ = static_cast<short>(row);
    column_ = static_cast<short>(column);
    // Cell (0, 3) sets the item's mark, while (-1, -1) and (-2, -2) clear it. With no resolved
    // item only the cell is recorded.
    if (SceneItem* it = item())
        it->setBuiltIn(row >= 0 && column >= 0);
}

qrBitmap* DimenSwatch::thumbnail(int width, int height)
{
    if (width == -1 || height == -1)
        return thumbnail_;
    if (thumbnail_ && !dirty_ && thumbnail_->width() == width && thumbnail_->height() == height)
        return thumbnail_;
    // The outdated picture goes first, so a kind that cannot render leaves null and dirty, and the
    // next sized call tries again.
    setThumbnail(nullptr);
    qrBitmap* made = renderThumbnail(width, height);
    // renderThumbnail() may already have stored its result through setThumbnail(); only a
    // different pointer still has to be taken over.
    if (made != thumbnail_)
        setThumbnail(made);
    return thumbnail_;
}

void DimenSwatch::setThumbnail(qrBitmap* bitmap)
{
    // Passing the bitmap already held must not delete it. The JPEG block is still dropped and the
    // dirty flag set anew in that case.
    if (bitmap != thumbnail_)
        delete thumbnail_;
    thumbnail_ = bitmap;
    thumbnailJpeg_.clear();
    dirty_ = bitmap ? 0 : 1;
}

void DimenSwatch::copyThumbnailTo(DimenSwatch* target)
{
    qrBitmap* picture = thumbnail(-1, -1);
    qrBitmap* copy = nullptr;
    if (picture) {
        copy = new (std::nothrow) qrBitmap(picture, 0, 0);
        if (!copy)
            ThrowOutOfMemory();
    }
    // The order matters: setThumbnail() clears the target's JPEG block, so the block is copied
    // afterwards. The target comes out clean even if this swatch was marked dirty.
    target->setThumbnail(copy);
    if (copy)
        target->thumbnailJpeg_ = thumbnailJpeg_;
}

void DimenSwatch::bindProvisionalName(const char* baseName)
{
    char name[256];
    SuggestUniqueName(owner_, baseName, name, nullptr);
    MakeLegalFileName(name);
    // Making the name legal can turn a unique suggestion into one the scene already holds, so
    // uniqueness is checked again and a second suggestion taken if needed.
    if (owner_ && SceneNameExists(owner_, name, true)) {
        char again[256];
        SuggestUniqueName(owner_, name, again, nullptr);
        std::memcpy(name, again, sizeof name);
    }
    name_ = NameRef(owner_ ? owner_->nameRegistry() : nullptr, name, nullptr);
}

void DimenSwatch::copyFromSwatch(DimenSwatch* source, const char* newName, int copyMode, const char* baseName)
{
    if (source->thumbnail_) {
        qrBitmap* copy = new (std::nothrow) qrBitmap(source->thumbnail_, 0, 0);
        if (!copy)
            ThrowOutOfMemory();
        setThumbnail(copy);
        thumbnailJpeg_ = source->thumbnailJpeg_;
    }
    // The thumbnail is copied before this point, so a source whose item does not resolve still
    // passes on its picture, while the name here stays as it was. The same holds when the item
    // copy fails.
    SceneItem* from = source->item();
    if (!from)
        return;
    const char* requested = newName && newName[0] ? newName : baseName;
    if (SceneItem* copy = CopyItemToScene(owner_, from, copyMode, requested)) {
        name_ = copy->nameRef();
        copy->setBuiltIn(true);
    }
}

void DimenSwatch::bindToItem(SceneItem* it, int copyMode)
{
    if (!it)
        return;
    // An item of another scene is replaced by a copy in the owner scene, and from here on the mark
    // and the name concern that copy. A failed copy leaves the swatch's binding unchanged.
    if (it->owner() != owner_)
        it = CopyItemToScene(owner_, it, copyMode);
    if (!it)
        return;
    name_ = it->nameRef();
    it->setBuiltIn(true);
}

void DimenSwatch::releaseItem()
{
    if (SceneItem* it = item())
        it->setBuiltIn(false);
}

int DimenSwatch::writeWithItemScene(SceneStream* stream, const char* sceneName)
{
    SceneItem* it = item();
    if (!it)
        return -1;
    SceneX* temporary = new (std::nothrow) SceneX(sceneName);
    if (!temporary)
        ThrowOutOfMemory();
    int result = 0;
    try {
        // Copying comes before any output, so a failure returns -1 with the stream untouched.
        SceneItem* copy = CopyItemToScene(temporary, it, 1);
        if (!copy) {
            result = -1;
        } else {
            // The qualified call bypasses virtual dispatch. A kind's write() override that calls
            // this method would otherwise be entered again without end.
            DimenSwatch::write(stream);
            writeKindLines(stream);
            temporary->setWriteAll(true);
            temporary->writeBlock(stream);
        }
    } catch (...) {
        // The temporary scene is owned here, so it is freed on this path too before the exception
        // goes on to the caller.
        delete temporary;
        throw;
    }
    delete temporary;
    return result;
}

int DimenSwatch::readName(SceneStream* stream, SceneRecord* record)
{
    char token[256];
    if (stream->readToken(token, sizeof token) != kSceneOk)
        return kSceneBad;
    DimenSwatch* s = static_cast<DimenSwatch*>(record);
    SceneItem* it = s->findKindItem(token);
    if (!it)
        return kSceneBad;
    // The name is bound before the hand-over so that the placer sees which item the swatch stands
    // for. The null scene leaves the owner as it is.
    s->setNameRef(it->nameRef(), nullptr);
    s->handToPlacer();
    return kSceneOk;
}

void DimenSwatch::handToPlacer()
{
    // Without a placer listedByName_ keeps its initial true.
    if (placer_)
        listedByName_ = placer_->placeNamed(this);
}

int DimenSwatch::readBegin(SceneStream* stream, SceneRecord* record)
{
    char tag[256];
    if (stream->readToken(tag, sizeof tag) != kSceneOk || std::strcmp(tag, "SceneX") != 0)
        return kSceneBad;
    DimenSwatch* s = static_cast<DimenSwatch*>(record);
    if (!s->owner_ || stream->commandStackFull())
        return kSceneBad;
    // With the owner scene on the command stack, the nested block's keywords go to that scene
    // instead of the swatch. readEnd() is the counterpart that pops, once the closing tag matches
    // the record's own type.
    return stream->pushCommandStack(s->owner_);
}

int DimenSwatch::readEnd(SceneStream* stream, SceneRecord* record)
{
    char tag[256];
    if (stream->readToken(tag, sizeof tag) != kSceneOk || std::strcmp(tag, record->typeTag()) != 0)
        return kSceneBad;
    stream->popCommandStack();
    return kSceneOk;
}

void CopyRenderedPicture(DimenRenderView* view, qrBitmap* picture, ThumbnailPixel pixel,
                         const ColorRGBA& background)
{
    const int width = picture->width(), height = picture->height();
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * 4);
    for (int y = 0; y < height; ++y) {
        unsigned char* row = picture->pixelAddress(0, y);
        if (!row)
            continue;
        view->getRow(y, width, rgba.data());
        // One row buffer serves the whole picture. Pixel x = 5 is read from rgba bytes 20 to 23
        // and written to row bytes 15 to 17.
        for (int x = 0; x < width; ++x)
            pixel(&rgba[static_cast<std::size_t>(x) * 4], row + 3 * x, background);
    }
}

// Swaps the channel order: red 10, green 20, blue 30 is stored as 30, 20, 10.
void CopyThumbnailPixel(const unsigned char* rgba, unsigned char* bgr, const ColorRGBA&)
{
    bgr[0] = rgba[2];
    bgr[1] = rgba[1];
    bgr[2] = rgba[0];
}

void ComposePixelOver(const unsigned char* rgba, unsigned char* bgr, const ColorRGBA& background, ChannelOver over)
{
    // The same alpha weighs all three channels. The rendered channel is a byte while the
    // background's is a fraction, so over has to bring them to one scale.
    bgr[0] = over(rgba[2], background.b, rgba[3]);
    bgr[1] = over(rgba[1], background.g, rgba[3]);
    bgr[2] = over(rgba[0], background.r, rgba[3]);
}

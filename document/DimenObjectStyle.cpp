/*
 * Reads, writes, copies and draws the library entry that stands for one object style. A swatch is
 * either filled line by line through the keyword handlers in Keys, copied from another swatch, or
 * bound to a style and drawn at once. Drawing goes through renderThumbnail, which borrows a render
 * view, changes its state, composes the result into a bitmap and then puts back what it borrowed.
 * The useDefaultScene_ flag picks the scene that is drawn, so it has to be set before a thumbnail
 * is requested.
 */
#include "document/DimenObjectStyle.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/errors.h"
#include "core/qrString.h"
#include "document/DimenEditorPrefs.h"
#include "document/DimenObjectStyleManager.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "images/RasterImage.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "render/DimenRenderView.h"
#include "scene/SceneStream.h"
#include "scene/SceneX.h"
#include "toolkit/qrBitmap.h"

namespace {

const char kObjectStyleBase[] = "New Object Style.";
const char kTemporaryStyle[] = "tempStyle";
const int kReadWidth = 110, kCellWidth = 64, kCellHeight = 73;

// A channel composited over a background channel (0..1) by coverage alpha.
unsigned char Over(unsigned char channel, double background, unsigned char alpha)
{
    // The channel is added unscaled, so it must already be multiplied by its coverage; at alpha 0
    // it is ignored altogether. For channel 100, background 0.8 and alpha 128 the sum is 100 + 0.8
    // * 127 = 201.6, stored as 201.
    double value = alpha == 0 ? background * 255.0 : channel + background * (1.0 - alpha / 255.0) * 255.0;
    const int truncated = static_cast<int>(value);
    // The sum can pass 255 when channel and background are both bright, and a plain cast would
    // wrap around to a dark value.
    return static_cast<unsigned char>(truncated > 254 ? 255 : truncated < 0 ? 0 : truncated);
}

}  // namespace

// Keyword handlers as static functions, the form registerKeyword takes. Being nested, they can
// reach the private fields of the swatch that S casts the record to.
struct DimenObjectStyle::Keys {
    static DimenObjectStyle* S(SceneRecord* record) { return static_cast<DimenObjectStyle*>(record); }

    static int description(SceneStream* stream, SceneRecord* record)
    {
        // A longer text is cut by the reader; either way it is too long to keep.
        char token[1024];
        if (stream->readToken(token, sizeof token) != kSceneOk)
            return kSceneBad;
        // A text that setDescription refuses is no read error: the swatch keeps the description it
        // had and reading goes on.
        S(record)->setDescription(token);
        return kSceneOk;
    }
    // An integer line; false for a token that is no whole number.
    static bool flag(SceneStream* stream, bool* out)
    {
        char token[64];
        if (stream->readToken(token, sizeof token) != kSceneOk)
            return false;
        char* end = nullptr;
        // strtol sets errno only on overflow and never clears it, so an older ERANGE would
        // otherwise reject a good number.
        errno = 0;
        const long value = std::strtol(token, &end, 10);
        // Rejects an empty token, trailing characters as in "1x", and overflow. Any whole number
        // other than 0 counts as true, and *out is left alone on failure.
        if (end == token || *end != 0 || errno == ERANGE)
            return false;
        *out = value != 0;
        return true;
    }
    static int useDefaultScene(SceneStream* stream, SceneRecord* record)
    {
        return flag(stream, &S(record)->useDefaultScene_) ? kSceneOk : kSceneBad;
    }
    static int needsUpdate(SceneStream* stream, SceneRecord* record)
    {
        return flag(stream, &S(record)->needsUpdate_) ? kSceneOk : kSceneBad;
    }
    static int end(SceneStream* stream, SceneRecord* record)
    {
        // The thumbnail is fitted only once the whole block has been read and its end accepted,
        // because only then is its bitmap complete.
        const int result = readEnd(stream, record);
        if (result == kSceneOk)
            S(record)->fitReadThumbnail();
        return result;
    }
};

DimenObjectStyle::DimenObjectStyle(SceneX* owner) : DimenSwatch(owner)
{
    RegisterKeywordsOnce(this, &DimenObjectStyle::registerKeywords);
    bindProvisionalName(kObjectStyleBase);
}

DimenObjectStyle::DimenObjectStyle(SceneX* owner, DimenSwatch* source, const char* newName, int copyMode)
    : DimenSwatch(owner)
{
    RegisterKeywordsOnce(this, &DimenObjectStyle::registerKeywords);
    DimenObjectStyle* from = source && std::strcmp(source->typeTag(), "DimenObjectStyle") == 0
                                 ? static_cast<DimenObjectStyle*>(source)
                                 : nullptr;
    // A null source, a swatch of another type and a source without a style all end here, before
    // anything is copied.
    if (!from || !from->style())
        ThrowOutOfMemory();
    copyFromSwatch(source, newName, copyMode, kObjectStyleBase);
    CopyTextBounded(description_, from->description_, sizeof description_);
    useDefaultScene_ = from->useDefaultScene_;
    // A copy starts without the update mark, even when its source carries one.
    needsUpdate_ = false;
}

DimenObjectStyle::DimenObjectStyle(SceneX* owner, SceneItem* style, int copyMode, bool useDefaultScene)
    : DimenSwatch(owner)
{
    RegisterKeywordsOnce(this, &DimenObjectStyle::registerKeywords);
    // Has to precede the thumbnail call below, since renderThumbnail chooses its scene by this
    // flag.
    useDefaultScene_ = useDefaultScene;
    // A new swatch of the current scene's style replaces the manager's swatch of that name.
    DocumentContext* c = CurrentDocument();
    // Swatches owned by any other scene, such as one being read from a library, leave the
    // manager's grid alone.
    if (c && c->objectStyleManager && style && owner && owner == CurrentScene()) {
        if (DimenObjectStyle* old = c->objectStyleManager->findSwatchByName(style->name()))
            c->objectStyleManager->swatches().remove(old);
    }
    bindToItem(style, copyMode);
    thumbnail(kCellWidth, kCellHeight);
}

DimenObjectStyle::~DimenObjectStyle()
{
    releaseItem();
}

void DimenObjectStyle::registerKeywords()
{
    declareKeywords();
    registerKeyword("Name", readName);
    registerKeyword("Description", Keys::description);
    registerKeyword("UseDefaultScene", Keys::useDefaultScene);
    registerKeyword("NeedsUpdate", Keys::needsUpdate);
    registerKeyword("begin", readBegin);
    // The end handler is the swatch's own rather than readEnd, so that the thumbnail is fitted
    // after the block.
    registerKeyword("end", Keys::end);
}

Registry* DimenObjectStyle::keywordTable()
{
    // One table serves all swatches of this class; it is built on the first call.
    static Registry table(kKeywordTableBuckets);
    return &table;
}

void DimenObjectStyle::setDescription(const char* text)
{
    // Up to 254 characters are kept. Null or a longer text leaves the old description in place
    // instead of cutting the new one.
    if (text && strnlen(text, 255) < 255)
        CopyTextBounded(description_, text, sizeof description_);
}

int DimenObjectStyle::write(SceneStream* stream)
{
    return writeWithItemScene(stream, "Object Style Swatch");
}

void DimenObjectStyle::writeKindLines(SceneStream* stream)
{
    // The description is quoted as names are, so that a typed quote reads back.
    writeQuotedLine(stream, "Description", description_);
    stream->formatLine("UseDefaultScene %d\n", useDefaultScene_ ? 1 : 0);
    stream->writeLine();
    stream->formatLine("NeedsUpdate %d\n", needsUpdate_ ? 1 : 0);
    stream->writeLine();
}

void DimenObjectStyle::fitReadThumbnail()
{
    qrBitmap* read = thumbnail(-1, -1);
    // Other widths stay as read. A 110 x 80 picture loses 23 columns on each side and becomes 64 x
    // 73, while a 110 x 60 one is too low to crop and is dropped.
    if (!read || read->width() != kReadWidth)
        return;
    if (read->height() < kCellHeight) {
        setThumbnail(nullptr);
        return;
    }
    // Noted before the bitmap is exchanged and put back afterwards, so that cropping does not
    // count as a change of the thumbnail's state.
    const bool dirty = thumbnailDirty();
    qrBitmap* crop = new (std::nothrow) qrBitmap(read, kCellWidth, kCellHeight);
    if (!crop)
        ThrowOutOfMemory();
    setThumbnail(crop);
    setThumbnailDirty(dirty);
}

SceneItem* DimenObjectStyle::findKindItem(const char* name)
{
    return ownerScene() ? ownerScene()->findObjectStyle(name) : nullptr;
}

ObjectXStyle* DimenObjectStyle::style()
{
    // The cast relies on the swatch being bound to object styles only; an unbound swatch gives
    // null, which callers must check.
    return static_cast<ObjectXStyle*>(item());
}

bool DimenObjectStyle::hasMissingMaps()
{
    ObjectXStyle* s = style();
    return s && s->hasMissingMaps();
}

void DimenObjectStyle::collectMissingImageFiles(qrqrArray<ImageFile*>* list)
{
    // Cleared even without a style, so the caller never sees entries of an earlier query.
    list->clear();
    if (ObjectXStyle* s = style())
        s->collectMissingImageFiles(list);
}

qrBitmap* DimenObjectStyle::renderThumbnail(int width, int height)
{
    // The old picture goes first, so each early return below leaves the swatch without a
    // thumbnail.
    setThumbnail(nullptr);
    ObjectXStyle* own = style();
    DocumentContext* c = CurrentDocument();
    DimenEditorPrefs* prefs = c ? c->prefs : nullptr;
    if (!own || width <= 0 || height <= 0)
        return nullptr;
    DimenRenderView* view = nullptr;
    SceneX* preview = nullptr;
    SceneItem* temporary = nullptr;
    ObjectX* sampleObject = nullptr;
    char sampleStyle[256] = "";
    ColorRGBA background(0.8f, 0.8f, 0.8f, 1.0f);
    if (useDefaultScene_) {
        preview = prefs ? prefs->styleScene() : nullptr;
        view = prefs ? prefs->styleView() : nullptr;
        SceneNode* sample = preview ? preview->findObject("oStyleObject") : nullptr;
        // The tag check is what permits the cast to ObjectX further down; a missing preview scene
        // also ends here, as sample is then null.
        if (!view || !sample || std::strcmp(sample->typeTag(), "ObjectX") != 0)
            return nullptr;
        // The style is copied into the preview scene because the sample object refers to its style
        // by name within its own scene.
        temporary = new (std::nothrow) ObjectXStyle(preview, own, 2);
        if (!temporary)
            ThrowOutOfMemory();
        temporary->setName(kTemporaryStyle);
        sampleObject = static_cast<ObjectX*>(sample);
        // The name is copied out before setStyle changes the reference it is read from.
        CopyTextBounded(sampleStyle, sampleObject->styleRef().name(), sizeof sampleStyle);
        sampleObject->setStyle(kTemporaryStyle);
        view->setRenderSize(width, height);
        view->renderImage(false, false, false, false, false);
    } else {
        view = c && c->sceneManager ? c->sceneManager->getRenderView() : nullptr;
        if (!view)
            return nullptr;
        double savedWidth = 0, savedHeight = 0;
        // This view belongs to the scene manager and is used for other work too, so its size and
        // anti-alias level are saved here and restored after the render.
        view->getRenderSize(&savedWidth, &savedHeight);
        const int savedLevel = view->getAntiAliasLevel();
        view->setRenderSize(width, height);
        view->setAntiAliasLevel(6);
        view->getRenderSettings()->renderSelectedOnly = 1;
        if (RasterImage* image = view->renderImage(false, false, false, false, false))
            image->flipVertical();
        view->getRenderSettings()->renderSelectedOnly = 0;
        view->setRenderSize(savedWidth, savedHeight);
        view->setAntiAliasLevel(savedLevel);
        // The current scene's picture is laid over the view's own background colour; the preview
        // picture keeps the light grey set above.
        background = view->backgroundColor();
    }
    qrBitmap* picture = new (std::nothrow) qrBitmap(width, height, 24);
    if (!picture)
        ThrowOutOfMemory();
    // Reads the view's rendered image, so it must run before freeImage below.
    CopyRenderedPicture(
        view, picture,
        [](const unsigned char* c, unsigned char* p, const ColorRGBA& bg) { ComposePixelOver(c, p, bg, Over); },
        background);
    setThumbnail(picture);
    setThumbnailDirty(false);
    if (useDefaultScene_)
        view->freeImage();
    // Set only on the preview path, where sampleObject and preview are set as well.
    if (temporary) {
        // The sample takes its own style back, so that nothing uses the copy any more.
        sampleObject->setStyle(sampleStyle);
        preview->deleteItem(temporary);
        // Run after the copy is deleted, so that items only the copy used can go with it.
        preview->deleteUnusedItems(1);
    }
    return picture;
}

// The preset record: its block and keyword handlers.
#include "document/DimenPresetStyle.h"

#include <cstring>

#include "core/Registry.h"
#include "document/DimenSwatch.h"
#include "materials/ImageFile.h"
#include "scene/SceneStream.h"
#include "toolkit/qrBitmap.h"

// Keyword handlers of the preset. ThumbnailSize has to come before the thumbnail data, because it
// stores the size and creates the bitmap that the other thumbnail handlers fill.
struct PresetKeys {
    static DimenPresetStyle* P(SceneRecord* r) { return static_cast<DimenPresetStyle*>(r); }

    static int name(SceneStream* stream, SceneRecord* record)
    {
        char token[256];
        if (stream->readToken(token, sizeof token) != kSceneOk)
            return kSceneBad;
        // Unlike a swatch's description, a name too long for the preset is cut, not refused.
        P(record)->setName(token);
        return kSceneOk;
    }

    static int thumbnailSize(SceneStream* stream, SceneRecord* record)
    {
        DimenPresetStyle* p = P(record);
        qrBitmap* made = nullptr;
        if (ReadThumbnailSizeKey(stream, &p->readWidth_, &p->readHeight_, &made) != kSceneOk)
            return kSceneBad;
        // The preset takes ownership of the new bitmap and deletes the one it had.
        p->setThumbnail(made);
        return kSceneOk;
    }

    static int rows(SceneStream* stream, SceneRecord* record)
    {
        DimenPresetStyle* p = P(record);
        bool failed = false;
        int result = ReadThumbnailRowsKey(stream, p->thumbnail_, p->readWidth_, p->readHeight_, true, &failed);
        // A half-filled bitmap is dropped. The handler's result is separate from this flag, so a
        // bad thumbnail need not end the reading.
        if (failed)
            p->setThumbnail(nullptr);
        return result;
    }

    static int jpeg(SceneStream* stream, SceneRecord* record, bool binary)
    {
        DimenPresetStyle* p = P(record);
        bool failed = false;
        int result = ReadThumbnailJpegKey(stream, p->thumbnail_, binary, &failed);
        if (failed)
            p->setThumbnail(nullptr);
        return result;
    }
    static int jpegText(SceneStream* s, SceneRecord* r) { return jpeg(s, r, false); }
    static int jpegBinary(SceneStream* s, SceneRecord* r) { return jpeg(s, r, true); }

    // The content's block; a preset without content, or another tag, is an error.
    static int begin(SceneStream* stream, SceneRecord* record)
    {
        char tag[65];
        if (stream->readToken(tag, sizeof tag) != kSceneOk)
            return kSceneBad;
        SceneRecord* content = P(record)->content_;
        if (!content || std::strcmp(tag, content->typeTag()) != 0)
            return kSceneBad;
        // From here on, lines go to the content's own keyword handlers until its block pops itself
        // off the stack.
        return stream->pushCommandStack(content);
    }

    static int end(SceneStream* stream, SceneRecord* record)
    {
        char tag[65];
        // The closing tag must name this record's type, so a block closed by the wrong tag is an
        // error and the stack is left as it was.
        if (stream->readToken(tag, sizeof tag) != kSceneOk || std::strcmp(tag, record->typeTag()) != 0)
            return kSceneBad;
        stream->popCommandStack();
        return kSceneOk;
    }
};

// The preset deletes the content only when a deleter is given; with a null deleter the caller
// keeps ownership and must keep the content alive as long as the preset.
DimenPresetStyle::DimenPresetStyle(const char* name, SceneRecord* content, ContentDeleter deleteContent)
    : content_(content), deleteContent_(deleteContent)
{
    name_[0] = 0;
    RegisterKeywordsOnce(this, &DimenPresetStyle::registerKeywords);
    setName(name);
}

DimenPresetStyle::~DimenPresetStyle()
{
    delete thumbnail_;
    if (content_ && deleteContent_)
        deleteContent_(content_);
}

void DimenPresetStyle::registerKeywords()
{
    registerKeyword("Name", PresetKeys::name);
    registerKeyword("ThumbnailSize", PresetKeys::thumbnailSize);
    registerKeyword("BinaryThumbnail", PresetKeys::rows);
    registerKeyword("JPEGThumbnail", PresetKeys::jpegText);
    registerKeyword("JPEGBinaryThumbnail", PresetKeys::jpegBinary);
    registerKeyword("begin", PresetKeys::begin);
    registerKeyword("end", PresetKeys::end);
}

Registry* DimenPresetStyle::keywordTable()
{
    static Registry table(kKeywordTableBuckets);
    return &table;
}

void DimenPresetStyle::setName(const char* text)
{
    // One byte stays reserved for the terminator, so longer names are cut. Null gives an empty
    // name, and the length check keeps memcpy from being called with it.
    size_t n = text ? strnlen(text, sizeof name_ - 1) : 0;
    if (n)
        std::memcpy(name_, text, n);
    name_[n] = 0;
}

void DimenPresetStyle::setThumbnail(qrBitmap* bitmap)
{
    // Setting the bitmap already held must not delete it, or the preset would keep a dangling
    // pointer.
    if (bitmap != thumbnail_)
        delete thumbnail_;
    thumbnail_ = bitmap;
}

int DimenPresetStyle::write(SceneStream* stream)
{
    // Checked before the first line goes out, so an incomplete preset leaves nothing in the
    // stream.
    if (!thumbnail_ || !content_)
        return -1;
    writeQuotedLine(stream, "Name", name_);
    thumbnail_->writeThumbnail(*stream, GetSaveMode() == 0, true);
    // The content's block comes last and is read back by the begin handler, which needs a preset
    // that already has content of the same type.
    content_->writeBlock(stream);
    return 0;
}

// DimenPresetStyle: a named, thumbnailed wrapper around one record (its
// content), stored as one keyword block that a swatch cell can show and drag
// like a swatch.  It has no owner scene, no item and no cell: the preset owns
// its content record and its thumbnail.
//
// Its block: "Name" with the quoted name, the thumbnail as JPEG
// ("ThumbnailSize", then "JPEGBinaryThumbnail", or "JPEGThumbnail" in the
// text save mode), and the content as a nested block.
#pragma once

#include "scene/SceneRecord.h"

class Registry;
class qrBitmap;

class DimenPresetStyle : public SceneRecord {
public:
    // Deletes a content record through its own class.
    typedef void (*ContentDeleter)(SceneRecord* content);

    // Takes ownership of content (may be null).
    template <class Record>
    DimenPresetStyle(const char* name, Record* content) : DimenPresetStyle(name, content, &DeleteAs<Record>)
    {
    }
    DimenPresetStyle(const char* name, SceneRecord* content, ContentDeleter deleteContent);
    // Deletes the thumbnail and the content record.
    ~DimenPresetStyle() override;

    DimenPresetStyle(const DimenPresetStyle&) = delete;
    DimenPresetStyle& operator=(const DimenPresetStyle&) = delete;

    // -1 and nothing written without a thumbnail or a content record;
    // otherwise the block's lines and 0.
    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "DimenPresetStyle"; }

    const char* name() const { return name_; }
    // At most 255 characters are kept.
    void setName(const char* text);
    SceneRecord* content() { return content_; }
    qrBitmap* thumbnail() { return thumbnail_; }
    // Takes ownership of bitmap; the previous thumbnail is deleted.
    void setThumbnail(qrBitmap* bitmap);
    bool isSelected() const { return selected_ != 0; }
    void setSelected(bool flag) { selected_ = flag ? 1 : 0; }

private:
    friend struct PresetKeys;

    template <class Record>
    static void DeleteAs(SceneRecord* content)
    {
        delete static_cast<Record*>(content);
    }
    void registerKeywords();

    char name_[256];
    qrBitmap* thumbnail_ = nullptr;
    SceneRecord* content_ = nullptr;
    ContentDeleter deleteContent_;
    unsigned char selected_ = 0;
    // Sides of the last "ThumbnailSize" line, so that rows without a bitmap
    // can be read over.
    int readWidth_ = 0;
    int readHeight_ = 0;
};

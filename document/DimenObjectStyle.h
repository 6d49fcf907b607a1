// The swatch of an object style: an entry of the object style library and of
// the object style page's cells.  Besides the swatch's name and thumbnail it
// keeps a description, whether its thumbnail shows the style on the preview
// scene's sample object (or a small render of the current scene's selected
// objects), and whether the style changed since the swatch was made.
#pragma once

#include "document/DimenSwatch.h"

class ObjectXStyle;

class DimenObjectStyle : public DimenSwatch {
public:
    // Empty, under a provisional unique name from "New Object Style."; used while a swatch file or
    // a library block is read.
    explicit DimenObjectStyle(SceneX* owner);
    // A copy of the source swatch: its thumbnail, description and thumbnail mode, and its style
    // copied under the new name.  Throws out-of-memory when the source has no style.
    DimenObjectStyle(SceneX* owner, DimenSwatch* source, const char* newName, int copyMode);
    // Bound to the style (or a copy when it belongs to another scene); for a swatch of the
    // current scene, a swatch of the same name in the object style manager's grid is deleted
    // first; the thumbnail is rendered at once at 64 x 73.
    DimenObjectStyle(SceneX* owner, SceneItem* style, int copyMode, bool useDefaultScene = true);
    ~DimenObjectStyle() override;

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "DimenObjectStyle"; }
    qrBitmap* renderThumbnail(int width, int height) override;
    bool hasMissingMaps() override;
    void collectMissingImageFiles(qrqrArray<ImageFile*>* list) override;
    virtual ObjectXStyle* style();

    const char* description() const { return description_; }
    // Kept only when shorter than 255 characters.
    void setDescription(const char* text);
    bool needsUpdate() const { return needsUpdate_; }
    void setNeedsUpdate(bool flag) { needsUpdate_ = flag; }
    bool useDefaultScene() const { return useDefaultScene_; }
    void setUseDefaultScene(bool flag) { useDefaultScene_ = flag; }

protected:
    SceneItem* findKindItem(const char* name) override;
    void writeKindLines(SceneStream* stream) override;

private:
    struct Keys;
    void registerKeywords();
    // The thumbnail as read: a 110-pixel-wide one becomes its centred 64 x 73 crop when it is at
    // least 73 rows high, else it is dropped (to be rendered again).
    void fitReadThumbnail();

    char description_[256] = {};
    bool needsUpdate_ = false;
    bool useDefaultScene_ = true;
};

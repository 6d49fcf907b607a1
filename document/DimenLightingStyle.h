// DimenLightingStyle: a swatch holding a copy of every light of a scene, in a
// private scene that carries the style's name, with a description and a
// thumbnail of the scene it was made from.  The name is registered in the
// owner scene without an item, so that a style name never repeats a name of
// that scene; style names are legal file names, unique there without regard
// to case.
//
// Its block: the swatch base's thumbnail lines, "Description" with the quoted
// text, then the private scene as a "SceneX" block.  Keys read after the
// base's: "begin SceneX" (the scene; the style takes its name), "Name" (the
// style's name, handing the style to the grid being read), "Description"
// (ignored at 255 characters or more) and "end DimenLightingStyle".
#pragma once

#include "document/DimenSwatch.h"

class ImageFile;
class SceneX;
class qrBitmap;

class DimenLightingStyle : public DimenSwatch {
public:
    // The size of the thumbnails of the lighting style bin.
    static constexpr int kThumbnailWidth = 110;
    static constexpr int kThumbnailHeight = 73;

    // Under the next unique name from "New Lighting Style.".  With a lights
    // source: the source's lights copied (mode 2) in list order, each copy
    // disabled when its light is, and the thumbnail rendered; without one
    // the style has no scene (a block read later gives it one).
    DimenLightingStyle(SceneX* owner, SceneX* lightsSource);
    // A copy: the description, a clean copy of the source's thumbnail (one is
    // rendered when the source has none), and the source's lights copied
    // with the copy mode into a scene of the style's name.  The name is the
    // given one (made unique from itself when the owner has it, without
    // regard to case) or, when empty, the next from "New Lighting Style.";
    // then made a legal file name.
    DimenLightingStyle(SceneX* owner, DimenLightingStyle* source, const char* newName, int copyMode);
    // Deletes the private scene.
    ~DimenLightingStyle() override;

    // Nothing and -1 without a scene; else the base lines, "Description" and
    // the scene written whole; the base's answer.
    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "DimenLightingStyle"; }
    // False when the owner already has the name (without regard to case);
    // else the style and its scene take it.  The name is not filtered.
    bool rename(char* newName) override;
    // The current scene rendered through the scene manager's render view at
    // that size, over the view's background colour (kept by the swatch); null
    // without a scene manager, a render view or a size.
    qrBitmap* renderThumbnail(int width, int height) override;
    bool hasMissingMaps() override { return false; }
    void collectMissingImageFiles(qrqrArray<ImageFile*>*) override {}
    // The private scene (kept by the style), or null.
    virtual SceneX* scene() { return scene_; }

    const char* description() const { return description_; }
    // Texts of 255 characters or more are ignored.
    void setDescription(const char* text);

protected:
    SceneItem* findKindItem(const char*) override { return nullptr; }

private:
    friend struct LightingStyleKeys;
    void registerKeywords();
    // The name registered in the owner without an item; the scene follows it.
    void takeName(const char* name);
    // The next unique legal name from the base (case-insensitively unique).
    void takeUniqueName(const char* base);
    void copyLightsFrom(SceneX* source, int copyMode, bool keepDisabled);

    SceneX* scene_ = nullptr;
    char description_[256] = {};
};

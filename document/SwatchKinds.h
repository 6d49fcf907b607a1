// The four kinds of swatch: materials, object styles, lights and lighting
// styles.  Each writes the base's thumbnail lines and then its item in a scene
// block of its own ("Material Swatch", "Object Style Swatch", "Light Swatch";
// the lighting style has its own header), and reads "Name", "begin" and "end"
// after the base keys.
//
// Constructors of the three item kinds:
// - (owner): empty, under a provisional unique name from the base name
//   ("New Material.", "New Object Style.", "New Light."); used while a swatch
//   file or a manager block is read.
// - (owner, source, new name, copy mode): the source's thumbnail and a copy of
//   its item (the base name when the new name is empty), kept.
// - (owner, item, copy mode): bound to the item, or to a copy when the item
//   belongs to another scene; kept.
#pragma once

#include "document/DimenLightingStyle.h"
#include "document/DimenObjectStyle.h"
#include "document/DimenSwatch.h"

class ImageMap;
class LightX;
class MaterialX;
class ObjectXStyle;
class SceneX;
class qrColor;

class DimenMaterialStyle : public DimenSwatch {
public:
    explicit DimenMaterialStyle(SceneX* owner);
    DimenMaterialStyle(SceneX* owner, DimenSwatch* source, const char* newName, int copyMode);
    DimenMaterialStyle(SceneX* owner, SceneItem* material, int copyMode);
    ~DimenMaterialStyle() override;

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "DimenMaterialStyle"; }
    // The material on the ball of the editor preferences' ball scene, read
    // back from its render view; null without a material or a renderer.
    qrBitmap* renderThumbnail(int width, int height) override;
    bool hasMissingMaps() override;
    void collectMissingImageFiles(qrqrArray<ImageFile*>* list) override;

    // ---- Values of the material editor (DimenMaterialStyle.cpp) ----
    // Setters change the material when it resolves (an undo step first where
    // asked) and always mark the thumbnail dirty; getters answer the default
    // without a material.  Percentages are the material's amounts x 100.
    void setStyle(int style);
    int style();
    void setDiffuseColor(const qrColor& colour);
    // 16-bit channels (float x 65536, clamped to 0..65535); stock colour 18 without a material.
    void diffuseColor(qrColor& colour);
    void setHighlightSharpness(double value, bool undo);
    double highlightSharpness();
    void setHighlightBrightness(double value, bool undo);
    double highlightBrightness();
    void setBumpiness(double percent, bool undo);
    double bumpiness();
    void setTransparency(double percent, bool undo);
    double transparency();
    void setReflectivity(double percent, bool undo);
    double reflectivity();
    void markThumbnailDirty() { setThumbnailDirty(true); }

    // The five map slots and their bits of the material's map mask.
    enum MapSlot { kColourSlot, kSpecularSlot, kReflectionSlot, kTransparencySlot, kBumpSlot, kSlotCount };
    static int mapBit(int slot);
    // Points the slot at a new image map of the file (a "|ExtMap<n>" path
    // shares the map of that name), with a copy of the thumbnail, and sets
    // the slot's bit; a null path only clears the slot (the bit stays).
    void setMap(int slot, const char* path, qrBitmap* thumbnail);
    // The slot's image file's path, or null.
    const char* mapFileName(int slot);
    // The slot's image file's thumbnail (kept by the file), or null.
    qrBitmap* mapThumbnail(int slot);
    void setMapEnabled(int slot, bool on);
    ImageMap* map(int slot);
    bool mapEnabled(int slot);
    // The material's colours, specular values, amounts and maps (copied into
    // the target's scene) go to the target's material with an undo step; the
    // style stays.  The target takes a copy of this thumbnail.
    void applyTo(DimenMaterialStyle* target);

protected:
    SceneItem* findKindItem(const char* name) override;

private:
    void registerKeywords();
    MaterialX* material();
};

class DimenLightStyle : public DimenSwatch {
public:
    explicit DimenLightStyle(SceneX* owner);
    DimenLightStyle(SceneX* owner, DimenSwatch* source, const char* newName, int copyMode);
    DimenLightStyle(SceneX* owner, SceneItem* light, int copyMode);
    ~DimenLightStyle() override;

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "DimenLightStyle"; }
    // Balls lit by the light (when it is switched on), rendered in a scene of
    // their own that goes with the view afterwards (DimenLightStyle.cpp).
    qrBitmap* renderThumbnail(int width, int height) override;
    bool hasMissingMaps() override { return false; }
    void collectMissingImageFiles(qrqrArray<ImageFile*>*) override {}

    // The light takes every setting of this swatch's light but keeps its own on/off state.
    void copyLightTo(LightX* light);
    // The target's light takes this light (one undo step) and the target a copy of the thumbnail.
    void applyTo(DimenLightStyle* target);

protected:
    SceneItem* findKindItem(const char* name) override;

private:
    void registerKeywords();
};

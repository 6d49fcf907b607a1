// Material items (kind 7, type tag "MaterialX"): the settings the object and
// mesh code reads: the style, the transparency and its map, and the texture
// needs of the shading path.  The full material (colours, maps, the keyword
// block) grows in this class.
#pragma once

#include "scene/SceneItem.h"

class ImageMap;
class SceneX;

enum MaterialStyle {
    MaterialStandard = 0,
    MaterialAbsolute = 1,
    MaterialCartoon = 2,
    MaterialMatte = 3,
    MaterialShadowCatcher = 4,
    MaterialWireframe = 5,
    MaterialHiddenLine = 6
};

// Bits of the texture needs of a material.
enum {
    TextureNeedsUV = 0x1,       // texture coordinates
    TextureNeedsTangents = 0x2, // tangents (bump mapping)
    TextureNeedsOwn = 0x4       // the material's own further setting
};

class MaterialX : public SceneItem {
public:
    MaterialX(SceneX* owner, const char* name);
    MaterialX(SceneX* owner, const char* name, MaterialX* source);
    MaterialX(SceneX* owner, MaterialX* source, int copyMode);
    ~MaterialX() override;

    // Copies every setting; the name stays.
    MaterialX& operator=(const MaterialX& source);

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "MaterialX"; }
    int kind() override { return kItemMaterial; }
    void markUsed() override { setMarked(true); }

    int style() const { return style_; }
    void setStyle(int code) { style_ = code; }
    double transparency() const { return transparency_; }
    void setTransparency(double value) { transparency_ = value; }
    ImageMap* transparencyMap() const { return transparencyMap_; }
    void setTransparencyMap(ImageMap* map) { transparencyMap_ = map; }
    // The needs bits the shading path fills a triangle for.
    virtual int textureNeeds();
    void setTextureNeeds(int bits) { needs_ = bits; }

private:
    void registerMaterialKeywords();

    int style_ = MaterialStandard;
    double transparency_ = 0.0;
    ImageMap* transparencyMap_ = nullptr;
    int needs_ = 0;
};

// Adds "MaterialX" to the item class table; call once at start-up.
int RegisterMaterialClasses();

// Materials: the scene items (kind 7, tag "MaterialX") that dress surfaces:
// colours, specular response, transparency, reflectivity, a drawing style,
// line widths of the line styles and up to five texture maps, named by
// reference to image maps of the same scene.
#pragma once

#include <vector>

#include "core/Color.h"
#include "scene/SceneItem.h"

class ImageFile;
class ImageMap;
class qrColor;
class SceneX;
struct ShadeSample;

enum MaterialStyle {
    MaterialStandard = 0,
    MaterialAbsolute = 1,
    MaterialCartoon = 2,
    MaterialMatte = 3,
    MaterialShadowCatcher = 4,
    MaterialWireframe = 5,
    MaterialHiddenLine = 6
};

// Material flag bits.
enum {
    MaterialAmbientFlag = 0x1,
    MaterialDiffuseFlag = 0x2,
    MaterialSpecularFlag = 0x4,
    MaterialTransparencyFlag = 0x8,
    MaterialColorMapFlag = 0x10,
    MaterialReflectionMapFlag = 0x20,
    MaterialTransparencyMapFlag = 0x40,
    MaterialBumpMapFlag = 0x80,
    MaterialSpecularMapFlag = 0x400
};

// Bits of the texture needs of a material.
enum {
    TextureNeedsUV = 0x1,        // texture coordinates (a colour, specular, transparency or bump map)
    TextureNeedsTangents = 0x2,  // tangents (the bump map)
    TextureNeedsOwn = 0x4        // corner points and normals (the reflection map)
};

// The style word of a code 0..6, or null.
const char* MaterialStyleWord(int style);

// The abstract material: a scene item of kind 7.
class Material : public SceneItem {
public:
    Material(SceneX* owner, const char* name);
    Material(SceneX* owner, const char* name, Material* source);
    Material(SceneX* owner, Material* source, int copyMode);

    int kind() override { return kItemMaterial; }
    // The texture needs word of the shading path.
    virtual int textureNeeds() = 0;
    virtual bool isOpaque() = 0;

protected:
    ~Material() override;
};

class MaterialX : public Material {
public:
    MaterialX(SceneX* owner, const char* name);
    // Every field; the map references name the same image maps.
    MaterialX(SceneX* owner, const char* name, MaterialX* source);
    // Every field; the maps are re-linked in the owner by the copy mode.
    MaterialX(SceneX* owner, MaterialX* source, int copyMode);
    // Deletes the hidden-fill companion.
    ~MaterialX() override;

    // Discards the companion, copies every field and re-links the maps in this
    // material's scene; the name stays.
    MaterialX& operator=(const MaterialX& source);
    // The same with the maps linked by name (copy mode 4 of the scene merge).
    void assignLinked(MaterialX* source);
    // Every default; the map references become "unnamed" (the companion stays).
    void reset();

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "MaterialX"; }
    void markUsed() override;
    int textureNeeds() override;
    // The colour and coverage of one visible sample under the lights of the
    // material's scene (premultiplied; every channel at most 1).  stillTime
    // looks the maps up at -2, opacityOnly keeps only opacity and reflection.
    // Defined with the software shading (MaterialShade.cpp).
    ColorRGBA& shade(ColorRGBA& result, ShadeSample& sample, bool stillTime, bool opacityOnly);
    bool isOpaque() override { return (flags_ & MaterialTransparencyFlag) == 0; }
    bool usesExternalMap(int n) override;

    // ---- Settings --------------------------------------------------------------------------
    ColorRGBA ambient() const { return ambient_; }
    ColorRGBA diffuse() const { return diffuse_; }
    void setAmbient(const ColorRGBA& color) { ambient_ = color; }
    void setDiffuse(const ColorRGBA& color) { diffuse_ = color; }
    ColorRGBA auxColor() const { return auxColor_; }
    void setAuxColor(const ColorRGBA& color) { auxColor_ = color; }
    void specular(double* shininess, double* level) const
    {
        *shininess = shininess_;
        *level = specularLevel_;
    }
    void setSpecular(double shininess, double level)
    {
        shininess_ = shininess;
        specularLevel_ = level;
    }
    double transparency() const { return transparency_; }
    void setTransparency(double value) { transparency_ = value; }
    double reflectivity() const { return reflectivity_; }
    void setReflectivity(double value) { reflectivity_ = value; }
    double bumpAmount() const { return bumpAmount_; }
    void setBump(double value) { bumpAmount_ = value; }
    double lineWidth() const { return lineWidth_; }
    double halfLineWidth() const { return halfLineWidth_; }
    void setLineWidth(double width)
    {
        lineWidth_ = width;
        halfLineWidth_ = width * 0.5;
    }
    double lineWidth2() const { return lineWidth2_; }
    double halfLineWidth2() const { return halfLineWidth2_; }
    void setLineWidth2(double width)
    {
        lineWidth2_ = width;
        halfLineWidth2_ = width * 0.5;
    }
    bool respondToLighting() const { return respondToLighting_ != 0; }
    void setRespondToLighting(bool flag) { respondToLighting_ = flag ? 1 : 0; }
    bool thickenSilhouette() const { return thickenSilhouette_ != 0; }
    void setThickenSilhouette(bool flag) { thickenSilhouette_ = flag ? 1 : 0; }
    bool useHiddenFillMaterial() const { return useHiddenFillMaterial_ != 0; }
    void setUseHiddenFillMaterial(bool flag) { useHiddenFillMaterial_ = flag ? 1 : 0; }
    void hiddenFillColor(ColorRGBA* out) const { *out = hiddenFillColor_; }
    // Both forms discard the companion first; the toolkit colour's 16-bit
    // channels are divided by 65535 and the alpha is 1 (that form comes with
    // the materials bitmap library, which links the toolkit).
    void setHiddenFillColor(const ColorRGBA& color);
    void setHiddenFillColor(const qrColor& color);
    int style() const { return style_; }
    void setStyle(int code) { style_ = code; }
    int flags() const { return flags_; }
    // True when any of the given bits is set.
    bool hasMapFlag(int mask) const { return (flags_ & mask) != 0; }
    void setFlag(int mask, bool on)
    {
        if (on)
            flags_ |= mask;
        else
            flags_ &= ~mask;
    }

    // ---- Maps ---------------------------------------------------------------------------------
    // The resolved image maps (items of the scene, which owns them), or null.
    ImageMap* colorMap();
    ImageMap* specularMap();
    ImageMap* reflectionMap();
    ImageMap* transparencyMap();
    ImageMap* bumpMap();
    // A name (the map need not exist yet); null gives "unnamed" and clears the map's flag.
    void setColorMap(const char* name);
    void setSpecularMap(const char* name);
    void setReflectionMap(const char* name);
    void setTransparencyMap(const char* name);
    void setBumpMap(const char* name);

    // The HIDDENLINE fill companion, made when missing; null unless the style is
    // HIDDENLINE with the fill switched on.
    MaterialX* hiddenFillMaterial();

    // Same look: colours, specular values, transparency, bump and reflection
    // amounts, flags, style, maps present and the file names of their images.
    bool equals(MaterialX* other);
    bool hasMissingMaps();
    // Appends the image files of the maps in use that are marked missing.
    void collectMissingImageFiles(qrqrArray<ImageFile*>* out);
    // Appends those maps themselves, in the same order (one entry a map).
    void collectMapsWithMissingFiles(std::vector<ImageMap*>* out);

private:
    enum { kColorMap = 0, kSpecularMap, kReflectionMap, kTransparencyMap, kBumpMap, kMapCount };

    void registerMaterialKeywords();
    void setDefaults();
    void copySettings(const MaterialX& source);
    ImageMap* mapAt(int which);
    // Hands visit each map that counts in the missing-map checks (null when
    // not present) and its image file (null when none), in their order, until
    // visit answers true; then answers true.
    template <class Visit>
    bool visitCountedMapFiles(Visit visit);
    void setMapRef(int which, const char* name, int flag);
    // Re-linking of the five map references.
    void relinkForCopy(MaterialX* source, int copyMode);
    void relinkForAssign(MaterialX* source, bool linked);
    void discardCompanion();

    int flags_;
    int style_;
    ColorRGBA ambient_;
    ColorRGBA diffuse_;
    ColorRGBA auxColor_;
    double shininess_;
    double specularLevel_;
    double transparency_;
    double bumpAmount_;
    double reflectivity_;
    double lineWidth_;
    double halfLineWidth_;
    double lineWidth2_;
    double halfLineWidth2_;
    unsigned char respondToLighting_;
    unsigned char thickenSilhouette_;
    unsigned char useHiddenFillMaterial_;
    ColorRGBA hiddenFillColor_;
    NameRef maps_[kMapCount];
    NameRef hiddenFillRef_;
};

// Adds the classes of this library ("CameraX", "MaterialX", "ImageMap",
// "ImageFile") to the item class table and lets the image cache read image
// maps; call once at start-up.  0, or -1.
int RegisterMaterialClasses();

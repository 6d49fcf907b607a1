// Object styles (kind 1, "ObjectXStyle"): how an outline becomes a solid.
//
// A style names the bevel profiles of the outer outline and of the holes,
// holds the depth, the X scales, the front-face offset, the spike pull-back,
// the mitre method, the parts to build and the material slots with their
// runs along the bevel profiles.  Two change counters tell the objects using
// the style when their caps (counter 0) or bevels (counter 1) must be rebuilt.
#pragma once

#include "core/Registry.h"
#include "core/qrqrArray.h"
#include "objects/ProfileProperty.h"
#include "scene/SceneItem.h"

class ImageFile;
class MaterialX;
class Path2;
class Profile;
class SceneX;
class SceneStream;

// Bits of ObjectXStyle::parts.
enum { StyleFrontPart = 0x1, StyleBackPart = 0x2, StylePerimPart = 0x4, StyleHolePart = 0x8, StyleAllParts = 0xf };

class ObjectXStyle : public SceneItem {
public:
    ObjectXStyle(SceneX* owner, const char* name, int parts = StyleAllParts);
    ObjectXStyle(SceneX* owner, const char* name, ObjectXStyle* source);
    // nameMode, when not -1, is the copy mode that decides the new name only.
    ObjectXStyle(SceneX* owner, ObjectXStyle* source, int copyMode, int nameMode = -1);
    ~ObjectXStyle() override;

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "ObjectXStyle"; }
    int kind() override { return kItemObjectStyle; }
    void markUsed() override;

    // ---- Copies between scenes ----
    // Same-named profiles and materials of this scene are overwritten.
    void copyReplacing(ObjectXStyle* source);
    // Same-named profiles and materials of this scene are used as they are.
    void copyKeeping(ObjectXStyle* source);

    // ---- References ----
    Profile* perimProfile();
    Profile* holeProfile();
    const NameRef& perimRef() const { return perim_; }
    const NameRef& holeRef() const { return hole_; }
    int setPerimProfile(const char* name);
    int setHoleProfile(const char* name);
    // Stamp of the perimeter or hole profile; 0 when it does not resolve.
    int perimStamp();
    int holeStamp();

    // ---- Profile geometry with change tracking ----
    // The profile's flattened outline, kept by the profile (see Profile::geometry); null
    // when the profile does not resolve.
    Path2* perimGeometry(double flatness, double creaseAngle);
    Path2* holeGeometry(double flatness, double creaseAngle);
    void refreshGeometry(double flatness, double creaseAngle);
    int seenPerimStamp() const { return seenPerimStamp_; }
    int seenHoleStamp() const { return seenHoleStamp_; }

    // ---- Values ----
    double depth() const { return depth_; }
    int parts() const { return parts_; }
    int mitreMethod() const { return mitreMethod_; }
    double perimXScale() const { return perimXScale_; }
    double holeXScale() const { return holeXScale_; }
    double spikeAngle() const { return spikeAngle_; }
    double frontFaceOffset() const { return frontFaceOffset_; }
    double pullBackDistance() const { return pullBackDistance_; }
    int frontMtlIdx() const { return frontMtlidx_; }
    int backMtlIdx() const { return backMtlidx_; }
    bool trackProfile() const { return trackProfile_ != 0; }
    bool trackProperties() const { return trackProperties_ != 0; }
    bool trackXScale() const { return trackXScale_ != 0; }
    // 0 the cap counter, 1 the bevel counter.
    int changeCount(int which) const { return which == 0 ? capChangeCount_ : bevelChangeCount_; }
    // Tell the objects using the style that their caps (counter 0) or bevels (counter 1) changed.
    int bumpCap() { return bump(capChangeCount_); }
    int bumpBevel() { return bump(bevelChangeCount_); }
    ProfileIntervals* perimIntervals(int loop) { return perimProperties_.find(loop); }
    ProfileIntervals* holeIntervals(int loop);
    ProfileProperty& perimProperties() { return perimProperties_; }
    ProfileProperty& holeProperties() { return holeProperties_; }

    void setPart(bool on, int flag);
    void setMitreMethod(int method);
    void setFrontFaceOffset(double v);
    void setSpikeAngle(double v);
    void setPullBackDistance(double v);
    void setPerimXScale(double v);
    void setHoleXScale(double v);
    void setDepth(double v);
    void setFrontMtlIdx(int i);
    void setBackMtlIdx(int i);
    void setTrackProfile(bool on);
    void setTrackProperties(bool on);
    void setTrackXScale(bool on);
    int setPerimIntervals(int loop, const qrqrArray<MaterialInterval>& intervals);
    int setHoleIntervals(int loop, const qrqrArray<MaterialInterval>& intervals);
    int fitPerimProperties();
    int fitHoleProperties();
    void reset();

    // ---- Material slots (front true, back false) ----
    qrqrArray<NameRef>& materialList(bool front) { return front ? frontMaterials_ : backMaterials_; }
    int materialCount(bool front) const { return front ? frontMaterials_.count() : backMaterials_.count(); }
    NameRef* materialRef(int i, bool front);
    MaterialX* material(int i, bool front);
    void setMaterial(int i, const char* name, bool front);
    void resetMaterials();
    // An entry that does not resolve is first set to "defaultMtl"; true as
    // soon as an entry's material misses an image, front list first.
    bool hasMissingMaps();
    // Appends the missing image files of every entry's material, front list
    // first; entries that do not resolve are skipped.
    void collectMissingImageFiles(qrqrArray<ImageFile*>* out);

    // ---- Comparison ----
    bool equals(ObjectXStyle* other);
    bool sameAspect(int aspect, ObjectXStyle* other);

private:
    void initialise(int parts);
    void registerStyleKeywords();
    void copyValuesFrom(const ObjectXStyle& source);
    // The copy rules for one profile reference and one material slot.
    NameRef copyProfileRef(const NameRef& ref, int rule, int copyMode, bool sameScene, bool* keep);
    NameRef copyMaterialRef(const NameRef& ref, int rule, int copyMode, bool sameScene);
    void copyReferences(ObjectXStyle* source, int rule, int copyMode);
    void takeOver(ObjectXStyle* source, int rule);
    int loopCount(Profile* profile);
    static int bump(int& counter);

    static int handlePerim(SceneStream*, SceneRecord*);
    static int handleHole(SceneStream*, SceneRecord*);
    static int handlePart(SceneStream*, SceneRecord*, int flag);
    static int handleFrontPart(SceneStream* s, SceneRecord* r) { return handlePart(s, r, StyleFrontPart); }
    static int handleBackPart(SceneStream* s, SceneRecord* r) { return handlePart(s, r, StyleBackPart); }
    static int handlePerimPart(SceneStream* s, SceneRecord* r) { return handlePart(s, r, StylePerimPart); }
    static int handleHolePart(SceneStream* s, SceneRecord* r) { return handlePart(s, r, StyleHolePart); }
    // The keyword handlers of one number, one whole number or one switch,
    // each given to Set.
    template <void (ObjectXStyle::*Set)(double)>
    static int handleDouble(SceneStream*, SceneRecord*);
    template <void (ObjectXStyle::*Set)(int)>
    static int handleInt(SceneStream*, SceneRecord*);
    template <void (ObjectXStyle::*Set)(bool)>
    static int handleSwitch(SceneStream*, SceneRecord*);
    static int handleMitreMethod(SceneStream*, SceneRecord*);
    static int handleMaterial(SceneStream*, SceneRecord*);
    static int handleBackMaterial(SceneStream*, SceneRecord*);
    static int handleBegin(SceneStream*, SceneRecord*);
    static int handleEnd(SceneStream*, SceneRecord*);

    NameRef perim_;
    NameRef hole_;
    int frontMtlidx_ = 0;
    int backMtlidx_ = 0;
    ProfileProperty perimProperties_;
    ProfileProperty holeProperties_;
    qrqrArray<NameRef> frontMaterials_{0, 10};
    qrqrArray<NameRef> backMaterials_{0, 10};
    int parts_ = StyleAllParts;
    int mitreMethod_ = 0;
    double spikeAngle_ = 0.0;
    double pullBackDistance_ = 0.1;
    double frontFaceOffset_ = 0.0;
    double perimXScale_ = 1.0;
    double holeXScale_ = 1.0;
    double depth_ = 20.0;
    unsigned char trackProfile_ = 1;
    unsigned char trackProperties_ = 1;
    unsigned char trackXScale_ = 1;
    int capChangeCount_ = 1;
    int bevelChangeCount_ = 1;
    int seenPerimStamp_ = 0;
    int seenHoleStamp_ = 0;
};

// The item as an object style, or null.
ObjectXStyle* AsObjectXStyle(SceneItem* item);
// The item as a material of the style and object lists (its item kind a
// material's and its tag "MaterialX"), else null.
MaterialX* AsListedMaterial(SceneItem* item);
// The material a list entry names, when it resolves to one, else null.
MaterialX* ResolveListedMaterial(const NameRef& ref);

// Adds "ObjectXStyle" to the item class table.
int RegisterObjectXStyleClass();

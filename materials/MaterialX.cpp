/*
 * Implements a scene material: its settings, five image-map references, text form and hidden-line
 * fill companion. Text input arrives through a shared keyword table, whose handlers parse a line
 * and pass the values to the setters; write() emits lines with the same keywords, values before
 * flags, because reading a value switches its flag on. Maps are held by name and looked up when
 * needed, so a material may name a map that does not exist yet. Copying takes two steps: the plain
 * fields first, then a re-link of the maps that depends on the scenes involved. The companion is
 * made on demand and must be discarded whenever the settings it was built from are replaced.
 */
#include "materials/MaterialX.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/FilePath.h"
#include "materials/Camera.h"
#include "materials/ImageFile.h"
#include "materials/ImageMap.h"
#include "scene/SceneItemClasses.h"
#include "scene/SceneStream.h"
#include "scene/SceneX.h"

namespace {

// The index is the MaterialStyle code, so the order must match the enum: entry 5, "WIREFRAME", is
// MaterialWireframe. A new word also needs the 7 in HandleStyle and the 6 in MaterialStyleWord
// raised.
const char* const kStyleWords[] = {"STANDARD",       "ABSOLUTE",  "CARTOON",   "MATTE",
                                   "SHADOW_CATCHER", "WIREFRAME", "HIDDENLINE"};

// Capacity of map-name tokens (256 characters and the terminator).
constexpr int kMapNameCapacity = 257;
// Capacity of a style token (255 characters and the terminator).
constexpr int kStyleCapacity = 256;

// Appended to a material's name to name its companion: "Glass" gives "Glass_fill_QUORVANE". A
// companion read back from text is found again by this name, so with another suffix the companions
// in stored scenes would no longer be recognised.
const char* const kCompanionSuffix = "_fill_QUORVANE";

SceneItem* Bound(const NameRef& ref)
{
    // A registry entry can exist without an object, so null means either an unknown name or a name
    // that no item holds at present.
    RegistryEntry* entry = ref.resolve();
    return entry ? static_cast<SceneItem*>(entry->object) : nullptr;
}

ImageMap* AsImageMap(SceneItem* item)
{
    // A name may belong to any sort of item, so both kind and type tag are checked before the
    // static cast. A null item passes through as null.
    if (!item || item->kind() != kItemImageMap || std::strcmp(item->typeTag(), "ImageMap") != 0)
        return nullptr;
    return static_cast<ImageMap*>(item);
}

MaterialX* AsMaterialX(SceneItem* item)
{
    // The kind alone is not enough: it comes from the abstract Material base, which says nothing
    // about the concrete class.
    if (!item || item->kind() != kItemMaterial || std::strcmp(item->typeTag(), "MaterialX") != 0)
        return nullptr;
    return static_cast<MaterialX*>(item);
}

MaterialX* Mat(SceneRecord* record)
{
    // Unchecked cast. It relies on the handlers being registered in MaterialX's own keyword table,
    // so they must not be entered for another class.
    return static_cast<MaterialX*>(record);
}

bool Near(double a, double b)
{
    // An absolute tolerance, not a relative one: 0.8 and 0.8005 are near, 0.8 and 0.802 are not. A
    // NaN is near nothing, not even itself.
    return std::fabs(a - b) <= 0.001;
}

// ---- Keyword handlers: numbers are read into temporaries; a value that does
// not parse leaves the field as it was, and the command still succeeds.

// A colour line of three values; Alpha is the fourth component it is given.
template <void (MaterialX::*Setter)(const ColorRGBA&), int Flag, int Alpha>
int HandleColor(SceneStream* stream, SceneRecord* record)
{
    float v[3];
    // The read functions return 0 on success. Value and flag change together, so a malformed line
    // alters neither.
    if (stream->readFloats(v, 3) == 0) {
        (Mat(record)->*Setter)(ColorRGBA(v[0], v[1], v[2], static_cast<float>(Alpha)));
        Mat(record)->setFlag(Flag, true);
    }
    return 0;
}

int HandleSpecular(SceneStream* stream, SceneRecord* record)
{
    double v[2];
    if (stream->readDouble2(v) == 0) {
        // The first number is the shininess, the second the specular level; write() uses the same
        // order.
        Mat(record)->setSpecular(v[0], v[1]);
        Mat(record)->setFlag(MaterialSpecularFlag, true);
    }
    return 0;
}

int HandleTransparency(SceneStream* stream, SceneRecord* record)
{
    double value;
    if (stream->readDouble(&value) == 0) {
        Mat(record)->setTransparency(value);
        Mat(record)->setFlag(MaterialTransparencyFlag, true);
    }
    return 0;
}

int HandleReflectivity(SceneStream* stream, SceneRecord* record)
{
    double value;
    // There is no flag bit for reflectivity, so only the value is stored.
    if (stream->readDouble(&value) == 0)
        Mat(record)->setReflectivity(value);
    return 0;
}

template <void (MaterialX::*Setter)(const char*), int Flag>
int HandleMap(SceneStream* stream, SceneRecord* record)
{
    char name[kMapNameCapacity];
    // The token is never a null pointer here, so the setter only stores the reference and leaves
    // the flag alone; the flag has to be switched on separately below.
    if (stream->readToken(name, sizeof name) == 0) {
        (Mat(record)->*Setter)(name);
        Mat(record)->setFlag(Flag, true);
    }
    return 0;
}

int HandleBumpMap(SceneStream* stream, SceneRecord* record)
{
    char name[kMapNameCapacity];
    if (stream->readToken(name, sizeof name) != 0)
        return 0;
    // Name and flag are stored before the amount is read, which makes the amount optional: a line
    // with just a name keeps the earlier bump amount.
    Mat(record)->setBumpMap(name);
    Mat(record)->setFlag(MaterialBumpMapFlag, true);
    double amount;
    if (stream->readDouble(&amount) == 0)
        Mat(record)->setBump(amount);
    return 0;
}

int HandleStyle(SceneStream* stream, SceneRecord* record)
{
    char word[kStyleCapacity];
    if (stream->readToken(word, sizeof word) != 0)
        return 0;
    // A word that matches none of the seven sets STANDARD instead of keeping the old style. The
    // match is case-sensitive, so "matte" also ends up as STANDARD.
    int style = MaterialStandard;
    for (int i = 0; i < 7; ++i) {
        if (std::strcmp(word, kStyleWords[i]) == 0)
            style = i;
    }
    Mat(record)->setStyle(style);
    return 0;
}

template <int Flag>
int HandleFlag(SceneStream* stream, SceneRecord* record)
{
    int value;
    // Any non-zero integer switches the flag on; 0 switches it off.
    if (stream->readInt(&value) == 0)
        Mat(record)->setFlag(Flag, value != 0);
    return 0;
}

template <void (MaterialX::*Setter)(double)>
int HandleDouble(SceneStream* stream, SceneRecord* record)
{
    double value;
    if (stream->readDouble(&value) == 0)
        (Mat(record)->*Setter)(value);
    return 0;
}

template <void (MaterialX::*Setter)(bool)>
int HandleBool(SceneStream* stream, SceneRecord* record)
{
    int value;
    if (stream->readInt(&value) == 0)
        (Mat(record)->*Setter)(value != 0);
    return 0;
}

int HandleHiddenFillColor(SceneStream* stream, SceneRecord* record)
{
    float v[4];
    // Unlike the other colour lines this one carries its own alpha. The setter also discards an
    // existing companion, so the new colour takes effect when the next one is made.
    if (stream->readFloats(v, 4) == 0)
        Mat(record)->setHiddenFillColor(ColorRGBA(v[0], v[1], v[2], v[3]));
    return 0;
}

int HandleEnd(SceneStream* stream, SceneRecord*)
{
    char token[256];
    // The block must close with the class name after the keyword. On a wrong or absent token the
    // command fails with -1 and the command stack is left unpopped.
    if (stream->readToken(token, sizeof token) != 0 || std::strcmp(token, "MaterialX") != 0)
        return -1;
    stream->popCommandStack();
    return 0;
}

void WriteNameLine(SceneStream* stream, const char* keyword, const char* name)
{
    char buffer[256];
    // Works on a copy, since the quotes are escaped in place and the item's own name must stay as
    // it is. strncpy adds no terminator when the name has 255 characters or more, hence the
    // explicit zero; longer names are cut.
    std::strncpy(buffer, name, 255);
    buffer[255] = 0;
    SceneRecord::escapeQuotes(buffer);
    stream->formatLine("%s \"%s\"", keyword, buffer);
    stream->writeLine();
}

}  // namespace

const char* MaterialStyleWord(int style)
{
    // setStyle() accepts any integer, so codes outside 0..6 can reach this point. write() relies
    // on the null to leave out the style line.
    return style >= 0 && style <= 6 ? kStyleWords[style] : nullptr;
}

// ---- Material ---------------------------------------------------------------------------------------

Material::Material(SceneX* owner, const char* name) : SceneItem(owner, kItemMaterial, name)
{
}

// Only the name is passed on to SceneItem; copying the source's fields is left to the derived
// constructor.
Material::Material(SceneX* owner, const char* name, Material*) : SceneItem(owner, kItemMaterial, name)
{
}

Material::Material(SceneX* owner, Material* source, int copyMode)
    : SceneItem(owner, kItemMaterial, source, copyMode)
{
}

Material::~Material()
{
}

// ---- Construction and copying -------------------------------------------------------------------

MaterialX::MaterialX(SceneX* owner, const char* name)
    : Material(owner, name), hiddenFillRef_(owner->nameRegistry(), "unnamed", nullptr)
{
    for (NameRef& ref : maps_)
        ref = NameRef(owner->nameRegistry(), "unnamed", nullptr);
    // The keyword table is one static shared by all MaterialX objects, so registration goes
    // through a helper meant to run it once, not once per material.
    RegisterKeywordsOnce(this, &MaterialX::registerMaterialKeywords);
    reset();
}

// The companion reference starts out unbound instead of being copied. A material deletes its
// companion when destroyed, so two materials sharing one would both try to delete it.
MaterialX::MaterialX(SceneX* owner, const char* name, MaterialX* source)
    : Material(owner, name, source), hiddenFillRef_(owner->nameRegistry(), "unnamed", nullptr)
{
    RegisterKeywordsOnce(this, &MaterialX::registerMaterialKeywords);
    setDefaults();
    copySettings(*source);
    // The same maps; a copy into another scene (a whole-scene copy) names the
    // maps of its own scene, never into the source's registry.
    for (int i = 0; i < kMapCount; ++i) {
        // Across scenes only the name is carried over. mapAt() then returns null until the owner's
        // scene has an image map of that name.
        if (source->owner() == owner)
            maps_[i] = source->maps_[i];
        else
            maps_[i] = NameRef(owner->nameRegistry(), source->maps_[i].name(), nullptr);
    }
}

MaterialX::MaterialX(SceneX* owner, MaterialX* source, int copyMode)
    : Material(owner, source, copyMode), hiddenFillRef_(owner->nameRegistry(), "unnamed", nullptr)
{
    for (NameRef& ref : maps_)
        ref = NameRef(owner->nameRegistry(), "unnamed", nullptr);
    RegisterKeywordsOnce(this, &MaterialX::registerMaterialKeywords);
    setDefaults();
    copySettings(*source);
    relinkForCopy(source, copyMode);
}

MaterialX::~MaterialX()
{
    // The companion is an item of its own, so it has to be deleted explicitly. This goes through
    // owner() and its name registry, both of which must still be usable when a material is
    // destroyed.
    discardCompanion();
}

// Sets the plain fields only; the map references and the companion are not touched. The
// transparency flag is on, so isOpaque() returns false for a default material although its
// transparency is 0.
void MaterialX::setDefaults()
{
    flags_ = MaterialDiffuseFlag | MaterialSpecularFlag | MaterialTransparencyFlag;
    style_ = MaterialStandard;
    ambient_ = ColorRGBA(0.15f, 0.15f, 0.15f, 1.0f);
    diffuse_ = ColorRGBA(0.8f, 0.8f, 0.8f, 1.0f);
    auxColor_ = ColorRGBA(0, 0, 0, 0);
    shininess_ = 80.0;
    specularLevel_ = 0.2;
    transparency_ = 0.0;
    bumpAmount_ = 0.0;
    reflectivity_ = 0.0;
    lineWidth_ = 1.0;
    // Must stay half of lineWidth_. The setters derive it, but here both are written directly, so
    // change them together; the same holds for the second pair.
    halfLineWidth_ = 0.5;
    lineWidth2_ = 1.0;
    halfLineWidth2_ = 0.5;
    respondToLighting_ = 1;
    thickenSilhouette_ = 1;
    useHiddenFillMaterial_ = 0;
    hiddenFillColor_ = ColorRGBA(1, 1, 1, 1);
}

void MaterialX::reset()
{
    setDefaults();
    for (NameRef& ref : maps_)
        ref = NameRef(owner()->nameRegistry(), "unnamed", nullptr);
}

// The copy constructors and both assignments go through here, so a new setting must be added to
// this list. Map references are left out because their re-linking depends on the scenes, and the
// companion because it belongs to one material.
void MaterialX::copySettings(const MaterialX& source)
{
    flags_ = source.flags_;
    style_ = source.style_;
    ambient_ = source.ambient_;
    diffuse_ = source.diffuse_;
    auxColor_ = source.auxColor_;
    shininess_ = source.shininess_;
    specularLevel_ = source.specularLevel_;
    transparency_ = source.transparency_;
    bumpAmount_ = source.bumpAmount_;
    reflectivity_ = source.reflectivity_;
    lineWidth_ = source.lineWidth_;
    halfLineWidth_ = source.halfLineWidth_;
    lineWidth2_ = source.lineWidth2_;
    halfLineWidth2_ = source.halfLineWidth2_;
    respondToLighting_ = source.respondToLighting_;
    thickenSilhouette_ = source.thickenSilhouette_;
    useHiddenFillMaterial_ = source.useHiddenFillMaterial_;
    hiddenFillColor_ = source.hiddenFillColor_;
}

// Decides for each map whether the copy shares it, duplicates it or overwrites a namesake. Take a
// map "Wood" copied to another scene in mode 0. If no item there has that name, the map is copied;
// if an image map has it, that map is overwritten in place; if an item of another type has it, a
// separate copy is made. Mode 2 duplicates every map the source has; the modes not singled out
// link to a name already registered and copy the map otherwise.
void MaterialX::relinkForCopy(MaterialX* source, int copyMode)
{
    SceneX* scene = owner();
    Registry* names = scene->nameRegistry();
    for (int i = 0; i < kMapCount; ++i) {
        if (copyMode == 5) {
            // Mode 5 takes the references as they are, without looking anything up, so even names
            // that resolve to nothing are kept.
            maps_[i] = source->maps_[i];
            continue;
        }
        ImageMap* map = source->mapAt(i);
        if (!map) {
            maps_[i] = NameRef(names, "unnamed", nullptr);
            continue;
        }
        RegistryEntry* entry = names->find(map->name());
        SceneItem* item = entry ? static_cast<SceneItem*>(entry->object) : nullptr;
        // In mode 0 between two scenes, an entry without an object counts as absent, because there
        // is no item to overwrite. In the other modes the bare entry is enough, since the
        // reference can resolve once an item takes the name.
        bool absent = !entry || (copyMode == 0 && !item && scene != source->owner());
        if (copyMode == 2 || absent) {
            ImageMap* copy = new ImageMap(scene, map, copyMode);
            // Uses the name the copy really has, which may differ from the source map's name.
            maps_[i] = NameRef(names, copy->name(), nullptr);
        } else if (copyMode == 0) {
            if (scene == source->owner()) {
                maps_[i] = source->maps_[i];
            } else if (ImageMap* target = AsImageMap(item)) {
                if (target != map)
                    *target = *map;
                maps_[i] = NameRef(names, target->name(), nullptr);
            } else {
                // The name belongs to an item of another kind: the map gets a name of its own.
                ImageMap* copy = new ImageMap(scene, map, 1);
                maps_[i] = NameRef(names, copy->name(), nullptr);
            }
        } else {
            maps_[i] = NameRef(names, map->name(), nullptr);
        }
    }
}

// The unlinked form follows mode 0 of relinkForCopy: share within a scene, overwrite an image map
// of the same name in another, copy otherwise. The linked form leaves existing items as they are
// and only points at names, copying a map just when its name is not registered.
void MaterialX::relinkForAssign(MaterialX* source, bool linked)
{
    SceneX* scene = owner();
    Registry* names = scene->nameRegistry();
    for (int i = 0; i < kMapCount; ++i) {
        ImageMap* map = source->mapAt(i);
        if (!map) {
            maps_[i] = NameRef(names, "unnamed", nullptr);
            continue;
        }
        RegistryEntry* entry = names->find(map->name());
        if (linked) {
            if (entry) {
                // The entry is not checked for an object or its type. If the name belongs to
                // something other than an image map, mapAt() gives null for this slot.
                maps_[i] = NameRef(names, map->name(), nullptr);
            } else {
                ImageMap* copy = new ImageMap(scene, map, 1);
                maps_[i] = NameRef(names, copy->name(), nullptr);
            }
            continue;
        }
        SceneItem* item = entry ? static_cast<SceneItem*>(entry->object) : nullptr;
        if (!item) {
            ImageMap* copy = new ImageMap(scene, map, 0);
            maps_[i] = NameRef(names, copy->name(), nullptr);
        } else if (scene == source->owner()) {
            maps_[i] = source->maps_[i];
        } else if (ImageMap* target = AsImageMap(item)) {
            *target = *map;
            maps_[i] = NameRef(names, target->name(), nullptr);
        } else {
            ImageMap* copy = new ImageMap(scene, map, 1);
            maps_[i] = NameRef(names, copy->name(), nullptr);
        }
    }
}

MaterialX& MaterialX::operator=(const MaterialX& source)
{
    // Without this check, self-assignment would delete the material's own companion.
    if (this == &source)
        return *this;
    // The companion was built from the old fill colour, and hiddenFillMaterial() returns an
    // existing one unchanged. Keeping it would show the old colour after the assignment.
    discardCompanion();
    copySettings(source);
    // The cast is needed because mapAt() is not const; the re-linking only reads the source
    // material's fields.
    relinkForAssign(const_cast<MaterialX*>(&source), false);
    return *this;
}

void MaterialX::assignLinked(MaterialX* source)
{
    if (this == source)
        return;
    discardCompanion();
    copySettings(*source);
    relinkForAssign(source, true);
}

// ---- Maps -------------------------------------------------------------------------------------

ImageMap* MaterialX::mapAt(int which)
{
    // Looked up on each call with no pointer kept, so a map created after the material is still
    // found. The index is not checked and must lie below kMapCount.
    return AsImageMap(Bound(maps_[which]));
}

ImageMap* MaterialX::colorMap()
{
    return mapAt(kColorMap);
}

ImageMap* MaterialX::specularMap()
{
    return mapAt(kSpecularMap);
}

ImageMap* MaterialX::reflectionMap()
{
    return mapAt(kReflectionMap);
}

ImageMap* MaterialX::transparencyMap()
{
    return mapAt(kTransparencyMap);
}

ImageMap* MaterialX::bumpMap()
{
    return mapAt(kBumpMap);
}

void MaterialX::setMapRef(int which, const char* name, int flag)
{
    maps_[which] = NameRef(owner()->nameRegistry(), name ? name : "unnamed", nullptr);
    // The flag is only ever cleared here. setColorMap("Wood") leaves MaterialColorMapFlag as it
    // was, so callers other than the keyword handlers must switch it on themselves;
    // setColorMap(nullptr) clears it.
    if (!name)
        setFlag(flag, false);
}

void MaterialX::setColorMap(const char* name)
{
    setMapRef(kColorMap, name, MaterialColorMapFlag);
}

void MaterialX::setSpecularMap(const char* name)
{
    setMapRef(kSpecularMap, name, MaterialSpecularMapFlag);
}

void MaterialX::setReflectionMap(const char* name)
{
    setMapRef(kReflectionMap, name, MaterialReflectionMapFlag);
}

void MaterialX::setTransparencyMap(const char* name)
{
    setMapRef(kTransparencyMap, name, MaterialTransparencyMapFlag);
}

void MaterialX::setBumpMap(const char* name)
{
    setMapRef(kBumpMap, name, MaterialBumpMapFlag);
}

void MaterialX::markUsed()
{
    setMarked(true);
    // The flags are not consulted: a map that is present but switched off is marked as well.
    for (int i = 0; i < kMapCount; ++i) {
        if (ImageMap* map = mapAt(i))
            map->markUsed();
    }
}

int MaterialX::textureNeeds()
{
    // Goes by the flags alone, whether or not a map resolves. A colour map gives 1, a bump map 1 |
    // 2 = 3, and bump with reflection 3 | 4 = 7.
    int needs = 0;
    if (flags_ &
        (MaterialColorMapFlag | MaterialSpecularMapFlag | MaterialTransparencyMapFlag | MaterialBumpMapFlag))
        needs = (flags_ & MaterialBumpMapFlag) ? TextureNeedsUV | TextureNeedsTangents : TextureNeedsUV;
    if (flags_ & MaterialReflectionMapFlag)
        needs |= TextureNeedsOwn;
    return needs;
}

bool MaterialX::usesExternalMap(int n)
{
    char name[64];
    // For n = 3 this builds "|ExtMap3". The comparison uses the name stored in the reference, so
    // it also matches when no such map exists in the scene.
    std::snprintf(name, sizeof name, "%s%d", "|ExtMap", n);
    for (const NameRef& ref : maps_) {
        if (std::strcmp(ref.name(), name) == 0)
            return true;
    }
    return false;
}

// ---- Hidden-fill companion ----------------------------------------------------------------------

void MaterialX::discardCompanion()
{
    // Resolve first: once the reference is replaced on the next line, the old companion can no
    // longer be reached through it. The test against this keeps a material from deleting itself.
    MaterialX* companion = AsMaterialX(Bound(hiddenFillRef_));
    hiddenFillRef_ = NameRef(owner()->nameRegistry(), "", nullptr);
    if (companion && companion != this)
        delete companion;
}

void MaterialX::setHiddenFillColor(const ColorRGBA& color)
{
    // An existing companion took its diffuse colour from the old value. Dropping it makes the next
    // hiddenFillMaterial() call build one with the new colour.
    discardCompanion();
    hiddenFillColor_ = color;
}

MaterialX* MaterialX::hiddenFillMaterial()
{
    // The companion is made with another style, so asking it for a companion of its own ends here
    // with null.
    if (style_ != MaterialHiddenLine || !useHiddenFillMaterial_)
        return nullptr;
    MaterialX* companion = AsMaterialX(Bound(hiddenFillRef_));
    if (companion && companion != this)
        return companion;
    std::string name = std::string(this->name()) + kCompanionSuffix;
    Registry* names = owner()->nameRegistry();
    // A scene read back from text already holds the companion: take it over.
    companion = AsMaterialX(owner()->findItem(name.c_str()));
    // Colour and style are set only on a newly made companion; one found by name keeps the
    // settings it has.
    if (!companion || companion == this) {
        companion = new MaterialX(owner(), name.c_str());
        // Only red, green and blue are taken over: a fill colour of (1, 0.5, 0, 1) gives the
        // diffuse colour (1, 0.5, 0, 0).
        companion->setDiffuse(ColorRGBA(hiddenFillColor_.r, hiddenFillColor_.g, hiddenFillColor_.b, 0.0f));
        companion->setStyle(MaterialAbsolute);
    }
    hiddenFillRef_ = NameRef(names, companion->name(), nullptr);
    return companion;
}

// ---- Comparison and missing maps ----------------------------------------------------------------

bool MaterialX::equals(MaterialX* other)
{
    // Line widths, auxColor_ and the lighting, silhouette and hidden-fill settings are not
    // compared, so materials that differ only there count as equal. Diffuse alpha is ignored too,
    // while ambient alpha is compared below.
    if (!other)
        return false;
    if (!Near(diffuse_.r, other->diffuse_.r) || !Near(diffuse_.g, other->diffuse_.g) ||
        !Near(diffuse_.b, other->diffuse_.b))
        return false;
    if (!Near(shininess_, other->shininess_) || !Near(specularLevel_, other->specularLevel_) ||
        !Near(transparency_, other->transparency_) || !Near(bumpAmount_, other->bumpAmount_) ||
        !Near(reflectivity_, other->reflectivity_))
        return false;
    if (flags_ != other->flags_)
        return false;
    for (int i = 0; i < kMapCount; ++i) {
        // Compares presence only; the file names follow in the last loop, after the cheaper tests.
        if ((mapAt(i) != nullptr) != (other->mapAt(i) != nullptr))
            return false;
    }
    if (!Near(ambient_.r, other->ambient_.r) || !Near(ambient_.g, other->ambient_.g) ||
        !Near(ambient_.b, other->ambient_.b) || !Near(ambient_.a, other->ambient_.a))
        return false;
    if (style_ != other->style_)
        return false;
    for (int i = 0; i < kMapCount; ++i) {
        ImageMap* a = mapAt(i);
        ImageMap* b = other->mapAt(i);
        // Presence was already found to match, so here both are null and there is nothing to
        // compare.
        if (!a || !b)
            continue;
        FilePath* pa = a->fileName();
        FilePath* pb = b->fileName();
        // A map without a file path gives nothing to compare, so the materials count as different.
        if (!pa || !pb)
            return false;
        char na[256], nb[256];
        pa->fileName(na, 255);
        pb->fileName(nb, 255);
        // The comparison is case-sensitive: "wood.png" and "Wood.png" make the materials differ.
        if (std::strcmp(na, nb) != 0)
            return false;
    }
    return true;
}

namespace {

// The maps in the order of the missing-map checks, with the flag that makes them count.
struct CountedMap {
    // Index into maps_, one of the private map constants of MaterialX.
    int which;
    int flag;
};

}  // namespace

template <class Visit>
bool MaterialX::visitCountedMapFiles(Visit visit)
{
    const CountedMap order[] = {{kColorMap, MaterialColorMapFlag},
                                {kBumpMap, MaterialBumpMapFlag},
                                {kSpecularMap, MaterialSpecularMapFlag},
                                {kReflectionMap, MaterialReflectionMapFlag},
                                {kTransparencyMap, MaterialTransparencyMapFlag}};
    for (const CountedMap& m : order) {
        if (!hasMapFlag(m.flag))
            continue;
        // A colour map counts only if ambient or diffuse colouring is on as well: flags 0x10 alone
        // skip it, 0x12 include it.
        if (m.which == kColorMap && !hasMapFlag(MaterialAmbientFlag | MaterialDiffuseFlag))
            continue;
        ImageMap* map = mapAt(m.which);
        // Called even when the flag is on but no map resolves, so a visitor must cope with a null
        // map and a null file.
        if (visit(map, map ? map->imageFile() : nullptr))
            return true;
    }
    return false;
}

bool MaterialX::hasMissingMaps()
{
    // Stops at the first hit. A switched-on map that does not resolve, or has no image file,
    // counts as missing here, though the two collectors below have nothing to append for it.
    return visitCountedMapFiles([](ImageMap*, ImageFile* file) { return !file || file->isMissing(); });
}

void MaterialX::collectMissingImageFiles(qrqrArray<ImageFile*>* out)
{
    // Returning false keeps the walk going through all counted maps. No check for duplicates is
    // made here, so a missing file shared by two maps is passed to append twice.
    visitCountedMapFiles([out](ImageMap*, ImageFile* file) {
        if (file && file->isMissing())
            out->append(file);
        return false;
    });
}

void MaterialX::collectMapsWithMissingFiles(std::vector<ImageMap*>* out)
{
    visitCountedMapFiles([out](ImageMap* map, ImageFile* file) {
        // A non-null file implies a non-null map, because the walk takes the file from the map; no
        // separate test is needed.
        if (file && file->isMissing())
            out->push_back(map);
        return false;
    });
}

// ---- Block ------------------------------------------------------------------------------------

int MaterialX::write(SceneStream* stream)
{
    // The base part comes first, and if it fails its code is returned before any material line is
    // written.
    int result = SceneItem::write(stream);
    if (result != 0)
        return result;
    // Only three components are written. On reading, HandleColor supplies the fourth: 0 for
    // ambient, 1 for diffuse.
    stream->formatLine("ambient %f %f %f", ambient_.r, ambient_.g, ambient_.b);
    stream->writeLine();
    stream->formatLine("diffuse %f %f %f", diffuse_.r, diffuse_.g, diffuse_.b);
    stream->writeLine();
    stream->formatLine("specular %f %f", shininess_, specularLevel_);
    stream->writeLine();
    stream->formatLine("transparency %f", transparency_);
    stream->writeLine();
    // Only maps that resolve get a line; a reference to a name without an image map leaves nothing
    // in the text.
    if (ImageMap* map = colorMap())
        WriteNameLine(stream, "colorMap", map->name());
    if (ImageMap* map = specularMap())
        WriteNameLine(stream, "specularMap", map->name());
    if (ImageMap* map = transparencyMap())
        WriteNameLine(stream, "transparencyMap", map->name());
    if (ImageMap* map = reflectionMap()) {
        WriteNameLine(stream, "reflectionMap", map->name());
        // Written only together with a reflection map, so without one the reflectivity does not
        // reach the text.
        stream->formatLine("reflectivity %f", reflectivity_);
        stream->writeLine();
    }
    if (ImageMap* map = bumpMap()) {
        // Same copying and escaping as WriteNameLine, but the amount has to follow on the same
        // line, where HandleBumpMap reads it.
        char buffer[256];
        std::strncpy(buffer, map->name(), 255);
        buffer[255] = 0;
        escapeQuotes(buffer);
        stream->formatLine("bumpMap \"%s\" %f", buffer, bumpAmount_);
        stream->writeLine();
    }
    if (const char* word = MaterialStyleWord(style_)) {
        stream->formatLine("style \"%s\"", word);
        stream->writeLine();
    }
    // These lines must come after the values and maps. Reading colorMap "Wood" switches its flag
    // on, and a later "colorMapFlag 0" switches it off again; in the reverse order a disabled map
    // would come back enabled.
    const struct {
        const char* keyword;
        int flag;
    } flagLines[] = {{"ambientFlag", MaterialAmbientFlag},
                     {"diffuseFlag", MaterialDiffuseFlag},
                     {"specularFlag", MaterialSpecularFlag},
                     {"transparencyFlag", MaterialTransparencyFlag},
                     {"colorMapFlag", MaterialColorMapFlag},
                     {"specularMapFlag", MaterialSpecularMapFlag},
                     {"reflectionMapFlag", MaterialReflectionMapFlag},
                     {"transparencyMapFlag", MaterialTransparencyMapFlag},
                     {"bumpMapFlag", MaterialBumpMapFlag}};
    for (const auto& line : flagLines) {
        stream->formatLine("%s %d", line.keyword, hasMapFlag(line.flag) ? 1 : 0);
        stream->writeLine();
    }
    // The half width is not written, because setLineWidth() derives it on reading: 2.5 gives 1.25.
    stream->formatLine("lineWidth %f", lineWidth_);
    stream->writeLine();
    stream->formatLine("lineWidth2 %f", lineWidth2_);
    stream->writeLine();
    stream->formatLine("respondToLighting %d", respondToLighting_ ? 1 : 0);
    stream->writeLine();
    stream->formatLine("useHiddenFillMaterial %d", useHiddenFillMaterial_ ? 1 : 0);
    stream->writeLine();
    stream->formatLine("hiddenFillColor %f %f %f %f", hiddenFillColor_.r, hiddenFillColor_.g, hiddenFillColor_.b,
                       hiddenFillColor_.a);
    stream->writeLine();
    stream->formatLine("thickenSilhouette %d", thickenSilhouette_ ? 1 : 0);
    stream->writeLine();
    return 0;
}

Registry* MaterialX::keywordTable()
{
    // Created on the first call and shared by all materials, separate from the tables of other
    // classes, so a word like "end" can have its own handler here.
    static Registry table(kKeywordTableBuckets);
    return &table;
}

// The keyword spellings are repeated as literals in write(), so a renamed keyword must be changed
// in both places or its line will not be read back.
void MaterialX::registerMaterialKeywords()
{
    SceneItem::registerKeywords();
    registerKeyword("ambient", HandleColor<&MaterialX::setAmbient, MaterialAmbientFlag, 0>);
    registerKeyword("diffuse", HandleColor<&MaterialX::setDiffuse, MaterialDiffuseFlag, 1>);
    registerKeyword("specular", HandleSpecular);
    registerKeyword("transparency", HandleTransparency);
    registerKeyword("reflectivity", HandleReflectivity);
    registerKeyword("colorMap", HandleMap<&MaterialX::setColorMap, MaterialColorMapFlag>);
    registerKeyword("specularMap", HandleMap<&MaterialX::setSpecularMap, MaterialSpecularMapFlag>);
    registerKeyword("transparencyMap", HandleMap<&MaterialX::setTransparencyMap, MaterialTransparencyMapFlag>);
    registerKeyword("reflectionMap", HandleMap<&MaterialX::setReflectionMap, MaterialReflectionMapFlag>);
    registerKeyword("bumpMap", HandleBumpMap);
    registerKeyword("style", HandleStyle);
    registerKeyword("ambientFlag", HandleFlag<MaterialAmbientFlag>);
    registerKeyword("diffuseFlag", HandleFlag<MaterialDiffuseFlag>);
    registerKeyword("specularFlag", HandleFlag<MaterialSpecularFlag>);
    registerKeyword("transparencyFlag", HandleFlag<MaterialTransparencyFlag>);
    registerKeyword("colorMapFlag", HandleFlag<MaterialColorMapFlag>);
    registerKeyword("specularMapFlag", HandleFlag<MaterialSpecularMapFlag>);
    registerKeyword("reflectionMapFlag", HandleFlag<MaterialReflectionMapFlag>);
    registerKeyword("transparencyMapFlag", HandleFlag<MaterialTransparencyMapFlag>);
    registerKeyword("bumpMapFlag", HandleFlag<MaterialBumpMapFlag>);
    registerKeyword("lineWidth", HandleDouble<&MaterialX::setLineWidth>);
    registerKeyword("lineWidth2", HandleDouble<&MaterialX::setLineWidth2>);
    registerKeyword("respondToLighting", HandleBool<&MaterialX::setRespondToLighting>);
    registerKeyword("thickenSilhouette", HandleBool<&MaterialX::setThickenSilhouette>);
    registerKeyword("useHiddenFillMaterial", HandleBool<&MaterialX::setUseHiddenFillMaterial>);
    registerKeyword("hiddenFillColor", HandleHiddenFillColor);
    registerKeyword("end", HandleEnd);
}

// ---- Class table ------------------------------------------------------------------------------

int RegisterMaterialClasses()
{
    int result = 0;
    // The results are OR-ed so that one failure does not keep the remaining classes from being
    // registered. The image-map access is installed in either case, and any non-zero result is
    // reported as -1.
    result |= RegisterSceneItemClassOf<CameraX>("CameraX");
    result |= RegisterSceneItemClassOf<ImageFile>("ImageFile");
    result |= RegisterSceneItemClassOf<ImageMap>("ImageMap");
    result |= RegisterSceneItemClassOf<MaterialX>("MaterialX");
    InstallImageMapAccess();
    return result != 0 ? -1 : 0;
}

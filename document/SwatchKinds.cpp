// The swatch kinds: their constructors, blocks and keyword tables.
#include "document/SwatchKinds.h"

#include <cstring>
#include <new>

#include "core/UserFolders.h"
#include "document/ItemNames.h"
#include "document/SceneMerge.h"
#include "materials/MaterialX.h"
#include "objects/ObjectXStyle.h"
#include "scene/SceneStream.h"
#include "scene/SceneX.h"
#include "toolkit/qrBitmap.h"

namespace {

// Implements material and light swatches as thin subclasses of DimenSwatch. Every constructor
// first registers its kind's keywords, then either takes a provisional name, copies another swatch
// or binds to a given item; the destructor lets the item go. The two kinds differ only in their
// block header, base name, item lookup and missing-map checks.
const char kMaterialBase[] = "New Material.";
const char kLightBase[] = "New Light.";

}  // namespace

// ---- Material swatch -----------------------------------------------------------------

DimenMaterialStyle::DimenMaterialStyle(SceneX* owner) : DimenSwatch(owner)
{
    // Called from this body, not the base constructor, because virtual calls such as
    // keywordTable() reach this class only once the base is built.
    RegisterKeywordsOnce(this, &DimenMaterialStyle::registerKeywords);
    bindProvisionalName(kMaterialBase);
}

DimenMaterialStyle::DimenMaterialStyle(SceneX* owner, DimenSwatch* source, const char* newName, int copyMode)
    : DimenSwatch(owner)
{
    RegisterKeywordsOnce(this, &DimenMaterialStyle::registerKeywords);
    // The swatch can still be without an item afterwards; CreateSwatch tests item() and discards
    // it then.
    copyFromSwatch(source, newName, copyMode, kMaterialBase);
}

DimenMaterialStyle::DimenMaterialStyle(SceneX* owner, SceneItem* material, int copyMode) : DimenSwatch(owner)
{
    RegisterKeywordsOnce(this, &DimenMaterialStyle::registerKeywords);
    bindToItem(material, copyMode);
}

DimenMaterialStyle::~DimenMaterialStyle()
{
    // LoadKind declares its temporary scene before the temporary swatch, so this runs while that
    // scene still exists.
    releaseItem();
}

void DimenMaterialStyle::registerKeywords()
{
    declareKeywords();
    registerKeyword("Name", readName);
    registerKeyword("begin", readBegin);
    registerKeyword("end", readEnd);
}

Registry* DimenMaterialStyle::keywordTable()
{
    // Built on the first call and shared by all material swatches; light swatches have a separate
    // table.
    static Registry table(kKeywordTableBuckets);
    return &table;
}

int DimenMaterialStyle::write(SceneStream* stream)
{
    // A non-zero result makes SwatchFileBytes fail, so the save writes no file for this swatch.
    return writeWithItemScene(stream, "Material Swatch");
}

SceneItem* DimenMaterialStyle::findKindItem(const char* name)
{
    return ownerScene() ? ownerScene()->findMaterial(name) : nullptr;
}

bool DimenMaterialStyle::hasMissingMaps()
{
    SceneItem* it = item();
    // The unchecked cast relies on item() being a material, as findKindItem looks up nothing else.
    return it && static_cast<MaterialX*>(it)->hasMissingMaps();
}

void DimenMaterialStyle::collectMissingImageFiles(qrqrArray<ImageFile*>* list)
{
    // Cleared first, so a swatch without a material yields an empty list, not the caller's old
    // entries.
    list->clear();
    if (SceneItem* it = item())
        static_cast<MaterialX*>(it)->collectMissingImageFiles(list);
}

// ---- Light swatch --------------------------------------------------------------------

DimenLightStyle::DimenLightStyle(SceneX* owner) : DimenSwatch(owner)
{
    RegisterKeywordsOnce(this, &DimenLightStyle::registerKeywords);
    bindProvisionalName(kLightBase);
}

DimenLightStyle::DimenLightStyle(SceneX* owner, DimenSwatch* source, const char* newName, int copyMode)
    : DimenSwatch(owner)
{
    RegisterKeywordsOnce(this, &DimenLightStyle::registerKeywords);
    // The library loader passes copy mode 1 when the light-bin scene holds an equal light of that
    // name without a swatch, otherwise 2.
    copyFromSwatch(source, newName, copyMode, kLightBase);
}

DimenLightStyle::DimenLightStyle(SceneX* owner, SceneItem* light, int copyMode) : DimenSwatch(owner)
{
    RegisterKeywordsOnce(this, &DimenLightStyle::registerKeywords);
    bindToItem(light, copyMode);
}

DimenLightStyle::~DimenLightStyle()
{
    releaseItem();
}

void DimenLightStyle::registerKeywords()
{
    declareKeywords();
    registerKeyword("Name", readName);
    registerKeyword("begin", readBegin);
    registerKeyword("end", readEnd);
}

Registry* DimenLightStyle::keywordTable()
{
    static Registry table(kKeywordTableBuckets);
    return &table;
}

int DimenLightStyle::write(SceneStream* stream)
{
    return writeWithItemScene(stream, "Light Swatch");
}

SceneItem* DimenLightStyle::findKindItem(const char* name)
{
    // Swatches loaded from the library have the light-bin scene as owner, so their lights are
    // looked up there, not in the main scene.
    return ownerScene() ? ownerScene()->findLight(name) : nullptr;
}

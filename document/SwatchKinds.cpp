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

const char kMaterialBase[] = "New Material.";
const char kLightBase[] = "New Light.";
const char kLightingStyleBase[] = "New Lighting Style.";

// Copies at most 255 characters of text into a 256-character buffer.
void CopyText256(char* out, const char* text)
{
    size_t n = text ? strnlen(text, 255) : 0;
    if (n)
        std::memcpy(out, text, n);
    out[n] = 0;
}

}  // namespace

// ---- Material swatch -----------------------------------------------------------------

DimenMaterialStyle::DimenMaterialStyle(SceneX* owner) : DimenSwatch(owner)
{
    RegisterKeywordsOnce(this, &DimenMaterialStyle::registerKeywords);
    bindProvisionalName(kMaterialBase);
}

DimenMaterialStyle::DimenMaterialStyle(SceneX* owner, DimenSwatch* source, const char* newName, int copyMode)
    : DimenSwatch(owner)
{
    RegisterKeywordsOnce(this, &DimenMaterialStyle::registerKeywords);
    copyFromSwatch(source, newName, copyMode, kMaterialBase);
}

DimenMaterialStyle::DimenMaterialStyle(SceneX* owner, SceneItem* material, int copyMode) : DimenSwatch(owner)
{
    RegisterKeywordsOnce(this, &DimenMaterialStyle::registerKeywords);
    bindToItem(material, copyMode);
}

DimenMaterialStyle::~DimenMaterialStyle()
{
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
    static Registry table(kKeywordTableBuckets);
    return &table;
}

int DimenMaterialStyle::write(SceneStream* stream)
{
    return writeWithItemScene(stream, "Material Swatch");
}

SceneItem* DimenMaterialStyle::findKindItem(const char* name)
{
    return ownerScene() ? ownerScene()->findMaterial(name) : nullptr;
}

bool DimenMaterialStyle::hasMissingMaps()
{
    SceneItem* it = item();
    return it && static_cast<MaterialX*>(it)->hasMissingMaps();
}

void DimenMaterialStyle::collectMissingImageFiles(qrqrArray<ImageFile*>* list)
{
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
    return ownerScene() ? ownerScene()->findLight(name) : nullptr;
}

// ---- Lighting style ------------------------------------------------------------------

// The keyword handlers of the lighting style.
struct LightingStyleKeys {
    static DimenLightingStyle* L(SceneRecord* r) { return static_cast<DimenLightingStyle*>(r); }

    // "begin SceneX": the scene block becomes the style's scene.
    static int begin(SceneStream* stream, SceneRecord* record)
    {
        char tag[256];
        if (stream->readToken(tag, sizeof tag) != kSceneOk || std::strcmp(tag, "SceneX") != 0)
            return kSceneBad;
        if (stream->commandStackFull())
            return kSceneBad;
        DimenLightingStyle* s = L(record);
        SceneX* scene = new (std::nothrow) SceneX(s->name());
        if (!scene)
            ThrowOutOfMemory();
        delete s->scene_;
        s->scene_ = scene;
        return stream->pushCommandStack(scene);
    }

    static int name(SceneStream* stream, SceneRecord* record)
    {
        char token[256];
        if (stream->readToken(token, sizeof token) != kSceneOk)
            return kSceneBad;
        DimenLightingStyle* s = L(record);
        s->takeName(token);
        s->handToPlacer();
        return kSceneOk;
    }

    static int description(SceneStream* stream, SceneRecord* record)
    {
        char token[1100];
        if (stream->readToken(token, sizeof token) != kSceneOk)
            return kSceneBad;
        L(record)->setDescription(token);
        return kSceneOk;
    }
};

DimenLightingStyle::DimenLightingStyle(SceneX* owner, SceneX* lightsSource) : DimenSwatch(owner)
{
    RegisterKeywordsOnce(this, &DimenLightingStyle::registerKeywords);
    bindProvisionalName(kLightingStyleBase);
    if (lightsSource) {
        scene_ = new (std::nothrow) SceneX(name());
        if (!scene_)
            ThrowOutOfMemory();
        copyLightsFrom(lightsSource, 2, true);
    }
}

DimenLightingStyle::DimenLightingStyle(SceneX* owner, DimenLightingStyle* source, const char* newName,
                                       int copyMode)
    : DimenSwatch(owner)
{
    RegisterKeywordsOnce(this, &DimenLightingStyle::registerKeywords);
    CopyText256(description_, source->description_);
    if (qrBitmap* picture = source->thumbnail(-1, -1)) {
        qrBitmap* copy = new (std::nothrow) qrBitmap(picture, 0, 0);
        if (!copy)
            ThrowOutOfMemory();
        setThumbnail(copy);
    }
    if (newName && newName[0]) {
        char name[256];
        CopyText256(name, newName);
        if (ownerScene() && SceneNameExists(ownerScene(), name, false)) {
            char unique[256];
            SuggestUniqueName(ownerScene(), name, unique, nullptr);
            std::memcpy(name, unique, sizeof name);
        }
        MakeLegalFileName(name);
        takeName(name);
    } else {
        bindProvisionalName(kLightingStyleBase);
    }
    if (source->scene_) {
        scene_ = new (std::nothrow) SceneX(name());
        if (!scene_)
            ThrowOutOfMemory();
        copyLightsFrom(source->scene_, copyMode, false);
    }
}

DimenLightingStyle::~DimenLightingStyle()
{
    delete scene_;
}

void DimenLightingStyle::registerKeywords()
{
    declareKeywords();
    registerKeyword("begin", LightingStyleKeys::begin);
    registerKeyword("Name", LightingStyleKeys::name);
    registerKeyword("Description", LightingStyleKeys::description);
    registerKeyword("end", readEnd);
}

Registry* DimenLightingStyle::keywordTable()
{
    static Registry table(kKeywordTableBuckets);
    return &table;
}

void DimenLightingStyle::setDescription(const char* text)
{
    if (text && strnlen(text, 255) < 255)
        CopyText256(description_, text);
}

void DimenLightingStyle::takeName(const char* name)
{
    setNameRef(NameRef(ownerScene() ? ownerScene()->nameRegistry() : nullptr, name, nullptr), nullptr);
    if (scene_)
        scene_->setName(name);
}

void DimenLightingStyle::copyLightsFrom(SceneX* source, int copyMode, bool keepDisabled)
{
    for (int i = 0; i < source->lightCount(); ++i) {
        SceneNode* light = source->light(i);
        SceneItem* copy = CopyItemToScene(scene_, light, copyMode);
        if (!copy)
            ThrowOutOfMemory();
        if (keepDisabled && !light->isEnabled())
            static_cast<SceneNode*>(copy)->setFlags(1, kNodeDisabled);
    }
}

bool DimenLightingStyle::rename(char* newName)
{
    if (!ownerScene() || SceneNameExists(ownerScene(), newName, false))
        return false;
    takeName(newName);
    return true;
}

int DimenLightingStyle::write(SceneStream* stream)
{
    if (!scene_)
        return -1;
    int result = DimenSwatch::write(stream);
    if (result != 0)
        return result;
    writeQuotedLine(stream, "Description", description_);
    scene_->setWriteAll(true);
    scene_->writeBlock(stream);
    return result;
}

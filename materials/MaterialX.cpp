#include "materials/MaterialX.h"

#include "scene/SceneItemClasses.h"
#include "scene/SceneStream.h"

#include <cstring>

namespace {

int MaterialEndHandler(SceneStream* stream, SceneRecord*)
{
    char token[64];
    if (stream->readToken(token, sizeof token) != 0 || std::strcmp(token, "MaterialX") != 0)
        return -1;
    stream->popCommandStack();
    return 0;
}

}  // namespace

MaterialX::MaterialX(SceneX* owner, const char* name) : SceneItem(owner, kItemMaterial, name)
{
    registerMaterialKeywords();
}

MaterialX::MaterialX(SceneX* owner, const char* name, MaterialX* source)
    : SceneItem(owner, kItemMaterial, name)
{
    registerMaterialKeywords();
    *this = *source;
}

MaterialX::MaterialX(SceneX* owner, MaterialX* source, int copyMode)
    : SceneItem(owner, kItemMaterial, source, copyMode)
{
    registerMaterialKeywords();
    *this = *source;
}

MaterialX::~MaterialX() {}

MaterialX& MaterialX::operator=(const MaterialX& source)
{
    if (this != &source) {
        style_ = source.style_;
        transparency_ = source.transparency_;
        transparencyMap_ = source.transparencyMap_;
        needs_ = source.needs_;
    }
    return *this;
}

void MaterialX::registerMaterialKeywords()
{
    SceneItem::registerKeywords();
    registerKeyword("end", MaterialEndHandler);
}

Registry* MaterialX::keywordTable()
{
    static Registry table(kKeywordTableBuckets);
    return &table;
}

int MaterialX::write(SceneStream* stream)
{
    return SceneItem::write(stream);
}

int MaterialX::textureNeeds()
{
    return needs_;
}

int RegisterMaterialClasses()
{
    return RegisterSceneItemClassOf<MaterialX>("MaterialX");
}

// The model readers and writers behind the document's format codes, each
// given the arguments its format takes.
#include "import_export/ModelFormatsInstall.h"

#include "document/ModelExchange.h"
#include "import_export/models/ModelFormats.h"

namespace {

// Adapts six readers and six writers with differing argument lists to the two function types of
// the document's format table. InstallModelFormats enters each pair under its code, and the
// document then calls through the table; UninstallModelFormats clears the same codes. The adapters
// hold no state and hand the result code back unchanged.
int ReadFact(const char* path, SceneNode* parent, SceneItemList& created, float)
{
    return read_fact(path, parent, created);
}
int WriteFact(const char* path, const qrqrArray<SceneObject*>& objects, const ModelWriteOptions& o)
{
    return write_fact(path, objects, o.bestQuality ? 1 : 0);
}

int ReadC4d(const char* path, SceneNode* parent, SceneItemList& created, float)
{
    return read_c4d(path, parent, created);
}
int WriteC4d(const char* path, const qrqrArray<SceneObject*>& objects, const ModelWriteOptions& o)
{
    // This writer takes the angle as a float, so the option is narrowed here.
    return write_c4d(path, objects, static_cast<float>(o.hardShadingAngle), o.bestQuality ? 1 : 0);
}

int ReadObj(const char* path, SceneNode* parent, SceneItemList& created, float)
{
    return read_obj(path, parent, created);
}
int WriteObj(const char* path, const qrqrArray<SceneObject*>& objects, const ModelWriteOptions& o)
{
    return write_obj(path, objects, o.bestQuality ? 1 : 0, o.bake, o.lineEnd);
}

int ReadDxf(const char* path, SceneNode* parent, SceneItemList& created, float)
{
    return read_dxf(path, parent, created);
}
int WriteDxf(const char* path, const qrqrArray<SceneObject*>& objects, const ModelWriteOptions& o)
{
    // Here bake comes before the quality flag, the reverse of write_obj; both convert to int, so a
    // swap would compile unnoticed.
    return write_dxf(path, objects, o.bake, o.bestQuality ? 1 : 0, o.lineEnd);
}

int ReadLwo(const char* path, SceneNode* parent, SceneItemList& created, float creaseAngle)
{
    // The address of a by-value parameter, valid only during the call.
    return read_lwo(path, parent, created, &creaseAngle);
}
int WriteLwo(const char* path, const qrqrArray<SceneObject*>& objects, const ModelWriteOptions& o)
{
    return write_lwo(path, objects, o.hardShadingAngle, o.bake, o.bestQuality ? 1 : 0);
}

int Read3ds(const char* path, SceneNode* parent, SceneItemList& created, float creaseAngle)
{
    // read_3ds falls back to a default angle on null; passing an address makes the caller's angle
    // count.
    return read_3ds(path, parent, created, &creaseAngle);
}
int Write3ds(const char* path, const qrqrArray<SceneObject*>& objects, const ModelWriteOptions& o)
{
    return write_3ds(path, objects, o.hardShadingAngle, o.bake, o.bestQuality ? 1 : 0);
}

// The formats of other programs with their reader and writer.
const struct {
    int code;
    ModelReadFunction read;
    ModelWriteFunction write;
} kOtherFormats[] = {{kModelFACT, &ReadFact, &WriteFact}, {kModelC4D, &ReadC4d, &WriteC4d},
                     {kModelOBJ, &ReadObj, &WriteObj},    {kModelDXF, &ReadDxf, &WriteDxf},
                     {kModelLWO, &ReadLwo, &WriteLwo},    {kModel3DS, &Read3ds, &Write3ds}};

}  // namespace

void InstallModelFormats()
{
    for (const auto& format : kOtherFormats)
        SetModelFormat(format.code, format.read, format.write);
    SetModelReadNoteSource(&TakeModelReadNote);
}

void UninstallModelFormats()
{
    // Null functions empty the entry for each code.
    for (const auto& format : kOtherFormats)
        SetModelFormat(format.code, nullptr, nullptr);
    SetModelReadNoteSource(nullptr);
}

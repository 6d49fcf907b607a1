// The model format table, names, extensions and settings.
#include "document/ModelExchange.h"

#include <cctype>
#include <cstring>

#include "document/ObjectFiles.h"
#include "objects/SceneObject.h"


// Import and export find a format by its code: ModelFormatOfPath turns a path's extension into
// one, which then indexes gFormats for the reader or writer and kFormatNames for the name to show.
// The lookups check the code first, so one outside the table gives null or "Unknown". The table
// and the note source are plain globals, so SetModelFormat and SetModelReadNoteSource have to run
// before the lookups that rely on them.
const char kNoValidObjectsMessage[] =
    "No valid objects were found in this file.\rPerhaps the wrong format was selected,\ror the file is of an "
    "unsupported version.";
const char kImportFailedMessage[] =
    "This %s file was unable to be imported.\rPerhaps the wrong format was selected,\ror the file is of an "
    "unsupported version.";

// The text is joined, not formatted, so a percent sign in the note stays as it is. formatName must
// not be null.
std::string ReadInPartMessage(const char* formatName, const std::string& note, bool objectsRead)
{
    return std::string("This ") + formatName + " file could not be read whole.\r" + note + "\r" +
           (objectsRead ? "The objects read before that place were imported."
                        : "No object was read before that place.");
}

namespace {

ModelReadNoteFunction gTakeNote = nullptr;

// The program's own object files, format 0.
int ReadObjectFile(const char* path, SceneNode* parent, SceneItemList& created, float)
{
    return ImportObjectFile(path, parent, created);
}

int WriteObjectFile(const char* path, const qrqrArray<SceneObject*>& objects, const ModelWriteOptions& options)
{
    // The export takes scene items, so the pointers are copied into a list of that type. Of the
    // options, bestQuality alone reaches this format.
    SceneItemList items;
    for (int i = 0; i < objects.count(); ++i)
        items.append(objects.item(i));
    return ExportObjectFile(path, items, options.bestQuality);
}

struct ModelFormatEntry {
    ModelReadFunction read = nullptr;
    ModelWriteFunction write = nullptr;
};
// The entries not listed start with null functions; ModelReader(3) answers null until
// SetModelFormat(3, ...) has run.
ModelFormatEntry gFormats[kModelFormatCount] = {{&ReadObjectFile, &WriteObjectFile}};

const char* const kFormatNames[kModelFormatCount] = {"QRO", "FACT", "C4D", "OBJ", "DXF", "LWO", "3DS"};

// Extensions in the order the export compares them, with their codes.
const struct {
    const char* extension;
    int code;
} kExtensions[] = {{".qro", kModelQRO}, {".obj", kModelOBJ}, {".fac", kModelFACT}, {".c4d", kModelC4D},
                   {".dxf", kModelDXF}, {".lwo", kModelLWO}, {".3ds", kModel3DS}};

bool SameText(const char* a, const char* b, bool ignoreCase)
{
    for (; *a && *b; ++a, ++b) {
        char x = *a, y = *b;
        if (ignoreCase) {
            x = static_cast<char>(std::tolower(static_cast<unsigned char>(x)));
            y = static_cast<char>(std::tolower(static_cast<unsigned char>(y)));
        }
        if (x != y)
            return false;
    }
    // Equal only if both ended together: ".obj" against ".objx" leaves the loop with 'x' still
    // unread and fails.
    return *a == *b;
}

}  // namespace

void SetModelFormat(int code, ModelReadFunction read, ModelWriteFunction write)
{
    if (code < 0 || code >= kModelFormatCount)
        return;
    gFormats[code].read = read;
    gFormats[code].write = write;
}

void SetModelReadNoteSource(ModelReadNoteFunction take)
{
    gTakeNote = take;
}

std::string TakeModelImportNote()
{
    return gTakeNote ? gTakeNote() : std::string();
}

ModelReadFunction ModelReader(int code)
{
    return code >= 0 && code < kModelFormatCount ? gFormats[code].read : nullptr;
}

ModelWriteFunction ModelWriter(int code)
{
    return code >= 0 && code < kModelFormatCount ? gFormats[code].write : nullptr;
}

const char* ModelFormatName(int code)
{
    return code >= 0 && code < kModelFormatCount ? kFormatNames[code] : "Unknown";
}

int ModelFormatOfPath(const char* path, bool ignoreCase)
{
    if (!path)
        return -1;
    const char* dot = std::strrchr(path, '.');
    // A separator after the last dot means the dot belongs to a folder: "models.v2/chair" gives
    // ".v2/chair", hence no extension.
    if (!dot || std::strchr(dot, '/') || std::strchr(dot, '\\'))
        return -1;
    for (const auto& e : kExtensions)
        if (SameText(dot, e.extension, ignoreCase))
            return e.code;
    return -1;
}

ModelExchangeSettings& ModelSettings()
{
    static ModelExchangeSettings settings;
    return settings;
}

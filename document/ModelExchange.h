// Model files of the import and export commands: the table of readers and
// writers by format code, the format names and extensions, the settings the
// commands keep for the lifetime of the process, and the result codes.
//
// The readers and writers of other programs' formats (codes 1 to 6) live in a
// higher library, which fills the table at start-up (InstallModelFormats);
// code 0, the program's own object file, is the document's own from the start.
#pragma once

#include <string>

#include "core/qrqrArray.h"

class SceneItem;
class SceneNode;
class SceneObject;
typedef qrqrArray<SceneItem*> SceneItemList;

// Format codes (also an ObjectP's file type).
enum ModelFormatCode {
    kModelQRO = 0,
    kModelFACT = 1,
    kModelC4D = 2,
    kModelOBJ = 3,
    kModelDXF = 4,
    kModelLWO = 5,
    kModel3DS = 6,
    kModelFormatCount = 7,
    kModelAllFormats = 8  // the "All formats" filter, which has no reader
};

// Result codes of the model commands.
enum {
    kModelOk = 0,
    kModelFailed = -1,
    kModelNeedsOneSelected = 202,
    kModelNoCurrentObject = 203,
    kModelWrongKind = 204,
    kModelNoUsableObject = 207,
    kModelCancelled = 209
};

// What a writer is given besides the path and the objects.
struct ModelWriteOptions {
    bool bestQuality = true;         // false: the preview mesh
    bool bake = true;                // transforms applied to the points
    double hardShadingAngle = 40.0;  // the preferences' angle, in degrees
    const char* lineEnd = "\r\n";
};

// A reader creates the file's items under parent, appends them to created and
// answers 0 (or a negative result); creaseAngle is the default hard shading
// angle, which the formats without their own smoothing use.
typedef int (*ModelReadFunction)(const char* path, SceneNode* parent, SceneItemList& created, float creaseAngle);
// A writer answers 0, or a negative result.
typedef int (*ModelWriteFunction)(const char* path, const qrqrArray<SceneObject*>& objects,
                                  const ModelWriteOptions& options);

// Installs the reader and writer of a format code (0 to 6); other codes are ignored.
void SetModelFormat(int code, ModelReadFunction read, ModelWriteFunction write);

// Where the last read found its file cut short or a chunk damaged, in a
// sentence (empty when it read the file whole); taking it empties it.  The
// readers' library installs it with the formats.
typedef std::string (*ModelReadNoteFunction)();
void SetModelReadNoteSource(ModelReadNoteFunction take);
// The installed source's note; empty without a source.
std::string TakeModelImportNote();
// Null for a code without an installed function.
ModelReadFunction ModelReader(int code);
ModelWriteFunction ModelWriter(int code);

// "QRO", "FACT", "C4D", "OBJ", "DXF", "LWO", "3DS"; "Unknown" for any other code.
const char* ModelFormatName(int code);
// The format of a path's extension (".qro" 0, ".obj" 3, ".fac" 1, ".c4d" 2,
// ".dxf" 4, ".lwo" 5, ".3ds" 6), compared without regard to case when
// ignoreCase; -1 for any other extension.
int ModelFormatOfPath(const char* path, bool ignoreCase);

// The commands' settings, kept for the lifetime of the process (not saved).
struct ModelExchangeSettings {
    double importScale = 1.0;
    bool importMoveToCentre = true;
    int exportFormat = 0;
    int exportObjects = 0;  // 0 all, 1 selected, 2 visible
    int exportQuality = 0;  // 0 "Final", 1 "Preview"
    bool exportBake = true;
    double exportScale = 1.0;
};
ModelExchangeSettings& ModelSettings();

// Interface texts of the import command.
extern const char kNoValidObjectsMessage[];  // text 246
extern const char kImportFailedMessage[];    // text 247, with the format name for %s
// A read note in place of texts 246 and 247: the format name, the note, and
// whether objects were read before the place it names.
std::string ReadInPartMessage(const char* formatName, const std::string& note, bool objectsRead);

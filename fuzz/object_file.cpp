// Object files (".qro") imported into a fresh scene that already holds items
// of the names the seeds use (so every clash is renamed), under the scene's
// root; the objects that came in are then exported again.  The whole input
// is the file.
#include <new>

#include "document/DefaultsLibrary.h"
#include "document/NewScene.h"
#include "document/ObjectFiles.h"
#include "fuzz/FuzzDocument.h"
#include "fuzz/FuzzSupport.h"
#include "materials/MaterialX.h"
#include "objects/ObjectP.h"
#include "scene/SceneX.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    DimenSceneManager* manager = FuzzDocument::Instance().manager();
    const std::string path = fuzz::WriteInput("objects.qro", data, size);
    const std::string out = fuzz::WriteInput("again.qro", nullptr, 0);
    try {
        SceneX* scene = NewDefaultScene("fuzz", 0);
        manager->setScene(scene);
        new MaterialX(scene, "Gold");
        new ObjectP(scene, "Ball");
        SceneItemList made;
        if (ImportObjectFile(path.c_str(), scene->root(), made) == 0)
            ExportObjectFile(out.c_str(), made, true);
    } catch (const std::bad_alloc&) {
    }
    FuzzDocument::Instance().endInput();
    return 0;
}

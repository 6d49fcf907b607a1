// OBJ models read into scene objects, one per group.
#include "fuzz/ModelInput.h"
#include "import_export/models/ModelFormats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ImportModel("model.obj", data, size, [](const char* path, SceneNode* parent, SceneItemList& created) {
        read_obj(path, parent, created);
    });
    return 0;
}

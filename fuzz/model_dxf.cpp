// DXF models read into scene objects and materials.
#include "fuzz/ModelInput.h"
#include "import_export/models/ModelFormats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ImportModel("model.dxf", data, size, [](const char* path, SceneNode* parent, SceneItemList& created) {
        read_dxf(path, parent, created);
    });
    return 0;
}

// Composition descriptions of dmxhost (--comp FILE): the whole input is the file.
#include "fuzz/FuzzSupport.h"
#include "tools/dmxhost/comp_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteInput("scene.comp", data, size);
    CompDescription comp;
    std::string error;
    ReadCompFile(path, &comp, &error);
    return 0;
}

// Swatch files as a library loader reads them: the first byte chooses the
// kind (material, object style, light, lighting style; low two bits) and the
// four-byte-pixel flag (bit 2); the rest is the file, read with the swatch as
// the stream's root into a library scene whose grid takes a swatch that names
// its item.  A swatch the grid did not list is deleted, as the loaders do;
// the rest is written back.
#include <new>

#include "document/ItemClasses.h"
#include "document/SwatchGrid.h"
#include "document/SwatchKinds.h"
#include "fuzz/FuzzSupport.h"
#include "materials/ImageFile.h"
#include "scene/SceneFileStream.h"
#include "scene/SceneX.h"

namespace {

template <class Swatch>
void ReadSwatch(const std::string& path, Swatch* swatch, SwatchGrid<Swatch>* grid)
{
    swatch->setPlacer(grid);
    {
        SceneFileStream stream(swatch);
        if (stream.openInput(path.c_str()) == 0) {
            while (stream.hasInput() && stream.depth() > 0)
                if (stream.processNextCommand() != 0)
                    break;
        }
    }
    swatch->setPlacer(nullptr);
    if (!grid->lists(swatch))
        delete swatch;
    const std::string out = fuzz::ScratchFolder() + "/swatch-out.txt";
    for (int i = 0; i < grid->count(); ++i) {
        SceneFileStream stream(grid->at(i));
        if (stream.openOutput(out.c_str()) == 0)
            grid->at(i)->write(&stream);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    static const bool prepared = (RegisterDocumentItemClasses(), fuzz::AnswerBoxesUndrawn(), true);
    (void)prepared;
    const std::string path = fuzz::WriteInput("swatch.qrm", data + 1, size - 1);
    SetMacOriginFile((data[0] & 4) != 0);
    try {
        SceneX scene("library");
        switch (data[0] & 3) {
        case 0: {
            SwatchGrid<DimenMaterialStyle> grid(5);
            ReadSwatch(path, new DimenMaterialStyle(&scene), &grid);
            break;
        }
        case 1: {
            SwatchGrid<DimenObjectStyle> grid(1);
            ReadSwatch(path, new DimenObjectStyle(&scene), &grid);
            break;
        }
        case 2: {
            SwatchGrid<DimenLightStyle> grid(5);
            ReadSwatch(path, new DimenLightStyle(&scene), &grid);
            break;
        }
        default: {
            SwatchGrid<DimenLightingStyle> grid(1);
            ReadSwatch(path, new DimenLightingStyle(&scene, nullptr), &grid);
            break;
        }
        }
    } catch (const std::bad_alloc&) {
    }
    SetMacOriginFile(false);
    return 0;
}

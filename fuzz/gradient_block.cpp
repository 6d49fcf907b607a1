// A gradient block ("begin Gradient" ... "end Gradient") read from a file into a gradient,
// which is then evaluated in every wrap mode, rendered small in every geometry and written
// back out.
#include <cmath>
#include <new>
#include <string>

#include "editor/text_gradient/Gradient.h"
#include "editor/text_gradient/GradientRaster.h"
#include "fuzz/FuzzSupport.h"
#include "scene/SceneFileStream.h"
#include "scene/SceneX.h"
#include "toolkit/qrBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::string path = fuzz::WriteInput("gradient.txt", data, size);
    const std::string out = fuzz::ScratchFolder() + "/gradient-out.txt";
    SceneX scene("fuzz");
    Gradient gradient(&scene, "fuzz gradient");
    try {
        {
            SceneFileStream in(nullptr);
            if (in.openInput(path.c_str()) == 0)
                ReadGradientBlock(&in, &gradient);
        }
        for (double t : {-1.5, 0.0, 0.3, 0.5, 1.0, 2.25, std::nan("")}) {
            for (int wrap = kWrapNone; wrap <= kWrapClip; ++wrap) {
                unsigned char rgba[4];
                gradient.rgba8At(t, rgba, 0.1, wrap);
            }
        }
        for (int type = kGradientLinear; type <= kGradientTriangle; ++type) {
            delete RenderGradientImage(gradient, 9, 5, type, 0.0, 1.0, true, false, false, false, 2);
            delete RenderGradientImage(gradient, 3, 4, type, 30.0, 0.5, true, true, false, true, 1);
        }
        SceneFileStream write(nullptr);
        if (write.openOutput(out.c_str()) == 0)
            gradient.writeBlock(&write);
    } catch (const std::bad_alloc&) {
    }
    return 0;
}

// The backend over Mesa's off-screen renderer.
#include <GL/gl.h>
#include <GL/osmesa.h>

#include <cstdlib>
#include <string>

#include "platform/gl/GLBackend.h"

namespace dmxgl {
namespace {

// Mesa keeps the shaders it compiles in a cache folder, by default under the home folder of the
// password file whatever HOME says.  Every file a run writes stays under HOME: unless the user
// chose the place (Mesa's own variables, or XDG_CACHE_HOME, which Mesa follows), the cache goes
// to HOME's cache folder, where the XDG rules put it.  Mesa reads the setting when it makes its
// first context.
void KeepShaderCacheUnderHome()
{
    for (const char* chosen : {"MESA_SHADER_CACHE_DIR", "MESA_GLSL_CACHE_DIR", "XDG_CACHE_HOME"}) {
        if (std::getenv(chosen))
            return;
    }
    const char* home = std::getenv("HOME");
    if (home && *home)
        setenv("MESA_SHADER_CACHE_DIR", (std::string(home) + "/.cache").c_str(), 0);
}

struct MesaContext {
    OSMesaContext context = nullptr;
    bool rgb = false;
};

class OSMesaBackend : public GLBackend {
public:
    OSMesaBackend() { KeepShaderCacheUnderHome(); }

    void* createContext(int alphaBits, int depthBits) override
    {
        MesaContext* c = new MesaContext;
        c->rgb = alphaBits <= 0;
        c->context = OSMesaCreateContextExt(c->rgb ? OSMESA_RGB : OSMESA_BGRA, depthBits > 0 ? depthBits : 0, 0, 0,
                                            nullptr);
        if (!c->context) {
            delete c;
            return nullptr;
        }
        return c;
    }

    bool makeCurrent(void* context, void* memory, int width, int height, int rowPixels) override
    {
        MesaContext* c = static_cast<MesaContext*>(context);
        if (!c || !memory || width < 1 || height < 1)
            return false;
        if (!OSMesaMakeCurrent(c->context, memory, GL_UNSIGNED_BYTE, width, height))
            return false;
        OSMesaPixelStore(OSMESA_ROW_LENGTH, rowPixels);
        OSMesaPixelStore(OSMESA_Y_UP, 1);
        return true;
    }

    void releaseCurrent(bool flush) override
    {
        if (flush && OSMesaGetCurrentContext())
            glFinish();
        OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
    }

    void finish() override
    {
        if (OSMesaGetCurrentContext())
            glFinish();
    }

    GLProc procAddress(const char* name) override { return name ? OSMesaGetProcAddress(name) : nullptr; }

    void destroyContext(void* context) override
    {
        MesaContext* c = static_cast<MesaContext*>(context);
        if (!c)
            return;
        if (OSMesaGetCurrentContext() == c->context)
            releaseCurrent(false);
        OSMesaDestroyContext(c->context);
        delete c;
    }
};

}  // namespace

GLBackend& Backend()
{
    static OSMesaBackend backend;
    return backend;
}

}  // namespace dmxgl

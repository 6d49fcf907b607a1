// The backend over Mesa's off-screen renderer.
#include <GL/gl.h>
#include <GL/osmesa.h>

#include "platform/gl/GLBackend.h"

namespace dmxgl {
namespace {

struct MesaContext {
    OSMesaContext context = nullptr;
    bool rgb = false;
};

class OSMesaBackend : public GLBackend {
public:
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

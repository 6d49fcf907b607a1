// The one seam between the WGL-style layer and the library that really draws.
// Today that is Mesa's off-screen renderer; a surfaceless EGL backend can take
// its place without anything above this interface changing.  Nothing outside
// the backend's own source includes the library's headers.
#pragma once

namespace dmxgl {

typedef void (*GLProc)();

class GLBackend {
public:
    virtual ~GLBackend() {}
    // A fixed-function (compatibility) context.  alphaBits 0 asks for a frame
    // buffer without alpha, drawn as 3 bytes a pixel (red, green, blue);
    // otherwise 4 bytes a pixel in the order blue, green, red, alpha.  Null on
    // failure.
    virtual void* createContext(int alphaBits, int depthBits) = 0;
    // Makes the context current on width x height pixels of memory whose rows
    // lie rowPixels pixels apart; GL's row 0 is the memory's first row.
    virtual bool makeCurrent(void* context, void* memory, int width, int height, int rowPixels) = 0;
    // Makes no context current; with flush, what was drawn reaches the memory first.
    virtual void releaseCurrent(bool flush = true) = 0;
    // Waits until everything drawn so far is in the memory.
    virtual void finish() = 0;
    virtual GLProc procAddress(const char* name) = 0;
    virtual void destroyContext(void* context) = 0;
};

// The backend in use (Mesa's off-screen renderer).
GLBackend& Backend();

}  // namespace dmxgl

// OpenGL textures of the scene renderer, kept per rendering context: image
// maps, cartoon ramps, the spot-light falloff textures and the names of the
// draw state's checkerboard.  Every call works on the context current in
// OpenGL; the caller makes the right one current first.
#pragma once

#include <vector>

#include "core/Color.h"
#include "core/FilePath.h"
#include "platform/gl/wgl.h"

class ImageMap;
struct GLDrawState;

const int kMaxContextTables = 6;
const int kMaxTextureEntries = 64;
const int kSpotTextureSize = 128;

struct GLTextureEntry {
    char mapName[256] = {0};
    FilePath filePath;
    unsigned useStamp = 0;
    ColorRGBA backgroundColor{0, 0, 0, 0};
    unsigned char alpha = 0;
    double movieTime = -100.0;
    unsigned char movie = 0;
    GLuint texture = 0;
    ~GLTextureEntry();
};

struct GLSpotTexture {
    float inner = 0.0f;
    float outer = 0.0f;
    unsigned char created = 0;
    GLuint texture = 0;
};

struct GLContextTextures {
    std::vector<GLTextureEntry*> entries;
    GLSpotTexture spots[8];
    unsigned useStamp = 0;
    HGLRC context = nullptr;
    HDC dc = nullptr;
};

// Texture names.
void genTexture(int n, GLuint* names);
void deleteTexture(int n, GLuint* names);
void releaseBackgroundTexture(GLDrawState* state);
int buildMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format, GLenum type,
                 const void* data);

// Context tables.
GLContextTextures* findContextTextures(HGLRC context);
GLContextTextures* firstContextTextures();
GLContextTextures* addContextTextures(HGLRC context);
void releaseContextTextures(HGLRC context);
void releaseAllTextures();
void purgeStaleTextures(HGLRC context);
void releaseFrameTextures(const GLDrawState* state);
void releaseFrameTextures();
int contextTableCount();
GLContextTextures* contextTable(int i);

// Map textures; map null binds a new cartoon ramp of the colour.
void bindMapTexture(ImageMap* map, const ColorRGBA& colour, bool checkColour);
GLTextureEntry* findMapTexture(GLContextTextures* table, ImageMap* map, int* index, bool drop);
GLTextureEntry* addMapTexture(GLContextTextures* table, ImageMap* map, const ColorRGBA& colour);
void loadMapTexture(GLTextureEntry* entry, ImageMap* map, const ColorRGBA& colour);
bool uploadMapImage(ImageMap* map, const ColorRGBA& colour, unsigned char* alpha);
void bindTextureEntry(GLTextureEntry* entry, GLContextTextures* table, bool force, int target);
void forgetMapTexture(ImageMap* map);
void deleteTextureEntry(GLTextureEntry* entry);

// Spot-light falloff textures.
void updateSpotTexture(int light, float inner, float outer);
void bindSpotTexture(int light);
double spotTextureHalfAngle(double outer, int size);
void buildSpotFalloff(unsigned char* buffer, int n, double halfAngle, double inner, double outer);

// Process-wide state, for tests: the use counter, the texture uploads so far
// (map images and ramps), and a reset that forgets every table (without GL calls).
unsigned textureUseCounter();
int textureUploadCount();
void ResetTextureState();

/*
 * Keeps the OpenGL textures of image maps, shade ramps and projected spots, in one table for each
 * rendering context. bindMapTexture is the usual way in: it looks up the current context's table,
 * adds or reloads the entry when necessary and binds it. A single use counter stamps tables and
 * entries, so that the least recently used one gives way when room runs out. Entries own their
 * texture names and delete them in the current context, so the context a table belongs to should
 * be current when its entries are removed.
 */
#include "render/GLTextures.h"

#include <GL/glu.h>

#include <cmath>
#include <cstring>

#include "core/errors.h"
#include "images/AreaSampler.h"
#include "images/ImageCache.h"
#include "images/RasterImage.h"
#include "materials/Cartoon.h"
#include "materials/ImageFile.h"
#include "materials/ImageMap.h"
#include "render/GLDrawState.h"
#include "render/GLEditorHooks.h"
#include "scene/SceneX.h"

namespace {

// The first gTableCount slots are in use, without gaps; releaseContextTextures closes up the rest
// after removing one.
GLContextTextures gTables[kMaxContextTables];
int gTableCount = 0;
unsigned gUseCounter = 0;
int gUploads = 0;
// Scratch space for one level of a spot texture at a time, large enough for the biggest level.
unsigned char gSpotBuffer[kSpotTextureSize * kSpotTextureSize];

const char kExtMapPrefix[] = "|ExtMap";

bool isExtMapName(const char* name)
{
    return std::strncmp(name, kExtMapPrefix, sizeof(kExtMapPrefix) - 1) == 0;
}

// A null name is stored as an empty one, and a longer name is cut to 255 characters and the
// terminator.
void copyName(char* out, const char* name)
{
    std::snprintf(out, 256, "%s", name ? name : "");
}

void clearTable(GLContextTextures& t, bool deleteNames)
{
    for (int i = static_cast<int>(t.entries.size()) - 1; i >= 0; --i) {
        // The entry's destructor would delete the texture name in whatever context is current;
        // zeroing it first drops the name without touching OpenGL.
        if (!deleteNames)
            t.entries[i]->texture = 0;
        delete t.entries[i];
    }
    t.entries.clear();
    for (GLSpotTexture& s : t.spots) {
        if (deleteNames && s.created && s.texture)
            deleteTexture(1, &s.texture);
        s = GLSpotTexture();
    }
}

// Later entries move down by one, which is why the loops that remove entries run from the end.
void removeEntry(GLContextTextures* table, int index)
{
    delete table->entries[index];
    table->entries.erase(table->entries.begin() + index);
}

// Never answers null: a context seen for the first time gets a table, if need be one taken from
// another context.
GLContextTextures* currentTable()
{
    HGLRC context = wglGetCurrentContext();
    GLContextTextures* t = findContextTextures(context);
    return t ? t : addContextTextures(context);
}

void setMapFiltering()
{
    if (GLHighQualityTexturesPreference()) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
}

}  // namespace

GLTextureEntry::~GLTextureEntry()
{
    deleteTextureEntry(this);
}

// ---- Names ------------------------------------------------------------------------------------

void genTexture(int n, GLuint* names)
{
    glGenTextures(n, names);
}

void deleteTexture(int n, GLuint* names)
{
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(n, names);
}

void releaseBackgroundTexture(GLDrawState* state)
{
    if (state && state->backgroundTexture != 0) {
        GLuint name = state->backgroundTexture;
        deleteTexture(1, &name);
    }
}

// Answers GLU's error code, 0 for success. GLU scales sizes that are not powers of two.
int buildMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format, GLenum type,
                 const void* data)
{
    ++gUploads;
    return gluBuild2DMipmaps(target, internalFormat, width, height, format, type, data);
}

// ---- Tables -----------------------------------------------------------------------------------

GLContextTextures* findContextTextures(HGLRC context)
{
    for (int i = 0; i < gTableCount; ++i)
        if (gTables[i].context == context)
            return &gTables[i];
    return nullptr;
}

GLContextTextures* firstContextTextures()
{
    return gTableCount > 0 ? &gTables[0] : nullptr;
}

// Does not look for an existing table, so call findContextTextures first, or the context ends up
// with two. When all slots are taken, the one with the lowest stamp is reused.
GLContextTextures* addContextTextures(HGLRC context)
{
    GLContextTextures* t;
    if (gTableCount < kMaxContextTables) {
        t = &gTables[gTableCount++];
    } else {
        t = &gTables[0];
        for (int i = 1; i < gTableCount; ++i)
            if (gTables[i].useStamp < t->useStamp)
                t = &gTables[i];
    }
    // The names of a taken-over table belong to its own context: they are dropped, not deleted.
    clearTable(*t, false);
    t->context = context;
    t->dc = wglGetCurrentDC();
    t->useStamp = ++gUseCounter;
    return t;
}

void releaseContextTextures(HGLRC context)
{
    for (int i = 0; i < gTableCount; ++i) {
        if (gTables[i].context != context)
            continue;
        clearTable(gTables[i], true);
        // Moves the later tables down one slot: releasing the second of three puts the third in
        // its place and leaves two. Pointers to tables obtained earlier may now refer to another
        // context's table.
        for (int j = i; j + 1 < gTableCount; ++j) {
            std::swap(gTables[j].entries, gTables[j + 1].entries);
            std::memcpy(gTables[j].spots, gTables[j + 1].spots, sizeof(gTables[j].spots));
            gTables[j].useStamp = gTables[j + 1].useStamp;
            gTables[j].context = gTables[j + 1].context;
            gTables[j].dc = gTables[j + 1].dc;
        }
        --gTableCount;
        GLContextTextures& last = gTables[gTableCount];
        last.entries.clear();
        // The spot names were copied to the slot below, or already deleted if this was the
        // released table, so they are cleared here without deleting them.
        for (GLSpotTexture& s : last.spots)
            s = GLSpotTexture();
        last.context = nullptr;
        last.dc = nullptr;
        last.useStamp = 0;
        return;
    }
}

void releaseAllTextures()
{
    while (gTableCount > 0)
        releaseContextTextures(gTables[0].context);
}

// Removes movie frames, entries with the "|ExtMap" prefix and entries whose map the scene no
// longer has. Without a scene every named entry goes; unnamed ones stay unless they are movies.
void purgeStaleTextures(HGLRC context)
{
    GLContextTextures* t = findContextTextures(context);
    if (!t)
        return;
    SceneX* scene = GLCurrentScene();
    for (int i = static_cast<int>(t->entries.size()) - 1; i >= 0; --i) {
        GLTextureEntry* e = t->entries[i];
        bool gone = e->mapName[0] != 0 && (!scene || !scene->findImageMap(e->mapName));
        if (e->movie || isExtMapName(e->mapName) || gone)
            removeEntry(t, i);
    }
}

void releaseFrameTextures(const GLDrawState* state)
{
    if (!state || !state->editorView || !state->releaseTextures)
        return;
    releaseFrameTextures();
}

// Unnamed entries include the shade ramps. findMapTexture never finds a ramp again, so each ramp
// binding adds an entry, and this is where they are cleared out.
void releaseFrameTextures()
{
    GLContextTextures* t = findContextTextures(wglGetCurrentContext());
    if (!t)
        return;
    for (int i = static_cast<int>(t->entries.size()) - 1; i >= 0; --i) {
        GLTextureEntry* e = t->entries[i];
        if (isExtMapName(e->mapName) || e->mapName[0] == 0)
            removeEntry(t, i);
    }
}

int contextTableCount()
{
    return gTableCount;
}

GLContextTextures* contextTable(int i)
{
    return i >= 0 && i < gTableCount ? &gTables[i] : nullptr;
}

// ---- Map textures -----------------------------------------------------------------------------

void bindMapTexture(ImageMap* map, const ColorRGBA& colour, bool checkColour)
{
    GLContextTextures* table = currentTable();
    GLTextureEntry* entry = findMapTexture(table, map, nullptr, false);
    bool force = false;
    if (!entry) {
        entry = addMapTexture(table, map, colour);
        force = true;
    } else if (entry->texture == 0 && isExtMapName(entry->mapName)) {
        loadMapTexture(entry, map, colour);
        force = true;
    } else if (checkColour && entry->backgroundColor.differs(colour) && entry->alpha) {
        deleteTextureEntry(entry);
        loadMapTexture(entry, map, colour);
        entry->backgroundColor = colour;
    }
    if (entry)
        bindTextureEntry(entry, table, force, map ? 2 : 1);
}

// Matches by file path, or by map name when the path is empty, so maps with the same file share an
// entry. A movie entry counts only for the frame it holds: one loaded for time 1.0 is removed when
// the preview asks for 1.5, and the caller adds a new one. *index is -1 when nothing is found.
GLTextureEntry* findMapTexture(GLContextTextures* table, ImageMap* map, int* index, bool drop)
{
    if (index)
        *index = -1;
    if (!table || !map || !map->fileName())
        return nullptr;
    const FilePath* path = map->fileName();
    for (int i = static_cast<int>(table->entries.size()) - 1; i >= 0; --i) {
        GLTextureEntry* e = table->entries[i];
        bool match = path->isEmpty() ? std::strcmp(map->name(), e->mapName) == 0 : path->equals(e->filePath);
        if (!match)
            continue;
        ImageSource* source = FindOrLoadCachedImage(path->cStr(), map, currentPreviewTime, drop);
        if (!source)
            continue;
        double t = source->frameTime(currentPreviewTime, map->startTime(), map->holdFirstFrame(),
                                     map->holdLastFrame(), map->loop());
        if (!e->movie || t == e->movieTime) {
            table->useStamp = ++gUseCounter;
            if (index)
                *index = i;
            return e;
        }
        removeEntry(table, i);
    }
    return nullptr;
}

// Answers null only for a map without a file name. If the image cannot be loaded the entry is
// still kept, with texture name 0.
GLTextureEntry* addMapTexture(GLContextTextures* table, ImageMap* map, const ColorRGBA& colour)
{
    if (map && !map->fileName())
        return nullptr;
    // A full table gives up the entry that was bound longest ago before the new one goes in.
    if (static_cast<int>(table->entries.size()) >= kMaxTextureEntries) {
        int oldest = 0;
        for (int i = 1; i < static_cast<int>(table->entries.size()); ++i)
            if (table->entries[i]->useStamp < table->entries[oldest]->useStamp)
                oldest = i;
        removeEntry(table, oldest);
    }
    GLTextureEntry* e = new GLTextureEntry;
    genTexture(1, &e->texture);
    table->entries.push_back(e);
    e->backgroundColor = colour;
    loadMapTexture(e, map, colour);
    if (map) {
        ImageSource* source = FindOrLoadCachedImage(map->fileName()->cStr(), map, currentPreviewTime, false);
        if (source) {
            // Remembers which frame was uploaded, so that findMapTexture can tell when a movie has
            // moved on.
            e->movie = source->needsFrame() ? 1 : 0;
            e->movieTime = source->frameTime(currentPreviewTime, map->startTime(), map->holdFirstFrame(),
                                             map->holdLastFrame(), map->loop());
        }
    }
    table->useStamp = ++gUseCounter;
    if (map) {
        copyName(e->mapName, map->name());
        e->filePath.set(map->fileName()->cStr());
    }
    e->useStamp = gUseCounter;
    return e;
}

void loadMapTexture(GLTextureEntry* entry, ImageMap* map, const ColorRGBA& colour)
{
    if (entry->texture == 0)
        genTexture(1, &entry->texture);
    if (map) {
        glBindTexture(GL_TEXTURE_2D, entry->texture);
        setMapFiltering();
        // On failure the new name is deleted again and the entry's texture becomes 0.
        if (!uploadMapImage(map, colour, &entry->alpha))
            deleteTextureEntry(entry);
        return;
    }
    // No map means a ramp of 64 shades of the colour, kept as a 1D texture. OpenGL ties a name to
    // the target it is first bound to, so a ramp's name cannot serve a 2D map.
    entry->mapName[0] = 0;
    entry->alpha = 0;
    ColorTriple ramp[64];
    ShadeBandColors(colour, 64, ramp);
    float data[64 * 3];
    for (int i = 0; i < 64; ++i) {
        data[i * 3] = ramp[i].r;
        data[i * 3 + 1] = ramp[i].g;
        data[i * 3 + 2] = ramp[i].b;
    }
    glBindTexture(GL_TEXTURE_1D, entry->texture);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage1D(GL_TEXTURE_1D, 0, 3, 64, 0, GL_RGB, GL_FLOAT, data);
    ++gUploads;
}

// Uploads into the 2D texture bound by the caller. It answers false, with nothing uploaded, for a
// missing file, an absent source or sampler, an empty image or one larger than OpenGL allows.
bool uploadMapImage(ImageMap* map, const ColorRGBA& colour, unsigned char* alpha)
{
    ImageFile* file = map->imageFile();
    if (file && file->isMissing())
        return false;
    const FilePath* path = map->fileName();
    ImageSource* source = FindOrLoadCachedImage(path ? path->cStr() : "", map, currentPreviewTime, false);
    if (!source)
        return false;
    AreaSampler* sampler = source->getSampler();
    if (!sampler || sampler->width() <= 0 || sampler->height() <= 0)
        return false;
    if (sampler->keptImage())
        sampler->releaseImage();
    RasterImage* image = sampler->getImage(colour, !map->premultiply());
    if (!image || image->getWidth() < 1 || image->getHeight() < 1)
        return false;
    bool rgb = image->getKind() == PIXEL_RGB8;
    *alpha = rgb ? 0 : 1;
    // The large starting value stands if OpenGL does not answer the query, so the size check does
    // not then refuse ordinary images.
    GLint maxSize = 100000;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    int w = image->getWidth(), h = image->getHeight();
    if (w > maxSize || h > maxSize)
        return false;
    int bpp = rgb ? 3 : 4;
    std::vector<unsigned char> buffer;
    try {
        // The sizes are widened before multiplying, so a large image does not overflow int.
        buffer.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * bpp);
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory();
    }
    for (int y = 0; y < h; ++y) {
        unsigned char* row = buffer.data() + static_cast<size_t>(y) * w * bpp;
        if (rgb) {
            image->getRowRGB(y, row);
        } else {
            for (int x = 0; x < w; ++x) {
                ColorRGBA c;
                image->getPixelColor(x, y, &c);
                unsigned char* p = row + x * 4;
                // Adding 0.5 rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. Components
                // are expected between 0 and 1.
                p[0] = static_cast<unsigned char>(c.r * 255.0f + 0.5f);
                p[1] = static_cast<unsigned char>(c.g * 255.0f + 0.5f);
                p[2] = static_cast<unsigned char>(c.b * 255.0f + 0.5f);
                p[3] = static_cast<unsigned char>(c.a * 255.0f + 0.5f);
            }
        }
    }
    // Rows are packed without padding: an RGB row of 5 pixels has 15 bytes, where the default
    // alignment of 4 would read 16 and skew the image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLenum format = rgb ? GL_RGB : GL_RGBA;
    buildMipmaps(GL_TEXTURE_2D, static_cast<GLint>(format), w, h, format, GL_UNSIGNED_BYTE, buffer.data());
    return true;
}

// A target of 1 means a 1D ramp, anything else a 2D map. The entry and its table get the same new
// stamp, so both count as just used.
void bindTextureEntry(GLTextureEntry* entry, GLContextTextures* table, bool force, int target)
{
    GLenum t = target == 1 ? GL_TEXTURE_1D : GL_TEXTURE_2D;
    GLint bound = 0;
    glGetIntegerv(target == 1 ? GL_TEXTURE_BINDING_1D : GL_TEXTURE_BINDING_2D, &bound);
    if (force || static_cast<GLuint>(bound) != entry->texture)
        glBindTexture(t, entry->texture);
    ++gUseCounter;
    entry->useStamp = gUseCounter;
    table->useStamp = gUseCounter;
}

void forgetMapTexture(ImageMap* map)
{
    GLContextTextures* t = findContextTextures(wglGetCurrentContext());
    if (!t)
        return;
    int index = -1;
    if (!findMapTexture(t, map, &index, false))
        return;
    // The second search passes drop on to the image cache; the entry is then removed, so the next
    // binding reads the image anew. The index is checked again because a search can itself remove
    // movie entries.
    findMapTexture(t, map, nullptr, true);
    if (index >= 0 && index < static_cast<int>(t->entries.size()))
        removeEntry(t, index);
}

void deleteTextureEntry(GLTextureEntry* entry)
{
    if (entry->texture) {
        // Without a current context the name is only forgotten. Zeroing it makes a second call
        // harmless, such as the destructor's after a failed load.
        if (wglGetCurrentContext())
            deleteTexture(1, &entry->texture);
        entry->texture = 0;
    }
}

// ---- Spots ------------------------------------------------------------------------------------

double spotTextureHalfAngle(double outer, int size)
{
    int m = size / 2;
    return std::atan(std::tan(outer) * m / (m - 2));
}

// Each texel holds the light at its centre, with h the angle at the middle of an edge. Between
// inner and outer a linear f is smoothed by 3f^2 - 2f^3: f = 0.25 gives 0.156 and the byte 39.
// Equal angles cannot divide by zero, as one of the first two branches then applies.
void buildSpotFalloff(unsigned char* buffer, int n, double h, double inner, double outer)
{
    double th = std::tan(h);
    for (int i = 0; i < n; ++i) {
        double v = (i + 0.5) * 2.0 / n - 1.0;
        for (int j = 0; j < n; ++j) {
            double u = (j + 0.5) * 2.0 / n - 1.0;
            double a = std::atan(th * std::sqrt(u * u + v * v));
            double f;
            if (a >= outer)
                f = 0.0;
            else if (a <= inner)
                f = 1.0;
            else
                f = 1.0 - (a - inner) / (outer - inner);
            buffer[j + n * i] = static_cast<unsigned char>((3.0 * f * f - 2.0 * f * f * f) * 255.0);
        }
    }
}

// Angles are in radians. The texture is rebuilt only when they change or when it has just been
// created; createdBefore keeps a new texture from being skipped because its stored angles happen
// to match.
void updateSpotTexture(int light, float inner, float outer)
{
    if (light < 0 || light > 7)
        return;
    GLSpotTexture& s = currentTable()->spots[light];
    bool createdBefore = s.created != 0;
    if (!s.texture) {
        genTexture(1, &s.texture);
        glBindTexture(GL_TEXTURE_2D, s.texture);
        // Clamping repeats the dark border outside the texture, so no light appears beyond the
        // cone.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        s.created = 1;
    }
    if (createdBefore && s.inner == inner && s.outer == outer)
        return;
    glBindTexture(GL_TEXTURE_2D, s.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int level = 0;
    for (int size = kSpotTextureSize; size >= 1; size /= 2, ++level) {
        // The mipmap filter needs every level down to 1 x 1, but below 8 texels there is no room
        // for a cone inside a two-texel border. Those levels are black, so a very small spot image
        // fades out.
        if (size < 8)
            std::memset(gSpotBuffer, 0, static_cast<size_t>(size) * size);
        else
            buildSpotFalloff(gSpotBuffer, size, spotTextureHalfAngle(outer, size), inner, outer);
        glTexImage2D(GL_TEXTURE_2D, level, GL_LUMINANCE, size, size, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                     gSpotBuffer);
    }
    ++gUploads;
    s.inner = inner;
    s.outer = outer;
}

// Relies on updateSpotTexture having filled this light's slot in the same context; otherwise
// texture 0 is bound.
void bindSpotTexture(int light)
{
    if (light < 0 || light > 7)
        return;
    GLSpotTexture& s = currentTable()->spots[light];
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    if (static_cast<GLuint>(bound) != s.texture)
        glBindTexture(GL_TEXTURE_2D, s.texture);
}

unsigned textureUseCounter()
{
    return gUseCounter;
}

int textureUploadCount()
{
    return gUploads;
}

// Forgets all tables without deleting any texture name in OpenGL, and starts the use and upload
// counts again from zero.
void ResetTextureState()
{
    for (int i = 0; i < kMaxContextTables; ++i) {
        clearTable(gTables[i], false);
        gTables[i].context = nullptr;
        gTables[i].dc = nullptr;
        gTables[i].useStamp = 0;
    }
    gTableCount = 0;
    gUseCounter = 0;
    gUploads = 0;
}

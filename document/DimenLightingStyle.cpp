// The lighting style swatch: its names, its private scene of lights, its
// thumbnail of the current scene and its block.
#include "document/DimenLightingStyle.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/UserFolders.h"
#include "core/errors.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "document/ItemNames.h"
#include "document/SceneLoad.h"
#include "document/SceneMerge.h"
#include "images/RasterImage.h"
#include "render/DimenRenderView.h"
#include "scene/SceneStream.h"
#include "scene/SceneX.h"
#include "toolkit/qrBitmap.h"

namespace {

// Keeps a set of lights as a named swatch, from construction through thumbnail to library block.
// The style's name and its private scene's name have to stay equal, so name changes go through
// takeName, which sets both. The constructors choose a legal, free name first and create the scene
// under it, then copy the lights and see to the thumbnail. A style made for reading starts without
// a scene, and the keyword handlers fill it in from the block.
const char kBaseName[] = "New Lighting Style.";

// Copies at most 255 characters of text into a 256-character buffer.
void CopyText256(char* out, const char* text)
{
    size_t n = text ? strnlen(text, 255) : 0;
    if (n)
        std::memcpy(out, text, n);
    out[n] = 0;
}

// Without an owner scene there is nothing to clash with, so every name counts as free.
bool Taken(SceneX* owner, const char* name)
{
    return owner && SceneNameExists(owner, name, false);
}

// Makes the legal name in the buffer free in the owner without regard to
// case: the name itself when free, else the name followed by ".<n>" with the
// first n that gives a free legal name.
void MakeFree(SceneX* owner, char (&name)[256])
{
    if (!Taken(owner, name))
        return;
    // The stem is cut to 240 characters so that the suffix always fits: a dot and at most six
    // digits make 247, within the 255 the candidate can hold. With "Warm" and "Warm.1" taken, the
    // result is "Warm.2".
    char stem[241];
    std::snprintf(stem, sizeof stem, "%s", name);
    char candidate[256];
    for (int n = 1; n < 1000000; ++n) {
        std::snprintf(candidate, sizeof candidate, "%s.%d", stem, n);
        // Filtered before the test, so that the name checked is exactly the name that will be
        // used.
        MakeLegalFileName(candidate);
        if (!Taken(owner, candidate))
            break;
    }
    std::memcpy(name, candidate, sizeof name);
}

// A colour channel over the background channel (0..1) by the coverage alpha.
unsigned char OverBackground(unsigned char channel, double background, unsigned char alpha)
{
    // With alpha 0 the background shows alone. Otherwise the two are mixed: channel 200,
    // background 0.5 and alpha 128 give about 100.4 + 63.5, stored as 163 because the fraction is
    // cut off.
    double value = background * 255.0;
    if (alpha > 0) {
        const double f = alpha / 255.0;
        value = channel * f + (1.0 - f) * background * 255.0;
    }
    if (value >= 255.0)
        return 255;
    return static_cast<std::uint8_t>(value < 0.0 ? 0 : value);
}

}  // namespace

// The keyword handlers of the lighting style.
struct LightingStyleKeys {
    static DimenLightingStyle* L(SceneRecord* r) { return static_cast<DimenLightingStyle*>(r); }

    // "begin SceneX": the scene block becomes the style's scene, whose name
    // the style takes.
    static int begin(SceneStream* stream, SceneRecord* record)
    {
        char tag[256];
        if (stream->readToken(tag, sizeof tag) != kSceneOk || std::strcmp(tag, "SceneX") != 0)
            return kSceneBad;
        // Tested before the old scene is deleted, so a refusal here leaves the style as it was.
        if (stream->commandStackFull())
            return kSceneBad;
        DimenLightingStyle* s = L(record);
        SceneX* scene = new (std::nothrow) SceneX(s->name());
        if (!scene)
            ThrowOutOfMemory();
        // A repeated scene block replaces the earlier scene. The style owns the new scene before
        // loading starts, so the destructor frees it even when the load fails halfway.
        delete s->scene_;
        s->scene_ = scene;
        if (!LoadSceneData(stream, scene))
            return kSceneBad;
        char name[256];
        CopyText256(name, scene->name());
        MakeLegalFileName(name);
        // If filtering leaves nothing of the scene's name, the style keeps its own and the scene
        // takes that, so the two still agree.
        if (name[0])
            s->takeName(name);
        else
            scene->setName(s->name());
        return kSceneOk;
    }

    static int name(SceneStream* stream, SceneRecord* record)
    {
        char token[256];
        if (stream->readToken(token, sizeof token) != kSceneOk || !token[0])
            return kSceneBad;
        DimenLightingStyle* s = L(record);
        s->takeName(token);
        // The placer is the grid the library manager set when it made the style; a block without
        // this key is placed after the whole file is read.
        s->handToPlacer();
        return kSceneOk;
    }

    static int description(SceneStream* stream, SceneRecord* record)
    {
        char token[1100];
        if (stream->readToken(token, sizeof token) != kSceneOk)
            return kSceneBad;
        L(record)->setDescription(token);
        return kSceneOk;
    }
};

DimenLightingStyle::DimenLightingStyle(SceneX* owner, SceneX* lightsSource) : DimenSwatch(owner)
{
    RegisterKeywordsOnce(this, &DimenLightingStyle::registerKeywords);
    takeUniqueName(kBaseName);
    if (lightsSource) {
        scene_ = new (std::nothrow) SceneX(name());
        if (!scene_)
            ThrowOutOfMemory();
        // Copies into scene_, which therefore has to exist by now.
        copyLightsFrom(lightsSource, 2, true);
        renderThumbnail(kThumbnailWidth, kThumbnailHeight);
    }
}

DimenLightingStyle::DimenLightingStyle(SceneX* owner, DimenLightingStyle* source, const char* newName,
                                       int copyMode)
    : DimenSwatch(owner)
{
    RegisterKeywordsOnce(this, &DimenLightingStyle::registerKeywords);
    CopyText256(description_, source->description_);
    source->copyThumbnailTo(this);
    if (newName && newName[0]) {
        char name[256];
        CopyText256(name, newName);
        MakeLegalFileName(name);
        // A given name made only of illegal characters may end up empty; the base name then stands
        // in, and MakeFree numbers it if needed.
        if (!name[0])
            CopyText256(name, kBaseName);
        MakeFree(owner, name);
        takeName(name);
    } else {
        takeUniqueName(kBaseName);
    }
    // A source without a scene gives a copy without one, which write refuses with -1.
    if (source->scene_) {
        scene_ = new (std::nothrow) SceneX(name());
        if (!scene_)
            ThrowOutOfMemory();
        copyLightsFrom(source->scene_, copyMode, false);
    }
    if (!thumbnail(-1, -1))
        renderThumbnail(kThumbnailWidth, kThumbnailHeight);
}

DimenLightingStyle::~DimenLightingStyle()
{
    delete scene_;
}

void DimenLightingStyle::registerKeywords()
{
    declareKeywords();
    registerKeyword("begin", LightingStyleKeys::begin);
    registerKeyword("Name", LightingStyleKeys::name);
    registerKeyword("Description", LightingStyleKeys::description);
    registerKeyword("end", readEnd);
}

Registry* DimenLightingStyle::keywordTable()
{
    // One table serves all styles, which is why the constructors register the keywords through
    // RegisterKeywordsOnce.
    static Registry table(kKeywordTableBuckets);
    return &table;
}

void DimenLightingStyle::setDescription(const char* text)
{
    // The longest text accepted has 254 characters. A null or longer text leaves the old
    // description in place rather than clearing or cutting it.
    if (text && strnlen(text, 255) < 255)
        CopyText256(description_, text);
}

void DimenLightingStyle::takeName(const char* name)
{
    setNameRef(NameRef(ownerScene() ? ownerScene()->nameRegistry() : nullptr, name, nullptr), nullptr);
    if (scene_)
        scene_->setName(name);
}

void DimenLightingStyle::takeUniqueName(const char* base)
{
    char name[256];
    SuggestUniqueName(ownerScene(), base, name, nullptr);
    // Filtering can turn a unique name into one already in use, and the suggestion may differ from
    // an existing name only by case, so MakeFree checks again afterwards.
    MakeLegalFileName(name);
    MakeFree(ownerScene(), name);
    takeName(name);
}

void DimenLightingStyle::copyLightsFrom(SceneX* source, int copyMode, bool keepDisabled)
{
    // List order matters: applyStyle in the manager pairs the style's lights with a scene's lights
    // by index.
    for (int i = 0; i < source->lightCount(); ++i) {
        SceneNode* light = source->light(i);
        SceneItem* copy = CopyItemToScene(scene_, light, copyMode);
        if (!copy)
            ThrowOutOfMemory();
        if (keepDisabled && !light->isEnabled())
            static_cast<SceneNode*>(copy)->setFlags(1, kNodeDisabled);
    }
}

bool DimenLightingStyle::rename(char* newName)
{
    // A clash is refused here, not solved with a number as in the constructors, so the caller has
    // to offer another name.
    if (!newName || !newName[0] || !ownerScene() || SceneNameExists(ownerScene(), newName, false))
        return false;
    char name[256];
    CopyText256(name, newName);
    takeName(name);
    return true;
}

qrBitmap* DimenLightingStyle::renderThumbnail(int width, int height)
{
    // The old picture goes first, so a null return leaves the swatch without a thumbnail.
    setThumbnail(nullptr);
    DocumentContext* c = CurrentDocument();
    DimenRenderView* view = c && c->sceneManager ? c->sceneManager->getRenderView() : nullptr;
    if (!view || width <= 0 || height <= 0)
        return nullptr;
    qrBitmap* picture = new (std::nothrow) qrBitmap(width, height, 24);
    if (!picture)
        ThrowOutOfMemory();
    // The view belongs to the scene manager and is shared, so its render size is saved and put
    // back on both the normal and the throwing path.
    double savedWidth = 0, savedHeight = 0;
    view->getRenderSize(&savedWidth, &savedHeight);
    view->setRenderSize(width, height);
    RasterImage* image = nullptr;
    try {
        image = view->renderImage(true, false, false, false, false);
    } catch (...) {
        view->setRenderSize(savedWidth, savedHeight);
        delete picture;
        throw;
    }
    // Has to happen before the copy below, which takes its pixels from the view's rendered image.
    if (image)
        image->flipVertical();
    CopyRenderedPicture(
        view, picture,
        [](const unsigned char* c, unsigned char* p, const ColorRGBA& bg) {
            ComposePixelOver(c, p, bg, OverBackground);
        },
        view->backgroundColor());
    view->setRenderSize(savedWidth, savedHeight);
    view->freeImage();
    setThumbnail(picture);
    setThumbnailDirty(false);
    return picture;
}

int DimenLightingStyle::write(SceneStream* stream)
{
    if (!scene_)
        return -1;
    // The base lines come first; if they fail, neither the description nor the scene is written.
    int result = DimenSwatch::write(stream);
    if (result != 0)
        return result;
    writeQuotedLine(stream, "Description", description_);
    scene_->setWriteAll(true);
    scene_->writeBlock(stream);
    return result;
}

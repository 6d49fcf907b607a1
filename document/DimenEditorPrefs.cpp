// The editor preferences: defaults, setters with their effects, recent
// projects, the thumbnail renderers and the user edge styles.
#include "document/DimenEditorPrefs.h"

#include <cstring>
#include <memory>
#include <new>

#include "core/FilePath.h"
#include "core/UserFolders.h"
#include "core/errors.h"
#include "document/ArtworkImport.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "document/DocumentTexts.h"
#include "document/NewScene.h"
#include "materials/ImageFile.h"
#include "render/DimenRenderView.h"
#include "scene/SceneX.h"
#include "toolkit/RealtimeSliders.h"

namespace {

// Stores the editor's preferences and passes some of them on as they change: shadow quality,
// ground plane and undo depth go to the current document's scene manager, the save mode to a
// program-wide switch. These setters store the value first, so it is kept even when no document is
// current. The object also owns the preview scenes and render views for thumbnails, built on first
// request, and a scene of edge styles filled from a folder.
const int kMaxRecentProjects = 10;
const int kAnimatorPresetsText = 327;

// Keeps the end of a long path, where paths differ most usefully: of 300 characters the first 45
// are dropped. The path must not be null.
std::string LastChars(const char* path)
{
    size_t n = std::strlen(path);
    return n > 255 ? std::string(path + n - 255) : std::string(path);
}

DimenSceneManager* CurrentManager()
{
    DocumentContext* context = CurrentDocument();
    return context ? context->sceneManager : nullptr;
}

// The preview factory, scene name and render kind of each thumbnail renderer.
struct RendererKind {
    SceneX* (*factory)(const char*, SceneX*);
    const char* name;
    int kind;
};

// Indexed by the renderer enum, so the rows must stay in the order balls, direction, style; the
// static_assert in renderer() checks only their number.
const RendererKind kRendererKinds[] = {
    {NewBallPreviewScene, "renderBalls", RenderKindBall},
    {NewDirectionPreviewScene, "direction", RenderKindDirection},
    {NewStylePreviewScene, "oStyleScene", RenderKindObjectStyle},
};

// A typed path component made legal; false for an empty name, "." or "..".
bool LegalComponent(const char* text, char* out)
{
    // 255 characters and the terminator just fill the caller's 256-byte buffers, so the length has
    // to be tested before the copy.
    if (!text || !text[0] || std::strlen(text) > 255 || std::strcmp(text, ".") == 0 ||
        std::strcmp(text, "..") == 0)
        return false;
    std::strcpy(out, text);
    MakeLegalFileName(out);
    // Tested again because the legalised name can differ from the typed one.
    return out[0] && std::strcmp(out, ".") != 0 && std::strcmp(out, "..") != 0;
}

}  // namespace

DimenEditorPrefs::DimenEditorPrefs()
{
    // Brings the program-wide switch in line with the realtimeSliders field, which starts at 1.
    SetRealtimeSliders(true);
}

DimenEditorPrefs::~DimenEditorPrefs()
{
    for (ThumbnailRenderer& r : renderers_) {
        // The view goes first because it has the scene as its source. Renderers that were not
        // asked for hold null pointers, which delete ignores.
        delete r.view;
        delete r.scene;
    }
    delete userEdgeStyles_;
    recentProjects.clear();
}

bool DimenEditorPrefs::initThumbnailRenderers()
{
    loadUserEdgeStyles();
    return true;
}

DimenEditorPrefs::ThumbnailRenderer& DimenEditorPrefs::renderer(int which)
{
    static_assert(sizeof kRendererKinds / sizeof kRendererKinds[0] == kRendererCount, "one kind per renderer");
    ThumbnailRenderer& r = renderers_[which];
    // Scene and view are tested separately, so if making the view fails, the scene is kept and the
    // next call only has to make the view.
    if (!r.scene) {
        const RendererKind& k = kRendererKinds[which];
        r.scene = k.factory(k.name, nullptr);
        if (!r.scene)
            ThrowOutOfMemory();
    }
    if (!r.view) {
        r.view = new (std::nothrow) DimenRenderView();
        if (!r.view)
            ThrowOutOfMemory();
        r.view->setSource(r.scene, kRendererKinds[which].kind);
    }
    return r;
}

bool DimenEditorPrefs::loadUserEdgeStyles()
{
    // A reload frees the old scene, so pointers obtained earlier from getUserEdgeStyles must not
    // be used after it.
    delete userEdgeStyles_;
    userEdgeStyles_ = new (std::nothrow) SceneX("UserEdgeStyles");
    if (!userEdgeStyles_)
        return false;
    FilePath folder;
    GetDocumentsSubfolder(folder, kProductFolder, "Custom Edges", true);
    for (const FilePath& entry : FolderEntries(folder)) {
        if (!entry.cStr()[0])
            continue;
        // An entry without a reader is passed over and the result of parse is not looked at, so
        // one bad file does not end the loop.
        std::unique_ptr<ArtworkReader> reader(NewArtworkReader(userEdgeStyles_, entry.cStr()));
        if (reader)
            reader->parse(false, nullptr, true, false);
    }
    return true;
}

bool DimenEditorPrefs::animatorPresetPath(const char* folder, const char* file, FilePath& out)
{
    out = FilePath();
    const char* presets = DocumentText(kAnimatorPresetsText);
    char legalFolder[256], legalFile[256];
    if (!presets || !LegalComponent(folder, legalFolder) || !LegalComponent(file, legalFile))
        return false;
    FilePath base;
    GetDocumentsSubfolder(base, kProductFolder, nullptr, true);
    std::string path = std::string(base.cStr()) + "/" + presets + "/" + legalFolder + "/" + legalFile;
    // The length is tested before the two folders below are made, so a path that is too long
    // creates neither.
    if (!base.cStr()[0] || path.size() > static_cast<size_t>(FilePath::kMaxLength))
        return false;
    // The presets folder and the category's folder are made, so that a first
    // preset can be saved.
    const std::string presetsFolder = std::string(kProductFolder) + "/" + presets;
    CreateDocumentsSubfolder(presetsFolder.c_str());
    CreateDocumentsSubfolder((presetsFolder + "/" + legalFolder).c_str());
    out = FilePath(path.c_str());
    return true;
}

void DimenEditorPrefs::setShadowQuality(int size)
{
    shadowQuality = size;
    if (DimenSceneManager* manager = CurrentManager())
        if (DimenRenderView* view = manager->getRenderView())
            view->setShadowQuality(size);
}

void DimenEditorPrefs::setGroundPlane(bool shown, int offset)
{
    groundPlaneShown = shown;
    groundPlaneLevel = offset;
    if (DimenSceneManager* manager = CurrentManager())
        if (DimenRenderView* view = manager->getRenderView())
            view->setGroundPlane(shown, offset);
}

void DimenEditorPrefs::setNumberUndos(int depth)
{
    numberUndos_ = depth;
    if (DimenSceneManager* manager = CurrentManager())
        manager->setUndoDepth(depth);
}

void DimenEditorPrefs::setSaveMode(bool text)
{
    saveMode = text;
    SetSaveMode(text ? 1 : 0);
}

void DimenEditorPrefs::addRecentProject(const char* path)
{
    if (path && recentProjectCount() < kMaxRecentProjects)
        recentProjects.push_back(LastChars(path));
}

void DimenEditorPrefs::pushRecentProject(const char* path)
{
    if (!path)
        return;
    // Shortened before the comparison, because the list holds shortened paths.
    std::string p = LastChars(path);
    for (size_t i = 0; i < recentProjects.size(); ++i)
        if (recentProjects[i] == p) {
            recentProjects.erase(recentProjects.begin() + static_cast<long>(i));
            break;
        }
    // With A, B, C listed, pushing C gives C, A, B. Pushing a new path onto a full list makes
    // eleven entries, and the resize drops the oldest.
    recentProjects.insert(recentProjects.begin(), p);
    if (recentProjects.size() > static_cast<size_t>(kMaxRecentProjects))
        recentProjects.resize(kMaxRecentProjects);
}

// The settings block of projects, the preferences and the host's project text:
// the writer and the 67 key handlers.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/errors.h"
#include "document/DimenEditorPrefs.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentEditorLink.h"
#include "document/DocumentContext.h"
#include "document/Managers.h"
#include "document/SceneLoad.h"
#include "objects/SceneObject.h"
#include "platform/win/win32.h"
#include "render/DimenRenderView.h"
#include "scene/AnimGlobals.h"
#include "scene/SceneStream.h"
#include "scene/SceneX.h"
#include "toolkit/Alerts.h"
#include "toolkit/RealtimeSliders.h"

namespace {

// Stands in for the document's preferences when there is no current document or it has none, so
// handlers can read and store without a null check. It lives as long as the program, so a value
// stored here by one call is seen by the next.
DimenEditorPrefs fallbackPrefs;

// The answer depends on the document that is current at the moment of the call, so handlers ask
// again each time instead of keeping the pointer. It is never null.
DimenEditorPrefs* Prefs()
{
    DocumentContext* c = CurrentDocument();
    return c && c->prefs ? c->prefs : &fallbackPrefs;
}

// The index is the number exchanged with the editor link, the string is the word stored in the
// file. Reordering the entries pairs saved words with other modes, and a new entry needs the
// bounds 3 and 7 in the handlers and in write() raised with it.
const char* const kViewerModeNames[3] = {"OBJECT", "CAMERA", "LIGHT"};
const char* const kViewerToolNames[7] = {"TUMBLE", "ROLL", "TRACK", "DOLLY", "PICK", "ZOOM", "SCALE"};

// Without a current document the answer is no, so the viewer keys are then read and dropped.
bool SetUpWindowExists()
{
    DocumentContext* c = CurrentDocument();
    return c && c->setUpWindowExists;
}

// The high bit of GetAsyncKeyState tells that the key is down at this moment; masking leaves out
// the low bit, which can stem from an earlier press.
bool ControlHeld()
{
    return (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
}

// The cast is unchecked. It holds because DimenSceneManager::registerKeys() puts these handlers on
// its own keys; on another record class they would treat foreign memory as manager fields.
DimenSceneManager* M(SceneRecord* r)
{
    return static_cast<DimenSceneManager*>(r);
}

// The answer of the Version key to a header of a newer format.
constexpr int kNewerVersion = -2;

// A number read into *value only when it parses.
int Int(SceneStream* s, int* value)
{
    // The number goes into a local first, so a failed read cannot disturb what the caller had in
    // *value.
    int v = 0;
    if (s->readInt(&v) == kSceneOk)
        *value = v;
    // Success is reported even when nothing parsed: the caller's earlier value stands and reading
    // goes on with the next key.
    return kSceneOk;
}

// Same contract as Int(): a number that does not parse leaves *value alone and still returns
// kSceneOk.
int Real(SceneStream* s, double* value)
{
    double v = 0;
    if (s->readDouble(&v) == kSceneOk)
        *value = v;
    return kSceneOk;
}

// One accepted header: the full text to match, whether SetMacOriginFile() is told the file came
// from a Mac, and the value for swatchDiscoveryHeader_.
struct Header {
    const char* text;
    bool mac;
    bool discovery;
};
// Headers are matched as whole strings, so the version text that write() emits must be listed here
// or the program would refuse its own files. The flags cannot be derived from the text: the WIN32
// 3.0 header has discovery off while its Xel variant has it on.
const Header kHeaders[13] = {{"Dimensiator AfterEffects WIN32 Version 2.0", false, true},
                             {"Dimensiator AfterEffects WIN32 Version 2.1", false, true},
                             {"Dimensiator WIN32 Scene Format 2.5", false, true},
                             {"Dimensiator WIN32 Scene Format 3.0", false, false},
                             {"Dimensiator WIN32-Xel Scene Format 3.0", false, true},
                             {"Dimensiator WIN32 Scene Format 4.0", false, true},
                             {"Dimensiator Version 1.0", true, true},
                             {"Dimensiator AfterEffects Mac Version 2.0", true, true},
                             {"Dimensiator AfterEffects Mac Version 2.1", true, true},
                             {"Dimensiator Mac Scene Format 2.5", true, true},
                             {"Dimensiator Mac Scene Format 3.0", true, true},
                             {"Dimensiator Mac-Xel Scene Format 3.0", true, true},
                             {"Dimensiator Mac Scene Format 4.0", true, false}};

}  // namespace

// The handlers, with access to the manager's fields.
struct SceneManagerKeys {
    // Handlers use the result at once, so the manager needs its render view before a settings
    // block is read.
    static DimenRenderView* View(SceneRecord* r) { return M(r)->renderView_; }

    // Takes the version digits from the end of the header, then looks the whole text up in
    // kHeaders. The digits are stored even for a header that is then refused.
    static int Version(SceneStream* s, SceneRecord* r)
    {
        DimenSceneManager* m = M(r);
        char token[257];
        // Ends the buffer in case the read stores nothing; strlen below would otherwise run over
        // uninitialised memory.
        token[0] = 0;
        s->readToken(token, sizeof token);
        size_t n = std::strlen(token);
        // Looks for digit, dot, digit in the last three characters. "Scene Format 2.5" gives major
        // 2 and minor 5; a header ending in another way leaves the previous numbers in place.
        if (n >= 3 && token[n - 3] >= '0' && token[n - 3] <= '9' && token[n - 2] == '.' && token[n - 1] >= '0' &&
            token[n - 1] <= '9') {
            m->formatMajor_ = token[n - 3] - '0';
            m->formatMinor_ = token[n - 1] - '0';
        }
        // Cleared before the lookup, so an unknown header does not keep the flag of a file read
        // earlier.
        m->swatchDiscoveryHeader_ = false;
        for (const Header& h : kHeaders)
            if (std::strcmp(token, h.text) == 0) {
                m->swatchDiscoveryHeader_ = h.discovery;
                SetMacOriginFile(h.mac);
                return kSceneOk;
            }
        // silent_ suppresses just the message; an unlisted header is refused with kNewerVersion
        // either way.
        if (!m->silent_) {
            if (m->readingPrefs_) {
                char text[256];
                std::snprintf(text, sizeof text,
                              "Prefs file version error. The '%s' file was created with a newer version of "
                              "the software.",
                              kPrefsFileName);
                ShowMessage(text);
            } else {
                ShowMessage("File version error. This file was created with a newer version of the software.");
            }
        }
        return kNewerVersion;
    }

    // Turns the stored word back into its index in kViewerModeNames and hands it to the editor
    // link.
    static int ViewerMode(SceneStream* s, SceneRecord*)
    {
        char token[64];
        token[0] = 0;
        s->readToken(token, sizeof token);
        // The word has been consumed by now, so without the window the line is accepted with no
        // effect and the next read starts at the next key. An unknown word is an error just when
        // the window exists.
        if (!SetUpWindowExists())
            return kSceneOk;
        for (int mode = 0; mode < 3; ++mode)
            if (std::strcmp(token, kViewerModeNames[mode]) == 0) {
                EditorLink().setViewerMode(mode);
                return kSceneOk;
            }
        return kSceneBad;
    }

    // Works like ViewerMode(), with the seven tool words: "PICK" becomes tool 4.
    static int ViewerTool(SceneStream* s, SceneRecord*)
    {
        char token[64];
        token[0] = 0;
        s->readToken(token, sizeof token);
        if (!SetUpWindowExists())
            return kSceneOk;
        for (int tool = 0; tool < 7; ++tool)
            if (std::strcmp(token, kViewerToolNames[tool]) == 0) {
                EditorLink().setViewerTool(tool);
                return kSceneOk;
            }
        return kSceneBad;
    }

    static int ObjectAxisMode(SceneStream* s, SceneRecord*)
    {
        int v = 0;
        int result = Int(s, &v);
        // Any nonzero number counts as 1. A value that did not parse leaves v at 0, so here it
        // selects mode 0 instead of keeping the current one.
        if (SetUpWindowExists())
            EditorLink().setObjectAxisMode(v != 0 ? 1 : 0);
        return result;
    }

    static int RenderSize(SceneStream* s, SceneRecord* r)
    {
        double w = 0, h = 0;
        // Starting from the current size lets a width or height that does not parse keep its old
        // value while the other one still takes effect.
        View(r)->getRenderSize(&w, &h);
        Real(s, &w);
        Real(s, &h);
        View(r)->setRenderSize(w, h);
        return kSceneOk;
    }

// Makes a handler for a key with one integer. GET supplies the starting value, which stands when
// the number does not parse, and SET then runs in either case, so a setter is also called with the
// unchanged value. Both expressions may use v, r and value, and SET may hold several statements
// parted by semicolons. The (void)v keeps keys that don't touch the view free of an
// unused-variable warning.
#define DMX_INT_KEY(NAME, GET, SET)                 \
    static int NAME(SceneStream* s, SceneRecord* r) \
    {                                               \
        DimenRenderView* v = View(r);               \
        (void)v;                                    \
        int value = GET;                            \
        Int(s, &value);                             \
        SET;                                        \
        return kSceneOk;                            \
    }

    // Four of these keys raise values below 1: a method, a RenderWhat or a pixel aspect of 0
    // becomes 1, but RenderFields 0 becomes 4. The overlay numbers 0 to 6 must agree with the name
    // table in write(). CompBackgroundMedia can switch the background media on but not off, so a 0
    // there leaves the answer of UseBackgroundMedia standing. Keys that set both a preference and
    // a live copy, such as ShadowQuality or SaveMode, must keep the two in step.
    DMX_INT_KEY(RenderResolution, v->getRenderResolution(), v->setRenderResolution(value))
    DMX_INT_KEY(RenderMethod, v->getRenderMethod(), v->setRenderMethod(value < 1 ? 1 : value))
    DMX_INT_KEY(RenderWhat, v->getRenderWhat(), v->setRenderWhat(value < 1 ? 1 : value))
    DMX_INT_KEY(RenderFields, v->getRenderFields(), v->setRenderFields(value < 1 ? 4 : value))
    DMX_INT_KEY(PixelAspect, v->getPixelAspectPreset(), v->setPixelAspectPreset(value < 1 ? 1 : value))
    DMX_INT_KEY(AntiAliasLevel, v->getAntiAliasLevel(), v->setAntiAliasLevel(value))
    DMX_INT_KEY(RenderAlphaCheckers, v->overlay(0), v->setOverlay(0, value != 0))
    DMX_INT_KEY(RenderActionSafe, v->overlay(1), v->setOverlay(1, value != 0))
    DMX_INT_KEY(RenderTitleSafe, v->overlay(2), v->setOverlay(2, value != 0))
    DMX_INT_KEY(RenderLowerThird, v->overlay(3), v->setOverlay(3, value != 0))
    DMX_INT_KEY(RenderUpperThird, v->overlay(4), v->setOverlay(4, value != 0))
    DMX_INT_KEY(Render12FieldGrid, v->overlay(5), v->setOverlay(5, value != 0))
    DMX_INT_KEY(Render4x3Inside16x9, v->overlay(6), v->setOverlay(6, value != 0))
    DMX_INT_KEY(UseAlphaMask, v->usesAlphaMask(), v->setUseAlphaMask(value != 0))
    DMX_INT_KEY(RenderShadows, v->renderShadows(), v->setRenderShadows(value != 0))
    DMX_INT_KEY(ShowPaths, v->showPaths(), v->setShowPaths(value != 0))
    DMX_INT_KEY(DisplayPathType, v->getDisplayPathType(), v->setDisplayPathType(value))
    DMX_INT_KEY(UseBackgroundMedia, v->useBackgroundMedia(), v->setUseBackgroundMedia(value != 0))
    DMX_INT_KEY(CompBackgroundMedia, 0, if (value != 0) v->setUseBackgroundMedia(true))
    DMX_INT_KEY(DefaultGroup, Prefs()->defaultGroup, Prefs()->defaultGroup = value)
    DMX_INT_KEY(ShadowQuality, Prefs()->shadowQuality, Prefs()->shadowQuality = value; v->setShadowQuality(value))
    DMX_INT_KEY(NumberUndos, Prefs()->numberUndos(), Prefs()->numberUndos_ = value; M(r)->setUndoDepth(value))
    DMX_INT_KEY(ShowTexturesECW, Prefs()->showTexturesECW, Prefs()->showTexturesECW = value != 0)
    DMX_INT_KEY(ShowTexturesComp, Prefs()->showTexturesComp, Prefs()->showTexturesComp = value != 0)
    DMX_INT_KEY(ShowTexturesSetup, Prefs()->showTexturesSetup, Prefs()->showTexturesSetup = value != 0)
    DMX_INT_KEY(SaveMode, Prefs()->saveMode, Prefs()->saveMode = value; SetSaveMode(value))
    DMX_INT_KEY(RetainTextures, Prefs()->retainTexturesBetweenRenders,
                Prefs()->retainTexturesBetweenRenders = value != 0)
    DMX_INT_KEY(RealtimeSlidersKey, Prefs()->realtimeSliders, Prefs()->realtimeSliders = value != 0;
                SetRealtimeSliders(value != 0))
    DMX_INT_KEY(AlertOffscreen, Prefs()->alertUsersOfOffscreenWindows,
                Prefs()->alertUsersOfOffscreenWindows = value != 0)
    DMX_INT_KEY(AdvancedGLLighting, Prefs()->advancedGLLighting, Prefs()->advancedGLLighting = value != 0)
    DMX_INT_KEY(HighQualityGLTextures, Prefs()->highQualityGLTextures, Prefs()->highQualityGLTextures = value != 0)
    DMX_INT_KEY(HideGLRenderWindows, Prefs()->hideGLRenderWindows, Prefs()->hideGLRenderWindows = value != 0)
    DMX_INT_KEY(ShowStyleNames, M(r)->showStyleNamesAndNotes_, M(r)->showStyleNamesAndNotes_ = value != 0)
    DMX_INT_KEY(ObjectStyleScroll, M(r)->objectStyleSwatchScroll_, M(r)->objectStyleSwatchScroll_ = value)
    DMX_INT_KEY(MaterialScroll, M(r)->materialSwatchScroll_, M(r)->materialSwatchScroll_ = value)
    DMX_INT_KEY(LightScroll, M(r)->lightSwatchScroll_, M(r)->lightSwatchScroll_ = value)
    DMX_INT_KEY(LightingStyleScroll, M(r)->lightingStyleSwatchScroll_, M(r)->lightingStyleSwatchScroll_ = value)
    DMX_INT_KEY(IgnoredInt, 0, (void)value)
#undef DMX_INT_KEY

    static int MotionBlurPasses(SceneStream* s, SceneRecord*)
    {
        // The value goes to the current scene's globals, not through the manager's scene_. When
        // there is no scene or it has no globals, the number is still consumed and then dropped.
        SceneX* scene = CurrentScene();
        int v = scene && scene->getAnimGlobals() ? scene->getAnimGlobals()->motionBlurPasses() : 1;
        Int(s, &v);
        if (scene && scene->getAnimGlobals()) {
            // The settings line carries the value itself: the globals' own block stays unwritten.
            bool modified = scene->getAnimGlobals()->isModified();
            // The flag is saved before the setter and put back after it, so that loading a setting
            // does not count as a change.
            scene->getAnimGlobals()->setMotionBlurPasses(v);
            scene->getAnimGlobals()->setModified(modified);
        }
        return kSceneOk;
    }

    static int MotionBlurShutter(SceneStream* s, SceneRecord*)
    {
        SceneX* scene = CurrentScene();
        double v = scene && scene->getAnimGlobals() ? scene->getAnimGlobals()->motionBlurShutter() : 0;
        Real(s, &v);
        if (scene && scene->getAnimGlobals()) {
            // The flag also matters beyond writing: MergeScene() carries over the globals of a
            // source scene just when they are marked as modified.
            bool modified = scene->getAnimGlobals()->isModified();
            scene->getAnimGlobals()->setMotionBlurShutter(v);
            scene->getAnimGlobals()->setModified(modified);
        }
        return kSceneOk;
    }

    // Consumes the number of a key whose value is no longer kept, so that it is not taken for the
    // next key.
    static int IgnoredReal(SceneStream* s, SceneRecord*)
    {
        double v = 0;
        return Real(s, &v);
    }

    static int IgnoredTwoReals(SceneStream* s, SceneRecord*)
    {
        double v = 0;
        // Both numbers are read even when the first fails, since the line holds two.
        Real(s, &v);
        return Real(s, &v);
    }

    // Reads the word and drops it; a failed read is not treated as an error either.
    static int IgnoredToken(SceneStream* s, SceneRecord*)
    {
        char token[256];
        s->readToken(token, sizeof token);
        return kSceneOk;
    }

    static int RenderDPI(SceneStream* s, SceneRecord* r)
    {
        double v = View(r)->getRenderDPI();
        Real(s, &v);
        View(r)->setRenderDPI(v);
        return kSceneOk;
    }

    static int HardShadingAngle(SceneStream* s, SceneRecord*)
    {
        double v = Prefs()->hardShadingAngle;
        Real(s, &v);
        Prefs()->hardShadingAngle = v;
        // The angle lives in two places, the preferences that write() saves and the default set
        // here, so both must change together.
        SetDefaultHardShadingAngle(v);
        return kSceneOk;
    }

    static int BackgroundColor(SceneStream* s, SceneRecord* r)
    {
        // The present colour fills the array first, so components the read does not store keep
        // their value.
        ColorRGBA c = View(r)->backgroundColor();
        double rgb[3] = {c.r, c.g, c.b};
        s->readDouble3(rgb);
        // The file holds three components; the fourth is set to 0 whatever it was before.
        View(r)->setBackgroundColor(
            ColorRGBA(static_cast<float>(rgb[0]), static_cast<float>(rgb[1]), static_cast<float>(rgb[2]), 0));
        return kSceneOk;
    }

    // The name in the file is read and ignored, because FlagBackgroundMap() looks for the fixed
    // name "defaultBGImageMap". write() puts this line ahead of the scene block, so the map may
    // not exist yet; Begin() flags it again once the block is loaded.
    static int BackgroundMedia(SceneStream* s, SceneRecord*)
    {
        char token[256];
        s->readToken(token, sizeof token);
        FlagBackgroundMap(CurrentScene());
        return kSceneOk;
    }

    static int DuplicationOffset(SceneStream* s, SceneRecord*)
    {
        // Seeded with the current offset for the same reason as the colour in BackgroundColor().
        double v[3] = {Prefs()->duplicationOffset.x, Prefs()->duplicationOffset.y, Prefs()->duplicationOffset.z};
        s->readDouble3(v);
        Prefs()->duplicationOffset = Vector3(v[0], v[1], v[2]);
        return kSceneOk;
    }

    static int GroundPlane(SceneStream* s, SceneRecord* r)
    {
        // The numbers are read straight into the preferences, and the view is then set from there,
        // so a missing number leaves the old setting in both.
        Int(s, &Prefs()->groundPlaneShown);
        Int(s, &Prefs()->groundPlaneLevel);
        View(r)->setGroundPlane(Prefs()->groundPlaneShown != 0, Prefs()->groundPlaneLevel);
        return kSceneOk;
    }

    // Two reals truncated; with Control held they change nothing.
    static bool TwoInts(SceneStream* s, int* a, int* b)
    {
        // Both numbers are read before anything is decided, so the stream moves past the pair even
        // when it is rejected.
        double x = 0, y = 0;
        bool ok = s->readDouble(&x) == kSceneOk;
        ok = s->readDouble(&y) == kSceneOk && ok;
        // The range test keeps the casts to int defined and also turns away NaN, for which each
        // comparison is false. The caller gets both values or neither: 12.9 and -3.5 become 12 and
        // -3, while 12 and 3e9 change nothing.
        if (!ok || ControlHeld() || !(x > -2e9 && x < 2e9 && y > -2e9 && y < 2e9))
            return false;
        *a = static_cast<int>(x);
        *b = static_cast<int>(y);
        return true;
    }

    static int OptionsWindowPos(SceneStream* s, SceneRecord* r)
    {
        int x = 0, y = 0;
        // Position and size come under separate keys, so each handler fills its own half of the
        // rectangle. Holding Control while loading keeps the present placement.
        if (TwoInts(s, &x, &y)) {
            M(r)->optionsWindowRect_.x = x;
            M(r)->optionsWindowRect_.y = y;
        }
        return kSceneOk;
    }

    static int OptionsWindowSize(SceneStream* s, SceneRecord* r)
    {
        int w = 0, h = 0;
        if (TwoInts(s, &w, &h)) {
            M(r)->optionsWindowRect_.width = w;
            M(r)->optionsWindowRect_.height = h;
        }
        return kSceneOk;
    }

    static int AnimationWindowPos(SceneStream* s, SceneRecord* r)
    {
        int x = 0, y = 0;
        // TwoInts() stands first so that the pair is consumed even when the set-up window exists;
        // in the other order the test would skip the read and leave two stray numbers in the
        // stream.
        if (TwoInts(s, &x, &y) && !SetUpWindowExists()) {
            M(r)->animationWindowRect_.x = x;
            M(r)->animationWindowRect_.y = y;
        }
        return kSceneOk;
    }

    static int AnimationWindowSize(SceneStream* s, SceneRecord* r)
    {
        int w = 0, h = 0;
        // The order of the tests matters here for the same reason as in AnimationWindowPos().
        if (TwoInts(s, &w, &h) && !SetUpWindowExists()) {
            M(r)->animationWindowRect_.width = w;
            M(r)->animationWindowRect_.height = h;
        }
        return kSceneOk;
    }

    static int OuterWindowPos(SceneStream* s, SceneRecord* r)
    {
        int x = 0, y = 0;
        // Unlike the animation window's keys, this one applies whether or not the set-up window
        // exists.
        if (TwoInts(s, &x, &y)) {
            M(r)->outerWindowRect_.x = x;
            M(r)->outerWindowRect_.y = y;
        }
        return kSceneOk;
    }

    static int OuterWindowSize(SceneStream* s, SceneRecord* r)
    {
        int w = 0, h = 0;
        if (TwoInts(s, &w, &h)) {
            M(r)->outerWindowRect_.width = w;
            M(r)->outerWindowRect_.height = h;
        }
        return kSceneOk;
    }

    static int RecentProject(SceneStream* s, SceneRecord*)
    {
        char token[1024];
        token[0] = 0;
        if (s->readToken(token, sizeof token) != kSceneOk)
            return kSceneBad;
        // A trailing ",int,int" pair is dropped.
        char* last = std::strrchr(token, ',');
        // Works from the right: the last field must be a whole number, then the field before it,
        // and just then is the path cut. "a.dmx,100,200" becomes "a.dmx", while "a,5" and "a,b,5"
        // stay whole because a comma can be part of a path.
        if (last && last != token) {
            char* end = nullptr;
            std::strtol(last + 1, &end, 10);
            // The first test asks that at least one digit was read, the second that nothing
            // follows the number.
            if (end && end != last + 1 && *end == 0) {
                char* before = last - 1;
                while (before > token && *before != ',')
                    --before;
                if (*before == ',') {
                    std::strtol(before + 1, &end, 10);
                    // The number must reach exactly to the last comma. In "a,,5" nothing is
                    // converted, end stays at before + 1, and the text is kept.
                    if (end == last && end != before + 1)
                        *before = 0;
                }
            }
        }
        Prefs()->addRecentProject(token);
        return kSceneOk;
    }

    // Handles a nested block by the name after "begin". The block's lines have to be consumed by
    // whoever takes it, or the settings parser would see them as its own keys.
    static int Begin(SceneStream* s, SceneRecord* r)
    {
        DimenSceneManager* m = M(r);
        char token[257];
        token[0] = 0;
        if (s->readToken(token, sizeof token) != kSceneOk)
            return kSceneBad;
        if (!m->scene_)
            return kSceneBad;
        if (std::strcmp(token, "SceneX") == 0) {
            SceneX* target = m->scene_;
            // A main scene that already has cameras counts as filled, so a further "SceneX" block
            // goes to the light bin scene when there is one. Preferences stay with the main scene.
            if (!m->readingPrefs_ && m->scene_->cameraCount() > 0 && m->lightBinScene_)
                target = m->lightBinScene_;
            // The result is not needed: LoadSceneData() shows its own errors and does not delete a
            // scene passed in. The settings block goes on after a scene that failed.
            LoadSceneData(s, target);
            FlagBackgroundMap(m->scene_);
            return kSceneOk;
        }
        if (std::strcmp(token, "DimenCameraView") == 0)
            return BeginCameraViewBlock(s);
        // These style blocks are accepted and passed over, so files that contain them still load.
        if (std::strcmp(token, "DimenMaterialStyle") == 0 || std::strcmp(token, "DimenObjectStyle") == 0 ||
            std::strcmp(token, "DimenLightStyle") == 0 || std::strcmp(token, "DimenLightingStyle") == 0)
            return SkipBlock(s);
        return kSceneBad;
    }

    // Reads a block to its "end" and keeps nothing (nested blocks included).
    static int SkipBlock(SceneStream* s)
    {
        // Starts at 1 because the caller has read the opening "begin" and the name. Each inner
        // "begin" adds one and each "end" takes one away, so only the matching "end" stops the
        // loop.
        int depth = 1;
        char token[1024];
        // The limit ends the loop if the stream keeps failing without reporting its end, since
        // failed reads are passed over below.
        for (long guard = 0; guard < 100000000L; ++guard) {
            int r = s->readToken(token, sizeof token);
            if (r == kSceneEnd)
                return kSceneEnd;
            if (r != kSceneOk)
                continue;
            if (std::strcmp(token, "begin") == 0) {
                if (++depth > kMaxCommandDepth)
                    return kSceneBad;
            } else if (std::strcmp(token, "end") == 0) {
                // An "end" is followed by the block's name. Reading it here keeps it from being
                // taken for the next key of the outer block.
                s->readToken(token, sizeof token);
                if (--depth == 0)
                    return kSceneOk;
            } else if (std::strcmp(token, kEndOfStreamToken) == 0) {
                return kSceneEnd;
            }
        }
        return kSceneBad;
    }
};

void DimenSceneManager::registerKeys()
{
    using K = SceneManagerKeys;
    // Key text and handler are paired here, and spelling counts down to the case:
    // "MotionBlurOffset" and "MotionBluroffset" are two entries. A key that write() emits needs an
    // entry here to be read back.
    const struct {
        const char* key;
        KeywordHandler handler;
    } keys[] = {{"Version", K::Version},
                {"ViewerMode", K::ViewerMode},
                {"ViewerTool", K::ViewerTool},
                {"ObjectAxisMode", K::ObjectAxisMode},
                {"RenderSize", K::RenderSize},
                {"RenderResolution", K::RenderResolution},
                {"RenderMethod", K::RenderMethod},
                {"RenderWhat", K::RenderWhat},
                {"RenderFields", K::RenderFields},
                {"PixelAspect", K::PixelAspect},
                {"MotionBlurPasses", K::MotionBlurPasses},
                {"MotionBlurShutter", K::MotionBlurShutter},
                {"MotionBlurOffset", K::IgnoredReal},
                {"RenderDPI", K::RenderDPI},
                {"AntiAliasLevel", K::AntiAliasLevel},
                {"RenderAlphaCheckers", K::RenderAlphaCheckers},
                {"RenderActionSafe", K::RenderActionSafe},
                {"RenderTitleSafe", K::RenderTitleSafe},
                {"RenderLowerThird", K::RenderLowerThird},
                {"RenderUpperThird", K::RenderUpperThird},
                {"Render12FieldGrid", K::Render12FieldGrid},
                {"Render4x3Inside16x9", K::Render4x3Inside16x9},
                {"UseAlphaMask", K::UseAlphaMask},
                {"RenderShadows", K::RenderShadows},
                {"ShowPaths", K::ShowPaths},
                {"DisplayPathType", K::DisplayPathType},
                {"HardShadingAngle", K::HardShadingAngle},
                {"BackgroundColor", K::BackgroundColor},
                {"BackgroundMedia", K::BackgroundMedia},
                {"UseBackgroundMedia", K::UseBackgroundMedia},
                {"CompBackgroundMedia", K::CompBackgroundMedia},
                {"DefaultGroup", K::DefaultGroup},
                {"ShadowQuality", K::ShadowQuality},
                {"DuplicationOffset", K::DuplicationOffset},
                {"GroundPlane", K::GroundPlane},
                {"NumberUndos", K::NumberUndos},
                {"ShowTexturesECW", K::ShowTexturesECW},
                {"ShowTexturesComp", K::ShowTexturesComp},
                {"ShowTexturesSetup", K::ShowTexturesSetup},
                {"SaveMode", K::SaveMode},
                {"RetainTexturesBetweenRenders", K::RetainTextures},
                {"RealtimeSliders", K::RealtimeSlidersKey},
                {"AlertUsersOfOffscreenWindows", K::AlertOffscreen},
                {"OptionsWindowPos", K::OptionsWindowPos},
                {"OptionsWindowSize", K::OptionsWindowSize},
                {"RecentProject", K::RecentProject},
                // Read, never written.
                {"MotionBluroffset", K::IgnoredReal},
                {"AdvancedGLLighting", K::AdvancedGLLighting},
                {"HighQualityGLTextures", K::HighQualityGLTextures},
                {"HideGLRenderWindows", K::HideGLRenderWindows},
                {"AnimationWindowPos", K::AnimationWindowPos},
                {"AnimationWindowSize", K::AnimationWindowSize},
                {"AnimationWindowIsAdvanced", K::IgnoredInt},
                {"OuterWindowPos", K::OuterWindowPos},
                {"OuterWindowSize", K::OuterWindowSize},
                {"TextDialogPos", K::IgnoredTwoReals},
                {"TextDialogSize", K::IgnoredTwoReals},
                {"TextDialogLastFontUsed", K::IgnoredToken},
                {"ShowObjectStyleNamesAndNotes", K::ShowStyleNames},
                {"ObjectStyleSwatchScroll", K::ObjectStyleScroll},
                {"MaterialSwatchScroll", K::MaterialScroll},
                {"LightingSwatchScroll", K::LightScroll},
                {"LightingStyleSwatchScroll", K::LightingStyleScroll},
                {"BlurOption", K::IgnoredInt},
                {"BlurRadius", K::IgnoredReal},
                {"BlurContrast", K::IgnoredReal},
                {"begin", K::Begin}};
    // Adding or removing a key stops the build until this count is changed too.
    static_assert(sizeof keys / sizeof keys[0] == 67, "the settings block has 67 keys");
    for (const auto& k : keys)
        registerKeyword(k.key, k.handler);
}

// Writes the settings first and the scene last, for projects as well as preferences. The two kinds
// differ in which lines they carry and in how much of the scene follows. Returns 0 on success,
// else the code of the block that failed.
int DimenSceneManager::write(SceneStream* s)
{
    SceneX* scene = scene_;
    const bool prefs = scene && scene->preferencesWrite();
    // Used without a null check below, so the render view has to exist before anything is saved.
    DimenRenderView* v = renderView_;
    DimenEditorPrefs* p = Prefs();
    auto line = [s](const char* format, auto... args) {
        s->formatLine(format, args...);
        s->writeLine();
    };
    if (!prefs)
        line("Version \"%s\"\n", kProjectVersion);
    // These three lines describe the open preview; without the set-up window, or when it gives no
    // settings, they are left out and a later read keeps what it has.
    int mode = 0, tool = 0, axisMode = 0;
    if (SetUpWindowExists() && EditorLink().previewSettings(&mode, &tool, &axisMode)) {
        // Guards the index into the name table; a mode outside it is left out instead of being
        // written as a word the reader would reject.
        if (mode >= 0 && mode < 3)
            line("ViewerMode \"%s\"\n", kViewerModeNames[mode]);
        if (tool >= 0 && tool < 7)
            line("ViewerTool \"%s\"\n", kViewerToolNames[tool]);
        line("ObjectAxisMode \"%d\"\n", axisMode != 0 ? 1 : 0);
    }
    double w = 0, h = 0;
    v->getRenderSize(&w, &h);
    line("RenderSize %f %f\n", w, h);
    line("RenderResolution %d\n", v->getRenderResolution());
    line("RenderMethod \"%d\"\n", v->getRenderMethod());
    line("RenderWhat \"%d\"\n", v->getRenderWhat());
    line("RenderFields \"%d\"\n", v->getRenderFields());
    line("PixelAspect \"%d\"\n", v->getPixelAspectPreset());
    // Preferences skip these lines because they carry the whole block of the globals further down.
    if (!prefs && scene && scene->getAnimGlobals()) {
        line("MotionBlurPasses %d\n", scene->getAnimGlobals()->motionBlurPasses());
        line("MotionBlurShutter %f\n", scene->getAnimGlobals()->motionBlurShutter());
    }
    // Written with a fixed 0; on reading the value is consumed by IgnoredReal().
    line("MotionBlurOffset %f\n", 0.0);
    line("RenderDPI %f\n", v->getRenderDPI());
    line("AntiAliasLevel \"%d\"\n", v->getAntiAliasLevel());
    static const char* const overlays[7] = {"RenderAlphaCheckers", "RenderActionSafe", "RenderTitleSafe",
                                            "RenderLowerThird",    "RenderUpperThird", "Render12FieldGrid",
                                            "Render4x3Inside16x9"};
    // The position in the table is the overlay number, in the order the seven handlers use.
    for (int i = 0; i < 7; ++i)
        line("%s \"%d\"\n", overlays[i], v->overlay(i) ? 1 : 0);
    if (!prefs) {
        line("UseAlphaMask \"%d\"\n", v->usesAlphaMask() ? 1 : 0);
        line("RenderShadows \"%d\"\n", v->renderShadows() ? 1 : 0);
        line("ShowPaths \"%d\"\n", v->showPaths() ? 1 : 0);
        line("DisplayPathType \"%d\"\n", v->getDisplayPathType());
    }
    line("HardShadingAngle \"%f\"\n", p->hardShadingAngle);
    const ColorRGBA& bg = v->backgroundColor();
    line("BackgroundColor %f %f %f\n", static_cast<double>(bg.r), static_cast<double>(bg.g),
         static_cast<double>(bg.b));
    if (prefs) {
        // Preferences store the background media as off whatever the view shows now.
        line("UseBackgroundMedia %d\n", 0);
        line("CompBackgroundMedia %d\n", 0);
    } else {
        // Named just when the map exists in the scene.
        if (scene && scene->findImageMap("defaultBGImageMap"))
            line("BackgroundMedia \"%s\"\n", "defaultBGImageMap");
        line("UseBackgroundMedia %d\n", v->useBackgroundMedia() ? 1 : 0);
    }
    line("DefaultGroup \"%d\"\n", p->defaultGroup);
    line("ShadowQuality \"%d\"\n", p->shadowQuality);
    line("DuplicationOffset %lf %lf %lf\n", p->duplicationOffset.x, p->duplicationOffset.y,
         p->duplicationOffset.z);
    line("GroundPlane %d %d\n", p->groundPlaneShown, p->groundPlaneLevel);
    line("NumberUndos %d\n", p->numberUndos());
    line("ShowTexturesECW %d\n", p->showTexturesECW);
    line("ShowTexturesComp %d\n", p->showTexturesComp);
    line("ShowTexturesSetup %d\n", p->showTexturesSetup);
    line("SaveMode %d\n", p->saveMode);
    line("RetainTexturesBetweenRenders %d\n", p->retainTexturesBetweenRenders ? 1 : 0);
    line("RealtimeSliders %d\n", p->realtimeSliders ? 1 : 0);
    line("AlertUsersOfOffscreenWindows %d\n", p->alertUsersOfOffscreenWindows ? 1 : 0);
    const WindowRect& o = optionsWindowRect_;
    // A width or height of 0 means there is no usable placement, so both lines are left out and a
    // reader keeps its own.
    if (o.width != 0 && o.height != 0) {
        line("OptionsWindowPos %d %d\n", o.x, o.y);
        line("OptionsWindowSize %d %d\n", o.width, o.height);
    }
    if (prefs)
        for (const std::string& path : p->recentProjects) {
            // The last 255 characters, quotes escaped as on every string line.
            const size_t keep = 255;
            // A path of 300 characters is written from index 45 on, which keeps the file name at
            // its end.
            const char* tail = path.c_str() + (path.size() > keep ? path.size() - keep : 0);
            SceneRecord::writeQuotedLine(s, "RecentProject", tail);
        }
    // Without a scene the settings alone make a complete, successful write.
    if (!scene)
        return 0;
    if (prefs) {
        // Wraps just the animation globals in a scene block, so that Begin() reads them back by
        // the same route as a full scene.
        line("%s\n", "begin SceneX");
        s->pushCommandStack(scene);
        int r = scene->getAnimGlobals() ? scene->getAnimGlobals()->writeBlock(s) : 0;
        // Popped, and the block closed, before the result is looked at, so a failure inside does
        // not leave the stack or the nesting open.
        s->popCommandStack();
        line("%s\n", "end SceneX");
        return r;
    }
    // The camera views follow the scene and are not attempted when it could not be written.
    int r = scene->writeBlock(s);
    if (r != 0)
        return r;
    return WriteCameraViews(s);
}

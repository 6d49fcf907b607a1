// What the host bridge needs of an effect instance's editor and document.
//
// The bridge sits below the editor application; the editor installs its
// implementation of this interface at start-up (InstallEditorServices in
// editor/EditorApp.h), and the bridge calls nothing of the editor directly.
#pragma once

#include "platform/hostsdk/hostsdk.h"

class EditorApp;
class SetUpWindowOps;
class qrColor;
class qrRect;
class qrWindow;
struct DmxWindow_;

class EffectInstanceServices {
public:
    virtual ~EffectInstanceServices() {}

    // A new editor (made current); throws the out-of-memory failure.
    virtual EditorApp* createEditor() = 0;
    // EditorApp::init with the user interface on; false when it failed.
    virtual bool initEditor(EditorApp* editor) = 0;
    virtual void deleteEditor(EditorApp* editor) = 0;
    virtual void makeCurrent(EditorApp* editor) = 0;
    virtual EditorApp* current() = 0;

    // The program-wide default hard shading angle from the editor's preferences.
    virtual void applyHardShadingAngle() = 0;
    virtual void setSetUpShown(bool shown) = 0;
    virtual bool isSetUpShown() = 0;
    virtual bool isSilent() = 0;

    // DimenSceneManager::startSession (no file, refresh tabs, no view restore, no reload).
    virtual int startSession() = 0;
    // Reads the project text of a handle from the byte offset.
    virtual int readFromMemory(PF_Handle handle, int offset, bool askForImages) = 0;
    // Writes the project text into a handle; *written receives the bytes the
    // text ends at (offset included).
    virtual int writeToMemory(PF_Handle handle, int offset, int size, int* written) = 0;

    // The start-up offer: imports artwork chosen by the user; 0, or 209 when cancelled.
    virtual int importStartupArtwork(void* mainWindow) = 0;
    virtual void clearSelection() = 0;
    virtual void selectObjectSet(int set) = 0;
    virtual void installLayerMapPlaceholder() = 0;
    virtual void setRenderSize(double width, double height) = 0;
    virtual void setPixelAspect(float aspect) = 0;

    // The snapshot scenes: camera then lights into "## SetupWin Pushed stuff ##"
    // and then into "## ECW Pushed stuff ##".
    virtual void pushCameraAndLightsToBoth() = 0;
    // Flatten's push aside: camera and lights into the effect-controls
    // snapshot, then the set-up snapshot's camera (lights) into the scene when
    // the composition camera (lights) is in use.
    virtual void pushForWriting() = 0;
    // Flatten's restore from "## ECW Pushed stuff ##".
    virtual void restoreAfterWriting() = 0;

    // The set-up window of the current instance's editor, which Do Dialog opens, runs and closes
    // (null: the command does nothing but its steps around the window).
    virtual SetUpWindowOps* setUpWindowOps() { return nullptr; }

    // The effect-controls panel of the current editor, null before it is made.
    virtual qrWindow* effectControlsPanel() { return nullptr; }
    // Makes the panel (area, new-style menu placement, background) or re-targets it; null when
    // there is no editor.
    virtual qrWindow* showEffectControlsPanel(DmxWindow_* hostWindow, const qrRect* area, bool newStyle,
                                              const qrColor* background)
    {
        (void)hostWindow, (void)area, (void)newStyle, (void)background;
        return nullptr;
    }
    // Clears the current preview controller's redraw request; true when one was pending.
    virtual bool takePreviewRedrawRequest() { return false; }
    // The current preview controller's viewer window, or null.
    virtual qrWindow* previewViewer() { return nullptr; }
    // The panel's camera and light controls follow the composition switches.
    virtual void setPanelCameraEditable(bool) {}
    virtual void setPanelLightsEditable(bool) {}
    // The panel's list of the layer maps in use.
    virtual void clearPanelLayerMaps() {}
    virtual void addPanelLayerMap(int) {}
    // The set-up window's layer-map menus (when it is open): emptied to "No Layer Map", given
    // the entry of a layer map, and shown again for the edited material after an import.
    virtual void resetLayerMapMenus() {}
    virtual void addLayerMapEntry(int) {}
    virtual void layerMapMenusFilled() {}
};

void InstallEffectInstanceServices(EffectInstanceServices* services);
EffectInstanceServices* Services();

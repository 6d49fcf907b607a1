// The set-up window: a resizable top-level window holding the scene preview
// (viewer and tool palette), the render, object list, lights and material
// palette pages under it, the object, material, object style and lighting
// pages in the right-hand column, and the Undo, Redo, "?", Cancel and OK
// buttons.  Cancel puts the whole document back from the snapshot taken when
// the window was shown.
#pragma once

#include "editor/DimenPaneBase.h"
#include "platform/hostsdk/hostsdk.h"

class Camera;
class DimenPreviewController;
class DimenTabBase;
class RenderSettingsTab;
class DimenObjectListTab;
class DimenLightsTab;
class DimenMaterialPaletteTab;
class DimenVectorObjectTab;
class DimenImportedObjectTab;
class DimenMaterialEditorTab;
class DimenObjectStyleTab;
class DimenLightPropertiesTab;
class DimenLightingStylesTab;
class qrBitmapTabBar;
class qrCheckBox;
class qrFill;
class qrLabel;
class qrPopupMenu;

enum {
    kCommandLightTabStrip = 10301,
    kCommandScenePreview = 10302,
    kCommandMaterialSetUp = 10303,
    kCommandPalette = 10304,
    kCommandCameraOffline = 10305,
    kCommandLightSwatchMenu = 10306,
    kCommandLightingStyleMenu = 10307,
    kCommandObjectStyleMenu = 10308,
    kCommandMaterialSwatchMenu = 10309,
    kCommandShowRightTab = 10406,
    kCommandObjectTabStrip = 10407,
    kCommandUndo = 11101,
    kCommandRedo = 11102,
    kCommandHelp = 11103,
    kCommandCancel = 11104,
    kCommandRenderFrame = 11105,
    kCommandOK = 11106,
    // The window's Ctrl keys as accelerators: 'A' + n for kCommandCtrlKey + n.
    kCommandCtrlKey = 11900,
    kCommandCtrlKeyLast = 11925
};

// What ended the set-up window's modal loop with OK or Cancel.
enum class SetUpCloser {
    None,      // the loop ended otherwise (the scripted input ran out, a quit)
    Button,    // the OK or the Cancel button (or its command)
    CloseBox,  // the caption's close box: Cancel
    Destroyed  // the window destroyed while open: OK
};

// The accelerator table of the set-up window (its Ctrl keys).
const int kSetUpAccelerators = 210;

// The minimum client area of the set-up window.
const int kSetUpMinWidth = 750;
const int kSetUpMinHeight = 557;

class DimenSetUpPane : public DimenPaneBase {
public:
    DimenSetUpPane(const qrRect& frame, const char* title, bool flag);
    ~DimenSetUpPane() override;

    bool onPaint(qrEvent& event) override;
    bool onDestroy(qrEvent& event) override;
    bool onSize(qrEvent& event) override;
    bool onMouseDown(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;
    bool onMouseMove(qrEvent& event) override;
    bool onKeyDown(qrEvent& event) override;
    bool onKeyUp(qrEvent& event) override;
    void idle() override;
    bool onCommand(qrEvent& event) override;
    // The close box cancels, as the Cancel button does.
    bool onClose() override;

    void showObjectModePage(bool force, bool updateRight) override;
    void showLightModePage(bool force, bool updateRight) override;
    void showCameraModePage(bool force, bool updateRight) override;
    virtual void takeCancelSnapshot();
    virtual void showPalette(bool on);
    virtual void syncWithScene();
    // The pages made ready for a new or newly read scene: a new material in the material editor,
    // the object-style, light and lighting-style bins refilled and redrawn, the light list and the
    // object list rebuilt, the controller out of the profile view with a redraw request, the pane
    // redrawn and the viewer adopting the controller's tool.
    void refreshPages();

    void selectTab(int index, bool force);
    void showLowerTab(DimenTabBase* page, bool force);
    void setPreviewMode(bool materialSetUp);
    // A notification that the objects changed; nothing to do.
    void objectsChanged(bool) {}
    void releasePreviewTextures();
    // The offline banner's texture in the current OpenGL context, made once (0 when it cannot be).
    unsigned badgeTexture();
    int badgeWidth() const { return badgeWidth_; }
    int badgeHeight() const { return badgeHeight_; }
    bool closedWithOK() const { return closedWithOK_; }
    // True once OK or Cancel ended the modal loop (false when the loop ended otherwise).
    bool endedByCommand() const { return ending_; }
    // What gave the OK or Cancel that ended the loop (None when the loop ended otherwise).
    SetUpCloser closer() const { return ending_ ? closer_ : SetUpCloser::None; }
    // Frees the snapshot after OK; after Cancel reads the document back from it first.
    void finishCancelSnapshot();
    // Frees the snapshot without reading it back.
    void discardCancelSnapshot();
    qrBitmapTabBar* tabStrip() { return objectTabStrip_; }
    qrBitmapTabBar* lightTabStrip() { return lightTabStrip_; }
    void afterUndo(int kind);
    void undo();
    void redo();
    void testRender(bool redraw);
    // Called at the polls of a running test render: serves the window's paints, the OK button
    // (Stop) and Ctrl+R; asks the render to stop once the user stopped it.
    void serveDuringTestRender();
    void fillSwatchMenu(qrPopupMenu* menu);
    // The lights page's lighting view looks at the scene's lights from the direction the camera
    // looks (null: the pane's own viewer's camera), and is drawn again.
    void lightingViewFollows(Camera* camera);
    // The window's Ctrl keys, which its message loop hands it whatever control has the focus.
    HACCEL accelerators() const;

    DimenPreviewController* previewController() { return previewController_; }
    RenderSettingsTab* renderTab() { return renderTab_; }
    DimenObjectListTab* objectListTab() { return objectListTab_; }
    DimenLightsTab* lightsTab() { return lightsTab_; }
    DimenMaterialPaletteTab* materialPaletteTab() { return materialPaletteTab_; }
    DimenVectorObjectTab* vectorObjectTab() { return vectorObjectTab_; }
    DimenImportedObjectTab* importedObjectTab() { return importedObjectTab_; }
    DimenMaterialEditorTab* materialEditorTab() { return materialEditorTab_; }
    DimenObjectStyleTab* objectStyleTab() { return objectStyleTab_; }
    DimenLightPropertiesTab* lightPropertiesTab() { return lightPropertiesTab_; }
    DimenLightingStylesTab* lightingStylesTab() { return lightingStylesTab_; }
    DimenTabBase* currentRightTab() { return currentRightTab_; }
    DimenTabBase* currentLowerTab() { return currentLowerTab_; }
    qrPopupMenu* currentSwatchMenu() { return currentSwatchMenu_; }
    qrPopupMenu* swatchMenu(int command);
    int rightTabIndex() const { return rightTabIndex_; }
    int lightTabIndex() const { return lightTabIndex_; }
    qrWindow* previewArea() { return previewArea_; }
    qrWindow* setUpArea() { return setUpArea_; }
    qrWindow* paletteArea() { return paletteArea_; }
    qrLabel* button(int command);
    qrCheckBox* paletteCheckBox() { return paletteTitle_; }
    bool okShowsTest() const { return okShowsTest_; }
    bool testRenderRunning() const { return testRenderRunning_; }
    PF_Handle cancelSnapshot() const { return cancelSnapshot_; }
    // The message shown when the snapshot cannot be read back.
    static const char kRestoreFailedMessage[];
    static const char kSnapshotMemoryMessage[];

private:
    void layout();
    void setOKCaption(int text);
    void toggleCameraOffline();
    void sendToObjectList(int id, int value);
    // The command of Ctrl and the letter (upper case); false for a letter the window leaves alone.
    bool ctrlKey(int letter, bool shift);

    qrWindow* previewArea_ = nullptr;
    qrWindow* setUpArea_ = nullptr;
    qrWindow* paletteArea_ = nullptr;
    qrFill* separator_[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    DimenPreviewController* previewController_ = nullptr;
    qrFill* viewerFrame_[2] = {nullptr, nullptr};
    qrCheckBox* scenePreviewTitle_ = nullptr;
    qrCheckBox* materialSetUpTitle_ = nullptr;
    qrCheckBox* paletteTitle_ = nullptr;
    RenderSettingsTab* renderTab_ = nullptr;
    DimenObjectListTab* objectListTab_ = nullptr;
    DimenLightsTab* lightsTab_ = nullptr;
    DimenTabBase* currentLowerTab_ = nullptr;
    DimenMaterialPaletteTab* materialPaletteTab_ = nullptr;
    DimenVectorObjectTab* vectorObjectTab_ = nullptr;
    DimenImportedObjectTab* importedObjectTab_ = nullptr;
    DimenMaterialEditorTab* materialEditorTab_ = nullptr;
    DimenObjectStyleTab* objectStyleTab_ = nullptr;
    DimenTabBase* currentRightTab_ = nullptr;
    int rightTabIndex_ = 0;
    qrFill* headerLine_ = nullptr;
    DimenLightPropertiesTab* lightPropertiesTab_ = nullptr;
    DimenLightingStylesTab* lightingStylesTab_ = nullptr;
    DimenTabBase* currentLightTab_ = nullptr;
    int lightTabIndex_ = 4;
    qrPopupMenu* materialSwatchMenu_ = nullptr;
    qrPopupMenu* objectStyleSwatchMenu_ = nullptr;
    qrPopupMenu* lightSwatchMenu_ = nullptr;
    qrPopupMenu* lightingStyleSwatchMenu_ = nullptr;
    qrPopupMenu* currentSwatchMenu_ = nullptr;
    qrBitmapTabBar* objectTabStrip_ = nullptr;
    qrBitmapTabBar* lightTabStrip_ = nullptr;
    qrLabel* undoButton_ = nullptr;
    qrLabel* redoButton_ = nullptr;
    qrLabel* helpButton_ = nullptr;
    qrLabel* cancelButton_ = nullptr;
    qrLabel* okButton_ = nullptr;
    bool okShowsTest_ = false;
    bool testRenderRunning_ = false;
    bool helpOpen_ = false;
    bool closedWithOK_ = false;
    PF_Handle cancelSnapshot_ = nullptr;
    unsigned badgeTexture_ = 0;
    int badgeWidth_ = 0;
    int badgeHeight_ = 0;
    bool built_ = false;
    bool ending_ = false;
    // The Cancel or OK on its way is the close box's or the destruction's, not a button's.
    SetUpCloser closing_ = SetUpCloser::Button;
    SetUpCloser closer_ = SetUpCloser::None;
    // Every window the pane made, in the order made; deleted last-made first.
    qrqrArray<qrWindow*> made_;
};

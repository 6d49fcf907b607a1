// What the document asks of the editor's windows: the preview redraw, the
// viewer window's invalidate-and-update, the object list rebuild, the
// profile view and the interface texts of the document's messages.  The
// editor installs its own link at start-up; until then (and in programs
// without an editor) the defaults do nothing, there is no profile view, and
// the texts are the document's own.
#pragma once

class CameraX;
struct ColorRGBA;
class ObjectXStyle;
class MaterialX;
struct ProfileIntervals;

// The editor's profile view of the current style, as the document uses it.
class DocumentProfileView {
public:
    virtual ~DocumentProfileView() {}
    virtual void setStyle(ObjectXStyle* style) = 0;
    virtual ObjectXStyle* style() = 0;
    // The view's material interval list of a perimeter (or hole) profile loop, or null.
    virtual ProfileIntervals* intervals(bool hole, int index) = 0;
    // Sets the shown style's material of a slot, as a pick in the view does.
    virtual void setMaterial(int slot, MaterialX* material) = 0;
};

class DocumentEditorLink {
public:
    virtual ~DocumentEditorLink() {}
    virtual void requestPreviewRedraw() {}
    virtual void updateViewer() {}
    virtual void rebuildObjectList() {}
    // The object manager's current object changed: the set-up pane's pages follow it.
    virtual void currentObjectChanged() {}
    virtual DocumentProfileView* profileView() { return nullptr; }
    // The set-up pane's preview controller: its viewer mode (0 OBJECT, 1 CAMERA, 2 LIGHT), tool
    // (0 TUMBLE ... 6 SCALE, 7 none) and object axis mode; false without a controller.
    virtual bool previewSettings(int* /*mode*/, int* /*tool*/, int* /*axisMode*/) { return false; }
    virtual void setViewerMode(int) {}
    virtual void setViewerTool(int) {}
    virtual void setObjectAxisMode(int) {}
    // The camera of the preview controller's scene view, or null.
    virtual CameraX* previewCamera() { return nullptr; }
    // The set-up window's frame on the screen (position of its frame, size of its client area);
    // false when it does not exist.
    virtual bool setUpWindowFrame(int* /*x*/, int* /*y*/, int* /*width*/, int* /*height*/) { return false; }
    // Moves and sizes the set-up window (as setUpWindowFrame reads it), when it exists.
    virtual void placeSetUpWindow(int /*x*/, int /*y*/, int /*width*/, int /*height*/) {}
    // Releases the set-up window's preview textures and rebuilds its preview controller's views.
    virtual void rebuildSetUpPreview() {}
    // The effect-controls panel, when it exists: its preview controller rebuilt and its views menu
    // refilled; its viewer adopting the controller's tool.
    virtual void rebuildPanelPreview() {}
    virtual void panelAdoptTool() {}
    // The set-up window's render page, when the window exists: refreshed from the render view, its
    // views menu refilled, an applied view's lens type shown, the background swatch set, redrawn,
    // its menus put back to their first choices.
    virtual void refreshRenderPage() {}
    virtual void refillRenderPageViews() {}
    virtual void showRenderPageLensType(const char* /*type*/) {}
    virtual void showRenderPageBackground(const ColorRGBA& /*colour*/) {}
    virtual void redrawRenderPage() {}
    virtual void resetRenderPageMenus() {}
    // The set-up window's pages made ready for a newly read scene (new material, bins, light and
    // object lists, preview, the viewer adopting its tool), when the window exists.
    virtual void refreshSetUpPages() {}
    // Interface text n (236, 246 and 247 are the document's); null for another number.
    virtual const char* uiString(int n);
};

// Installs the editor's link (null: the defaults); the caller keeps it alive.
void SetDocumentEditorLink(DocumentEditorLink* link);
bool DocumentEditorLinkInstalled();
DocumentEditorLink& EditorLink();

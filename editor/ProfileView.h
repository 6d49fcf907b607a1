// The bevel-profile view of the set-up window: the two bevel profiles of the
// edited object style seen through the orthographic camera "profile_cam", the
// perimeter profile mirrored on the left and the hole profile on the right.
// Tool 0 edits the material intervals of the profile curves with the mouse:
// a click on a curve adds a boundary there, a boundary is dragged along its
// curve (past a neighbour it merges the two intervals), and dragged off the
// profile it is removed.  Tool 1 shows, while a material swatch is dragged
// over the view, which interval or face (front or back) it would go to, and
// gives it the material at the drop.  Tool 2 does nothing.  Each edit records
// one undo step for the object styles of the selection.  The renderer's
// profile drawing reads the hit and drag state kept here.
#pragma once

#include <vector>

#include "document/DocumentEditorLink.h"
#include "editor/ViewportRect.h"
#include "render/ProfileDrawingSource.h"

class Camera;
class CompositeCurve2;
class ObjectXStyle;
class Path2;
class Profile;
class SceneX;

class ProfileView : public ProfileDrawingSource {
public:
    ProfileView(Camera* camera, const ViewportRect& viewport);
    ProfileView(const ProfileView&) = delete;
    ProfileView& operator=(const ProfileView&) = delete;

    void setView(Camera* camera, const ViewportRect& viewport);
    // Ignored when null; otherwise the style is edited, its profile geometry brought up to
    // date and the joint parameters of its curves collected again.
    void setStyle(ObjectXStyle* style);
    // Frames the mirrored perimeter profile and the hole profile with a margin of 0.2.
    void fitAll();
    // 0 to 2 are taken, other values keep the tool; every call resets the hit state.
    void setTool(int tool);
    int tool() const { return tool_; }
    Camera* camera() const { return camera_; }
    const ViewportRect& viewport() const { return viewport_; }
    void setFlags(int flags) { flags_ = flags; }

    // The mouse and drop events, at view pixels (x to the right, y downwards).
    void beginDrag(double x, double y, bool shift);
    void drag(double x, double y);
    void endDrag();
    // What the last action changed: tool 0, the curve of the changed list and 4 (perimeter) or
    // 8 (hole), -1 and 0 when nothing changed; tool 1 the same for an interval, (0, 1) for the
    // front face and (0, 2) for the back face.
    void editResult(int* intervalOut, int* kindOut) const;
    // The material slot a drop gives; taken only within the style's material count.
    void setDropMaterial(int slot);
    // The style's material slots: the count (0 without a style), a material by name, the default.
    int materialCount() const;
    int setMaterial(int slot, const char* name);
    void setMaterialDefault(int slot);
    bool moved() const { return moved_; }
    double pixelSize() const { return pixelSize_; }
    double boundaryT() const { return boundaryT_; }
    int dragKind() const { return dragKind_; }

    // The view as the document's object manager uses it.
    DocumentProfileView* documentView() { return &documentView_; }

    // ProfileDrawingSource
    ObjectXStyle* style() const override { return style_; }
    double flatness() const override { return flatness_; }
    int side() const override { return side_; }
    int flags() const override { return flags_; }
    const std::vector<double>* joints(bool perimeter, int curve) const override;
    // The interval list of a curve of the perimeter (true) or the hole profile; null without a style.
    const ProfileIntervals* intervals(bool perimeter, int curve) const override;
    int hitCurve() const override { return hitCurve_; }
    double hitT() const override { return hitT_; }
    int hitInterval() const override { return hitInterval_; }
    int dropMaterial() const override { return dropMaterial_; }
    Vector2 markPoint() const override { return markPoint_; }
    Vector2 markDirection() const override { return markDirection_; }
    int targetKind() const override { return targetKind_; }

private:
    class DocumentSide : public DocumentProfileView {
    public:
        explicit DocumentSide(ProfileView* view) : view_(view) {}
        void setStyle(ObjectXStyle* style) override { view_->setStyle(style); }
        ObjectXStyle* style() override { return view_->style_; }
        ProfileIntervals* intervals(bool hole, int index) override
        {
            return view_->editableIntervals(!hole, index);
        }
        void setMaterial(int slot, MaterialX* material) override;

    private:
        ProfileView* view_;
    };

    void resetHit();
    static void collectJoints(Profile* profile, std::vector<std::vector<double>>* out);
    ProfileIntervals* editableIntervals(bool perimeter, int curve) const;
    Profile* profileOf(int side) const;
    Path2* pathOf(int side) const;
    const CompositeCurve2* loopOf(int side, int curve) const;
    bool holeFollows() const;
    SceneX* scene() const;
    // The profile point under a view pixel, and the point compared with the perimeter profile.
    Vector2 toProfile(double x, double y) const;
    static Vector2 mirrored(const Vector2& p) { return Vector2(-p.x - 33.0, p.y); }
    void curveHitTest(const Vector2& p);
    void handleHitTest(const Vector2& p);
    void recordUndo(bool shareReferences);
    void undoRecordedStep();
    void releaseIntervalTool();
    void releaseDropTool();

    Camera* camera_;
    ObjectXStyle* style_ = nullptr;
    double flatness_ = 0.5;
    ViewportRect viewport_;
    double viewWidth_ = 0.0;
    double viewHeight_ = 0.0;
    double pressX_ = 0.0;
    double pressY_ = 0.0;
    bool moved_ = false;
    bool undoRecorded_ = false;
    double pixelSize_ = 1.0;
    double grabbedStart_ = 0.0;
    int tool_ = 0;
    int dragKind_ = 0;
    int flags_ = 3;
    int resultInterval_ = -1;
    int side_ = 2;
    Vector2 markPoint_;
    Vector2 markDirection_;
    double hitT_ = -1.0;
    int hitCurve_ = -1;
    double boundaryT_ = -1.0;
    int hitInterval_ = -1;
    std::vector<std::vector<double>> perimJoints_;
    std::vector<std::vector<double>> holeJoints_;
    int dropMaterial_ = 0;
    int targetKind_ = 0;
    DocumentSide documentView_{this};
};

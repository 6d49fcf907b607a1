// The bevel-profile view of the set-up window: the edited object style on the
// "profile_cam" camera, with its flatness, display flags, tool, the point
// parameters of each profile curve and the state of a drag, which the
// renderer's profile drawing reads.  This form keeps the style, the point
// parameters, the tool and the framing; the mouse work is not made here.
#pragma once

#include <vector>

#include "editor/ViewportRect.h"
#include "render/ProfileDrawingSource.h"

class Camera;
class ObjectXStyle;
class Profile;

class ProfileView : public ProfileDrawingSource {
public:
    ProfileView(Camera* camera, const ViewportRect& viewport);

    void setView(Camera* camera, const ViewportRect& viewport);
    // Ignored when null; otherwise the style is edited and its point parameters are rebuilt.
    void setStyle(ObjectXStyle* style);
    // Frames the mirrored perimeter and the hole profile in the camera with a margin of 0.2.
    void fitAll();
    // 0 to 2 are taken; every call resets the drag state.
    void setTool(int tool);
    int tool() const { return tool_; }
    Camera* camera() const { return camera_; }
    const ViewportRect& viewport() const { return viewport_; }
    void setFlags(int flags) { flags_ = flags; }

    // ProfileDrawingSource
    ObjectXStyle* style() const override { return style_; }
    double flatness() const override { return flatness_; }
    int side() const override { return side_; }
    int flags() const override { return flags_; }
    const std::vector<double>* joints(bool perimeter, int curve) const override;
    const ProfileIntervals* intervals(bool perimeter, int curve) const override;
    int hitCurve() const override { return hitCurve_; }
    double hitT() const override { return hitT_; }
    int hitInterval() const override { return hitInterval_; }
    int dropMaterial() const override { return dropMaterial_; }
    Vector2 markPoint() const override { return markPoint_; }
    Vector2 markDirection() const override { return markDirection_; }
    int targetKind() const override { return targetKind_; }

private:
    void resetHit();
    static void collectJoints(Profile* profile, std::vector<std::vector<double>>* out);

    Camera* camera_;
    ViewportRect viewport_;
    ObjectXStyle* style_ = nullptr;
    double flatness_ = 0.5;
    int flags_ = 3;
    int tool_ = 0;
    int side_ = 2;
    std::vector<std::vector<double>> perimJoints_;
    std::vector<std::vector<double>> holeJoints_;
    int hitCurve_ = -1;
    double hitT_ = -1.0;
    int hitInterval_ = -1;
    int dropMaterial_ = 0;
    Vector2 markPoint_;
    Vector2 markDirection_;
    int targetKind_ = 0;
};

#include "editor/ProfileView.h"

#include <algorithm>

#include "geometry2d/InputProfile2.h"
#include "materials/Camera.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
#include "objects/SceneObject.h"

ProfileView::ProfileView(Camera* camera, const ViewportRect& viewport) : camera_(camera), viewport_(viewport)
{
}

void ProfileView::setView(Camera* camera, const ViewportRect& viewport)
{
    camera_ = camera;
    viewport_ = viewport;
}

void ProfileView::collectJoints(Profile* profile, std::vector<std::vector<double>>* out)
{
    out->clear();
    InputProfile2* curves = profile ? profile->curves() : nullptr;
    if (!curves)
        return;
    for (int c = 0; c < curves->loops.count(); ++c) {
        qrqrArray<double> breaks(0, 8);
        curves->loops.at(c).appendBreakParameters(breaks);
        std::vector<double> list;
        for (int i = 0; i < breaks.count(); ++i)
            list.push_back(breaks.at(i));
        std::sort(list.begin(), list.end());
        out->push_back(list);
    }
}

void ProfileView::setStyle(ObjectXStyle* style)
{
    if (!style)
        return;
    style_ = style;
    style->refreshGeometry(flatness_, DefaultHardShadingAngle());
    collectJoints(style->perimProfile(), &perimJoints_);
    collectJoints(style->holeProfile(), &holeJoints_);
}

void ProfileView::fitAll()
{
    Camera* camera = camera_;
    if (!style_ || !camera)
        return;
    Box3 box;
    for (int side = 0; side < 2; ++side) {
        Profile* profile = side == 0 ? style_->perimProfile() : style_->holeProfile();
        InputProfile2* curves = profile ? profile->curves() : nullptr;
        for (int c = 0; curves && c < curves->loops.count(); ++c) {
            const CompositeCurve2& loop = curves->loops.at(c);
            for (int i = 0; i < loop.curves.count(); ++i)
                for (int k = 0; k < loop.curves.at(i).pointCount(); ++k) {
                    Vector2 p = loop.curves.at(i).point(k);
                    box.extendByPoint(Vector3(side == 0 ? -p.x - 33.0 : p.x, p.y, 0.0));
                }
        }
    }
    if (!(box.x.min <= box.x.max))
        return;
    Vector3 centre = box.center();
    double width = box.x.max - box.x.min, height = box.y.max - box.y.min;
    double aspect = camera->aspect() > 0.0 ? camera->aspect() : 1.0;
    camera->setTarget(centre);
    camera->setEye(Vector3(centre.x, centre.y, centre.z + 100.0));
    camera->setOrthoWidth(std::max(width, height * aspect) * 1.2);
}

void ProfileView::resetHit()
{
    hitCurve_ = -1;
    hitInterval_ = -1;
    hitT_ = -1.0;
    targetKind_ = 0;
    side_ = 2;
}

void ProfileView::setTool(int tool)
{
    if (tool >= 0 && tool <= 2)
        tool_ = tool;
    resetHit();
}

const std::vector<double>* ProfileView::joints(bool perimeter, int curve) const
{
    const std::vector<std::vector<double>>& lists = perimeter ? perimJoints_ : holeJoints_;
    return curve >= 0 && curve < static_cast<int>(lists.size()) ? &lists[static_cast<std::size_t>(curve)]
                                                                : nullptr;
}

const ProfileIntervals* ProfileView::intervals(bool perimeter, int curve) const
{
    if (!style_)
        return nullptr;
    return perimeter ? style_->perimIntervals(curve) : style_->holeIntervals(curve);
}

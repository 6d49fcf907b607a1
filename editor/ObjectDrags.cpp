// The drag manipulator's object steps: track and dolly move the dragged items
// across and along the view, scale and tumble and roll turn and scale them
// about their common pivot.  Each press keeps the start values; each drag
// rebuilds the items' transforms from them.
#include <cmath>

#include "editor/DragManipulator.h"
#include "materials/Camera.h"
#include "scene/SceneItem.h"

namespace {

// A single infinite or not-a-number element fails the whole matrix; storeWorld uses this to keep
// such a result out of an item's transform.
bool Finite(const Matrix4& m)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!std::isfinite(m.m[i][j]))
                return false;
    return true;
}

bool Finite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Matrix4 Translation(const Vector3& v)
{
    return Matrix4::translationMatrix(v.x, v.y, v.z);
}

Vector3 Unit(const Vector3& v)
{
    return NormalizeVector3(v);
}

}  // namespace

// Gives null for a missing item or one that is not placeable, which also guards the cast. Callers
// skip such items but keep their index, so the per-item arrays stay in step with dragItems_.
SceneNode* DragManipulator::dragNode(int i)
{
    SceneItem* item = dragItems_.item(i);
    return item && item->isPlaceable() ? static_cast<SceneNode*>(item) : nullptr;
}

SceneNode* DragManipulator::firstNode()
{
    for (int i = 0; i < dragItems_.count(); ++i)
        if (SceneNode* node = dragNode(i))
            return node;
    return nullptr;
}

// A single item turns about its own origin, several about the mean of their world origins: origins
// at x 0 and x 4 give x 2. Items without a placement are not counted, and if none has one the
// pivot stays at zero.
void DragManipulator::computePivot()
{
    pivot_ = Vector3(0.0, 0.0, 0.0);
    int n = dragItems_.count();
    if (n == 1) {
        if (SceneNode* node = dragNode(0))
            pivot_ = node->worldMatrix().transformPoint(node->transform().origin());
        return;
    }
    Vector3 sum(0.0, 0.0, 0.0);
    int placed = 0;
    for (int i = 0; i < n; ++i) {
        SceneNode* node = dragNode(i);
        if (!node)
            continue;
        Matrix4 world = node->worldMatrix();
        // Writes into an existing entry, so the press methods must have appended one start matrix
        // per item before they call this.
        startWorld_.at(i) = world;
        sum += world.transformPoint(node->transform().origin());
        ++placed;
    }
    if (placed > 0)
        pivot_ = sum / placed;
}

void DragManipulator::storeWorld(SceneNode* node, const Matrix4& world)
{
    // An item whose parent cannot be inverted (a zero scale) keeps its transform: its local
    // matrix would not be a number.
    Matrix4 parentInverse = node->parent() ? node->parent()->worldMatrix() : Matrix4::identity();
    if (parentInverse.invert() != 0)
        return;
    // Matrices apply from left to right, so world is local times parent, and the parent's inverse
    // on the right brings back the local matrix.
    Matrix4 local = Matrix4Multiply(world, parentInverse);
    if (Finite(local))
        node->transform().setMatrix(local);
}

// Keeps each item's start position and two movement axes, then scales the axes to half the view's
// width and height at the depth of the dragged items, so that items follow the pointer at any
// distance. A dolly fills only the second axis.
void DragManipulator::pressObjectTrack(bool dolly)
{
    int n = dragItems_.count();
    SceneNode* first = firstNode();
    if (!first)
        return;
    Matrix4 cameraWorld = camera_->worldMatrix();
    Matrix4 inverse = cameraWorld.inverse();
    Vector3 position = cameraWorld.translation();
    // The camera looks along its negative z axis, so the view direction is the negated third row.
    Vector3 view = Unit(-cameraWorld.row(2));
    Matrix4 firstMatrix = first->transform().matrix();
    Matrix4 parentWorld = first->parent() ? first->parent()->worldMatrix() : Matrix4::identity();
    // The transposed matrix has the camera's axes, seen from the parent's space, as its rows. That
    // is the space setTranslate works in. The first item's parent stands for all items.
    Matrix4 viewAxes = Matrix4Multiply(parentWorld, inverse).transposed();
    Box3 box;
    for (int i = 0; i < n; ++i) {
        // Entries are added even for items that are skipped below, to keep the indices matching.
        startPoints_.append(Vector3(0.0, 0.0, 0.0));
        axisA_.append(Vector3(0.0, 0.0, 0.0));
        axisB_.append(Vector3(0.0, 0.0, 0.0));
        SceneNode* node = dragNode(i);
        if (!node)
            continue;
        Box3 bounds;
        // When tracking, an item with children is measured by the children's bounds and not its
        // own.
        if (!dolly && node->childCount() > 0) {
            for (int c = 0; c < node->childCount(); ++c)
                if (SceneNode* child = node->child(c)) {
                    child->worldBounds(&bounds);
                    box.extend(bounds);
                }
        } else {
            node->worldBounds(&bounds);
            box.extend(bounds);
        }
        startPoints_.at(i) = node->transform().translate();
        if (dolly) {
            axisB_.at(i) = ownAxes_ ? -firstMatrix.row(2) : -inverse.transposed().row(2);
        } else {
            axisA_.at(i) = ownAxes_ ? firstMatrix.row(0) : viewAxes.row(0);
            axisB_.at(i) = ownAxes_ ? firstMatrix.row(1) : viewAxes.row(1);
        }
    }
    Vector3 centre = box.center();
    double depth = (centre - position).dot(view);
    double lens = camera_->lens(), aperture = camera_->aperture();
    double s;
    if (dolly) {
        depth = std::fabs(depth);
        // The floor keeps a dolly from slowing to nothing close to the camera: a depth of 10
        // counts as 50.
        if (depth < 50.0)
            depth = 50.0;
        s = depth * 0.5 * aperture / lens;
    } else {
        // Half the visible width: an orthographic view has the same width at every depth, while in
        // perspective it grows with depth. Depth 100, aperture 1 and lens 2 give 25.
        s = camera_->projection() == CameraOrthographic ? camera_->orthoWidth() / 2.0
                                                        : depth * 0.5 * aperture / lens;
    }
    double sY = camera_->aspect() != 0.0 ? s / camera_->aspect() : 0.0;
    // A lens of zero, for example, would make the step infinite; the items then stay put under the
    // mouse.
    if (!std::isfinite(s) || !std::isfinite(sY))
        s = sY = 0.0;
    for (int i = 0; i < n; ++i) {
        axisA_.at(i) = Unit(axisA_.at(i)) * s;
        axisB_.at(i) = Unit(axisB_.at(i)) * (dolly ? s : sY);
    }
}

void DragManipulator::dragObjectTrack(double x, double y, bool keyboard)
{
    double dx = travelX(x), dy = travelY(y);
    for (int i = 0; i < dragItems_.count() && i < startPoints_.count(); ++i) {
        SceneNode* node = dragNode(i);
        if (!node)
            continue;
        // From the keyboard, x and y are distances along unit axes. From the mouse, the axes are
        // half a view long, hence the factor 2: a travel of 1 covers the full width.
        Vector3 offset = keyboard ? Unit(axisA_.at(i)) * x + Unit(axisB_.at(i)) * y
                                  : axisA_.at(i) * (2.0 * dx) + axisB_.at(i) * (2.0 * dy);
        Vector3 moved = startPoints_.at(i) + offset;
        if (Finite(moved))
            node->transform().setTranslate(moved);
    }
}

void DragManipulator::pressObjectScale()
{
    int n = dragItems_.count();
    if (n == 0)
        return;
    // A group in first place always scales in depth only. Otherwise Ctrl selects depth, Ctrl with
    // Shift scales all axes evenly, and without Ctrl width and height scale separately.
    SceneItem* first = dragItems_.item(0);
    if (first && first->kind() == kItemGroup)
        scaleMode_ = 1;
    else
        scaleMode_ = ctrl_ ? (shift_ ? 2 : 1) : 0;
    for (int i = 0; i < n; ++i) {
        SceneNode* node = dragNode(i);
        startWorld_.append(node ? node->worldMatrix() : Matrix4::identity());
    }
    computePivot();
}

void DragManipulator::dragObjectScale(double x, double y, bool keyboard)
{
    int n = dragItems_.count();
    if (n == 0 || startWorld_.count() < n)
        return;
    double hx = travelX(x) * 200.0, hy = travelY(y) * 200.0;
    double fx = 1.0, fy = 1.0, fz = 1.0;
    // The exponential keeps the factor above zero and makes opposite travels cancel. No travel
    // gives 1, and a travel of 0.5 gives exp(1), about 2.72. A keyboard step is added to 1, so 0.1
    // gives 1.1.
    double across = keyboard ? x + 1.0 : std::exp(hx * 0.01);
    double up = keyboard ? y + 1.0 : std::exp(hy * 0.01);
    if (scaleMode_ == 0) {
        fx = across;
        fy = up;
    } else if (scaleMode_ == 1) {
        fz = up;
    } else {
        fx = fy = fz = across;
    }
    for (int i = 0; i < n; ++i) {
        SceneNode* node = dragNode(i);
        if (!node)
            continue;
        const Matrix4& start = startWorld_.at(i);
        Vector3 r = Transform(start, pivot_, "trs", "xyz").rotate();
        // Moves the pivot to zero and undoes the item's rotation, so that the scaling acts along
        // the item's own axes; the steps after it restore the rotation and the pivot. The negated
        // angles in the order zyx are the inverse of xyz.
        Matrix4 s = Matrix4Multiply(Translation(-pivot_), Matrix4::rotationEuler(-r.x, -r.y, -r.z, "zyx"));
        s = Matrix4Multiply(s, Matrix4::scaling(fx, fy, fz));
        s = Matrix4Multiply(s, Matrix4::rotationEuler(r.x, r.y, r.z, "xyz"));
        s = Matrix4Multiply(s, Translation(pivot_));
        storeWorld(node, Matrix4Multiply(start, s));
    }
}

void DragManipulator::pressObjectTumble()
{
    int n = dragItems_.count();
    if (n == 0)
        return;
    SceneNode* first = firstNode();
    if (!first)
        return;
    Matrix4 firstMatrix = first->transform().matrix();
    for (int i = 0; i < n; ++i) {
        SceneNode* node = dragNode(i);
        startWorld_.append(node ? node->worldMatrix() : Matrix4::identity());
    }
    // One item turns faster about an axis it is scaled along; several turn at the plain rate.
    if (n == 1) {
        axisA_.append(firstMatrix.row(0));
        axisB_.append(firstMatrix.row(1));
    } else {
        axisA_.append(Unit(firstMatrix.row(0)));
        axisB_.append(Unit(firstMatrix.row(1)));
    }
    computePivot();
}

// Turns the items about the pivot by moving it to zero, rotating and moving it back. It works on
// the start matrices, so each drag replaces the previous one and does not add to it.
void DragManipulator::applyAboutPivot(const Matrix4& rotation)
{
    Matrix4 m = Matrix4Multiply(Matrix4Multiply(Translation(-pivot_), rotation), Translation(pivot_));
    for (int i = 0; i < dragItems_.count() && i < startWorld_.count(); ++i)
        if (SceneNode* node = dragNode(i))
            storeWorld(node, Matrix4Multiply(startWorld_.at(i), m));
}

void DragManipulator::dragObjectTumble(double x, double y, bool keyboard)
{
    // No axis means that the press found no placeable item, so there is nothing to turn.
    if (dragItems_.count() == 0 || axisA_.count() == 0)
        return;
    // Without own axes, the tilt is about the camera's x axis but the sideways turn is about the
    // vertical world axis.
    Vector3 axisA = ownAxes_ ? axisA_.at(0) : cameraAxisX_;
    Vector3 axisB = ownAxes_ ? axisB_.at(0) : Vector3(0.0, 1.0, 0.0);
    Matrix4 a, b;
    if (keyboard) {
        a = Matrix4::rotationAxisVector(Unit(axisA) * -y);
        b = Matrix4::rotationAxisVector(Unit(axisB) * x);
    } else {
        double rx = travelY(y) * 200.0, ry = travelX(x) * 200.0;
        // The vector's length carries the angle. A travel of 1 gives 200 * 0.015 = 3 times the
        // axis length, so an item's axis scaled by 2 turns twice as fast.
        a = Matrix4::rotationAxisVector(axisA * (-rx * 0.015));
        b = Matrix4::rotationAxisVector(axisB * (ry * 0.015));
    }
    applyAboutPivot(Matrix4Multiply(b, a));
}

void DragManipulator::pressObjectRoll()
{
    int n = dragItems_.count();
    SceneNode* first = firstNode();
    if (n == 0 || !first)
        return;
    // The first placeable item's world z axis serves for all items and keeps its scale, which
    // affects the mouse rate but not the keyboard's.
    axisA_.append(ownAxes_ ? first->worldMatrix().row(2) : cameraAxisZ_);
    for (int i = 0; i < n; ++i) {
        SceneNode* node = dragNode(i);
        startWorld_.append(node ? node->worldMatrix() : Matrix4::identity());
    }
    computePivot();
}

void DragManipulator::dragObjectRoll(double x, double, bool keyboard)
{
    if (dragItems_.count() == 0 || axisA_.count() == 0)
        return;
    Vector3 axis = axisA_.at(0);
    // Only sideways travel counts, and positive travel turns by a negative angle about the axis.
    Matrix4 r = keyboard ? Matrix4::rotationAxisVector(Unit(axis) * -x)
                         : Matrix4::rotationAxisVector(axis * (-travelX(x) * 200.0 * 0.015));
    applyAboutPivot(r);
}

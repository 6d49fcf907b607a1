// The bevel-profile view: the perimeter and hole profiles of the style being
// edited side by side (the perimeter mirrored to the left of x = -33, the hole
// profile to the right of x = 0, the front at y = 0 and the back at y = 100),
// their points, their material intervals with arrows at the boundaries and
// numbered markers, the front and back material markers and the feedback of a
// drag, drawn through the "profile_cam" camera.
#pragma once

#include "core/Vector.h"

class Camera;
class Profile;
class ProfileDrawingSource;
class SceneX;
struct GLDrawState;

// Flags of the profile drawing.
enum {
    ProfilePerimeterSide = 0x1,
    ProfileHoleSide = 0x2,  // drawn unmirrored; clear: x becomes -33 - x
    ProfileFullColour = 0x4,
    ProfileDashed = 0x8
};

// Without a view (or a style) only the background is drawn.
void drawProfileView(SceneX* scene, Camera* profileCamera, const ProfileDrawingSource* view, GLDrawState* state);
void drawProfileCurves(Profile* profile, double flatness, int flags, const GLDrawState* state);
void drawProfileHandles(Profile* profile, const ProfileDrawingSource* view, double unitsPerPixel, int flags);
// Kind 0 open, 1 filled, 2 filled in the pale colour of a drag between the profiles.
void drawIntervalArrow(const Vector2& position, const Vector2& direction, double unitsPerPixel, int kind,
                       int flags);
void drawIntervalArrowOutline(const Vector2& position, const Vector2& direction, double unitsPerPixel, int flags);
void drawIntervalMarker(const ProfileDrawingSource* view, const Vector2& position, int materialIndex,
                        int highlight, int flags);
void drawDragMarker(Profile* profile, const ProfileDrawingSource* view, double unitsPerPixel, int flags);

// Shared set-up of the text object tests: the scene's default material and
// object style.
#pragma once

#include "core/Vector.h"
#include "materials/MaterialX.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
#include "scene/SceneX.h"
#include "tests/support/Outlines.h"

// The default material and the default object style, whose perimeter is the
// straight profile "straight" from (0, 0) to (0, height); answers the style.
inline ObjectXStyle* AddDefaultStyle(SceneX* scene, double height)
{
    new MaterialX(scene, "defaultMtl");
    ObjectXStyle* style = new ObjectXStyle(scene, "defaultObjXStyle");
    ProfileL* straight = new ProfileL(scene, "straight");
    straight->curves()->loops.append(dmxtest::OpenRun({{0, 0}, {0, height}}));
    style->setPerimProfile("straight");
    return style;
}

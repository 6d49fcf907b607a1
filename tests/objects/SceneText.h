// Test helpers: a scene with the object and material classes registered, and
// the shared scene-text helpers for the object tests.
#pragma once

#include "materials/MaterialX.h"
#include "objects/ObjectP.h"
#include "scene/SceneItemClasses.h"
#include "scene/SceneX.h"
#include "tests/import_export/AssimpTool.h"
#include "tests/support/SceneText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using dmxtest::ReadBlockText;
using dmxtest::TrimmedLines;
using dmxtest::WriteBlockText;

class SceneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterMaterialClasses();
        RegisterObjectClasses();
    }
    SceneTest() : scene("test") {}

    std::string uniqueName(const char* stem) { return stem + std::to_string(++counter); }
    int counter = 0;

    // A primitive marked for building, as the new-primitive command leaves it.
    ObjectP* primitive(int type, double v1, double v2, double v3)
    {
        ObjectP* p = new ObjectP(&scene, uniqueName("prim").c_str());
        p->invalidate(RebuildMesh);
        p->setPrimitiveType(type);
        p->setPrimVal1(v1);
        p->setPrimVal2(v2);
        p->setPrimVal3(v3);
        return p;
    }

    SceneX scene;
};

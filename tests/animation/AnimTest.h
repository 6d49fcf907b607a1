// Shared pieces of the animation tests: a scene with unit cubes, the block
// text of a record (file stream, optionally with references by index) and
// reading a record's block body back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/AnimPose.h"
#include "core/qrqrArray.h"
#include "objects/ObjectP.h"
#include "scene/SceneX.h"
#include "tests/support/SceneText.h"

namespace animtest {

// The record's block as the file stream writes it; indexed writes
// references by their index in the scene's lists.
std::string BlockText(SceneRecord* record, bool indexed = false);
// The block text without its "begin" line, as a record reads it.
std::string Body(const std::string& block);
// Reads text with the record on the stack (its "end" line pops it): 0, or
// the first failing result.  *depth gets the depth left when asked.
int ReadInto(SceneRecord* record, const std::string& text, bool indexed = false, int* depth = nullptr);
// Trimmed lines of a text without the empty ones.
std::vector<std::string> Lines(const std::string& text);

// The item classes of the objects and materials, once.
void RegisterItemClasses();

class AnimTest : public ::testing::Test {
protected:
    AnimTest();
    ~AnimTest() override;

    // A 1 x 1 x 1 cube primitive with its pivot at its centre, standing at p.
    ObjectP* cube(const char* name, const Vector3& p = Vector3(0, 0, 0));
    // A pose of scene over frames start..end with the objects as elements,
    // their start state captured.
    AnimPose* poseOf(const std::vector<SceneItem*>& objects, int start = 0, int end = 10);
    // The pivot (origin + translation) of a node.
    static Vector3 pivot(SceneNode* node);

    SceneX scene;
    std::vector<AnimPose*> poses;
};

void ExpectNear(const Vector3& a, const Vector3& b, double tolerance = 1e-9);

// The entries of a list of indices.
std::vector<int> Entries(const qrqrArray<int>& list);

}  // namespace animtest

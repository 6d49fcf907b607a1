/*
 * Moves record blocks between memory and temporary text files, and builds the scene, cubes and
 * poses that the tests work on. BlockText writes a record through a SceneFileStream and reads the
 * file back; Body cuts off the first line, so the rest can go to ReadInto, which parses it into a
 * record. The fixture registers the item classes before its scene is constructed, and it owns the
 * poses it makes.
 */
#include "tests/animation/AnimTest.h"

#include <sstream>

#include "animation/AnimTrack.h"
#include "materials/MaterialX.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "platform/win/scripted_user.h"
#include "scene/SceneFileStream.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

namespace animtest {

std::string BlockText(SceneRecord* record, bool indexed)
{
    dmxtest::TempFolder folder("dmx-anim-");
    std::string path = folder.file("block.txt");
    {
        // The inner scope ends the stream's life before the file is read back, so nothing is still
        // being written at that point.
        SceneFileStream stream(record, indexed);
        if (stream.openOutput(path.c_str()) != 0)
            return "<cannot open>";
        record->writeBlock(&stream);
    }
    return dmxtest::ReadFileText(path);
}

std::string Body(const std::string& block)
{
    size_t eol = block.find('\n');
    // For "begin\nend\n" the newline is at 5 and the result is "end\n". Text without a newline,
    // such as "<cannot open>", gives an empty string.
    return eol == std::string::npos ? std::string() : block.substr(eol + 1);
}

int ReadInto(SceneRecord* record, const std::string& text, bool indexed, int* depth)
{
    dmxtest::TempFolder folder("dmx-anim-");
    std::string path = folder.file("input.txt");
    if (!dmxtest::WriteFileText(path, text))
        return -100;
    SceneFileStream stream(record, indexed);
    if (stream.openInput(path.c_str()) != 0)
        return -100;
    int result = dmxtest::ReadCommands(stream);
    // Written only after a read took place; when ReadInto returns -100 for a file it could not
    // write or open, the caller's value is left as it was.
    if (depth)
        *depth = stream.depth();
    return result;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    for (const std::string& line : dmxtest::TrimmedLines(text)) {
        if (!line.empty())
            out.push_back(line);
    }
    return out;
}

void RegisterItemClasses()
{
    // The scene deletes its items through their registered classes.
    static const bool registered = [] {
        RegisterObjectClasses();
        ObjectX::registerClass();
        RegisterObjectXStyleClass();
        RegisterMaterialClasses();
        RegisterAnimationClasses();
        return true;
    }();
    (void)registered;
}

// The comma operator runs the registration before the scene member is constructed; a call in the
// constructor body would come after it.
AnimTest::AnimTest() : scene((RegisterItemClasses(), "anim"))
{
    dmxwin::UseVirtualClock(true);
}

AnimTest::~AnimTest()
{
    // This body runs before the members are destroyed, so the poses go while the scene they were
    // built on still exists.
    for (AnimPose* p : poses)
        delete p;
}

ObjectP* AnimTest::cube(const char* name, const Vector3& p)
{
    ObjectP* o = new ObjectP(&scene, name);
    o->invalidate(RebuildMesh);
    o->setPrimitiveType(PrimitiveCube);
    o->setPrimVal1(1.0);
    o->setPrimVal2(1.0);
    o->setPrimVal3(1.0);
    o->mesh(0, nullptr);
    o->transform().setTranslate(p);
    return o;
}

AnimPose* AnimTest::poseOf(const std::vector<SceneItem*>& objects, int start, int end)
{
    AnimPose* pose = new AnimPose(&scene, nullptr);
    // From here the fixture owns the pose and its destructor deletes it, so a test must not.
    poses.push_back(pose);
    pose->setFrameStart(start);
    pose->setFrameEnd(end);
    SceneItemList list(0, 10);
    for (SceneItem* o : objects)
        list.append(o);
    pose->setObjectElements(list);
    // Comes after setObjectElements, so that the capture has the elements to work on.
    pose->captureStart();
    pose->setNeedsRecompute(true);
    return pose;
}

Vector3 AnimTest::pivot(SceneNode* node)
{
    return node->transform().origin() + node->transform().translate();
}

void ExpectNear(const Vector3& a, const Vector3& b, double tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

std::vector<int> Entries(const qrqrArray<int>& list)
{
    std::vector<int> out;
    for (int i = 0; i < list.count(); ++i)
        out.push_back(list.item(i));
    return out;
}

}  // namespace animtest

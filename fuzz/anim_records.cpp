// The animation records of a track: one "AnimPose" block with its groups,
// element caches, layout settings, action and visibility, read into a scene
// that holds a few objects, a group and a camera (the first byte chooses
// references by name or by index), then laid out, applied at a few frames
// and written back out.  The text also goes through the time-code parser.
#include <cstring>
#include <new>
#include <string>

#include "animation/AnimPose.h"
#include "core/Registry.h"
#include "fuzz/FuzzSupport.h"
#include "materials/Camera.h"
#include "materials/MaterialX.h"
#include "objects/ObjectP.h"
#include "platform/win/scripted_user.h"
#include "scene/AnimGlobals.h"
#include "scene/SceneFileStream.h"
#include "scene/SceneX.h"

namespace {

// The track's part: "begin AnimPose" pushes the pose.
class PoseReader : public SceneRecord {
public:
    explicit PoseReader(AnimPose* pose) : pose_(pose) { registerKeyword("begin", Begin); }
    int write(SceneStream*) override { return 0; }
    Registry* keywordTable() override
    {
        static Registry table(kKeywordTableBuckets);
        return &table;
    }
    const char* typeTag() override { return "AnimTrack"; }

private:
    static int Begin(SceneStream* s, SceneRecord* r)
    {
        char tag[64];
        if (s->readToken(tag, sizeof tag) != kSceneOk || std::strcmp(tag, "AnimPose") != 0 ||
            s->commandStackFull())
            return kSceneBad;
        return s->pushCommandStack(static_cast<PoseReader*>(r)->pose_);
    }
    AnimPose* pose_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    static const bool registered = (RegisterObjectClasses(), RegisterMaterialClasses(), true);
    (void)registered;
    dmxwin::UseVirtualClock(true);
    const bool indexed = (data[0] & 1) != 0;
    std::string path = fuzz::WriteInput("pose.txt", data + 1, size - 1);
    std::string out = fuzz::ScratchFolder() + "/pose-out.txt";

    SceneX scene("fuzz");
    for (const char* name : {"a", "b", "c"}) {
        ObjectP* o = new ObjectP(&scene, name);
        o->setPrimitiveType(PrimitiveCube);
        o->invalidate(RebuildMesh);
    }
    new Group(&scene, "G");
    new CameraX(&scene, "cam");
    try {
        AnimPose pose(&scene, nullptr);
        PoseReader reader(&pose);
        {
            SceneFileStream in(&reader, indexed);
            if (in.openInput(path.c_str()) == 0) {
                while (in.hasInput() && in.depth() > 0) {
                    int result = in.processNextCommand();
                    if (result != kSceneOk)
                        break;
                }
            }
        }
        pose.update(nullptr, 0, false);
        for (double frame : {-1.0, 0.0, 0.5 * (pose.frameStart() + pose.frameEnd()), 1e9})
            pose.apply(frame, false);
        SceneFileStream write(&pose, indexed);
        if (write.openOutput(out.c_str()) == 0)
            pose.writeBlock(&write);
    } catch (const std::bad_alloc&) {
    }
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    scene.getAnimGlobals()->parseTimeCode(text.c_str());
    return 0;
}

// An animation track's block: its lines, poses and transitions with their
// groups, element caches, layout settings, path shapes, launch sequencing,
// smoothing, actions and visibility, read into a track of a scene that holds
// a few objects, a group and a camera (the first byte chooses references by
// name or by index).  The track is then updated, its groupings carried
// forward, evaluated at a few frames, copied into another scene and written
// back out.  The text also goes through the time-code parser.
#include <cstring>
#include <new>
#include <string>

#include "animation/AnimTrack.h"
#include "fuzz/FuzzSupport.h"
#include "materials/Camera.h"
#include "materials/MaterialX.h"
#include "objects/ObjectP.h"
#include "platform/win/scripted_user.h"
#include "scene/AnimGlobals.h"
#include "scene/SceneFileStream.h"
#include "scene/SceneX.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    static const bool registered = (RegisterObjectClasses(), RegisterMaterialClasses(), RegisterAnimationClasses(),
                                    fuzz::AnswerBoxesUndrawn(), true);
    (void)registered;
    dmxwin::UseVirtualClock(true);
    const bool indexed = (data[0] & 1) != 0;
    std::string path = fuzz::WriteInput("track.txt", data + 1, size - 1);
    std::string out = fuzz::ScratchFolder() + "/track-out.txt";

    SceneX scene("fuzz");
    for (const char* name : {"a", "b", "c"}) {
        ObjectP* o = new ObjectP(&scene, name);
        o->setPrimitiveType(PrimitiveCube);
        // The coarsest cube (six faces): the track only needs the objects' places and bounds,
        // and a finer mesh would be most of each input's time.
        o->setFlatPreview(10.0);
        o->setFlatRender(10.0);
        o->invalidate(RebuildMesh);
    }
    new Group(&scene, "G");
    new CameraX(&scene, "cam");
    try {
        AnimTrack* track = new AnimTrack(&scene, "fuzz track");
        {
            SceneFileStream in(track, indexed);
            if (in.openInput(path.c_str()) == 0) {
                while (in.hasInput() && in.depth() > 0) {
                    int result = in.processNextCommand();
                    if (result != kSceneOk)
                        break;
                }
            }
        }
        track->updateSegments(-1);
        track->propagateFrom(-1);
        track->pruneGroups();
        AnimTrackSegment* first = track->segment(0);
        double middle = first ? 0.5 * (first->frameStart() + static_cast<double>(first->frameEnd())) : 0.0;
        for (double frame : {-1.0, 0.0, middle, 1e9})
            track->evaluateAt(frame);
        // Inside every segment (at most a few dozen): its ends and middle.
        for (int i = 0; i < track->segmentCount() && i < 32; ++i) {
            AnimTrackSegment* s = track->segment(i);
            const double a = s->frameStart(), b = s->frameEnd();
            for (double frame : {a, 0.5 * (a + b), b})
                track->evaluateAt(frame);
        }
        {
            SceneX other("other");
            AnimTrack copy(&other, "copy", track);
            copy.evaluateAt(middle);
        }
        SceneFileStream write(track, indexed);
        if (write.openOutput(out.c_str()) == 0)
            track->writeBlock(&write);
    } catch (const std::bad_alloc&) {
    }
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    scene.getAnimGlobals()->parseTimeCode(text.c_str());
    return 0;
}

// Damaged and hostile track blocks: the track, transition, path, launch
// sequencing and smoothing readers give their specified result or a clear
// error, never a crash, an overrun or a hang.
#include "animation/AnimTrack.h"
#include "animation/AnimTransition.h"
#include "tests/animation/AnimTest.h"

using animtest::AnimTest;
using animtest::ReadInto;

namespace {

using HostileTracks = AnimTest;

// Reads each damaged text on its own, then uses whatever the read left behind. Texts that break
// off or open or close the wrong block give -1, while unusable numbers and unknown object names do
// not fail the read.
TEST_F(HostileTracks, EachReaderGivesItsResult)
{
    cube("a");
    // The enumerators index the records array in the loop below, so their order must match it:
    // Track is 0 and Transition is 1.
    enum Reader { Track, Transition };
    const struct {
        Reader reader;
        const char* text;
        int result;
    } cases[] = {
        {Track, "begin AnimGroup\n", -1},
        {Track, "begin", -1},
        {Track, "name", -1},
        {Track, "trackType", -1},
        {Track, "associatedObject", -1},
        {Track, "solo", -1},
        {Track, "end AnimPose\n", -1},
        {Track, "associatedObject \"nobody\"\nvis \"off\"\nend AnimTrack\n", 0},
        {Track, "begin AnimPose\nframeStart nan\nend AnimPose\nend AnimTrack\n", 0},
        {Track, "begin AnimTransition\nbegin Mystery\n", -1},
        {Track, "begin AnimTransition\nend AnimPose\n", -1},
        {Track, "begin AnimTransition\nanimVersion 4.5\n", -1},
        {Track,
         "begin AnimTransition\nbegin AnimPath\nbowAmount nan\ntwist inf\nend AnimPath\nend AnimTransition\n", 0},
        {Track, "begin AnimTransition\nbegin AnimSequenceParams\nlaunchType\n", -1},
        {Track, "begin AnimTransition\nbegin AnimSmoothingParams\nend AnimPath\n", -1},
        {Track, "begin AnimTransition\nlaunchOrder x\ndoAutoSmooth y\nend AnimTransition\nend AnimTrack\n", 0},
        {Track,
         "begin AnimTransition\nbegin AnimPathAction\nend AnimPathAction\nend AnimTransition\nend AnimTrack\n", 0},
        {Transition, "frameEnd 5\nframeStart 9\nend AnimTransition\n", 0},
        {Transition, "begin AnimElementCache\nobject \"a\"\nend AnimTransition\n", -1},
    };
    for (const auto& c : cases) {
        // Both objects are made anew for each row, so nothing one text leaves behind can affect
        // the next. Only the one the row names does any reading.
        AnimTrack track(&scene, "t");
        AnimTransition transition(&scene, &track);
        SceneRecord* records[] = {&track, &transition};
        EXPECT_EQ(ReadInto(records[c.reader], c.text), c.result) << c.text;
        // The only name a complete text associates is "nobody", which is not in the scene, so the
        // list stays empty.
        EXPECT_EQ(track.associatedCount(), 0) << c.text;
        for (int i = 0; i < track.segmentCount(); ++i) {
            // Segments kept by a failed read are checked too. The pose with "frameStart nan" must
            // come out at frame 0.
            EXPECT_EQ(track.segment(i)->frameStart(), 0) << c.text;
            // The type check guards the downcast, because a track also holds poses, which have no
            // path or launch order.
            if (track.segment(i)->segmentType() == 1) {
                AnimTransition* t = static_cast<AnimTransition*>(track.segment(i));
                EXPECT_EQ(t->path().bowAmount(), 0.0);
                EXPECT_EQ(t->path().twist(), 0.0);
                EXPECT_EQ(t->launchOrder().count(), 0);
            }
        }
        // Nothing is asserted here: updating and evaluating must simply return, even for a track
        // whose read stopped halfway.
        track.updateSegments(-1);
        track.evaluateAt(3);
    }
}

TEST_F(HostileTracks, HugeCountsAreBounded)
{
    cube("a");
    std::string text = "begin AnimTransition\n";
    // Writes five entries more than the bound, with the values 0, 7, 14 and so on.
    for (int i = 0; i < kMaxLaunchOrder + 5; ++i)
        text += "launchOrder " + std::to_string(i * 7) + "\n";
    text += "end AnimTransition\n";
    for (int i = 0; i < 20000; ++i)
        text += "associatedObject \"a\"\nassociatedObject \"o" + std::to_string(i) + "\"\n";
    text += "end AnimTrack\n";
    AnimTrack track(&scene, "t");
    // Indexed references make an object for every new name, up to the bound.
    ASSERT_EQ(ReadInto(&track, text, true), 0);
    ASSERT_EQ(track.segmentCount(), 1);
    // The entries past the bound are read over; those kept name no element
    // of the transition (it has none) and go.
    EXPECT_EQ(static_cast<AnimTransition*>(track.segment(0))->launchOrder().count(), 0);
    EXPECT_EQ(track.associatedCount(), 4096);
    track.updateSegments(-1);
    track.evaluateAt(0);
}

TEST_F(HostileTracks, IndicesBeyondTheListsAndNesting)
{
    ObjectP* a = cube("a");
    AnimTrack track(&scene, "t");
    // The transition has one element, so neither 99999 nor -5 can name it, yet the read still
    // succeeds. The calls below then work on a segment that was read from such indices.
    ASSERT_EQ(ReadInto(&track, "associatedObject \"a\"\nbegin AnimTransition\nlaunchOrder 99999\nlaunchOrder -5\n"
                               "begin AnimElementCache\nobject \"a\"\nend AnimElementCache\n"
                               "end AnimTransition\nend AnimTrack\n"),
              0);
    SceneItemList sel(0, 1);
    sel.append(a);
    AnimTrackSegment* s = track.segment(0);
    s->groupSelection(&scene, "G", sel, 1);
    std::vector<bool> flags(1, true);
    EXPECT_TRUE(s->computePathPoints(flags, flags, nullptr, nullptr));
    // With one object on the track, 7 lies past the end and -1 before the start. Both calls must
    // leave the list as it is.
    track.removeAssociatedObject(7);
    track.removeAssociatedObject(-1);
    EXPECT_EQ(track.associatedCount(), 1);

    AnimTrack deep(&scene, "deep");
    std::string nested;
    // Opens 400 blocks and closes none, so the read has to end with an error however deep it gets.
    for (int i = 0; i < 200; ++i)
        nested += "begin AnimTransition\nbegin AnimPath\n";
    EXPECT_EQ(ReadInto(&deep, nested), -1);
}

}  // namespace

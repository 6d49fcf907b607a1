/*
 * Checks how a track orders its segments, picks the one for a frame and passes changes along to
 * later segments. Some tests use recording segments that log which one was applied; others insert
 * real poses and transitions and look at the objects in the scene. The usual path is to insert
 * segments, call updateSegments to bring them up to date, and then call evaluateAt to place the
 * objects. The remaining tests cover associated objects, block text, copying, tweaks and the
 * segment listing.
 */
#include <cstring>

#include "animation/AnimPose.h"
#include "animation/AnimTrack.h"
#include "animation/AnimTransition.h"
#include "materials/Camera.h"
#include "platform/win/scripted_user.h"
#include "tests/animation/AnimTest.h"

using animtest::AnimTest;
using animtest::BlockText;
using animtest::Body;
using animtest::ExpectNear;
using animtest::Lines;
using animtest::ReadInto;

namespace {

// A segment that records the frames it is applied at.
class RecordingSegment : public AnimTrackSegment {
public:
    RecordingSegment(SceneX* scene, int start, int end, std::vector<std::pair<int, double>>* log, int id)
        : AnimTrackSegment(scene, nullptr), log_(log), id_(id)
    {
        // The start goes first, because moving it later would carry the end along with it.
        setFrameStart(start);
        setFrameEnd(end);
    }
    Registry* keywordTable() override
    {
        // One table serves every instance, and this class adds no keywords to it.
        static Registry table(kKeywordTableBuckets);
        return &table;
    }
    // Answers 0, the same kind number that insertSegment takes for a pose.
    int segmentType() override { return 0; }
    int setObjectElements(const SceneItemList&) override { return 0; }
    int setCameraElements(const SceneItemList&) override { return 0; }
    int update(AnimSegmentList*, int, bool) override { return 0; }
    int copy(int, AnimTrackSegment*) override { return 0; }
    int copyLayoutFrom(AnimTrackSegment*) override { return 0; }
    int apply(double frame, bool) override
    {
        // Leaves the scene alone and notes who was asked and for which frame, so a test can see
        // the exact value passed on.
        log_->push_back({id_, frame});
        return 0;
    }

private:
    // Points at the fixture's log, which the segment does not own.
    std::vector<std::pair<int, double>>* log_;
    int id_;
};

class TrackTest : public AnimTest {
protected:
    // Segments over 0-9 and 20-29 that log their applications.
    AnimTrack* gapTrack()
    {
        AnimTrack* t = new AnimTrack(&scene, "gaps");
        // The ids match the positions in the list, so a logged id can be read as a segment index.
        t->segments().append(new RecordingSegment(&scene, 0, 9, &log, 0));
        t->segments().append(new RecordingSegment(&scene, 20, 29, &log, 1));
        return t;
    }
    static SceneItemList List(std::initializer_list<SceneItem*> items)
    {
        SceneItemList list(0, 10);
        for (SceneItem* i : items)
            list.append(i);
        return list;
    }
    std::vector<std::pair<int, double>> log;
};

TEST_F(TrackTest, EvaluationPicksTheSegmentOfTheFrame)
{
    AnimTrack* t = gapTrack();
    // A frame in the gap holds the segment before it, so 15 goes to segment 0. Frames before the
    // first or after the last segment go to the nearest one, and 9.5 still belongs to segment 0.
    const struct {
        double frame;
        int segment;
    } cases[] = {{5, 0}, {15, 0}, {25, 1}, {40, 1}, {-5, 0}, {9.5, 0}};
    for (const auto& c : cases) {
        log.clear();
        EXPECT_EQ(t->evaluateAt(c.frame), 0);
        // The log is cleared for each case, so one entry means that exactly one segment was
        // applied. The frame arrives unclamped: 15 stays 15 although the segment ends at 9.
        ASSERT_EQ(log.size(), 1u) << c.frame;
        EXPECT_EQ(log[0].first, c.segment) << c.frame;
        EXPECT_EQ(log[0].second, c.frame);
    }

    // From the gap, forward finds the next segment and backward the previous one. Where nothing
    // lies in that direction the index is -1, as for -5 backward. A frame inside a segment finds
    // that segment.
    const struct {
        int frame;
        bool backward;
        int index;
    } finds[] = {{15, false, 1}, {15, true, 0}, {-5, true, -1}, {40, false, -1}, {40, true, 1}, {25, true, 1}};
    for (const auto& f : finds) {
        // Starting from 99 shows that the index is written on a miss too.
        int index = 99;
        AnimTrackSegment* s = t->findSegment(f.frame, f.backward, &index, nullptr);
        EXPECT_EQ(index, f.index) << f.frame << f.backward;
        // segment(-1) is null, so this one line also checks the null result of a miss.
        EXPECT_EQ(s, t->segment(f.index)) << f.frame << f.backward;
    }
    // The excluded segment is never answered.
    int index = 99;
    EXPECT_EQ(t->findSegment(25, true, &index, t->segment(1)), t->segment(0));
    EXPECT_EQ(t->findSegment(5, false, &index, t->segment(0)), t->segment(1));
    EXPECT_EQ(index, 1);
    // Unlike findSegment, this doesn't fall back to a neighbour: a frame in the gap gives null and
    // -1. The end frame 29 still counts as inside.
    EXPECT_EQ(t->segmentAtFrame(15, &index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(t->segmentAtFrame(29, &index), t->segment(1));
}

TEST_F(TrackTest, InsertingSegments)
{
    ObjectP* a = cube("a");
    AnimTrack* t = new AnimTrack(&scene, "t");
    SceneItemList none(0, 1);
    SceneItemList objects = List({a});
    // The result is the index of the new segment, or -1 if it is refused.
    EXPECT_EQ(t->insertSegment(objects, none, 0, 0, 9), 0);
    EXPECT_EQ(t->insertSegment(objects, none, 0, 20, 29), 1);
    // Frame 5 is already covered by 0 to 9, so the insertion is refused.
    EXPECT_EQ(t->insertSegment(objects, none, 1, 5, 8), -1);
    // The start at 10 is free, but 25 would run into the segment at 20, so the end is cut to 19.
    // The new segment goes between the other two and the later one moves up to index 2.
    EXPECT_EQ(t->insertSegment(objects, none, 1, 10, 25), 1);
    ASSERT_EQ(t->segmentCount(), 3);
    AnimTrackSegment* s = t->segment(1);
    EXPECT_EQ(s->segmentType(), 1);
    EXPECT_EQ(s->frameStart(), 10);
    EXPECT_EQ(s->frameEnd(), 19);
    ASSERT_EQ(s->elements().count(), 1);
    EXPECT_EQ(s->elements().item(0)->objectItem(), a);
    EXPECT_TRUE(s->elements().item(0)->isInherited());
    // At the start of the next segment the new one gets no frames.
    EXPECT_EQ(t->insertSegment(objects, none, 0, 20, 40), 2);
    // No frame is left before the next segment, which moves to index 3 and keeps its start at 20.
    EXPECT_EQ(t->segment(2)->frameCount(), 0);
    EXPECT_EQ(t->segment(3)->frameStart(), 20);
    EXPECT_EQ(t->deleteSegment(2), 0);
    EXPECT_EQ(t->segmentCount(), 3);
    EXPECT_EQ(t->segment(3), nullptr);
    EXPECT_EQ(t->segment(-1), nullptr);
}

TEST_F(TrackTest, TwoPosesPlaceTheirObjects)
{
    ObjectP* a = cube("a", Vector3(3, 0, 0));
    ObjectP* b = cube("b", Vector3(-3, 0, 0));
    AnimTrack* t = new AnimTrack(&scene, "t");
    SceneItemList none(0, 1);
    SceneItemList objects = List({a, b});
    t->setAssociatedObjects(objects);
    ASSERT_EQ(t->insertSegment(objects, none, 0, 0, 9), 0);
    // The first pose has already stored the old places. Moving the cubes before the second
    // insertion gives that pose places of its own.
    a->transform().setTranslate(Vector3(1, 1, 1));
    b->transform().setTranslate(Vector3(-1, -1, -1));
    ASSERT_EQ(t->insertSegment(objects, none, 0, 20, 29), 1);
    t->updateSegments(-1);
    // The cubes still stand where they were moved to, so finding them at 3 and -3 shows that the
    // evaluation put them back.
    t->evaluateAt(5);
    ExpectNear(pivot(a), Vector3(3, 0, 0));
    ExpectNear(pivot(b), Vector3(-3, 0, 0));
    t->evaluateAt(25);
    ExpectNear(pivot(a), Vector3(1, 1, 1));
    ExpectNear(pivot(b), Vector3(-1, -1, -1));
}

TEST_F(TrackTest, UpdatesAndGroupingsRunForward)
{
    ObjectP* a = cube("a", Vector3(0, 0, 0));
    ObjectP* b = cube("b", Vector3(4, 0, 0));
    AnimTrack* t = new AnimTrack(&scene, "t");
    SceneItemList none(0, 1);
    SceneItemList objects = List({a, b});
    t->insertSegment(objects, none, 0, 0, 9);
    t->insertSegment(objects, none, 1, 10, 19);
    t->insertSegment(objects, none, 0, 20, 29);
    // An index of -1 updates the whole track, which clears the mark on each of the three segments.
    t->updateSegments(-1);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(t->segment(i)->needsRecompute()) << i;
    // A marked pose marks the transition after it; both are updated.
    t->segment(0)->setNeedsRecompute(true);
    // A leftover pose transform is planted in the transition, which isn't marked itself. Its
    // disappearance shows that the update of the marked pose reached it.
    t->segment(1)->elements().item(0)->appendPoseTransform(Transform());
    t->updateSegments(-1);
    EXPECT_FALSE(t->segment(1)->needsRecompute());
    EXPECT_EQ(t->segment(1)->elements().item(0)->poseTransforms().count(), 0);
    t->updateSegments(7);  // no such segment: nothing
    t->updateSegments(2);
    EXPECT_FALSE(t->segment(2)->needsRecompute());

    // A group made in the first pose reaches the others.
    ASSERT_NE(t->segment(0)->groupSelection(&scene, "G", objects, 1), nullptr);
    // Starting at -1 carries the group from the first pose through the whole track. The next pose
    // takes over its type 1, but the transition holds the group with type 0.
    t->propagateFrom(-1);
    ASSERT_EQ(t->segment(1)->groups().count(), 1);
    EXPECT_EQ(t->segment(1)->groups().item(0)->groupType(), 0);
    ASSERT_EQ(t->segment(2)->groups().count(), 1);
    EXPECT_EQ(t->segment(2)->groups().item(0)->groupType(), 1);

    // Rebasing from the transition on: the group of a joins the node list,
    // its members the objects, and every later segment records the starts.
    SceneItemList nodes(0, 1);
    SceneItemList moved = List({a});
    // Clearing the marks first means that those found below were set by the rebase.
    for (int i = 0; i < 3; ++i)
        t->segment(i)->setNeedsRecompute(false);
    // Both lists are filled in further by the call. It starts with object a alone and ends with
    // group G in nodes and two objects in moved, so callers must expect their lists to grow.
    t->rebaseStartTransforms(1, nodes, moved);
    ASSERT_EQ(nodes.count(), 1);
    EXPECT_EQ(nodes.item(0), scene.findGroup("G"));
    EXPECT_EQ(moved.count(), 2);
    EXPECT_FALSE(t->segment(0)->needsRecompute());
    EXPECT_TRUE(t->segment(1)->needsRecompute());
    EXPECT_TRUE(t->segment(2)->needsRecompute());
    // Object b wasn't passed in. It joined through its membership of G, and its current
    // translation became the start in segment 2.
    AnimElementCache* e = AnimTrackSegment::findElementByObject(t->segment(2)->elements(), b);
    ASSERT_NE(e, nullptr);
    ExpectNear(e->startTransform().translate(), b->transform().translate());
}

TEST_F(TrackTest, WithoutSegmentsObjectsGoUnderTheRoot)
{
    ObjectP* a = cube("a");
    Group* g = new Group(&scene, "G");
    ParentToNode(g, scene.root());
    ParentToNode(a, g);
    ASSERT_EQ(a->parent(), g);
    AnimTrack* t = new AnimTrack(&scene, "t");
    t->setAssociatedObjects(List({a}));
    // With no segment to apply, evaluating takes the associated object out of its group and puts
    // it under the root, whatever the frame.
    t->evaluateAt(3);
    EXPECT_EQ(a->parent(), scene.root());
}

TEST_F(TrackTest, AssociatedObjects)
{
    ObjectP* x = cube("x");
    ObjectP* y = cube("y");
    ObjectP* a = cube("a");
    ObjectP* b = cube("b");
    AnimTrack* t = new AnimTrack(&scene, "t");
    t->setAssociatedObjects(List({x, y}));
    // The new items go in directly after x one at a time, so they end up reversed: a gives x, a, y
    // and then b gives x, b, a, y. The x in the list is already associated and isn't added twice.
    t->insertAssociatedObjects(List({a, b, x}), x, true);
    SceneItemList out(0, 10);
    t->associatedObjects(&out);
    ASSERT_EQ(out.count(), 4);
    EXPECT_EQ(out.item(0), x);
    EXPECT_EQ(out.item(1), b);
    EXPECT_EQ(out.item(2), a);
    EXPECT_EQ(out.item(3), y);
    int index = -1;
    EXPECT_TRUE(t->findAssociatedObject(y, &index));
    EXPECT_EQ(index, 3);
    // Removal goes by index, and index 0 is x.
    t->removeAssociatedObject(0);
    EXPECT_FALSE(t->findAssociatedObject(x, &index));
    // A renamed object stays referenced.
    y->setName("why");
    EXPECT_NE(BlockText(t).find("associatedObject \"why\""), std::string::npos);
}

TEST_F(TrackTest, BlockStatesAndNames)
{
    AnimTrack t(&scene, "t");
    // The numbers are codes, not plain switches: 2 is written as ghost for solo, 1 as off for vis
    // and 0 as on for lock.
    t.setSolo(2);
    t.setVis(1);
    t.setLock(0);
    t.setTrackType(AnimTrack::CameraTrack);
    std::string text = BlockText(&t);
    std::vector<std::string> lines = Lines(text);
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[1], "name \"t\"");
    EXPECT_EQ(lines[2], "trackType \"camera\"");
    EXPECT_EQ(lines[3], "vis \"off\"");
    EXPECT_EQ(lines[4], "solo \"ghost\"");
    EXPECT_EQ(lines[5], "lock \"on\"");
    AnimTrack back(&scene, "back");
    ASSERT_EQ(ReadInto(&back, Body(text)), 0);
    EXPECT_EQ(back.solo(), 2);
    EXPECT_EQ(back.vis(), 1);
    EXPECT_EQ(back.lock(), 0);
    EXPECT_EQ(back.trackType(), AnimTrack::CameraTrack);

    // States outside the codes write no line; unknown values read as 0.
    t.setLock(2);
    t.setTrackType(7);
    text = BlockText(&t);
    EXPECT_EQ(text.find("lock"), std::string::npos);
    EXPECT_EQ(text.find("trackType"), std::string::npos);
    // The track still held solo 2 and the camera type from the read before. Finding 0 in both
    // shows that unknown words reset a state and don't leave the old one standing.
    ASSERT_EQ(ReadInto(&back, "solo \"maybe\"\ntrackType \"spline\"\nend AnimTrack\n"), 0);
    EXPECT_EQ(back.solo(), 0);
    EXPECT_EQ(back.trackType(), 0);

    AnimTrack named(&scene, "n1");
    ASSERT_EQ(ReadInto(&named, "name \"\"\nend AnimTrack\n"), 0);
    EXPECT_STREQ(named.name(), "Missing Track Name.1");
    AnimTrack other(&scene, "n2");
    ASSERT_EQ(ReadInto(&other, "name \"\"\nend AnimTrack\n"), 0);
    // The first fallback name is already in use, so the second track needs another suffix. Only
    // the 18 characters of the common part are compared.
    EXPECT_STRNE(other.name(), "Missing Track Name.1");
    EXPECT_EQ(std::strncmp(other.name(), "Missing Track Name", 18), 0);

    // A foreign block, the end line of another block, a keyword without its value and a begin
    // without a name each make the read return -1. Each case gets a new track, so one failure
    // can't influence the next.
    for (const char* bad : {"begin AnimGroup\n", "end AnimPose\n", "vis\n", "begin\n"}) {
        AnimTrack broken(&scene, "broken");
        EXPECT_EQ(ReadInto(&broken, bad), -1) << bad;
    }
}

TEST_F(TrackTest, CopiesAndAssignment)
{
    ObjectP* a = cube("a");
    AnimTrack source(&scene, "source");
    source.setAssociatedObjects(List({a}));
    source.setVis(1);
    source.setSolo(2);
    source.setLock(0);
    source.setSelected(true);
    SceneItemList none(0, 1);
    source.insertSegment(List({a}), none, 0, 0, 9);
    source.insertSegment(List({a}), none, 1, 10, 19);
    // The cast is valid because kind 1 inserts a transition. The bow amount is data that belongs
    // to the transition itself, so it shows whether the copy goes that deep.
    static_cast<AnimTransition*>(source.segment(1))->path().setBowAmount(40);

    AnimTrack copy(&scene, "copy", &source);
    EXPECT_EQ(copy.vis(), 1);
    EXPECT_EQ(copy.solo(), 2);
    EXPECT_EQ(copy.lock(), 0);
    EXPECT_TRUE(copy.isSelected());
    ASSERT_EQ(copy.segmentCount(), 2);
    EXPECT_EQ(static_cast<AnimTransition*>(copy.segment(1))->path().bowAmount(), 40.0);
    AnimTrack byMode(&scene, &source, 2);
    EXPECT_EQ(byMode.solo(), 2);
    // The copy made by mode takes over the solo state but gets a name of its own.
    EXPECT_STRNE(byMode.name(), "source");

    AnimTrack target(&scene, "target");
    target = source;
    // Assignment differs from the copying constructor: the target ends with 0, 1 and 1, not the
    // source's 1, 2 and 0. Segments and associated objects do come across, and the segments are
    // new ones.
    EXPECT_EQ(target.vis(), 0);
    EXPECT_EQ(target.solo(), 1);
    EXPECT_EQ(target.lock(), 1);
    EXPECT_EQ(target.segmentCount(), 2);
    EXPECT_EQ(target.associatedCount(), 1);
    EXPECT_NE(target.segment(0), source.segment(0));
}

TEST_F(TrackTest, TweaksAndListing)
{
    ObjectP* a = cube("a");
    ObjectP* b = cube("b");
    AnimTrack t(&scene, "t");
    t.setAssociatedObjects(List({a, b}));
    SceneItemList none(0, 1);
    t.insertSegment(List({a, b}), none, 0, 0, 9);
    EXPECT_FALSE(t.hasTweaks());
    Transform tweak;
    // Scale differences are ignored up to a small tolerance: 0.0000005 does not count as a tweak,
    // while 0.0000011 does.
    tweak.setScale(Vector3(1, 1, 1.0000005));
    t.segment(0)->elements().item(1)->setTweakTransform(tweak);
    EXPECT_FALSE(t.hasTweaks());
    tweak.setScale(Vector3(1, 1, 1.0000011));
    t.segment(0)->elements().item(1)->setTweakTransform(tweak);
    EXPECT_TRUE(t.hasTweaks());
    // The tweak sits on element 1, which is b, so asking for a alone finds nothing.
    EXPECT_TRUE(t.hasTweaksFor(List({b})));
    EXPECT_FALSE(t.hasTweaksFor(List({a})));

    t.segment(0)->addGroup("G1");
    t.segment(0)->addGroup("G2");
    // The groups are added before the transition is inserted, and the listing shows that it took
    // both of them over from the pose.
    t.insertSegment(List({a, b}), none, 1, 10, 19);
    EXPECT_EQ(t.segmentListing(), "[0] Pose (0, 9)  [G1,G2]\r[1] Trans (10, 19)  [G1,G2]\r");
    for (int i = 0; i < 40; ++i)
        t.insertSegment(List({a, b}), none, i % 2, 100 + i * 10, 109 + i * 10);
    // Forty more segments of ten frames each, from 100 to 499, make the text longer than the
    // buffer. It is cut to one less than the capacity, which leaves room for the terminator.
    EXPECT_EQ(t.segmentListing().size(), static_cast<size_t>(kSegmentListingCapacity - 1));
    // Boxes are counted from here, so one shown earlier wouldn't spoil the check that listSegments
    // opens exactly one.
    int before = dmxwin::LastMessageBox().count;
    t.listSegments();
    EXPECT_EQ(dmxwin::LastMessageBox().count, before + 1);
}

}  // namespace

// The document's work with animation tracks: text-edit undo and redo with the
// tracks the timeline shows, merges and clones of scenes whose tracks hold
// transitions, project import of camera and object tracks, and duplication
// and text objects joining their tracks.
#include "DocumentFixture.h"

#include <memory>
#include <string>
#include <vector>

#include "animation/AnimPose.h"
#include "animation/AnimTrack.h"
#include "animation/AnimTransition.h"
#include "animation/DimenTrackManager.h"
#include "document/NewScene.h"
#include "document/ObjectManager.h"
#include "document/SceneLoad.h"
#include "document/SceneMerge.h"
#include "document/UndoRecorder.h"
#include "objects/ObjectP.h"
#include "objects/ObjectX.h"
#include "scene/SceneX.h"
#include "scene/text/TextBlock.h"
#include "tests/animation/TrackManagerFakes.h"
#include "tests/support/SceneText.h"

namespace {

using trackfakes::FakeServices;
using trackfakes::FakeTrackList;

// Fixture that runs document operations on a default scene while a DimenTrackManager keeps fake
// lanes beside the scene's tracks. SetUp ties the scene, services, lanes and manager together. A
// test then makes objects or texts, puts them on tracks, runs one document call and compares the
// tracks' names, listed objects and segments. A test that swaps the scene also has to renew the
// scene pointer and services.scene, as FreshScene does.
class TrackDocumentTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        RegisterTextClasses();
        // The scene is fetched back from the manager and not deleted by this fixture, so the
        // pointer is borrowed and stops naming the current scene once setScene installs another
        // one.
        manager->setScene(NewDefaultScene("tracks", 0));
        scene = manager->getScene();
        // The hook is set through a free function and is not held by the fixture, so TearDown has
        // to clear it or it would stay set for later tests.
        SetTextCharIndexHook(&LowerTextCharOrigIndex);
        services.scene = scene;
        // Attaching the lanes stands for a timeline that is shown. The tests that work without one
        // pass null to the same call.
        tracks.setTrackList(&lanes);
        context.trackManager = &tracks;
    }
    void TearDown() override
    {
        // The manager is a member of this fixture, so the context lets go of it first and the base
        // TearDown runs without a track manager in the context.
        context.trackManager = nullptr;
        SetTextCharIndexHook(nullptr);
        DocumentTest::TearDown();
    }
    ObjectP* Object(const char* name)
    {
        ObjectP* o = static_cast<ObjectP*>(CreateLibraryObject(scene, "sphere"));
        o->setName(name);
        o->updateWorldMatrix();
        return o;
    }
    // The empty callback leaves the character objects as the helper makes them. Tests find them by
    // block name, letter and index: the block "Hi" with "HI" yields "Hi H0" and "Hi I1".
    TextBlock* Text(const char* name, const char* chars)
    {
        return TextWithCharObjects(scene, name, chars, [](ObjectX*, int) {});
    }
    static SceneItemList List(const std::vector<SceneItem*>& items)
    {
        SceneItemList list(0, 10);
        for (SceneItem* i : items)
            list.append(i);
        return list;
    }
    // An object track of the objects in its own lane, with a pose (0-9), a
    // transition (10-19) and a pose (20-29).
    AnimTrack* Track(const char* name, const std::vector<SceneItem*>& objects)
    {
        tracks.addTrack(name, List(objects), AnimTrack::ObjectTrack, true, false, false, false);
        // The new track is taken to be the last one in the scene, which holds only while addTrack
        // appends.
        AnimTrack* t = TrackAt(scene->trackCount() - 1);
        SceneItemList list = List(objects);
        t->insertSegment(list, List({}), 0, 0, 9);
        t->insertSegment(list, List({}), 0, 20, 29);
        // The third argument picks the kind, 0 for a pose and 1 for a transition, and the last two
        // are the first and last frame. The poses go in first, so the transition fills the gap
        // between them. Segments are then indexed by time and not by insertion: index 1 is the
        // transition, although it was added last.
        t->insertSegment(list, List({}), 1, 10, 19);
        // The last lane is the new track's only while the manager has a track list. After the list
        // is taken away, the lanes object must not be used for this track.
        if (tracks.trackList())
            lanes.fake(lanes.laneCount() - 1)->sync();
        return t;
    }
    // The names a track lists, "-" for a name that names no live item.
    static std::vector<std::string> Listed(AnimTrack* t)
    {
        SceneItemList objects(0, 10);
        t->associatedObjects(&objects);
        std::vector<std::string> names;
        for (int i = 0; i < objects.count(); ++i)
            names.push_back(objects.item(i) ? objects.item(i)->name() : "-");
        return names;
    }
    std::vector<std::string> TrackNames()
    {
        std::vector<std::string> names;
        for (int i = 0; i < scene->trackCount(); ++i)
            names.push_back(scene->track(i)->name());
        return names;
    }
    // Every lane shows the scene's track of its index.
    void ExpectLanesShowTheTracks()
    {
        // A fatal assertion in a helper leaves only the helper, so after a count mismatch the
        // calling test still goes on to its own checks. The loop compares pointers, so a lane that
        // holds on to a replaced track fails even when the names agree.
        ASSERT_EQ(lanes.laneCount(), scene->trackCount());
        for (int i = 0; i < lanes.laneCount(); ++i)
            EXPECT_EQ(lanes.lane(i)->track(), scene->track(i)) << i;
    }
    // The step the text dialog records: the block, the tracks of the lanes, the block's objects.
    void RecordTextEdit(TextBlock* block, bool withTracks)
    {
        SceneItemList items(0, 10);
        items.append(block);
        // This choice decides what an undo can bring back. With the tracks in the step, a track
        // returns with its objects and segments; without them, the text's objects return on no
        // track.
        if (withTracks)
            items.appendAll(tracks.selectedTrackObjects());
        items.appendAll(objects.textObjectsOfBlock(block));
        RecordUndoForTextEdit(items);
    }
    void DeleteObject(const char* name)
    {
        // The deletion works on the selection, so the object is selected first. Clearing
        // afterwards keeps a leftover selection out of the undo and redo that follow.
        scene->select(scene->findObject(name));
        objects.deleteSelectedChars(scene);
        scene->clearSelection();
    }
    // The cast is unchecked, so the index has to lie below trackCount().
    AnimTrack* TrackAt(int i) { return static_cast<AnimTrack*>(scene->track(i)); }
    // A new default scene in place of the current one, no lanes shown.
    void FreshScene()
    {
        manager->setScene(NewDefaultScene("tracks", 0));
        scene = manager->getScene();
        services.scene = scene;
        // The lanes are rebuilt last, after services.scene names the new scene, since until then
        // they belong to the tracks of the former one. The track list itself is not set again
        // here.
        tracks.rebuildLanes();
    }
    // A camera track of the scene's camera with the given number of poses.
    AnimTrack* CameraTrack(int poses)
    {
        SceneItem* camera = scene->camera(0);
        tracks.addTrack("Camera Track", List({camera}), AnimTrack::CameraTrack, true, false, false, false);
        // The camera track is expected at index 0, and its lane too, so this helper belongs on a
        // scene that has no tracks yet and with the lanes attached.
        AnimTrack* t = TrackAt(0);
        // Pose i covers the frames 20i to 20i + 9, so two poses take 0-9 and 20-29 and leave 10-19
        // for the transition. The camera goes in the second list with the object list empty, the
        // reverse of an object track. With more than two poses, only the first gap would get a
        // transition.
        for (int i = 0; i < poses; ++i)
            t->insertSegment(List({}), List({camera}), 0, 20 * i, 20 * i + 9);
        if (poses > 1)
            t->insertSegment(List({}), List({camera}), 1, 10, 19);
        lanes.fake(0)->sync();
        return t;
    }
    int Import(const std::string& name, bool camera, bool objects)
    {
        FilePath path(Path(name).c_str());
        File file(path);
        // openRead answers 0 on success. A file that does not open gives -100, and otherwise the
        // result is that of the import itself.
        if (file.openRead() != 0)
            return -100;
        return manager->importProjectFile(&file, camera, objects);
    }
    // Takes the scene as an argument, unlike Object, so that it can also fill scenes the fixture
    // does not hold.
    static ObjectP* Sphere(SceneX* s, const char* name, const Vector3& at)
    {
        ObjectP* o = static_cast<ObjectP*>(CreateLibraryObject(s, "sphere"));
        o->setName(name);
        o->transform().setTranslate(at);
        o->updateWorldMatrix();
        return o;
    }
    static Vector3 At(SceneX* s, const char* name)
    {
        // The object has to exist, because the result of the lookup is used without a null check.
        // The position is the one in the object's own transform.
        return static_cast<SceneNode*>(s->findObject(name))->transform().translate();
    }
    // A scene of the spheres "a" and "b" with the track "Moves": a pose (0-9),
    // a transition (10-19) away from its defaults and a pose (20-29) with the
    // spheres elsewhere.
    static SceneX* IncomingScene()
    {
        // The caller owns the returned scene, and the tests hold it in a unique_ptr. The spheres
        // and the track are created into it.
        SceneX* s = new SceneX("incoming");
        ObjectP* a = Sphere(s, "a", Vector3(1, 0, 0));
        ObjectP* b = Sphere(s, "b", Vector3(0, 2, 0));
        AnimTrack* t = new AnimTrack(s, "Moves");
        SceneItemList objects = List({a, b});
        t->setAssociatedObjects(objects);
        // A pose takes the places the spheres have at the moment it is inserted, so this one has
        // to go in before they move. It holds a.x = 1 and b.y = 2, and the later one holds a.x = 5
        // and b.y = 6.
        t->insertSegment(objects, List({}), 0, 0, 9);
        a->transform().setTranslate(Vector3(5, 0, 0));
        b->transform().setTranslate(Vector3(0, 6, 0));
        a->updateWorldMatrix();
        b->updateWorldMatrix();
        t->insertSegment(objects, List({}), 0, 20, 29);
        t->insertSegment(objects, List({}), 1, 10, 19);
        // Seeds the precomputation keeps, so that the texts stay the same.
        for (int i : {0, 2}) {
            // Only the segments 0 and 2 are poses, so the cast has to skip index 1, the
            // transition. The seeds become 11 and 21 for the first pose, 13 and 23 for the second,
            // which tells the two apart in the text.
            AnimPose* pose = static_cast<AnimPose*>(t->segment(i));
            pose->settings().setShuffleSeed(11 + i);
            pose->settings().setRandomizeSeed(21 + i);
            // An end angle left at "not given" reads back as the start angle's turn.
            pose->settings().setDistributeParam2b(270);
        }
        // A setting left at its default would write the same text whether or not it was copied.
        // The changed values let the text comparisons notice one that gets lost.
        AnimTransition* tr = static_cast<AnimTransition*>(t->segment(1));
        tr->sequence().setLaunchSeed(31);
        tr->path().setBowAmount(30);
        tr->sequence().setLaunchType(AnimSequenceParams::TopBottom);
        tr->sequence().setOverlap(25);
        // The entries stand in descending order, so a copy that refilled them by counting up would
        // show. The clone test reads the first entry back as 1.
        tr->launchOrder().append(1);
        tr->launchOrder().append(0);
        tr->setDoAutoSmooth(true);
        tr->action().setActionType(AnimPathAction::PathWander);
        tr->visibility().setVisType(AnimVis::FadeOff);
        tr->setDescription("across");
        return s;
    }

    SceneX* scene = nullptr;
    FakeServices services;
    FakeTrackList lanes;
    // Declared after services, whose address it takes. Members are destroyed in reverse order, so
    // the manager goes while the services and the lanes still exist.
    DimenTrackManager tracks{&services};
};

TEST_F(TrackDocumentTest, UndoingATextEditRestoresTheRecordedTracks)
{
    Text("Hi", "HI");
    ObjectP* box = Object("box");
    Track("Object Track", {scene->findObject("Hi H0"), scene->findObject("Hi I1"), box});
    // The step has to be recorded before the edit, while both characters exist and the track still
    // has its three segments.
    RecordTextEdit(static_cast<TextBlock*>(scene->findTextBlock("Hi")), true);
    // The edit: character I goes, and the track loses its last pose.
    DeleteObject("Hi I1");
    TrackAt(0)->deleteSegment(2);

    EXPECT_EQ(UndoLastStep(scene), 14);
    ASSERT_EQ(scene->trackCount(), 1);
    ExpectLanesShowTheTracks();
    // The track is looked up again after the undo, and so is the character below, because the edit
    // deleted one and the undo may have put new items in place of the others.
    AnimTrack* back = TrackAt(0);
    EXPECT_EQ(Listed(back), (std::vector<std::string>{"Hi H0", "Hi I1", "box"}));
    ASSERT_EQ(back->segmentCount(), 3);
    EXPECT_EQ(back->segment(1)->segmentType(), 1);
    SceneItem* i1 = scene->findObject("Hi I1");
    ASSERT_NE(i1, nullptr);
    // The character has to be back in each segment, the restored last pose included, and not just
    // in the track's list of objects.
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(back->segment(k)->hasElementFor(i1)) << k;
    EXPECT_EQ(static_cast<TextBlock*>(scene->findTextBlock("Hi"))->charCount(), 2);
}

TEST_F(TrackDocumentTest, UndoingATextEditTakesItsObjectsOutOfTheTracks)
{
    // A step recorded without tracks: the objects of the text come back on no
    // track, with the timeline shown and without it.
    for (bool window : {true, false}) {
        SCOPED_TRACE(window ? "with the timeline" : "without it");
        FreshScene();
        // Nothing in the loop sets the list again, so the round without the timeline has to come
        // last.
        if (!window)
            tracks.setTrackList(nullptr);
        Text("Hi", "HI");
        ObjectP* box = Object("box");
        Track("Object Track", {scene->findObject("Hi H0"), scene->findObject("Hi I1"), box});
        RecordTextEdit(static_cast<TextBlock*>(scene->findTextBlock("Hi")), false);
        // The edit moves a character.
        SceneNode* h0 = static_cast<SceneNode*>(scene->findObject("Hi H0"));
        // The character starts at x = 0, so the move to 7 gives the undo something visible to take
        // back.
        h0->transform().setTranslate(Vector3(7, 0, 0));

        EXPECT_EQ(UndoLastStep(scene), 14);
        // The pointer from before the undo is not reused, since the undo may have replaced the
        // object it named.
        h0 = static_cast<SceneNode*>(scene->findObject("Hi H0"));
        ASSERT_NE(h0, nullptr);
        EXPECT_EQ(h0->transform().translate().x, 0);
        ASSERT_NE(scene->findObject("Hi I1"), nullptr);
        ASSERT_EQ(scene->trackCount(), 1);
        if (window)
            ExpectLanesShowTheTracks();
        EXPECT_EQ(Listed(TrackAt(0)), (std::vector<std::string>{"box"}));
        // The track's list and the elements in its segments are checked separately: a character
        // could leave the list and still have an element in a pose or the transition. The box was
        // no part of the text and has to keep its place in each segment.
        for (int k = 0; k < TrackAt(0)->segmentCount(); ++k) {
            EXPECT_FALSE(TrackAt(0)->segment(k)->hasElementFor(scene->findObject("Hi H0"))) << k;
            EXPECT_TRUE(TrackAt(0)->segment(k)->hasElementFor(box)) << k;
        }
    }
}

TEST_F(TrackDocumentTest, RedoingATextEditRemovesAnEmptiedObjectTrack)
{
    Text("Hi", "HI");
    ObjectP* box = Object("box");
    Track("Object Track", {scene->findObject("Hi H0"), box});
    Track("Letters", {scene->findObject("Hi I1")});
    RecordTextEdit(static_cast<TextBlock*>(scene->findTextBlock("Hi")), true);
    DeleteObject("Hi I1");

    EXPECT_EQ(UndoLastStep(scene), 14);
    EXPECT_EQ(TrackNames(), (std::vector<std::string>{"Object Track", "Letters"}));
    ExpectLanesShowTheTracks();
    // The undo has to bring back both the character and its place on the track, because deleting
    // it left this track without objects.
    EXPECT_EQ(Listed(TrackAt(1)), (std::vector<std::string>{"Hi I1"}));

    // The redo brings back the text without I, and the track of I goes with it.
    EXPECT_EQ(RedoNextStep(scene), 14);
    EXPECT_EQ(scene->findObject("Hi I1"), nullptr);
    EXPECT_EQ(TrackNames(), (std::vector<std::string>{"Object Track"}));
    ExpectLanesShowTheTracks();
    EXPECT_EQ(Listed(TrackAt(0)), (std::vector<std::string>{"Hi H0", "box"}));

    // Undo and redo again: the same two states.
    EXPECT_EQ(UndoLastStep(scene), 14);
    // The second round shows that the redo left a step behind that can restore the removed track
    // once more.
    EXPECT_EQ(TrackNames(), (std::vector<std::string>{"Object Track", "Letters"}));
    ExpectLanesShowTheTracks();
    EXPECT_EQ(RedoNextStep(scene), 14);
    EXPECT_EQ(TrackNames(), (std::vector<std::string>{"Object Track"}));
}

TEST_F(TrackDocumentTest, ATrackWithATransitionMergesIntoTheCurrentScene)
{
    // The scene has an "a" of its own: the incoming one is renamed and its track follows.
    Sphere(scene, "a", Vector3(0, 0, 0));
    // This track is here to be replaced. Its sphere "a" stays in the scene and collides with the
    // incoming one.
    Track("Object Track", {scene->findObject("a")});
    std::unique_ptr<SceneX> incoming(IncomingScene());
    AnimTrack* source = static_cast<AnimTrack*>(incoming->track(0));
    EXPECT_EQ(MergeScene(scene, incoming.get(), &MergeAlwaysRename), 0);

    EXPECT_EQ(TrackNames(), (std::vector<std::string>{"Moves"})) << "the incoming tracks replace the scene's";
    ExpectLanesShowTheTracks();
    AnimTrack* merged = TrackAt(0);
    std::vector<std::string> listed = Listed(merged);
    ASSERT_EQ(listed.size(), 2u);
    // The new name itself is not fixed by the test. It only has to differ from "a" and to be the
    // same in the merged track and in its source.
    EXPECT_NE(listed[0], "a");
    EXPECT_EQ(listed[0], Listed(source)[0]) << "the source's item took the new name";
    EXPECT_EQ(listed[1], "b");
    ASSERT_EQ(merged->segmentCount(), 3);
    // The texts can match in spite of the rename because the source's own sphere was renamed too,
    // so both tracks write the same object names.
    EXPECT_TRUE(dmxtest::WriteBlockText(merged) == dmxtest::WriteBlockText(source));

    // The merged track moves the merged spheres, not the scene's own "a".
    merged->updateSegments(-1);
    // Frame 0 lies in the first pose and frame 25 in the second, so the exact places are known.
    // Frame 15 lies in the transition (10-19), whose path settings shape the course, so b.y is
    // only bounded between 2 and 6.
    merged->evaluateAt(0);
    EXPECT_EQ(At(scene, listed[0].c_str()).x, 1);
    EXPECT_EQ(At(scene, "b").y, 2);
    merged->evaluateAt(25);
    EXPECT_EQ(At(scene, listed[0].c_str()).x, 5);
    EXPECT_EQ(At(scene, "b").y, 6);
    merged->evaluateAt(15);
    EXPECT_GT(At(scene, "b").y, 2);
    EXPECT_LT(At(scene, "b").y, 6);
    // The scene's own sphere began at x = 0, while the poses hold 1 and 5 for the incoming one, so
    // a track bound to the wrong "a" would have moved it.
    EXPECT_EQ(At(scene, "a").x, 0);
}

TEST_F(TrackDocumentTest, ATrackWithATransitionClonesByTag)
{
    std::unique_ptr<SceneX> incoming(IncomingScene());
    AnimTrack* source = static_cast<AnimTrack*>(incoming->track(0));
    // The target scene gets spheres of the same names for the cloned track to list. Their places
    // differ from the poses, which has no effect on the track's text.
    Sphere(scene, "a", Vector3(0, 0, 0));
    Sphere(scene, "b", Vector3(0, 0, 0));
    SceneItem* clone = CloneItemToScene(scene, source);
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->typeTag(), "AnimTrack");
    EXPECT_STREQ(clone->name(), "Moves");
    EXPECT_TRUE(dmxtest::WriteBlockText(clone) == dmxtest::WriteBlockText(source));
    EXPECT_EQ(Listed(static_cast<AnimTrack*>(clone)), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(CloneItemToScene(scene, source), clone) << "a taken name answers its holder";

    // A clone under a free name in the track's own scene.
    SceneItem* second = CloneItemToSceneFreeName(incoming.get(), source);
    ASSERT_NE(second, nullptr);
    EXPECT_STRNE(second->name(), "Moves");
    AnimTrack* copy = static_cast<AnimTrack*>(second);
    ASSERT_EQ(copy->segmentCount(), 3);
    AnimTransition* tr = static_cast<AnimTransition*>(copy->segment(1));
    ASSERT_EQ(tr->segmentType(), 1);
    EXPECT_EQ(tr->launchOrder().count(), 2);
    EXPECT_EQ(tr->launchOrder().item(0), 1);
    EXPECT_EQ(tr->sequence().launchType(), AnimSequenceParams::TopBottom);
    // The tracks differ in name, so their whole texts cannot be equal. The comparison is made on
    // the transition alone.
    EXPECT_TRUE(dmxtest::WriteBlockText(tr) == dmxtest::WriteBlockText(source->segment(1)));
}

TEST_F(TrackDocumentTest, AFileWithATransitionTrackReadsBackToTheSameText)
{
    std::unique_ptr<SceneX> incoming(IncomingScene());
    incoming->setWriteAll(true);
    ASSERT_EQ(WriteRecordFile(Path("tracks.txt").c_str(), incoming.get()), 0);
    std::string written = Read("tracks.txt");
    // Makes sure the file really holds a transition, since the comparisons below would prove
    // little about one without it.
    EXPECT_NE(written.find("begin AnimTransition"), std::string::npos);
    std::unique_ptr<SceneX> back(ReadSceneFile(Path("tracks.txt").c_str()));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->trackCount(), 1);
    EXPECT_TRUE(dmxtest::WriteSceneText(back.get()) == dmxtest::WriteSceneText(incoming.get()));

    // The same file is read a second way, through an open stream and LoadSceneData, and has to
    // give the same scene text as ReadSceneFile did.
    SceneFileStream stream(nullptr);
    ASSERT_EQ(stream.openInput(Path("tracks.txt").c_str()), 0);
    std::unique_ptr<SceneX> loaded(LoadSceneData(&stream, nullptr));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(dmxtest::WriteSceneText(loaded.get()) == dmxtest::WriteSceneText(incoming.get()));
}

TEST_F(TrackDocumentTest, NewTextObjectsJoinTheTrackOfTheirIndex)
{
    for (bool window : {true, false}) {
        SCOPED_TRACE(window ? "with the timeline" : "without it");
        if (!window)
            tracks.setTrackList(nullptr);
        ObjectP* first = Object(window ? "first" : "first2");
        ObjectP* second = Object(window ? "second" : "second2");
        // Both rounds share one scene, so the tracks of the first are still there in the second.
        // Indexes count from here: "Two" is track 1 in the first round and track 3 in the second.
        // The object names get a 2 for the same reason.
        const int base = scene->trackCount();
        Track("One", {first});
        Track("Two", {second});
        TextBlock* block = new TextBlock(scene, window ? "Word" : "Word2");
        block->addChar()->code = 'O';
        block->addChar()->code = 'K';
        EXPECT_EQ(
            objects.createTextObjects(block, scene->findObjectStyle("defaultObjXStyle"), 1, false, base + 1, 0),
            0);
        SceneItemList made = objects.textObjectsOfBlock(block);
        ASSERT_EQ(made.count(), 2);
        AnimTrack* two = TrackAt(base + 1);
        ASSERT_EQ(two->segmentCount(), 3);
        // The new objects come behind the one already on the track, in the order of the block's
        // characters.
        std::vector<std::string> expected{second->name(), made.item(0)->name(), made.item(1)->name()};
        EXPECT_EQ(Listed(two), expected);
        for (int k = 0; k < two->segmentCount(); ++k)
            for (int i = 0; i < 2; ++i)
                EXPECT_TRUE(two->segment(k)->hasElementFor(made.item(i))) << k;
        // The neighbouring track stays as it was, so the index passed in picks exactly one track.
        EXPECT_EQ(Listed(TrackAt(base)), (std::vector<std::string>{first->name()}));
    }
}

TEST_F(TrackDocumentTest, DuplicatedTextsJoinTheLastTrackAndTrackCopiesRefreshTheSegmentControls)
{
    ObjectP* box = Object("box");
    Text("Hi", "HI");
    Track("Object Track", {box});
    Track("Last", {scene->findObject("Hi H0"), scene->findObject("Hi I1")});
    // Two current controls: the refresh keeps only the first one current.
    lanes.fake(0)->fake(0)->current = true;
    // The two current controls sit in different lanes, so the refresh has to work across lanes to
    // leave only one of them current.
    lanes.fake(1)->fake(2)->current = true;

    SceneItemList sources = List({box, scene->findObject("Hi H0"), scene->findObject("Hi I1")});
    SceneItemList copies(0, 10);
    objects.duplicateForTrack(sources, copies);
    // The copies come in the order of their sources: index 0 is the copy of the box, 1 and 2 are
    // those of the characters.
    ASSERT_EQ(copies.count(), 3);
    EXPECT_EQ(scene->selectionCount(), 0);
    EXPECT_TRUE(lanes.fake(0)->fake(0)->current);
    EXPECT_FALSE(lanes.fake(1)->fake(2)->current);
    // The plain copy joins no track; the text copies join the last one.
    AnimTrack* t = nullptr;
    // A null track means that the copy is on none, although the box itself is on the first track.
    EXPECT_EQ(tracks.trackOfObject(copies.item(0), nullptr), t);
    EXPECT_EQ(tracks.trackOfObject(copies.item(1), nullptr), TrackAt(1));
    EXPECT_EQ(tracks.trackOfObject(copies.item(2), nullptr), TrackAt(1));
    EXPECT_TRUE(TrackAt(1)->segment(0)->hasElementFor(copies.item(2)));
}

TEST_F(TrackDocumentTest, ImportingAProjectTakesItsCameraTrackAndObjectTracks)
{
    // The project: a camera track of pose, transition and pose, and a ball on an object track.
    CameraTrack(2);
    Track("Object Track", {Object("ball")});
    // The project is written once and imported into a new scene in each case, so the cases do not
    // build on each other.
    ASSERT_EQ(WriteProject("other.qrp"), 0);
    ASSERT_NE(Read("other.qrp").find("begin AnimTransition"), std::string::npos);

    struct Case {
        bool camera, objects;
        std::vector<std::string> tracks;  // the scene's tracks after the import
        int cameraSegments;               // of the first track
    } cases[] = {
        {true, true, {"Camera Track", "Object Track", "Object Track.1"}, 3},
        {true, false, {"Camera Track", "Object Track"}, 3},
        {false, true, {"Camera Track", "Object Track", "Object Track.1"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.camera ? "camera " : "") + (c.objects ? "objects" : ""));
        FreshScene();
        // One pose here against three segments in the project tells the two camera tracks apart: a
        // count of 3 means the imported one took over, and 1 means the scene kept its own.
        CameraTrack(1);
        // The scene's own "ball" and "Object Track" collide with the imported ones, which
        // therefore arrive as "ball.1" and "Object Track.1".
        Track("Object Track", {Object("ball")});
        EXPECT_EQ(Import("other.qrp", c.camera, c.objects), 0);
        EXPECT_EQ(TrackNames(), c.tracks);
        ExpectLanesShowTheTracks();
        ASSERT_EQ(TrackAt(0)->trackType(), AnimTrack::CameraTrack);
        EXPECT_EQ(TrackAt(0)->segmentCount(), c.cameraSegments);
        EXPECT_EQ(Listed(TrackAt(0)), (std::vector<std::string>{"dflt_cam"}));
        EXPECT_EQ(Listed(TrackAt(1)), (std::vector<std::string>{"ball"}));
        // A third track exists only when objects were imported, so the index 2 is valid only in
        // these cases.
        if (c.objects) {
            EXPECT_EQ(Listed(TrackAt(2)), (std::vector<std::string>{"ball.1"}));
            EXPECT_EQ(TrackAt(2)->segmentCount(), 3);
        }
    }
}

TEST_F(TrackDocumentTest, ImportedObjectsWithoutTracksGetTheDefaultTrack)
{
    Object("ball");
    ASSERT_EQ(WriteProject("plain.qrp"), 0);
    FreshScene();
    // The scene starts without tracks, so the one found after the import can only come from the
    // import.
    ASSERT_EQ(scene->trackCount(), 0);
    EXPECT_EQ(Import("plain.qrp", false, true), 0);
    EXPECT_EQ(TrackNames(), (std::vector<std::string>{"Object Track"}));
    ExpectLanesShowTheTracks();
    EXPECT_EQ(Listed(TrackAt(0)), (std::vector<std::string>{"ball"}));
}

TEST_F(TrackDocumentTest, DeletingTheObjectsOfATrackDeletesTheTrack)
{
    for (bool window : {true, false}) {
        SCOPED_TRACE(window ? "with the timeline" : "without it");
        FreshScene();
        if (!window)
            tracks.setTrackList(nullptr);
        ObjectP* kept = Object("kept");
        ObjectP* gone = Object("gone");
        Track("Stays", {kept});
        // The object to be deleted is the only one on this track. Its three segments do not keep
        // the track once the object is gone.
        Track("Goes", {gone});
        scene->select(gone);
        objects.deleteSelection(false, true);
        EXPECT_EQ(scene->findObject("gone"), nullptr);
        EXPECT_EQ(TrackNames(), (std::vector<std::string>{"Stays"}));
        if (window)
            ExpectLanesShowTheTracks();
    }
}

}  // namespace

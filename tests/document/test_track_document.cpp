// The document's work with animation tracks: text-edit undo and redo with the
// tracks the timeline shows, merges and clones of scenes whose tracks hold
// transitions, project import of camera and object tracks, and duplication
// and text objects joining their tracks.
#include "DocumentFixture.h"

#include <string>
#include <vector>

#include "animation/AnimTrack.h"
#include "animation/AnimTransition.h"
#include "animation/DimenTrackManager.h"
#include "document/NewScene.h"
#include "document/ObjectManager.h"
#include "document/UndoRecorder.h"
#include "objects/ObjectP.h"
#include "objects/ObjectX.h"
#include "scene/SceneX.h"
#include "scene/text/TextBlock.h"
#include "tests/animation/TrackManagerFakes.h"

namespace {

using trackfakes::FakeServices;
using trackfakes::FakeTrackList;

class TrackDocumentTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        RegisterTextClasses();
        manager->setScene(NewDefaultScene("tracks", 0));
        scene = manager->getScene();
        SetTextCharIndexHook(&LowerTextCharOrigIndex);
        services.scene = scene;
        tracks.setTrackList(&lanes);
        context.trackManager = &tracks;
    }
    void TearDown() override
    {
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
        AnimTrack* t = lanes.fake(lanes.laneCount() - 1)->owner;
        SceneItemList list = List(objects);
        t->insertSegment(list, List({}), 0, 0, 9);
        t->insertSegment(list, List({}), 0, 20, 29);
        t->insertSegment(list, List({}), 1, 10, 19);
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
        ASSERT_EQ(lanes.laneCount(), scene->trackCount());
        for (int i = 0; i < lanes.laneCount(); ++i)
            EXPECT_EQ(lanes.lane(i)->track(), scene->track(i)) << i;
    }
    // The step the text dialog records: the block, the tracks of the lanes, the block's objects.
    void RecordTextEdit(TextBlock* block, bool withTracks)
    {
        SceneItemList items(0, 10);
        items.append(block);
        if (withTracks)
            items.appendAll(tracks.selectedTrackObjects());
        items.appendAll(objects.textObjectsOfBlock(block));
        RecordUndoForTextEdit(items);
    }
    void DeleteObject(const char* name)
    {
        scene->select(scene->findObject(name));
        objects.deleteSelectedChars(scene);
        scene->clearSelection();
    }
    AnimTrack* TrackAt(int i) { return static_cast<AnimTrack*>(scene->track(i)); }

    SceneX* scene = nullptr;
    FakeServices services;
    FakeTrackList lanes;
    DimenTrackManager tracks{&services};
};

TEST_F(TrackDocumentTest, UndoingATextEditRestoresTheRecordedTracks)
{
    Text("Hi", "HI");
    ObjectP* box = Object("box");
    Track("Object Track", {scene->findObject("Hi H0"), scene->findObject("Hi I1"), box});
    RecordTextEdit(static_cast<TextBlock*>(scene->findTextBlock("Hi")), true);
    // The edit: character I goes, and the track loses its last pose.
    DeleteObject("Hi I1");
    TrackAt(0)->deleteSegment(2);

    EXPECT_EQ(UndoLastStep(scene), 14);
    ASSERT_EQ(scene->trackCount(), 1);
    ExpectLanesShowTheTracks();
    AnimTrack* back = TrackAt(0);
    EXPECT_EQ(Listed(back), (std::vector<std::string>{"Hi H0", "Hi I1", "box"}));
    ASSERT_EQ(back->segmentCount(), 3);
    EXPECT_EQ(back->segment(1)->segmentType(), 1);
    SceneItem* i1 = scene->findObject("Hi I1");
    ASSERT_NE(i1, nullptr);
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(back->segment(k)->hasElementFor(i1)) << k;
    EXPECT_EQ(static_cast<TextBlock*>(scene->findTextBlock("Hi"))->charCount(), 2);
}

TEST_F(TrackDocumentTest, UndoingATextEditTakesItsObjectsOutOfTheTracks)
{
    // A step recorded without tracks: the objects of the text come back on no track.
    Text("Hi", "HI");
    ObjectP* box = Object("box");
    Track("Object Track", {scene->findObject("Hi H0"), scene->findObject("Hi I1"), box});
    RecordTextEdit(static_cast<TextBlock*>(scene->findTextBlock("Hi")), false);
    // The edit moves a character.
    SceneNode* h0 = static_cast<SceneNode*>(scene->findObject("Hi H0"));
    h0->transform().setTranslate(Vector3(7, 0, 0));

    EXPECT_EQ(UndoLastStep(scene), 14);
    h0 = static_cast<SceneNode*>(scene->findObject("Hi H0"));
    ASSERT_NE(h0, nullptr);
    EXPECT_EQ(h0->transform().translate().x, 0);
    ASSERT_NE(scene->findObject("Hi I1"), nullptr);
    ASSERT_EQ(scene->trackCount(), 1);
    ExpectLanesShowTheTracks();
    EXPECT_EQ(Listed(TrackAt(0)), (std::vector<std::string>{"box"}));
    for (int k = 0; k < TrackAt(0)->segmentCount(); ++k) {
        EXPECT_FALSE(TrackAt(0)->segment(k)->hasElementFor(scene->findObject("Hi H0"))) << k;
        EXPECT_TRUE(TrackAt(0)->segment(k)->hasElementFor(box)) << k;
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
    EXPECT_EQ(Listed(TrackAt(1)), (std::vector<std::string>{"Hi I1"}));

    // The redo brings back the text without I, and the track of I goes with it.
    EXPECT_EQ(RedoNextStep(scene), 14);
    EXPECT_EQ(scene->findObject("Hi I1"), nullptr);
    EXPECT_EQ(TrackNames(), (std::vector<std::string>{"Object Track"}));
    ExpectLanesShowTheTracks();
    EXPECT_EQ(Listed(TrackAt(0)), (std::vector<std::string>{"Hi H0", "box"}));

    // Undo and redo again: the same two states.
    EXPECT_EQ(UndoLastStep(scene), 14);
    EXPECT_EQ(TrackNames(), (std::vector<std::string>{"Object Track", "Letters"}));
    ExpectLanesShowTheTracks();
    EXPECT_EQ(RedoNextStep(scene), 14);
    EXPECT_EQ(TrackNames(), (std::vector<std::string>{"Object Track"}));
}

}  // namespace

// Illustrator artwork as extruded objects: the import command with its
// options, replacing an object's artwork and reloading objects from files.
#include <cstdio>
#include <string>

#include "document/ArtworkImport.h"
#include "document/NewScene.h"
#include "document/UndoRecorder.h"
#include "import_export/AIParserArtwork.h"
#include "materials/MaterialX.h"
#include "objects/ObjectX.h"
#include "objects/mesh/MeshBuilder.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
#include "platform/win/scripted_user.h"
#include "scene/SceneX.h"
#include "tests/document/DocumentFixture.h"

namespace {

// Records what the commands ask of the object manager.
struct RecordingHost : ArtworkCommandHost {
    // Counts the calls, while createdCount keeps the item count of the latest call: one import of
    // three objects reads 1 and 3.
    int createdSteps = 0;
    int createdCount = 0;
    int itemUndoSteps = 0;
    // Starts at 0, which differs from the 4 that the first test expects, so a view that was not
    // asked for would show.
    int presetView = 0;
    bool centred = false;
    void recordItemsCreated(const qrqrArray<SceneItem*>& items) override
    {
        ++createdSteps;
        createdCount = items.count();
    }
    void recordUndoForItem(SceneItem*) override { ++itemUndoSteps; }
    // Keeps the flat argument, not the fact of the call: centred turns true when centring is asked
    // for with flat set.
    void centreSelectedObjects(bool flat) override { centred = flat; }
    void selectPresetView(int view) override { presetView = view; }
};

// Gives each test a fresh scene and commands that act through the recording host, so a test can
// check what the commands asked for without the object manager carrying it out. Dialogs are
// answered from a queue that the test fills before it calls a command.
class ArtworkImportTest : public DocumentTest {
protected:
    void SetUp() override
    {
        // The base class goes first: it creates the manager that takes the scene and makes the
        // document current.
        DocumentTest::SetUp();
        InstallArtworkReader();
        manager->setScene(NewDefaultScene("Artwork", 1));
        scene = manager->getScene();
    }
    void TearDown() override
    {
        // Answers that a test left in the queue are dropped here. The base class comes last
        // because it destroys the manager that SetUp gave the scene to.
        dmxwin::ClearAnswers();
        UninstallArtworkReader();
        DocumentTest::TearDown();
    }

    static std::string Fixture(const char* name) { return dmxtest::TestDataPath(std::string("artwork/") + name); }
    // A copy of a fixture in the test's folder.
    std::string Copy(const char* name)
    {
        // Tests that rename or overwrite their artwork work on this copy, so the fixture stays as
        // it is for the other tests.
        Write(name, ReadFixture(name));
        return Path(name);
    }
    static std::string ReadFixture(const char* name) { return dmxtest::ReadFileText(Fixture(name)); }
    // Queues an OK answer with the path to choose. A pair in checks is a box's control id and the
    // state to give it: {1018, 0} clears the box for moving the artwork to the centre.
    static void QueueFile(const std::string& path, std::vector<std::pair<int, int>> checks = {})
    {
        dmxwin::DialogAnswer answer;
        answer.button = IDOK;
        answer.filePath = path;
        answer.checks = checks;
        dmxwin::QueueAnswer(answer);
    }
    // Null both when the scene has no object of that name and when the one found is not an
    // ObjectX.
    ObjectX* Object(const char* name) { return dynamic_cast<ObjectX*>(scene->findObject(name)); }
    // Imports without the dialog, so no answer has to be queued. The list of made items is dropped
    // on return; tests find the objects in the scene by name.
    int Import(const std::string& path, bool asLayers, bool cycle, bool colours)
    {
        qrqrArray<SceneItem*> made(0, 10);
        return commands.importArtworkLayers(path.c_str(), asLayers, cycle, colours, false, true, false, &made);
    }
    int MessageCount() { return dmxwin::LastMessageBox().count; }

    SceneX* scene = nullptr;
    RecordingHost host;
    // Declared after host, whose address it holds, so host is built before it and destroyed after
    // it.
    ArtworkCommands commands{&host};
};

TEST_F(ArtworkImportTest, ThreePathsBecomeThreeSelectedObjects)
{
    QueueFile(Fixture("three-paths.ai"));
    ASSERT_EQ(commands.importIllustratorFile(true, false, nullptr), 0);
    ObjectXStyle* defaults = AsObjectXStyle(scene->findObjectStyle("defaultObjXStyle"));
    ASSERT_NE(defaults, nullptr);
    for (int i = 1; i <= 3; ++i) {
        std::string name = "Object " + std::to_string(i);
        SCOPED_TRACE(name);
        ObjectX* object = Object(name.c_str());
        ASSERT_NE(object, nullptr);
        ASSERT_NE(object->profile(), nullptr);
        // Names are numbered in step: the second path gives Object 2, with profile Input 2 and
        // style Object 2-style. The style is the object's own, but its values equal the default's.
        EXPECT_EQ(std::string(object->profile()->name()), "Input " + std::to_string(i));
        ASSERT_NE(object->style(), nullptr);
        EXPECT_EQ(std::string(object->style()->name()), name + "-style");
        EXPECT_TRUE(object->style()->equals(defaults));
        EXPECT_TRUE(object->isSelected());
    }
    EXPECT_EQ(scene->selectionCount(), 3);
    // The host hears of the import once, with all three items together, which lets it record a
    // single undo step.
    EXPECT_EQ(host.createdSteps, 1);
    EXPECT_EQ(host.createdCount, 3);
    EXPECT_TRUE(host.centred);
    EXPECT_EQ(host.presetView, 4);

    // Cancel, and the start-up offer's own undo choice.
    dmxwin::DialogAnswer cancel;
    cancel.button = IDCANCEL;
    dmxwin::QueueAnswer(cancel);
    // The first call uses up the queued cancel. The second finds the queue empty and ends with the
    // same 209.
    EXPECT_EQ(commands.importIllustratorFile(true, false, nullptr), 209);
    EXPECT_EQ(commands.importIllustratorFile(true, false, nullptr), 209);
    QueueFile(Fixture("three-paths.ai"), {{1018, 0}});
    ASSERT_EQ(commands.importIllustratorFile(false, false, nullptr), 0);
    // With false as the first argument the host is told of no created items, so the count is still
    // 1 from the first import. Numbering runs on to Object 6, and the selection holds the three
    // new objects, not all six.
    EXPECT_EQ(host.createdSteps, 1);
    EXPECT_NE(Object("Object 6"), nullptr);
    EXPECT_EQ(scene->selectionCount(), 3);
}

// The dialog's answer: the path and, outside replace mode, four of the five
// options (the layer-cycle box is hidden and keeps the caller's value).
TEST_F(ArtworkImportTest, DialogAnswersSetTheOptions)
{
    QueueFile("/tmp/a.ai", {{1005, 1}, {1008, 1}, {1006, 1}, {1007, 1}, {1018, 0}});
    ArtworkOptions options;
    char path[260];
    ASSERT_EQ(commands.chooseArtworkFile(path, options, false, nullptr), 0);
    EXPECT_STREQ(path, "/tmp/a.ai");
    EXPECT_TRUE(options.asLayers);
    EXPECT_FALSE(options.layerCycle);
    EXPECT_TRUE(options.useColours);
    EXPECT_TRUE(options.dismantleGroups);
    EXPECT_FALSE(options.moveToCentre);

    // Replace mode greys the options: the boxes cannot change them, and the three that the
    // dialog presets come back as it set them.
    QueueFile("/tmp/b.ai", {{1005, 0}, {1006, 1}});
    ASSERT_EQ(commands.chooseArtworkFile(path, options, true, nullptr), 0);
    EXPECT_STREQ(path, "/tmp/b.ai");
    // asLayers keeps the true of the first call although box 1005 was answered with 0. The other
    // three now have the dialog's presets, each the opposite of what the first call left.
    EXPECT_TRUE(options.asLayers);
    EXPECT_FALSE(options.useColours);
    EXPECT_FALSE(options.dismantleGroups);
    EXPECT_TRUE(options.moveToCentre);

    // 300 characters do not fit the 260 bytes of path, so even an OK answer gives 209, the same as
    // a cancel.
    QueueFile(std::string(300, 'x'));
    EXPECT_EQ(commands.chooseArtworkFile(path, options, false, nullptr), 209);
    EXPECT_EQ(commands.chooseArtworkFile(path, options, false, nullptr), 209);
}

// The example logo: two compound paths with holes and a bar, in two colours.
TEST_F(ArtworkImportTest, ExampleLogoImports)
{
    std::string logo = dmxtest::SourcePath("examples/logo.ai");
    ASSERT_EQ(Import(logo, false, false, true), 0);
    ASSERT_EQ(scene->objectCount(), 3);
    // An outline and its hole are two loops, so the compound paths have two each and the bar has
    // one.
    const int loops[3] = {2, 2, 1};
    for (int i = 0; i < 3; ++i) {
        ObjectX* object = Object(("Object " + std::to_string(i + 1)).c_str());
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->profile()->curves()->loops.count(), loops[i]);
        // Building the mesh shows that the imported curves can really be extruded, not just
        // stored.
        PolyMesh* mesh = object->mesh(0, nullptr);
        ASSERT_NE(mesh, nullptr);
        EXPECT_GT(mesh->polygonCount(), 0);
    }
    MaterialX* orange = Object("Object 1")->style()->material(0, true);
    ASSERT_NE(orange, nullptr);
    // Pointers are compared, not colours: two paths of one colour share a single material, and the
    // bar's other colour has its own.
    EXPECT_EQ(orange, Object("Object 2")->style()->material(0, true));
    EXPECT_NE(orange, Object("Object 3")->style()->material(0, true));
    EXPECT_FLOAT_EQ(orange->diffuse().g, 0.55f);
}

TEST_F(ArtworkImportTest, LayerCycleMakesOneObjectOverAProfileSequence)
{
    // With both layers and cycle on, the file's paths become entries of one profile, where the
    // same file without cycle gives the separate objects Front, Front.1 and Back 'Side'.
    ASSERT_EQ(Import(Fixture("layers.ai"), true, true, false), 0);
    ObjectX* object = Object("Front");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(scene->objectCount(), 1);
    EXPECT_STREQ(object->style()->name(), "Front-style");
    Profile* face = object->profile();
    ASSERT_NE(face, nullptr);
    EXPECT_STREQ(face->typeTag(), "ProfileM");
    EXPECT_STREQ(face->name(), "Layer Cycle .1");
    // The cast is unchecked; the type tag compared above is what shows that it holds.
    ProfileM* cycle = static_cast<ProfileM*>(face);
    ASSERT_EQ(cycle->profileCount(), 3);
    EXPECT_STREQ(cycle->profileAt(2)->layer(), "Back 'Side'");
}

TEST_F(ArtworkImportTest, IllustratorColoursBecomeSharedMaterials)
{
    ASSERT_EQ(Import(Fixture("layers.ai"), true, false, true), 0);
    ObjectX* front = Object("Front");
    // The second object from layer Front gets a numbered suffix, because its layer's name is
    // already taken.
    ObjectX* stroked = Object("Front.1");
    ObjectX* back = Object("Back 'Side'");
    ASSERT_TRUE(front && stroked && back);

    MaterialX* red = dynamic_cast<MaterialX*>(scene->findMaterial("AIColor 1"));
    ASSERT_NE(red, nullptr);
    EXPECT_FLOAT_EQ(red->diffuse().r, 1.0f);
    EXPECT_FLOAT_EQ(red->diffuse().g, 0.0f);
    // The filled paths have the same red in slot 0 of their styles, and both front and back point
    // to that slot.
    for (ObjectX* filled : {front, back}) {
        EXPECT_EQ(filled->style()->material(0, true), red);
        EXPECT_EQ(filled->style()->frontMtlIdx(), 0);
        EXPECT_EQ(filled->style()->backMtlIdx(), 0);
        EXPECT_EQ(filled->style()->parts(), StyleAllParts);
    }

    ObjectXStyle* edges = stroked->style();
    // A stroke without a fill colours the edges alone: the style has the perimeter and hole parts
    // and no faces.
    EXPECT_EQ(edges->parts(), StylePerimPart | StyleHolePart);
    MaterialX* yellow = edges->material(0, true);
    ASSERT_NE(yellow, nullptr);
    EXPECT_STREQ(yellow->name(), "AIColor 2");
    EXPECT_FLOAT_EQ(yellow->diffuse().b, 0.0f);
    // Without a record the loop below would check nothing and still pass.
    ASSERT_GT(edges->perimProperties().recordCount(), 0);
    for (int i = 0; i < edges->perimProperties().recordCount(); ++i) {
        // The single interval from 0 to 1 spans the whole loop, so no stretch of the edge is
        // without the stroke's material, which is in slot 0.
        const ProfileIntervals& loop = edges->perimProperties().record(i);
        ASSERT_EQ(loop.count(), 1);
        EXPECT_DOUBLE_EQ(loop.at(0).start, 0.0);
        EXPECT_DOUBLE_EQ(loop.at(0).end, 1.0);
        EXPECT_EQ(loop.at(0).material, 0);
    }
}

TEST_F(ArtworkImportTest, FilesWithoutUsablePathsCreateNothing)
{
    // Messages are counted from here, so earlier ones do not matter.
    int messages = MessageCount();
    QueueFile(Fixture("tiny.ai"));
    EXPECT_EQ(commands.importIllustratorFile(true, false, nullptr), -1);
    EXPECT_EQ(MessageCount(), messages + 1);
    EXPECT_EQ(dmxwin::LastMessageBox().text, kNoUsablePathsMessage);
    EXPECT_EQ(dmxwin::LastMessageBox().title, "Attention !");
    EXPECT_EQ(scene->objectCount(), 0);
    EXPECT_EQ(scene->selectionCount(), 0);
    // Input 1 is the name a successful import gives its first profile, so this shows that no
    // profile was left behind without its object.
    EXPECT_EQ(scene->findProfile("Input 1"), nullptr);
    EXPECT_EQ(host.createdSteps, 0);

    // Not artwork at all, and a file that does not exist.
    EXPECT_EQ(Import(Fixture("bad-magic.ai"), false, false, false), -1);
    EXPECT_EQ(Import(Path("missing.ai"), true, true, false), -1);
    // One message from the dialog import and one from each of the two direct ones make three.
    EXPECT_EQ(MessageCount(), messages + 3);
}

// A scene that lost its default style gets it back before the import.
TEST_F(ArtworkImportTest, MissingDefaultStyleIsRestored)
{
    struct RestoringHost : RecordingHost {
        int restored = 0;
        void ensureSceneDefaults() override
        {
            ++restored;
            // This is the host's own scene() method, not the fixture's member of the same name.
            SceneX* s = scene();
            new ObjectXStyle(s, "defaultObjXStyle", AsObjectXStyle(s->findObjectStyle("kept")));
        }
    } restoring;
    ObjectXStyle* defaults = AsObjectXStyle(scene->findObjectStyle("defaultObjXStyle"));
    // The copy has to be made before the default is deleted, since the host rebuilds the default
    // from it.
    new ObjectXStyle(scene, "kept", defaults);
    delete defaults;
    ASSERT_EQ(scene->findObjectStyle("defaultObjXStyle"), nullptr);
    ArtworkCommands restoringCommands(&restoring);
    qrqrArray<SceneItem*> made(0, 10);
    ASSERT_EQ(restoringCommands.importArtworkLayers(Fixture("three-paths.ai").c_str(), false, false, false, false,
                                                    true, false, &made),
              0);
    EXPECT_EQ(restoring.restored, 1);
    EXPECT_EQ(made.count(), 3);

    // The document's own defaults: the style is back, whatever it can build.
    delete AsObjectXStyle(scene->findObjectStyle("defaultObjXStyle"));
    // These commands use the plain recording host, which leaves ensureSceneDefaults to its base
    // class. The import's result is not checked, just that the style is there again.
    Import(Fixture("three-paths.ai"), false, false, false);
    EXPECT_NE(scene->findObjectStyle("defaultObjXStyle"), nullptr);
}

TEST_F(ArtworkImportTest, ReplacingArtworkKeepsTheProfileName)
{
    ASSERT_EQ(Import(Fixture("three-paths.ai"), false, false, false), 0);
    ObjectX* object = Object("Object 2");
    scene->select(object);
    ASSERT_EQ(commands.replaceArtworkOfCurrent(Fixture("groups.ai").c_str()), 0);
    Profile* face = object->profile();
    ASSERT_NE(face, nullptr);
    // The curves are new but the name is still the one from the first import, so whatever refers
    // to the profile by name still finds it.
    EXPECT_STREQ(face->name(), "Input 2");
    // The whole file as one outline: the group's three loops and one more.
    EXPECT_EQ(face->curves()->loops.count(), 4);
    EXPECT_EQ(host.itemUndoSteps, 1);

    // A file without paths changes nothing.
    EXPECT_EQ(commands.replaceArtworkOfCurrent(Fixture("no-paths.ai").c_str()), 207);
    EXPECT_EQ(object->profile(), face);
    EXPECT_EQ(dmxwin::LastMessageBox().text, kNoUsablePathsMessage);

    // Through the dialog: exactly one selected extruded object.
    scene->toggleSelect(Object("Object 1"));
    EXPECT_EQ(commands.replaceFromArtwork(), 202);
    scene->clearSelection();
    EXPECT_EQ(commands.replaceFromArtwork(), 203);
    scene->select(object);
    QueueFile(Fixture("curves.ai"));
    EXPECT_EQ(commands.replaceFromArtwork(), 0);
    EXPECT_EQ(object->profile()->curves()->loops.count(), 1);
}

TEST_F(ArtworkImportTest, ReloadSkipsArtworkThatWasNotOpenedAsLayers)
{
    // Imported with layers off, so the object has no layer to reload from. 204 is the result when
    // no selected object could be reloaded.
    ASSERT_EQ(Import(Fixture("three-paths.ai"), false, false, false), 0);
    scene->select(Object("Object 1"));
    EXPECT_EQ(commands.reloadSelected(), 204);
}

TEST_F(ArtworkImportTest, ReloadAsksForAMovedFile)
{
    std::string original = Copy("layers.ai");
    ASSERT_EQ(Import(original, true, false, false), 0);
    ObjectX* object = Object("Back 'Side'");
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(std::rename(original.c_str(), Path("moved.ai").c_str()), 0);

    std::string title;
    dmxwin::DialogAnswer answer;
    answer.button = IDOK;
    answer.filePath = Path("moved.ai");
    // Runs while the dialog is open, the one time its title can be read. It writes to title by
    // reference, so title has to outlive the answer.
    answer.inspect = [&title](HWND dialog) {
        char text[400] = "";
        GetWindowTextA(dialog, text, sizeof text);
        title = text;
    };
    dmxwin::QueueAnswer(answer);
    scene->select(object);
    EXPECT_EQ(commands.reloadSelected(), 0);
    // The title gives the file name without its folder.
    EXPECT_EQ(title, "Please locate Adobe Illustrator\xA8 file: layers.ai");
    ProfileI* face = dynamic_cast<ProfileI*>(object->profile());
    ASSERT_NE(face, nullptr);
    // The profile now holds the path the user chose, so the next reload looks there first. The
    // layer name is unchanged.
    EXPECT_EQ(std::string(face->fileName()), Path("moved.ai"));
    EXPECT_STREQ(face->layer(), "Back 'Side'");
    EXPECT_EQ(host.itemUndoSteps, 1);

    // Cancelled: the object is skipped.
    ASSERT_EQ(std::rename(Path("moved.ai").c_str(), Path("gone.ai").c_str()), 0);
    dmxwin::DialogAnswer cancel;
    cancel.button = IDCANCEL;
    dmxwin::QueueAnswer(cancel);
    EXPECT_EQ(commands.reloadSelected(), 204);
}

TEST_F(ArtworkImportTest, ReloadingALayerThatIsGoneOrEmpty)
{
    ASSERT_EQ(Import(Fixture("layers.ai"), true, false, false), 0);
    ObjectX* object = Object("Front");
    Profile* before = object->profile();
    // The layer name is passed in directly: one the file does not have gives 205, and a file
    // without paths gives 207. In both cases the object keeps its profile and no undo step is
    // recorded.
    EXPECT_EQ(commands.reloadLayer(Fixture("layers.ai").c_str(), object, "Renamed"), 205);
    EXPECT_EQ(dmxwin::LastMessageBox().text, kLayerGoneMessage);
    EXPECT_EQ(commands.reloadLayer(Fixture("no-paths.ai").c_str(), object, "Empty"), 207);
    EXPECT_EQ(dmxwin::LastMessageBox().text, kNoUsablePathsMessage);
    EXPECT_EQ(object->profile(), before);
    EXPECT_EQ(host.itemUndoSteps, 0);
}

TEST_F(ArtworkImportTest, ReplacingALayerCycleReloadsIt)
{
    ASSERT_EQ(Import(Fixture("layers.ai"), true, true, false), 0);
    ObjectX* object = Object("Front");
    scene->select(object);
    QueueFile(Fixture("groups-unpainted.ai"));
    EXPECT_EQ(commands.replaceFromArtwork(), 0);
    ProfileM* cycle = static_cast<ProfileM*>(object->profile());
    // The new file has a single layer with paths, so the cycle shrinks from three entries to one.
    ASSERT_EQ(cycle->profileCount(), 1);
    EXPECT_STREQ(cycle->profileAt(0)->layer(), "Layer 1");
    EXPECT_EQ(host.itemUndoSteps, 1);

    QueueFile(Fixture("bad-magic.ai"));
    // A file that cannot be read gives 205 here, and the cycle keeps the entry it had.
    EXPECT_EQ(commands.replaceFromArtwork(), 205);
    EXPECT_EQ(dmxwin::LastMessageBox().text, kNoUsablePathsMessage);
    EXPECT_EQ(cycle->profileCount(), 1);
}

TEST_F(ArtworkImportTest, ReloadingALayerCycleRefillsIt)
{
    std::string path = Copy("layers.ai");
    ASSERT_EQ(Import(path, true, true, false), 0);
    ObjectX* object = Object("Front");
    ProfileM* cycle = static_cast<ProfileM*>(object->profile());
    ProfileI* first = cycle->profileAt(0);
    // The path stays the same and its contents change, so the reload finds the file without asking
    // for it.
    Write("layers.ai", ReadFixture("groups-unpainted.ai"));
    scene->select(object);
    EXPECT_EQ(commands.reloadSelected(), 0);
    // The ProfileM taken before the reload is still the object's: it is refilled, not replaced.
    // Its entries are new, so first is compared but not dereferenced from here on.
    ASSERT_EQ(cycle->profileCount(), 1);
    EXPECT_NE(cycle->profileAt(0), first);
    EXPECT_STREQ(cycle->profileAt(0)->layer(), "Layer 1");
}

// ---- Through the object manager ---------------------------------------------------------------

// Commands without a host of their own act through the document's object manager.
class ArtworkObjectManagerTest : public ArtworkImportTest {
protected:
    // A null object or one without a parent counts as not in the set, so a failed lookup by name
    // can be passed straight in.
    static bool InDefaultSet(SceneNode* object)
    {
        SceneNode* parent = object ? object->parent() : nullptr;
        return parent && std::string(parent->name()) == "|DIMEN_GROUP1";
    }
    int UndoCount()
    {
        int undo = 0, redo = 0;
        GetUndoState(scene, &undo, &redo);
        return undo;
    }
    // Built without a host, unlike the inherited commands. The Import helper goes through the
    // inherited ones, so the tests below call managed directly.
    ArtworkCommands managed;
};

TEST_F(ArtworkObjectManagerTest, ImportGoesIntoTheDefaultSetAndUndoesAsOneStep)
{
    QueueFile(Fixture("three-paths.ai"), {{1018, 0}});
    int steps = UndoCount();
    ASSERT_EQ(managed.importIllustratorFile(true, false, nullptr), 0);
    const char* names[3] = {"Object 1", "Object 2", "Object 3"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(InDefaultSet(Object(name)));
        EXPECT_TRUE(Object(name)->isSelected());
    }
    // After an import of several objects the first of them is the current one.
    EXPECT_EQ(objects.currentObject(), Object("Object 1"));
    EXPECT_EQ(UndoCount(), steps + 1);

    // One undo takes away all three objects, and the returned value tells what kind of item the
    // step was for.
    EXPECT_EQ(UndoLastStep(scene), kItemObject);
    for (const char* name : names)
        EXPECT_EQ(scene->findObject(name), nullptr) << name;
    EXPECT_EQ(UndoCount(), steps);
    EXPECT_GE(RedoNextStep(scene), 0);
    // The objects are looked up again by name, since pointers from before the undo may no longer
    // be valid. Set and profile have to come back with them.
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ASSERT_NE(Object(name), nullptr);
        EXPECT_TRUE(InDefaultSet(Object(name)));
        EXPECT_NE(Object(name)->profile(), nullptr);
    }

    // The start-up offer records nothing of its own.
    steps = UndoCount();
    QueueFile(Fixture("three-paths.ai"), {{1018, 0}});
    ASSERT_EQ(managed.importIllustratorFile(false, false, nullptr), 0);
    EXPECT_TRUE(InDefaultSet(Object("Object 4")));
    EXPECT_EQ(UndoCount(), steps);
}

// Centring moves the new objects about the origin; the import's own step is
// still the last, and undoing it removes them.
TEST_F(ArtworkObjectManagerTest, CentredImportUndoesToNothing)
{
    QueueFile(Fixture("three-paths.ai"));
    ASSERT_EQ(managed.importIllustratorFile(true, false, nullptr), 0);
    Box3 all;
    // Emptied first so that the joined box covers the three objects and nothing else.
    all.setEmpty();
    for (const char* name : {"Object 1", "Object 2", "Object 3"}) {
        Box3 bounds;
        Object(name)->worldBounds(&bounds);
        all.extend(bounds);
    }
    // The middle of the joined box is what lies at the origin: x from -30 to 30 gives 0, though a
    // single object may sit well to one side.
    EXPECT_NEAR((all.x.min + all.x.max) / 2, 0.0, 1e-3);
    EXPECT_NEAR((all.y.min + all.y.max) / 2, 0.0, 1e-3);
    EXPECT_EQ(UndoLastStep(scene), kItemObject);
    EXPECT_EQ(scene->findObject("Object 1"), nullptr);
    EXPECT_EQ(scene->findObject("Object 3"), nullptr);
}

TEST_F(ArtworkObjectManagerTest, ReplaceRecordsAStepForTheObject)
{
    ASSERT_EQ(managed.importArtworkLayers(Fixture("three-paths.ai").c_str(), false, false, false, false, true,
                                          false, nullptr),
              0);
    ObjectX* object = Object("Object 2");
    scene->select(object);
    // Counted after the import, so that the difference of one belongs to the replacement alone.
    int steps = UndoCount();
    ASSERT_EQ(managed.replaceArtworkOfCurrent(Fixture("groups.ai").c_str()), 0);
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_EQ(objects.currentObject(), object);
    EXPECT_EQ(object->profile()->curves()->loops.count(), 4);
    EXPECT_EQ(UndoLastStep(scene), kItemObject);
    // The undo took back the replacement and not the import before it, so the object is still
    // there.
    EXPECT_NE(Object("Object 2"), nullptr);
}

}  // namespace

// The model commands of the object manager: new primitives, model import
// through the format table (files written by the writers), replacement,
// reload and export.
#include "DocumentFixture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Transform.h"
#include "document/CameraViews.h"
#include "document/ArtworkImport.h"
#include "document/DimenSceneManager.h"
#include "document/ModelExchange.h"
#include "document/ObjectFiles.h"
#include "materials/ImageMap.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
#include "document/NewScene.h"
#include "document/ObjectManager.h"
#include "document/UndoRecorder.h"
#include "import_export/ModelFormatsInstall.h"
#include "import_export/models/ModelFormats.h"
#include "objects/ObjectX.h"
#include "materials/Camera.h"
#include "materials/MaterialX.h"
#include "objects/ObjectP.h"
#include "platform/win/scripted_user.h"
#include "platform/win/win_file_dialogs.h"
#include "scene/SceneX.h"

namespace {

// Runs the object manager's model commands from end to end: answers are queued for the file
// dialogs, a command is called, and then the scene, the undo count and the last message box are
// read. The queueing has to come first, because the dialog takes its answer while the command
// runs. Model files are written by the table's own writers from scratch scenes, or a test reader
// is put into the format table and fed through a global. The export and object-file fixtures build
// on the same setup, which installs the formats and resets the shared settings.
std::string Shot(const std::string& name)
{
    const char* dir = std::getenv("DMX_SCREENSHOT_DIR");
    const std::string folder = dir ? dir : "screenshots";
    // With -p the command also makes missing parent folders and accepts a folder that is already
    // there.
    std::system(("mkdir -p " + folder).c_str());
    return folder + "/" + name;
}

// The extension of each format code.
const char* const kExtensions[] = {".qro", ".fac", ".c4d", ".obj", ".dxf", ".lwo", ".3ds"};

int UndoCount(SceneX* scene)
{
    int undo = 0, redo = 0;
    GetUndoState(scene, &undo, &redo);
    return undo;
}

// Each axis is compared on its own and must differ by less than the tolerance; this is not a
// distance.
bool Near(const Vector3& a, const Vector3& b, double tolerance = 1e-6)
{
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance &&
           std::fabs(a.z - b.z) < tolerance;
}

// What the test reader hands over: one object per placement, or a failure.
struct FakeFile {
    // Returned after the placements are made, so a reader that fails with objects already created
    // can be played as well.
    int result = 0;
    std::vector<Transform> placements;
};
// The format table holds plain functions that carry no data, so the reader gets its orders through
// this global. Tests that use it assign a new FakeFile first, or the placements of an earlier test
// would come back.
FakeFile gFake;

// The path is ignored, so the file names queued for this reader need not exist on disk.
int FakeRead(const char*, SceneNode* parent, SceneItemList& created, float)
{
    for (size_t i = 0; i < gFake.placements.size(); ++i) {
        ObjectP* o = new ObjectP(parent->owner(), ("fake " + std::to_string(i)).c_str());
        o->setPrimitiveType(PrimitiveCube);
        o->updateMesh(1);
        o->setParent(parent->name());
        o->transform() = gFake.placements[i];
        // The world matrix depends on the parent and the transform, so it is computed after both
        // are set. Pivots and bounds are later read in world coordinates.
        o->updateWorldMatrix();
        created.append(o);
    }
    return gFake.result;
}

class ModelCommandsTest : public DocumentTest {
protected:
    // The base setup comes first because it provides the manager used here. The settings and the
    // queue of answers outlive a test, so both are reset: a scale of 0.5 or an unused answer left
    // by one test would otherwise change the next.
    void SetUp() override
    {
        DocumentTest::SetUp();
        RegisterTextClasses();
        manager->setScene(NewDefaultScene("models", 0));
        scene = manager->getScene();
        InstallModelFormats();
        ModelSettings() = ModelExchangeSettings();
        dmxwin::ClearAnswers();
    }
    void TearDown() override
    {
        // Tests put their own readers and writers into the table, so it is emptied before the base
        // fixture goes.
        UninstallModelFormats();
        DocumentTest::TearDown();
    }

    // A primitive of the type in the scene (its mesh built).
    static ObjectP* Primitive(SceneX* in, const char* name, int type, double size)
    {
        ObjectP* o = new ObjectP(in, name);
        o->setPrimitiveType(type);
        o->setPrimVal1(size);
        o->updateMesh(1);
        return o;
    }
    // A cube of half-size h around centre (a mesh of its own, not a
    // primitive): three sides of material "Red", three of "Blue".
    static ObjectP* Cube(SceneX* in, const char* name, double h, Vector3 centre = Vector3(0, 0, 0))
    {
        // A material is made only if the scene has no item of that name, so several cubes in one
        // scene share "Red" and "Blue".
        for (const char* m : {"Red", "Blue"})
            if (!in->findItem(m))
                new MaterialX(in, m);
        ObjectP* o = new ObjectP(in, name);
        PolyMesh& mesh = o->polyMesh();
        // The three low bits of i choose the signs of x, y and z: corner 5, binary 101, lies at
        // (h, -h, h) from the centre.
        for (int i = 0; i < 8; ++i)
            mesh.addPoint(centre + Vector3(i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h));
        // Each row goes round one side by corner number. The first, 0 2 3 1, holds the four
        // corners without bit 4, which is the side at z = -h.
        static const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                        {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        // Sides 0 to 2 get section 0 and sides 3 to 5 section 1; these numbers must match the
        // slots given to setMaterial below. The polygons carry no normals, which the object-file
        // import test relies on.
        for (int f = 0; f < 6; ++f)
            mesh.addPolygon(0, f < 3 ? 0 : 1, 4, faces[f], 0, nullptr, 0, nullptr, -1);
        o->setMaterial(0, "Red", true);
        o->setMaterial(1, "Blue", true);
        o->updateMesh(1);
        return o;
    }
    // Writes a file of the format with the writer of the table, from a scratch scene.
    std::string WriteModel(int format, double h = 50.0, const std::string& name = "model")
    {
        // The scratch scene ends with this method, so only the file remains and nothing in the
        // scene under test can be mistaken for imported content.
        SceneX scratch("scratch");
        EnsureSceneDefaults(&scratch);
        qrqrArray<SceneObject*> list;
        list.append(Cube(&scratch, "Box", h));
        std::string path = Path(name + kExtensions[format]);
        ModelWriteOptions options;
        EXPECT_EQ(ModelWriter(format)(path.c_str(), list, options), 0) << path;
        return path;
    }
    static void QueueFile(const std::string& path, const std::string& screenshot = "")
    {
        dmxwin::DialogAnswer answer;
        answer.button = IDOK;
        answer.filePath = path;
        answer.screenshotPath = screenshot;
        dmxwin::QueueAnswer(answer);
    }
    static void QueueCancel()
    {
        dmxwin::DialogAnswer answer;
        answer.button = IDCANCEL;
        dmxwin::QueueAnswer(answer);
    }
    SceneNode* SetGroup() { return scene->findGroup("|DIMEN_GROUP1"); }

    // Taken once in SetUp. A test that reads a project must ask the manager for its scene again.
    SceneX* scene = nullptr;
};

TEST_F(ModelCommandsTest, NewPrimitiveIsASelectedSphereWithOneStep)
{
    // Takes the first name, so the command has to go on to "Primitive.2".
    Primitive(scene, "Primitive.1", PrimitiveCube, 10);
    int steps = UndoCount(scene);
    ASSERT_EQ(objects.newPrimitive(nullptr, true), 0);
    ObjectP* made = dynamic_cast<ObjectP*>(scene->findObject("Primitive.2"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->primitiveType(), PrimitiveSphere);
    EXPECT_EQ(made->primVal1(), 50.0);
    EXPECT_STREQ(made->origName(), "");
    EXPECT_STREQ(made->fileName(), "");
    EXPECT_EQ(made->hardShadingAngle(), -1.0);
    EXPECT_GT(made->polyMesh().polygonCount(), 0);
    ASSERT_NE(made->parent(), nullptr);
    EXPECT_STREQ(made->parent()->name(), "|DIMEN_GROUP1");
    EXPECT_EQ(SelectedNames(scene), std::vector<std::string>{"Primitive.2"});
    EXPECT_EQ(objects.currentObject(), made);
    EXPECT_EQ(UndoCount(scene), steps + 1);
    // Noted before the undo, because redo must put the object back at the same place in the list
    // and not just at its end.
    int position = scene->objectIndex("Primitive.2");

    ASSERT_GE(UndoLastStep(scene), 0);
    EXPECT_EQ(scene->findObject("Primitive.2"), nullptr);
    ASSERT_GE(RedoNextStep(scene), 0);
    SceneNode* back = scene->findObject("Primitive.2");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(scene->objectIndex("Primitive.2"), position);
    EXPECT_STREQ(back->parent()->name(), "|DIMEN_GROUP1");

    // Another scene, not interactive: no selection, no step.
    SceneX other("other");
    // The second scene starts its own numbering, so the object made there is "Primitive.1" again.
    // Its creation must leave no step in either scene.
    EnsureSceneDefaults(&other);
    steps = UndoCount(scene);
    ASSERT_EQ(objects.newPrimitive(&other, false), 0);
    ASSERT_NE(other.findObject("Primitive.1"), nullptr);
    EXPECT_EQ(other.selectionCount(), 0);
    EXPECT_EQ(UndoCount(scene), steps);
    EXPECT_EQ(UndoCount(&other), 0);
}

// The loop starts at 1 because code 0, the object file, sets no file type on its objects and has
// tests of its own below.
TEST_F(ModelCommandsTest, EachFormatImportsAsOneSelectedStep)
{
    for (int format = 1; format < kModelFormatCount; ++format) {
        SCOPED_TRACE(ModelFormatName(format));
        objects.deleteAllObjects();
        std::string path = WriteModel(format);
        int steps = UndoCount(scene);
        QueueFile(path);
        char chosen[260] = "";
        // Starts as -1, so an equal code afterwards proves that the command wrote it.
        int code = -1;
        ASSERT_EQ(objects.importModelFile(nullptr, chosen, &code), 0);
        EXPECT_EQ(code, format);
        EXPECT_EQ(std::string(chosen), path);
        ASSERT_GT(scene->selectionCount(), 0);
        // The number of objects is taken from the selection, since a format may split the cube by
        // material into several objects.
        int made = scene->selectionCount();
        for (int i = 0; i < made; ++i) {
            ObjectP* o = dynamic_cast<ObjectP*>(scene->selectedItem(i));
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(o->fileType(), format);
            EXPECT_GT(o->polyMesh().uvCount(), 0);
            EXPECT_EQ(o->parent(), SetGroup());
        }
        // Centring records its own step before the creation step.
        EXPECT_GT(UndoCount(scene), steps);
        int before = scene->objectCount();
        // The creation step lies on top of the centring step, so undoing this one step must
        // already remove all the objects of the import.
        ASSERT_GE(UndoLastStep(scene), 0);
        EXPECT_EQ(scene->objectCount(), before - made);
    }
}

TEST_F(ModelCommandsTest, FormatNamesAndCodesWithoutReader)
{
    const char* expected[] = {"QRO", "FACT", "C4D", "OBJ", "DXF", "LWO", "3DS", "Unknown", "Unknown"};
    // The test reader stands in for OBJ, so exactly one format of the loop succeeds without a
    // file.
    SetModelFormat(kModelOBJ, &FakeRead, nullptr);
    gFake = FakeFile();
    // Codes 7 and 8 lie past the table and must still give a name, "Unknown", along with -1.
    for (int code = 0; code <= 8; ++code) {
        char name[16] = "";
        SceneItemList made;
        int r = objects.importModel(code, name, "none", scene->root(), made);
        EXPECT_STREQ(name, expected[code]);
        // The other formats are handed a file name that doesn't exist. Only the name they fill in
        // is checked, not their result.
        if (code == kModelOBJ || code >= kModelFormatCount) {
            EXPECT_EQ(r, code == kModelOBJ ? 0 : -1);
        }
    }
    // Case is ignored in the extension. With the flag false, .3DS is not recognised while .qro
    // still is, and ".obj" in a folder's name doesn't count as an extension.
    EXPECT_EQ(ModelFormatOfPath("/a/B.3DS", true), kModel3DS);
    EXPECT_EQ(ModelFormatOfPath("/a/B.3DS", false), -1);
    EXPECT_EQ(ModelFormatOfPath("/a.obj/b", true), -1);
    EXPECT_EQ(ModelFormatOfPath("x.qro", false), kModelQRO);
}

TEST_F(ModelCommandsTest, ImportScaleKeepsRotationAndHalvesPivotDistance)
{
    SetModelFormat(kModelOBJ, &FakeRead, nullptr);
    Transform placed;
    placed.setTranslate(Vector3(40, -20, 10));
    placed.setRotate(Vector3(30, 0, 45));
    placed.setScale(Vector3(2, 2, 2));
    gFake = FakeFile();
    gFake.placements = {placed};
    // Centring would move the object after scaling, and its pivot could then no longer be compared
    // with the placement.
    ModelSettings().importMoveToCentre = false;

    // Scale 1: untouched.
    QueueFile(Path("a.obj"), Shot("model_import_dialog.png"));
    ASSERT_EQ(objects.importModelFile(nullptr, nullptr, nullptr), 0);
    SceneNode* one = scene->findObject("fake 0");
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(one->transform().approxEquals(placed, 1e-9));
    EXPECT_TRUE(Near(one->transform().scale(), Vector3(2, 2, 2)));

    // Scale 0.5, answered in the dialog: the pivot comes halfway to the origin, the rotation stays.
    objects.deleteAllObjects();
    dmxwin::DialogAnswer answer;
    answer.button = IDOK;
    answer.filePath = Path("a.obj");
    // The dialog takes a percentage: "50.000" is stored as 0.5. The scale of 2 then becomes 1, and
    // the pivot (40, -20, 10) becomes (20, -10, 5).
    answer.texts = {{1017, "50.000"}};
    answer.inspect = [](HWND dialog) {
        char text[64] = "";
        GetWindowTextA(dialog, text, sizeof text);
        EXPECT_STREQ(text, "Import file");
    };
    dmxwin::QueueAnswer(answer);
    ASSERT_EQ(objects.importModelFile(nullptr, nullptr, nullptr), 0);
    EXPECT_DOUBLE_EQ(ModelSettings().importScale, 0.5);
    SceneNode* half = scene->findObject("fake 0");
    ASSERT_NE(half, nullptr);
    EXPECT_TRUE(Near(half->transform().scale(), Vector3(1, 1, 1)));
    EXPECT_TRUE(Near(half->transform().rotate(), Vector3(30, 0, 45), 1e-6));
    Matrix4 m = half->worldMatrix();
    // The pivot is compared in world coordinates, the transform's origin taken through the world
    // matrix, because that is where the object is seen to stand.
    Vector3 pivot = m.transformPoint(half->transform().origin());
    EXPECT_TRUE(Near(pivot, Vector3(20, -10, 5), 1e-6));
}

TEST_F(ModelCommandsTest, CancelEmptyAndFailedImports)
{
    int steps = UndoCount(scene);
    int count = scene->objectCount();
    QueueCancel();
    EXPECT_EQ(objects.importModelFile(nullptr, nullptr, nullptr), kModelCancelled);
    EXPECT_EQ(scene->objectCount(), count);

    SetModelFormat(kModelOBJ, &FakeRead, nullptr);
    // A result of 0 with no placements: the reader reports success but makes nothing, which the
    // command must turn into -1 and a message.
    gFake = FakeFile();
    // The count of message boxes runs on between imports, so the test compares against its value
    // just before the call.
    int boxes = dmxwin::LastMessageBox().count;
    QueueFile(Path("empty.obj"));
    EXPECT_EQ(objects.importModelFile(nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(dmxwin::LastMessageBox().count, boxes + 1);
    EXPECT_EQ(dmxwin::LastMessageBox().text,
              "No valid objects were found in this file.\rPerhaps the wrong format was selected,\ror the file is "
              "of an unsupported version.");
    EXPECT_EQ(scene->selectionCount(), 0);

    // The reader's own code must reach the caller unchanged, and the message now names the format.
    gFake.result = -3;
    QueueFile(Path("bad.obj"));
    EXPECT_EQ(objects.importModelFile(nullptr, nullptr, nullptr), -3);
    EXPECT_EQ(dmxwin::LastMessageBox().text,
              "This OBJ file was unable to be imported.\rPerhaps the wrong format was selected,\ror the file is "
              "of an unsupported version.");

    // A file of an unknown extension names "Unknown" and reads nothing.
    QueueFile(Path("picture.png"));
    EXPECT_EQ(objects.importModelFile(nullptr, nullptr, nullptr), -1);
    EXPECT_NE(dmxwin::LastMessageBox().text.find("This Unknown file"), std::string::npos);
    // Compared with the values from the start, so all four attempts together must leave no step
    // and no object.
    EXPECT_EQ(UndoCount(scene), steps);
    EXPECT_EQ(scene->objectCount(), count);
}

// A 3DS or LightWave file cut short brings the objects read before the cut,
// or none; either way the message names the place, not the wrong format.
TEST_F(ModelCommandsTest, CutFilesBringWhatWasReadAndSayWhereTheyEnd)
{
    for (int format : {kModel3DS, kModelLWO}) {
        SCOPED_TRACE(ModelFormatName(format));
        // The whole file is kept in memory, so each cut is made from intact bytes and not from the
        // previous cut.
        const std::vector<unsigned char> good = dmxtest::ReadFileBytes(WriteModel(format));
        const std::string cut = Path(std::string("cut") + kExtensions[format]);
        const std::string start = std::string("This ") + ModelFormatName(format) +
                                  " file could not be read whole.\rThe file ends at byte ";
        struct Case {
            size_t size;
            int result;
            const char* outcome;
        };
        // Without its last byte the file still yields its objects, so the result is 0 although a
        // message appears. Cut to 20 bytes it ends before any object, so the result is -1.
        for (const Case& c : {Case{good.size() - 1, 0, "\rThe objects read before that place were imported."},
                              Case{20, -1, "\rNo object was read before that place."}}) {
            SCOPED_TRACE(c.size);
            objects.deleteAllObjects();
            ASSERT_TRUE(
                dmxtest::WriteFileBytes(cut, std::vector<unsigned char>(good.begin(), good.begin() + c.size)));
            const int boxes = dmxwin::LastMessageBox().count, before = scene->objectCount();
            QueueFile(cut);
            EXPECT_EQ(objects.importModelFile(nullptr, nullptr, nullptr), c.result);
            EXPECT_EQ(dmxwin::LastMessageBox().count, boxes + 1);
            const std::string text = dmxwin::LastMessageBox().text;
            // rfind from position 0 tests the beginning of the text: the byte named must be the
            // cut size itself, such as 20.
            EXPECT_EQ(text.rfind(start + std::to_string(c.size) + ", inside the chunk ", 0), 0u) << text;
            EXPECT_NE(text.find(c.outcome), std::string::npos) << text;
            EXPECT_EQ(text.find("wrong format"), std::string::npos) << text;
            // Objects may be added exactly when the result is 0; a failed import has to leave the
            // scene's count alone.
            EXPECT_EQ(scene->objectCount() > before, c.result == 0);
        }
    }
}

TEST_F(ModelCommandsTest, MoveToCentreCentresTheNewObjectsAndSetsUpTheViewOfAnEmptyScene)
{
    // The preset view 4 as a reference, the active camera turned to the front view.
    Camera* camera = views.activeCamera();
    ASSERT_NE(camera, nullptr);
    // The expected angles are taken from a copy of the active camera in a scene of its own, so no
    // angle is written into the test and the active camera is not turned by it.
    SceneX other("reference");
    CameraX* reference = new CameraX(&other, "ref", static_cast<CameraX*>(camera));
    ApplyCameraPreset(reference, 4);
    ApplyCameraPreset(camera, 0);
    // If the two views had the same angle, the check after the import would pass even if the view
    // had never been set.
    ASSERT_NE(camera->tumbleLeftRight(), reference->tumbleLeftRight());
    ASSERT_EQ(scene->objectCount(), 0);

    SetModelFormat(kModelOBJ, &FakeRead, nullptr);
    Transform far;
    far.setTranslate(Vector3(500, 300, -200));
    gFake = FakeFile();
    gFake.placements = {far};
    QueueFile(Path("far.obj"));
    ASSERT_EQ(objects.importModelFile(nullptr, nullptr, nullptr), 0);
    SceneNode* o = scene->findObject("fake 0");
    ASSERT_NE(o, nullptr);
    Box3 box;
    o->worldBounds(&box);
    Vector3 centre = box.center();
    // The object is placed at (500, 300, -200), so a centre near zero can come only from the move.
    EXPECT_TRUE(Near(centre, Vector3(0, 0, 0), 1e-3)) << centre.x << " " << centre.y << " " << centre.z;
    EXPECT_DOUBLE_EQ(camera->tumbleLeftRight(), reference->tumbleLeftRight());
    EXPECT_DOUBLE_EQ(camera->tumbleUpDown(), reference->tumbleUpDown());

    // Into a scene that already holds objects the view stays as it is.
    ApplyCameraPreset(camera, 0);
    const double leftRight = camera->tumbleLeftRight();
    const double upDown = camera->tumbleUpDown();
    // The object of the first import is still in the scene, which is the condition that must keep
    // the view from being set.
    QueueFile(Path("far.obj"));
    ASSERT_EQ(objects.importModelFile(nullptr, nullptr, nullptr), 0);
    EXPECT_DOUBLE_EQ(camera->tumbleLeftRight(), leftRight);
    EXPECT_DOUBLE_EQ(camera->tumbleUpDown(), upDown);
}


// The largest x of an object's mesh points (in its own coordinates).
double MaxX(ObjectP* o)
{
    // Starts below any real coordinate; an object without points gives -1e30 and so fails the
    // comparisons.
    double x = -1e30;
    for (int i = 0; i < o->polyMesh().pointCount(); ++i)
        x = std::max(x, o->polyMesh().point(i).x);
    return x;
}

int gReads = 0;
// Adapts read_3ds, which takes the angle by pointer, to the table's signature, which passes it by
// value, and counts the call on the way.
int Counting3dsRead(const char* path, SceneNode* parent, SceneItemList& created, float angle)
{
    ++gReads;
    return read_3ds(path, parent, created, &angle);
}

// The refusals are tried in turn, no current object, two selected and one of the wrong kind,
// before a replacement that works. Each has its own code, so the caller can tell them apart.
TEST_F(ModelCommandsTest, ReplaceChecksTheSelectionAndTakesTheNewModel)
{
    objects.clearSelection();
    // Clearing the selection is followed by this call so that the manager's current object follows
    // the empty selection.
    objects.updateCurrentObject();
    EXPECT_EQ(objects.replaceModelObject(), kModelNoCurrentObject);
    ObjectP* a = Primitive(scene, "A", PrimitiveSphere, 30);
    ObjectP* b = Primitive(scene, "B", PrimitiveSphere, 30);
    scene->addToSelection(a);
    scene->addToSelection(b);
    EXPECT_EQ(objects.replaceModelObject(), kModelNeedsOneSelected);
    scene->clearSelection();
    // Only an ObjectP can take a new mesh here; an ObjectX selected alone is refused.
    ObjectX* x = new ObjectX(scene, "X");
    scene->addToSelection(x);
    EXPECT_EQ(objects.replaceModelObject(), kModelWrongKind);

    scene->clearSelection();
    scene->addToSelection(a);
    int oldFaces = a->polyMesh().polygonCount();
    std::string path = WriteModel(kModel3DS, 50.0, "other");
    QueueFile(path);
    ASSERT_EQ(objects.replaceModelObject(), 0);
    EXPECT_EQ(a->fileType(), kModel3DS);
    EXPECT_EQ(std::string(a->fileName()), path);
    // The object keeps its name "A", while origName records the name inside the file, by which a
    // reload can find the piece again.
    EXPECT_STREQ(a->origName(), "Box");
    EXPECT_EQ(SelectedNames(scene), std::vector<std::string>{"A"});
    // The new cube has a half-size of 50 against the old sphere's 30, so the largest x shows which
    // mesh is in place.
    EXPECT_NEAR(MaxX(a), 50.0, 1e-4);
    ASSERT_NE(a->material(0, true), nullptr);
    EXPECT_STREQ(a->material(0, true)->name(), "Red");
    EXPECT_NE(scene->findMaterial("Red"), nullptr);
    ASSERT_GE(UndoLastStep(scene), 0);
    ObjectP* restored = dynamic_cast<ObjectP*>(scene->findObject("A"));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->polyMesh().polygonCount(), oldFaces);
}

TEST_F(ModelCommandsTest, ReloadTakesEachPieceOfASplitMeshOnce)
{
    // One cube of two materials: the 3DS reader makes two pieces with one source name.
    std::string path = WriteModel(kModel3DS, 50.0, "two");
    // Without centring, the points stay in the file's coordinates and can be compared with a
    // direct read of the same file.
    ModelSettings().importMoveToCentre = false;
    QueueFile(path);
    ASSERT_EQ(objects.importModelFile(nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(scene->selectionCount(), 2);
    ObjectP* first = static_cast<ObjectP*>(scene->selectedItem(0));
    ObjectP* second = static_cast<ObjectP*>(scene->selectedItem(1));
    // Both pieces carry the same source name, so a reload that went by the name alone would give
    // them the same piece.
    ASSERT_STREQ(first->origName(), second->origName());

    // The file rewritten with a larger cube; the pieces reload from one read.
    WriteModel(kModel3DS, 80.0, "two");
    SceneX fresh("fresh");
    SceneItemList pieces;
    // The expected pieces are read before the counting reader is installed and the counter set to
    // 0, so this read isn't counted.
    ASSERT_EQ(ModelReader(kModel3DS)(path.c_str(), fresh.root(), pieces, 40.0f), 0);
    ASSERT_EQ(pieces.count(), 2);
    SetModelFormat(kModel3DS, &Counting3dsRead, nullptr);
    gReads = 0;
    int steps = UndoCount(scene);
    ArtworkCommands commands;
    ASSERT_EQ(commands.reloadSelected(), 0);
    EXPECT_EQ(gReads, 1);
    // One file read serves both objects, yet each object records a step of its own; hence the two
    // undos below.
    EXPECT_EQ(UndoCount(scene), steps + 2);
    for (int i = 0; i < 2; ++i) {
        ObjectP* target = i == 0 ? first : second;
        ObjectP* piece = static_cast<ObjectP*>(pieces.item(i));
        // The pieces are matched by position: the first selected object must hold piece 0 and the
        // second piece 1.
        EXPECT_EQ(target->polyMesh().polygonCount(), piece->polyMesh().polygonCount());
        for (int k = 0; k < piece->polyMesh().pointCount(); ++k)
            EXPECT_TRUE(Near(target->polyMesh().point(k), piece->polyMesh().point(k), 1e-4)) << i << " " << k;
    }
    ASSERT_GE(UndoLastStep(scene), 0);
    ASSERT_GE(UndoLastStep(scene), 0);
    for (const char* name : {first->name(), second->name()}) {
        ObjectP* back = dynamic_cast<ObjectP*>(scene->findObject(name));
        ASSERT_NE(back, nullptr);
        // Back to 50 from the 80 of the rewritten file.
        EXPECT_NEAR(MaxX(back), 50.0, 1e-4);
    }
}

TEST_F(ModelCommandsTest, ReloadAsksForAMovedFileAndKeepsTheStoredPath)
{
    for (int format : {kModelOBJ, kModelDXF}) {
        SCOPED_TRACE(ModelFormatName(format));
        objects.deleteAllObjects();
        // Two imports of one file: the second object's name is made unique.
        std::string path = WriteModel(format, 50.0, "moved");
        QueueFile(path);
        ASSERT_EQ(objects.importModelFile(nullptr, nullptr, nullptr), 0);
        QueueFile(path);
        ASSERT_EQ(objects.importModelFile(nullptr, nullptr, nullptr), 0);
        // The selection now holds the second import, whose name had to change, so the reload must
        // go by origName and not by name.
        ObjectP* o = static_cast<ObjectP*>(scene->selectedItem(0));
        EXPECT_STRNE(o->name(), o->origName());

        std::string moved = Path(std::string("elsewhere") + kExtensions[format]);
        // The file to be found has another name and a half-size of 70, so the width of 140 checked
        // below can come only from this file.
        WriteModel(format, 70.0, "elsewhere");
        // With the stored path gone from disk, the reload has to ask for the file.
        std::remove(path.c_str());
        dmxwin::DialogAnswer answer;
        answer.button = IDOK;
        answer.filePath = moved;
        std::string title;
        // The title is written through a reference, so the string must live until reloadSelected
        // has shown the dialog and returned.
        answer.inspect = [&title](HWND dialog) {
            char text[300] = "";
            GetWindowTextA(dialog, text, sizeof text);
            title = text;
        };
        dmxwin::QueueAnswer(answer);
        ArtworkCommands commands;
        ASSERT_EQ(commands.reloadSelected(), 0);
        EXPECT_EQ(title, std::string("Please locate the file: moved") + kExtensions[format]);
        // The geometry came from the other file, but the object goes on naming the original path.
        EXPECT_EQ(std::string(o->fileName()), path);
        Box3 box;
        o->localBounds(&box, 1);
        EXPECT_NEAR(box.x.max - box.x.min, 140.0, 1e-3);
    }
}

// "assimp info" counts of a file: {vertices, faces}; {-1, -1} without assimp.
std::pair<int, int> AssimpCounts(const std::string& path)
{
    // popen succeeds as soon as a shell starts, even without assimp. A missing program therefore
    // shows as counts still at -1, not as a null pipe.
    std::pair<int, int> counts{-1, -1};
    FILE* pipe = popen(("assimp info '" + path + "' 2>/dev/null").c_str(), "r");
    if (!pipe)
        return counts;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        // sscanf leaves the count as it is on lines that don't match, so the two formats can be
        // tried on each line.
        std::sscanf(line, "Vertices: %d", &counts.first);
        std::sscanf(line, "Faces: %d", &counts.second);
    }
    pclose(pipe);
    return counts;
}

// The child dialog of a file dialog's template, which holds the options.
HWND OptionsOf(HWND dialog)
{
    // The dialog itself is the answer if no child dialog is found.
    HWND found = dialog;
    EnumChildWindows(
        dialog,
        [](HWND w, LPARAM data) -> BOOL {
            char name[32];
            GetClassNameA(w, name, sizeof name);
            // "#32770" is the window class Windows gives to dialogs. Returning FALSE at the first
            // match ends the enumeration, so later matches can't overwrite it.
            if (std::strcmp(name, "#32770") != 0)
                return TRUE;
            *reinterpret_cast<HWND*>(data) = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

class ExportTest : public ModelCommandsTest {
protected:
    // Answers the export dialog with a file name, a filter entry and options.
    void QueueExport(const std::string& name, int entry, std::vector<std::pair<int, int>> checks = {},
                     std::vector<std::pair<int, std::string>> texts = {}, const std::string& shot = "",
                     std::function<void(HWND)> inspect = nullptr)
    {
        dmxwin::DialogAnswer answer;
        answer.button = IDOK;
        answer.filePath = Path(name);
        // Entries count from 1, with the object file as the first, so they are not the format
        // codes.
        answer.filterIndex = entry;
        answer.checks = checks;
        answer.texts = texts;
        answer.screenshotPath = shot;
        answer.inspect = inspect;
        dmxwin::QueueAnswer(answer);
    }
    // The export applies its scale through the root's transform, so tests read this before and
    // after to see that it was put back.
    Vector3 RootScale() { return scene->root()->transform().scale(); }
};

TEST_F(ExportTest, EachFilterWritesItsOwnExtension)
{
    Cube(scene, "Box", 50.0);
    // Indexed by filter entry; the empty string fills the unused entry 0. The code table below
    // follows the same order, which differs from that of the codes: entry 3 is .3ds and has code
    // 6.
    const char* entryExtensions[] = {"", ".qro", ".obj", ".3ds", ".lwo", ".fac", ".c4d", ".dxf"};
    const int entryCodes[] = {0, 0, 3, 6, 5, 1, 2, 4};
    // The object-file entry last, so the remembered format changes back to 0.
    for (int entry : {2, 3, 4, 5, 6, 7, 1}) {
        SCOPED_TRACE(entry);
        std::string base = "box" + std::to_string(entry);
        // The name always ends in .obj, so the chosen filter must decide: "box3.obj" with entry 3
        // has to be written as box3.3ds.
        QueueExport(base + ".obj", entry);
        ASSERT_EQ(objects.exportObjects(), 0);
        std::string written = Path(base + entryExtensions[entry]);
        EXPECT_FALSE(dmxtest::ReadFileBytes(written).empty()) << written;
        EXPECT_EQ(ModelSettings().exportFormat, entryCodes[entry]);
    }
    // The cube's eight corners and six sides as assimp sees them (triangulated or not).
    for (const char* name : {"box2.obj", "box3.3ds", "box4.lwo", "box7.dxf"}) {
        std::pair<int, int> counts = AssimpCounts(Path(name));
        if (counts.second < 0)
            continue;
        SCOPED_TRACE(name);
        // Six sides, or twelve once each is cut into two triangles. The corners lie between 8, all
        // shared, and 36, three for each of twelve triangles with none shared.
        EXPECT_TRUE(counts.second == 6 || counts.second == 12) << counts.second;
        EXPECT_GE(counts.first, 8);
        EXPECT_LE(counts.first, 36);
    }
    dmxwin::DialogAnswer cancel;
    cancel.button = IDCANCEL;
    dmxwin::QueueAnswer(cancel);
    // A cancelled export returns 0, unlike a cancelled import, which has a code of its own.
    EXPECT_EQ(objects.exportObjects(), 0);
}

TEST_F(ExportTest, PreviewQualityWritesFewerFacesOfASphere)
{
    Primitive(scene, "Ball", PrimitiveSphere, 50.0);
    // The two exports differ only in the option checked, so the difference in faces comes from the
    // quality setting.
    QueueExport("final.obj", 2, {{1014, 1}});
    ASSERT_EQ(objects.exportObjects(), 0);
    QueueExport("preview.obj", 2, {{1015, 1}});
    ASSERT_EQ(objects.exportObjects(), 0);
    EXPECT_EQ(ModelSettings().exportQuality, 1);
    // Each file is read into its own scene, so equal names in the two files can't clash.
    SceneX a("a"), b("b");
    SceneItemList fa, fb;
    ASSERT_EQ(ModelReader(kModelOBJ)(Path("final.obj").c_str(), a.root(), fa, 40.f), 0);
    ASSERT_EQ(ModelReader(kModelOBJ)(Path("preview.obj").c_str(), b.root(), fb, 40.f), 0);
    ASSERT_EQ(fa.count(), 1);
    ASSERT_EQ(fb.count(), 1);
    EXPECT_LT(static_cast<ObjectP*>(fb.item(0))->polyMesh().polygonCount(),
              static_cast<ObjectP*>(fa.item(0))->polyMesh().polygonCount());
}

TEST_F(ExportTest, SelectionGroupsScaleAndAThrowingWriter)
{
    ObjectP* box = Cube(scene, "Box", 50.0);
    // The box has to hang under the group, because the group is what gets selected for the second
    // export.
    box->setParent("|DIMEN_GROUP1");
    Vector3 rootScale = RootScale();

    // Selected Objects with nothing selected.
    scene->clearSelection();
    // Option 1012 limits the export to the selection. With nothing selected the export is refused,
    // and the root's scale must be unchanged even on this way out.
    QueueExport("none.obj", 2, {{1012, 1}});
    EXPECT_EQ(objects.exportObjects(), kModelNoCurrentObject);
    EXPECT_TRUE(Near(RootScale(), rootScale));

    // A selected group exports its objects, at twice the size.
    scene->addToSelection(scene->findGroup("|DIMEN_GROUP1"));
    // "200.000" doubles the size: the cube of half-size 50 is 100 wide and has to come back 200
    // wide.
    QueueExport("group.obj", 2, {{1012, 1}}, {{1017, "200.000"}});
    ASSERT_EQ(objects.exportObjects(), 0);
    EXPECT_TRUE(Near(RootScale(), rootScale));
    SceneX back("back");
    SceneItemList read;
    ASSERT_EQ(ModelReader(kModelOBJ)(Path("group.obj").c_str(), back.root(), read, 40.f), 0);
    // One group per material section; together they span the doubled cube.
    ASSERT_GE(read.count(), 1);
    // Starts with the limits crossed, so the first part read replaces both of them.
    double low = 1e30, high = -1e30;
    for (int i = 0; i < read.count(); ++i) {
        Box3 part;
        static_cast<ObjectP*>(read.item(i))->worldBounds(&part);
        low = std::min(low, part.x.min);
        high = std::max(high, part.x.max);
    }
    EXPECT_NEAR(high - low, 200.0, 1e-3);

    // A writer that throws leaves the root's scale as it was.
    SetModelFormat(kModelOBJ, nullptr,
                   [](const char*, const qrqrArray<SceneObject*>&, const ModelWriteOptions&) -> int {
                       // An exception skips any code after the writer's call, so the root's scale
                       // has to be restored while the stack unwinds.
                       throw std::runtime_error("cancelled");
                   });
    QueueExport("throws.obj", 2);
    EXPECT_THROW(objects.exportObjects(), std::runtime_error);
    EXPECT_TRUE(Near(RootScale(), rootScale));
}

TEST_F(ExportTest, DialogShowsTheOptionsAndTheObjectFileFilterDisablesThem)
{
    Cube(scene, "Box", 50.0);
    std::vector<bool> enabled;
    // Looks while the dialog is open, since the controls are gone afterwards. GetDlgItem finds
    // only direct children, so the nested options dialog is fetched first.
    auto look = [&enabled](HWND dialog) {
        enabled.clear();
        for (int id = 1014; id <= 1017; ++id)
            enabled.push_back(IsWindowEnabled(GetDlgItem(OptionsOf(dialog), id)) != 0);
    };
    // As it opens: "Untitled" and the remembered options.
    dmxwin::DialogAnswer first;
    first.button = IDCANCEL;
    first.screenshotPath = Shot("model_export_dialog.png");
    first.inspect = [](HWND dialog) {
        char name[64] = "";
        GetDlgItemTextA(dialog, edt1, name, sizeof name);
        EXPECT_STREQ(name, "Untitled");
    };
    dmxwin::QueueAnswer(first);
    EXPECT_EQ(objects.exportObjects(), 0);
    QueueExport("shown.obj", 2, {}, {}, "", look);
    ASSERT_EQ(objects.exportObjects(), 0);
    EXPECT_EQ(enabled, std::vector<bool>(4, true));
    QueueExport("own.qro", 1, {}, {}, "", look);
    objects.exportObjects();
    EXPECT_EQ(enabled, std::vector<bool>(4, false));
}

// Adds a linked set of scene items and a search over the text of a written file. Tests use it to
// count the blocks of a kind and to compare where each kind begins.
class ObjectFileTest : public ModelCommandsTest {
protected:
    // "Logo": an ObjectX with its own profile and style, whose material has an image map.
    ObjectX* Logo()
    {
        ImageMap* map = new ImageMap(scene, "GoldMap");
        (void)map;
        MaterialX* gold = new MaterialX(scene, "Gold");
        // The items refer to one another by name, map to material to style to object, so the names
        // here must match those used in the constructors.
        gold->setColorMap("GoldMap");
        new ProfileI(scene, "LogoFace");
        ObjectXStyle* style = new ObjectXStyle(scene, "LogoStyle");
        style->setMaterial(0, "Gold", true);
        ObjectX* logo = new ObjectX(scene, "Logo");
        logo->setFace("LogoFace");
        logo->setStyle("LogoStyle");
        return logo;
    }
    // The positions of the "begin <tag>" lines (the whole tag).
    static std::vector<size_t> Blocks(const std::string& text, const std::string& tag)
    {
        std::vector<size_t> found;
        const std::string what = "begin " + tag;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
            char next = at + what.size() < text.size() ? text[at + what.size()] : '\n';
            // A letter or digit after the tag means a longer tag, so "ObjectX" doesn't count
            // "begin ObjectXStyle". A tag at the very end of the text counts as whole.
            if (!std::isalnum(static_cast<unsigned char>(next)))
                found.push_back(at);
        }
        return found;
    }
    static size_t BlockAt(const std::string& text, const std::string& tag)
    {
        std::vector<size_t> found = Blocks(text, tag);
        return found.empty() ? std::string::npos : found.front();
    }
    static int Count(const std::string& text, const std::string& tag)
    {
        return static_cast<int>(Blocks(text, tag).size());
    }
};

TEST_F(ObjectFileTest, OneCharacterBringsItsWholeTextInKindOrder)
{
    TextWithCharObjects(scene, "Hello", "Hello", [](ObjectX*, int) {});
    Logo();
    SceneItemList one;
    // A single letter of the text is put in the list; the export must add the rest.
    one.append(scene->findObject("Hello l2"));
    one.append(scene->findObject("Logo"));
    std::string path = Path("text.qro");
    ASSERT_EQ(ExportObjectFile(path.c_str(), one, true), 0);
    std::string text = dmxtest::ReadFileText(path);
    // Five letters of "Hello" and the logo make six. The text block they share is written once.
    EXPECT_EQ(Count(text, "ObjectX"), 6) << text;
    EXPECT_EQ(Count(text, "TextBlock"), 1);
    std::vector<size_t> order;
    // BlockAt gives the first block of each kind, so the comparison below is about where the kinds
    // begin in the file.
    for (const char* tag : {"ImageMap", "MaterialX", "TextBlock", "ObjectXStyle", "ObjectX", "ProfileT"})
        order.push_back(BlockAt(text, tag));
    for (size_t k = 0; k < order.size(); ++k)
        ASSERT_NE(order[k], std::string::npos) << k;
    for (size_t k = 1; k < order.size(); ++k)
        EXPECT_LT(order[k - 1], order[k]) << k;

    SceneItemList none;
    // An empty list counts as success, while a path that can't be opened gives -1.
    ASSERT_EQ(ExportObjectFile(Path("empty.qro").c_str(), none, true), 0);
    EXPECT_TRUE(dmxtest::ReadFileBytes(Path("empty.qro")).empty());
    EXPECT_EQ(ExportObjectFile(Path("no/such/folder/x.qro").c_str(), one, true), -1);
}

TEST_F(ObjectFileTest, ImportRenamesClashesAndHangsObjectsUnderTheParent)
{
    ObjectX* logo = Logo();
    ObjectP* ball = Primitive(scene, "Ball", PrimitiveSphere, 20);
    ball->transform().setTranslate(Vector3(10, 20, 30));
    ball->updateWorldMatrix();
    ObjectP* box = Cube(scene, "Box", 10);
    // Makes sure the cube has no normals; only then does the check of its default angle at the end
    // mean anything.
    ASSERT_EQ(box->polyMesh().normalCount(), 0);
    box->setHardShadingAngle(-1.0, false);
    SceneItemList both;
    both.append(logo);
    both.append(ball);
    both.append(box);
    std::string path = Path("two.qro");
    ASSERT_EQ(ExportObjectFile(path.c_str(), both, true), 0);
    // Counted before the import, so the sums below show what came in: three materials and one
    // style.
    int materials = scene->materialCount();
    int styles = scene->objectStyleCount();

    SceneNode* parent = scene->findGroup("|DIMEN_GROUP1");
    ASSERT_NE(parent, nullptr);
    SceneItemList made;
    ASSERT_EQ(ImportObjectFile(path.c_str(), parent, made), 0);
    ASSERT_EQ(made.count(), 3);
    ObjectX* logo2 = dynamic_cast<ObjectX*>(scene->findObject("Logo.1"));
    ObjectP* ball2 = dynamic_cast<ObjectP*>(scene->findObject("Ball.1"));
    ASSERT_NE(logo2, nullptr);
    ASSERT_NE(ball2, nullptr);
    ASSERT_NE(logo2->style(), nullptr);
    EXPECT_STREQ(logo2->style()->name(), "LogoStyle.1");
    ASSERT_NE(logo2->profile(), nullptr);
    // The face takes the name the merge gave the file's profile; no unused copy is left.
    EXPECT_STREQ(logo2->profile()->name(), "LogoFace.1");
    EXPECT_EQ(scene->findItem("LogoFace.2"), nullptr);
    EXPECT_NE(scene->findMaterial("Gold.1"), nullptr);
    EXPECT_NE(scene->findImageMap("GoldMap.1"), nullptr);
    // The defaults already in the scene are used again and not brought in as numbered copies.
    EXPECT_EQ(scene->findMaterial("defaultMtl.1"), nullptr);
    EXPECT_EQ(scene->findObjectStyle("defaultObjXStyle.1"), nullptr);
    // "Gold", and the cube's "Red" and "Blue", each come in once more.
    EXPECT_NE(scene->findMaterial("Red.1"), nullptr);
    EXPECT_EQ(scene->materialCount(), materials + 3);
    EXPECT_EQ(scene->objectStyleCount(), styles + 1);
    for (int i = 0; i < made.count(); ++i)
        EXPECT_EQ(static_cast<SceneNode*>(made.item(i))->parent(), parent);
    Vector3 pivot;
    Matrix4 m = ball2->worldMatrix();
    // Hanging the ball under the parent must not shift it: its pivot is still at (10, 20, 30) in
    // the world.
    pivot = m.transformPoint(ball2->transform().origin());
    EXPECT_TRUE(Near(pivot, Vector3(10, 20, 30), 1e-6));
    // The sphere's mesh carries normals; the cube's has none and takes the default angle.
    EXPECT_EQ(ball2->hardShadingAngle(), -1.0);
    SceneObject* box2 = dynamic_cast<SceneObject*>(scene->findObject("Box.1"));
    ASSERT_NE(box2, nullptr);
    EXPECT_EQ(box2->hardShadingAngle(), DefaultHardShadingAngle());
}

TEST_F(ObjectFileTest, WarningsReadOnAndErrorsMergeNothing)
{
    ObjectP* ball = Primitive(scene, "Ball", PrimitiveSphere, 20);
    SceneItemList one;
    one.append(ball);
    std::string path = Path("ball.qro");
    ASSERT_EQ(ExportObjectFile(path.c_str(), one, true), 0);
    std::string text = dmxtest::ReadFileText(path);

    // An unknown keyword inside the object: a warning, and the object still comes in.
    size_t at = text.find("begin ObjectP");
    ASSERT_NE(at, std::string::npos);
    size_t line = text.find('\n', at);
    // The odd line goes in directly after the "begin ObjectP" line, so it is read inside the
    // object's block and not between blocks.
    std::string odd = text.substr(0, line + 1) + "frobnicate 1 2 3\n" + text.substr(line + 1);
    Write("odd.qro", odd);
    int boxes = dmxwin::LastMessageBox().count;
    SceneItemList made;
    ASSERT_EQ(ImportObjectFile(Path("odd.qro").c_str(), scene->root(), made), 0);
    EXPECT_EQ(made.count(), 1);
    EXPECT_GT(dmxwin::LastMessageBox().count, boxes);

    // A truncated file and a missing one change nothing.
    int objectsBefore = scene->objectCount();
    int itemsBefore = scene->materialCount();
    int failures = 0;
    // One text breaks off halfway and then opens two blocks that never close; the other holds a
    // kind the reader doesn't know.
    for (const std::string& bad : {text.substr(0, text.size() / 2) + "\nbegin ObjectP\nbegin ObjectP\n",
                                   std::string("begin NoSuchKind\nend NoSuchKind\n")}) {
        Write("bad.qro", bad);
        SceneItemList none;
        int r = ImportObjectFile(Path("bad.qro").c_str(), scene->root(), none);
        // Either text may be refused or read past, but a refusal must leave the list and the
        // scene's counts untouched. The check after the loop asks for at least one refusal, or
        // nothing would have been tested.
        if (r != 0) {
            ++failures;
            EXPECT_EQ(none.count(), 0);
            EXPECT_EQ(scene->objectCount(), objectsBefore);
            EXPECT_EQ(scene->materialCount(), itemsBefore);
        }
    }
    EXPECT_GE(failures, 1);
    SceneItemList none;
    EXPECT_EQ(ImportObjectFile(Path("missing.qro").c_str(), scene->root(), none), -1);
}

// The scene still holds "Logo" when its file is imported, so the imported object is renamed to
// "Logo.1".
TEST_F(ObjectFileTest, ImportCommandAndReplacementWithObjectFiles)
{
    ObjectX* logo = Logo();
    SceneItemList one;
    one.append(logo);
    ASSERT_EQ(ExportObjectFile(Path("logo.qro").c_str(), one, true), 0);

    // Through the import command: selected, in the object set, no file type set.
    QueueFile(Path("logo.qro"));
    int code = -1;
    ASSERT_EQ(objects.importModelFile(nullptr, nullptr, &code), 0);
    EXPECT_EQ(code, kModelQRO);
    EXPECT_EQ(SelectedNames(scene), std::vector<std::string>{"Logo.1"});

    // A replacement whose first object is an ObjectX.
    ObjectP* target = Primitive(scene, "Target", PrimitiveSphere, 20);
    int faces = target->polyMesh().polygonCount();
    scene->clearSelection();
    scene->addToSelection(target);
    QueueFile(Path("logo.qro"));
    // Here the selected object is of the right kind but the file offers no mesh for it, which has
    // a different code from the wrong kind of selection. The target's faces and type must stay.
    EXPECT_EQ(objects.replaceModelObject(), kModelNoUsableObject);
    EXPECT_EQ(target->polyMesh().polygonCount(), faces);
    EXPECT_EQ(target->primitiveType(), PrimitiveSphere);
}
}  // namespace

// The framed window of the demo project exported twice: its face profile and style keep their
// names in each file, and the project's object keeps its own.
TEST_F(ObjectFileTest, AnExportKeepsTheNamesOfTheFaceProfileAndStyle)
{
    Write("demo.qrp", dmxtest::ReadFileText(std::string(DMX_TEST_DATA) + "/../../examples/demo.qrp"));
    ASSERT_EQ(ReadProject("demo.qrp"), 0);
    // The second trip shows whether the first export changed the project: a face renamed by it
    // would fail the name check at the top.
    for (int trip = 0; trip < 2; ++trip) {
        // The window is looked up through the manager and not through the scene pointer from
        // SetUp, because a project has been read since.
        SceneNode* window = manager->getScene()->findObject("Framed Window");
        ASSERT_NE(window, nullptr) << trip;
        ASSERT_STREQ(static_cast<ObjectX*>(window)->faceRef().name(), "Window Face") << trip;
        SceneItemList one;
        one.append(window);
        const std::string path = Path("window" + std::to_string(trip) + ".qro");
        ASSERT_EQ(ExportObjectFile(path.c_str(), one, true), 0);
        const std::string text = dmxtest::ReadFileText(path);
        for (const char* line :
             {"name \"Window Face\"", "face \"Window Face\"", "name \"Window Style\"", "style \"Window Style\""})
            EXPECT_NE(text.find(line), std::string::npos) << trip << " " << line;
        // The dot finds numbered copies such as "Window Face.1", which the plain names searched
        // above would not give away.
        EXPECT_EQ(text.find("Window Face."), std::string::npos) << trip;
        EXPECT_EQ(text.find("Window Style."), std::string::npos) << trip;
    }
}

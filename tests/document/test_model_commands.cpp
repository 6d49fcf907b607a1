// The model commands of the object manager: new primitives, model import
// through the format table (files written by the writers), replacement,
// reload and export.
#include "DocumentFixture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Transform.h"
#include "document/ArtworkImport.h"
#include "document/DimenSceneManager.h"
#include "document/ModelExchange.h"
#include "document/NewScene.h"
#include "document/ObjectManager.h"
#include "document/UndoRecorder.h"
#include "import_export/ModelFormatsInstall.h"
#include "materials/MaterialX.h"
#include "objects/ObjectP.h"
#include "platform/win/scripted_user.h"
#include "scene/SceneX.h"

namespace {

std::string Shot(const std::string& name)
{
    const char* dir = std::getenv("DMX_SCREENSHOT_DIR");
    const std::string folder = dir ? dir : "screenshots";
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

bool Near(const Vector3& a, const Vector3& b, double tolerance = 1e-6)
{
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance &&
           std::fabs(a.z - b.z) < tolerance;
}

// What the test reader hands over: one object per placement, or a failure.
struct FakeFile {
    int result = 0;
    std::vector<Transform> placements;
};
FakeFile gFake;

int FakeRead(const char*, SceneNode* parent, SceneItemList& created, float)
{
    for (size_t i = 0; i < gFake.placements.size(); ++i) {
        ObjectP* o = new ObjectP(parent->owner(), ("fake " + std::to_string(i)).c_str());
        o->setPrimitiveType(PrimitiveCube);
        o->updateMesh(1);
        o->setParent(parent->name());
        o->transform() = gFake.placements[i];
        o->updateWorldMatrix();
        created.append(o);
    }
    return gFake.result;
}

class ModelCommandsTest : public DocumentTest {
protected:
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
        InstallModelFormats();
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
        for (const char* m : {"Red", "Blue"})
            if (!in->findItem(m))
                new MaterialX(in, m);
        ObjectP* o = new ObjectP(in, name);
        PolyMesh& mesh = o->polyMesh();
        for (int i = 0; i < 8; ++i)
            mesh.addPoint(centre + Vector3(i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h));
        static const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                        {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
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

    SceneX* scene = nullptr;
};

TEST_F(ModelCommandsTest, NewPrimitiveIsASelectedSphereWithOneStep)
{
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
    EnsureSceneDefaults(&other);
    steps = UndoCount(scene);
    ASSERT_EQ(objects.newPrimitive(&other, false), 0);
    ASSERT_NE(other.findObject("Primitive.1"), nullptr);
    EXPECT_EQ(other.selectionCount(), 0);
    EXPECT_EQ(UndoCount(scene), steps);
    EXPECT_EQ(UndoCount(&other), 0);
}

TEST_F(ModelCommandsTest, EachFormatImportsAsOneSelectedStep)
{
    for (int format = 1; format < kModelFormatCount; ++format) {
        SCOPED_TRACE(ModelFormatName(format));
        objects.deleteAllObjects();
        std::string path = WriteModel(format);
        int steps = UndoCount(scene);
        QueueFile(path);
        char chosen[260] = "";
        int code = -1;
        ASSERT_EQ(objects.importModelFile(nullptr, chosen, &code), 0);
        EXPECT_EQ(code, format);
        EXPECT_EQ(std::string(chosen), path);
        ASSERT_GT(scene->selectionCount(), 0);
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
        ASSERT_GE(UndoLastStep(scene), 0);
        EXPECT_EQ(scene->objectCount(), before - made);
    }
}

TEST_F(ModelCommandsTest, FormatNamesAndCodesWithoutReader)
{
    const char* expected[] = {"QRO", "FACT", "C4D", "OBJ", "DXF", "LWO", "3DS", "Unknown", "Unknown"};
    SetModelFormat(kModelOBJ, &FakeRead, nullptr);
    gFake = FakeFile();
    for (int code = 0; code <= 8; ++code) {
        char name[16] = "";
        SceneItemList made;
        int r = objects.importModel(code, name, "none", scene->root(), made);
        EXPECT_STREQ(name, expected[code]);
        if (code == kModelOBJ || code >= kModelFormatCount) {
            EXPECT_EQ(r, code == kModelOBJ ? 0 : -1);
        }
    }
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
    ModelSettings().importMoveToCentre = false;

    // Scale 1: untouched.
    QueueFile(Path("a.obj"));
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
    answer.texts = {{1017, "50.000"}};
    answer.screenshotPath = Shot("model_import_dialog.png");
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
    gFake = FakeFile();
    int boxes = dmxwin::LastMessageBox().count;
    QueueFile(Path("empty.obj"));
    EXPECT_EQ(objects.importModelFile(nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(dmxwin::LastMessageBox().count, boxes + 1);
    EXPECT_EQ(dmxwin::LastMessageBox().text,
              "No valid objects were found in this file.\rPerhaps the wrong format was selected,\ror the file is "
              "of an unsupported version.");
    EXPECT_EQ(scene->selectionCount(), 0);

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
    EXPECT_EQ(UndoCount(scene), steps);
    EXPECT_EQ(scene->objectCount(), count);
}

TEST_F(ModelCommandsTest, MoveToCentreCentresTheNewObjects)
{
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
    EXPECT_TRUE(Near(centre, Vector3(0, 0, 0), 1e-3)) << centre.x << " " << centre.y << " " << centre.z;
}

}  // namespace

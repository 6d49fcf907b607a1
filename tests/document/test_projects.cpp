// The Open and Save commands, the project import and the merging memory read.
#include "DocumentFixture.h"

#include <cstring>

#include "document/Merge.h"
#include "materials/Camera.h"
#include "materials/MaterialX.h"
#include "objects/ObjectX.h"
#include "render/DimenRenderView.h"
#include "scene/SceneX.h"

namespace {

// Queues one answer, OK with this path, for the next dialog. It has to be called before the
// command that opens the dialog; the tests below rely on a file dialog with no queued answer
// counting as cancelled.
void QueueFile(const std::string& path)
{
    dmxwin::DialogAnswer answer;
    answer.button = IDOK;
    answer.filePath = path;
    dmxwin::QueueAnswer(answer);
}

TEST_F(DocumentTest, SaveAndOpenGoThroughTheFileDialogs)
{
    ASSERT_EQ(manager->startSession(nullptr, true, false, false), 0);
    EXPECT_EQ(manager->saveProject(true), -1) << "cancelled";
    // 11 is saved, then the live value is changed to 2 before opening, so finding 11 again proves
    // that the file was loaded and not just that the view was left alone.
    manager->getRenderView()->setAntiAliasLevel(11);
    QueueFile(Path("saved.qrp"));
    ASSERT_EQ(manager->saveProject(true), 0);
    EXPECT_EQ(std::string(manager->projectPath()), Path("saved.qrp"));
    EXPECT_NE(Read("saved.qrp").find("AntiAliasLevel \"11\""), std::string::npos);

    manager->getRenderView()->setAntiAliasLevel(2);
    // With nothing queued the dialog is cancelled and the open returns false.
    EXPECT_FALSE(manager->openProject(false)) << "cancelled";
    QueueFile(Path("saved.qrp"));
    ASSERT_TRUE(manager->openProject(false));
    EXPECT_EQ(manager->getRenderView()->getAntiAliasLevel(), 11);
    // Asserted rather than expected, since the next line reads the first entry.
    ASSERT_FALSE(prefs.recentProjects.empty());
    EXPECT_EQ(prefs.recentProjects[0], Path("saved.qrp"));
}

TEST_F(DocumentTest, ImportingAProjectRenamesWhatClashes)
{
    ASSERT_EQ(manager->startSession(nullptr, true, false, false), 0);
    ObjectX* box = new ObjectX(manager->getScene(), "box");
    box->setStyle("defaultObjXStyle");
    // Writes out a project whose names match those of the running session, so that the import
    // below has something to clash with.
    ASSERT_EQ(WriteProject("other.qrp"), 0);
    // Both counts are taken after the box was added. The camera count must then stay the same,
    // while the object count doubles because each object comes in beside its namesake.
    const int cameras = manager->getScene()->cameraCount();
    const int objects = manager->getScene()->objectCount();
    FilePath path(Path("other.qrp").c_str());
    File file(path);
    ASSERT_EQ(file.openRead(), 0);
    EXPECT_EQ(manager->importProjectFile(&file, true, true), 0);
    // Imported cameras take over the same-named cameras (copy mode 0); an
    // imported object whose name is taken comes in under a new one.
    EXPECT_EQ(manager->getScene()->cameraCount(), cameras);
    EXPECT_NE(manager->getScene()->findCamera("dflt_cam"), nullptr);
    EXPECT_EQ(manager->getScene()->objectCount(), 2 * objects);
    // The object already in the scene keeps both its name and its identity; the incoming one
    // becomes "box.1".
    EXPECT_EQ(manager->getScene()->findObject("box"), box);
    SceneNode* renamed = manager->getScene()->findObject("box.1");
    ASSERT_NE(renamed, nullptr);
    EXPECT_NE(renamed, box);
    EXPECT_STREQ(renamed->typeTag(), "ObjectX");

    // Merging a second block replaces what clashes; groups are never merged.
    std::unique_ptr<SceneX> other(new SceneX("Merged"));
    // One group clashes with the target and one does not. The second must stay out as well, which
    // shows that groups are skipped as a kind and not because of their names.
    new Group(other.get(), "|DIMEN_GROUP1");
    new Group(other.get(), "fresh group");
    new MaterialX(other.get(), "Fresh");
    EXPECT_EQ(MergeScene(manager->getScene(), other.get(), &AnswerReplaceForAll), 0);
    EXPECT_EQ(manager->getScene()->findGroup("fresh group"), nullptr);
    EXPECT_NE(manager->getScene()->findMaterial("Fresh"), nullptr);
    EXPECT_NE(manager->getScene()->findGroup("|DIMEN_GROUP1"), nullptr);
}

TEST_F(DocumentTest, ImportAsksWhatToTakeWithTheThreeButtonAlert)
{
    struct Case {
        int pressed;  // control of the alert: 1 "Both", 2 "Objects", 10 "Camera"
        bool camera, objects;
    } cases[] = {{1, true, true}, {2, false, true}, {10, true, false}, {IDCANCEL, false, true}};
    // Closing the alert with cancel does not stop the import: it acts like the "Objects" button,
    // and importProjectData still returns true.
    for (const Case& c : cases) {
        ASSERT_EQ(manager->startSession(nullptr, true, false, false), 0);
        SceneX* scene = manager->getScene();
        new ObjectX(scene, "box");
        Camera* lensOf = static_cast<Camera*>(scene->findCamera("dflt_cam"));
        // The lens tells whose camera data won: 35 goes into the file and the scene is then set to
        // 80. Afterwards 35 means that the camera was imported, 80 that it was not.
        ASSERT_EQ(lensOf->setLens(35), 0);
        ASSERT_EQ(WriteProject("other.qrp"), 0);
        ASSERT_EQ(lensOf->setLens(80), 0);
        const int objects = scene->objectCount();

        // Answers are queued in the order the dialogs appear, first the file dialog and then the
        // alert.
        QueueFile(Path("other.qrp"));
        dmxwin::DialogAnswer alert;
        alert.button = c.pressed;
        std::string title, message, both, objectsText, camera;
        // Runs while the alert is open and fills the strings above by reference, so these must
        // live until importProjectData has returned.
        alert.inspect = [&](HWND dialog) {
            char text[300] = "";
            GetWindowTextA(dialog, text, sizeof text);
            title = text;
            // The one text buffer is shared, so each text is copied into a string before the next
            // call overwrites it.
            auto item = [&](int id) {
                GetDlgItemTextA(dialog, id, text, sizeof text);
                return std::string(text);
            };
            message = item(11);
            both = item(1);
            objectsText = item(2);
            camera = item(10);
        };
        dmxwin::QueueAnswer(alert);
        EXPECT_TRUE(manager->importProjectData()) << c.pressed;
        // Nothing left in the queue shows that both dialogs really opened.
        EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
        EXPECT_EQ(title, "Quorvane") << "no title of its own";
        EXPECT_EQ(message, "Would you like to import the Camera data, Object data, or both?");
        EXPECT_EQ(both + "/" + objectsText + "/" + camera, "Both/Objects/Camera");
        EXPECT_EQ(scene->objectCount(), c.objects ? 2 * objects : objects) << c.pressed;
        const double lens = static_cast<Camera*>(scene->findCamera("dflt_cam"))->lens();
        EXPECT_EQ(lens, c.camera ? 35 : 80) << c.pressed;
    }
    // Cancelling the open dialog asks nothing.
    EXPECT_FALSE(manager->importProjectData());
    // The four cases beep once each; the cancelled fifth call adds none.
    EXPECT_EQ(dmxwin::BeepCount(), 4) << "one alert per import";
}

}  // namespace

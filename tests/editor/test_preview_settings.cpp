// The preview controller's settings in the document: read from the settings
// block and written back while the set-up window exists, ignored otherwise;
// the active camera is the controller's scene camera.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "core/Color.h"
#include "document/CameraViews.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "editor/DimenPreviewController.h"
#include "editor/DragManipulator.h"
#include "editor/EditorApp.h"
#include "editor/EditorDocumentLink.h"
#include "platform/hostsdk/hostsdk.h"
#include "materials/Camera.h"
#include "platform/win/scripted_user.h"
#include "render/GLEditorHooks.h"
#include "scene/SceneX.h"
#include "tests/support/TempFolder.h"
#include "toolkit/qrWindow.h"

namespace {

class PreviewSettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        dmxwin::ResetTestState();
        HostSetPluginPath(home.file("plugin/libdimensiator.so").c_str());
        app = new EditorApp();
        ASSERT_TRUE(app->init(false, false));
        SetDocumentEditorLink(&TheEditorDocumentLink());
        parent.create();
    }
    void TearDown() override
    {
        SetCurrentPreviewController(nullptr);
        SetDocumentEditorLink(nullptr);
        SetGLCurrentScene(nullptr);
        delete app;
        HostSetPluginPath(nullptr);
    }
    // Starts a session whose start-up file holds the text.
    void startWith(const std::string& text)
    {
        std::ofstream(home.file("plugin/Quorvane Dimensiator Startup")) << text;
        ASSERT_EQ(app->sceneManager->startSession(nullptr, true, false, false), 0);
    }
    dmxtest::TempHome home;
    EditorApp* app = nullptr;
    qrWindow parent{qrRect(0, 0, 400, 300), nullptr, "pane", true, true, false, false};
};

}  // namespace

TEST_F(PreviewSettingsTest, ReadAndWrittenWhileTheSetUpWindowExists)
{
    startWith("");
    SetGLCurrentScene(app->sceneManager->getScene());
    DimenPreviewController controller(&parent, nullptr, qrRect(10, 10, 210, 160), &parent, false, ColorRGBA());
    controller.setUpViews();
    SetCurrentPreviewController(&controller);

    // Without the set-up window the keys are read and dropped.
    startWith("ViewerMode \"LIGHT\"\nViewerTool \"SCALE\"\nObjectAxisMode \"1\"\n");
    SetGLCurrentScene(app->sceneManager->getScene());
    controller.setUpViews();
    EXPECT_EQ(controller.viewerMode, ViewerCamera);
    EXPECT_EQ(controller.viewerTool, ToolTumble);

    app->document()->setUpWindowExists = true;
    startWith("ViewerMode \"LIGHT\"\nViewerTool \"SCALE\"\nObjectAxisMode \"1\"\n");
    SetGLCurrentScene(app->sceneManager->getScene());
    controller.setUpViews();
    EXPECT_EQ(controller.viewerMode, ViewerLight);
    EXPECT_EQ(controller.viewerTool, ToolScale);
    // Applying the loaded settings switches the current controller's object axis mode off.
    EXPECT_EQ(controller.objectAxisMode, 0);

    // The preferences written at the session's end carry them.
    char path[300];
    ASSERT_TRUE(DimenSceneManager::PrefsFilePath(path, sizeof path));
    controller.setViewerTool(ToolDolly);
    controller.setObjectAxisMode(1);
    ASSERT_EQ(app->sceneManager->writePrefs(), 0);
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("ViewerMode \"LIGHT\""), std::string::npos) << text;
    EXPECT_NE(text.find("ViewerTool \"DOLLY\""), std::string::npos);
    EXPECT_NE(text.find("ObjectAxisMode \"1\""), std::string::npos);

    // The active camera is the controller's scene camera.
    EXPECT_EQ(app->cameraViews->activeCamera(), controller.sceneController->camera());
    EXPECT_EQ(app->cameraViews->activeCamera(), app->sceneManager->getScene()->findCamera("dflt_cam"));
    SetCurrentPreviewController(nullptr);
    app->document()->setUpWindowExists = false;
}

TEST_F(PreviewSettingsTest, UnknownModeAndToolNamesAreRefusedAndChangeNothing)
{
    startWith("");
    SetGLCurrentScene(app->sceneManager->getScene());
    DimenPreviewController controller(&parent, nullptr, qrRect(10, 10, 210, 160), &parent, false, ColorRGBA());
    controller.setUpViews();
    SetCurrentPreviewController(&controller);
    app->document()->setUpWindowExists = true;
    // Names outside the lists, in any case or cut short, and one far longer than any name.
    for (const std::string& text :
         {std::string("ViewerMode \"BOGUS\"\n"), std::string("ViewerMode \"light\"\n"),
          std::string("ViewerTool \"SCAL\"\n"), std::string("ViewerTool \"HAMMER\"\n"),
          std::string("ViewerMode \"") + std::string(5000, 'L') + "\"\n", std::string("ViewerTool\n")}) {
        SCOPED_TRACE(text.substr(0, 40));
        startWith(text);
        SetGLCurrentScene(app->sceneManager->getScene());
        EXPECT_EQ(controller.viewerMode, ViewerCamera);
        EXPECT_EQ(controller.viewerTool, ToolTumble);
    }
    SetCurrentPreviewController(nullptr);
    app->document()->setUpWindowExists = false;
}

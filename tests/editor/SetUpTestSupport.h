// The set-up window's tests: a fresh headless screen of 1024 x 768 on a virtual clock, the editor's
// services installed, and an editor holding a new scene.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/DimenSceneManager.h"
#include "document/ItemClasses.h"
#include "document/TextDialogAccess.h"
#include "editor/DimenPreviewController.h"
#include "editor/DimenSetUpPane.h"
#include "editor/DimenViewerWindow.h"
#include "editor/EditorApp.h"
#include "editor/UIStrings.h"
#include "editor/text_gradient/TextDialog.h"
#include "materials/ImageFile.h"
#include "materials/ImageMap.h"
#include "materials/MaterialX.h"
#include "platform/hostsdk/hostsdk.h"
#include "platform/win/scripted_user.h"
#include "toolkit/qrPopupMenu.h"
#include "tests/support/TempFolder.h"
#include "tests/toolkit/ToolkitTestSupport.h"

// A material whose colour map's image file is not there (PREFIX, PREFIX"Map" and the material
// NAME), so that reading it asks the person to locate the image.
inline MaterialX* MaterialWithMissingImage(SceneX* scene, const std::string& prefix, const char* name)
{
    ImageFile* lost = new ImageFile(scene, prefix.c_str());
    lost->setPath(("/nowhere/" + prefix + ".tga").c_str());
    ImageMap* map = new ImageMap(scene, (prefix + "Map").c_str());
    map->setImageFile(prefix.c_str());
    MaterialX* material = new MaterialX(scene, name);
    material->setColorMap((prefix + "Map").c_str());
    material->setFlag(MaterialColorMapFlag, true);
    return material;
}

class SetUpWindowTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        HostSetPluginPath(home.file("plugin/libdimensiator.so").c_str());
        RegisterDocumentItemClasses();
        InstallEditorServices();
        app.reset(new EditorApp());
        ASSERT_TRUE(app->init(true, false));
        ASSERT_EQ(app->sceneManager->startSession(nullptr, true, false, false), 0);
    }
    void TearDown() override
    {
        if (app)
            app->closeSetUpWindow();
        app.reset();
        UninstallEditorServices();
        HostSetPluginPath(nullptr);
        ToolkitTest::TearDown();
    }
    DimenSetUpPane* open()
    {
        EXPECT_TRUE(app->openSetUpWindow());
        DimenSetUpPane* pane = app->setUpPane;
        if (pane) {
            pane->previewController()->setUpViews();
            pane->show();
            SetFocus(pane->hwnd());
            Pump();
        }
        return pane;
    }
    // Screen point of a client point of a window.
    static POINT At(qrWindow* window, int x, int y) { return ScreenOf(window->hwnd(), x, y); }
    // The colour of a client point of a window as its top-level window's surface holds it.
    static std::uint32_t SurfacePixel(qrWindow* window, int x, int y)
    {
        HWND top = window->rootWindow()->hwnd();
        RECT frame;
        GetWindowRect(top, &frame);
        const POINT p = At(window, x, y);
        return Pixel(top, p.x - frame.left, p.y - frame.top);
    }
    // Queues a left click at a client point of a window.
    static void QueueClickAt(qrWindow* window, int x, int y)
    {
        const POINT p = At(window, x, y);
        dmxwin::QueueClick(p.x, p.y);
    }
    static void QueueKey(int vk, bool down)
    {
        dmxwin::QueueInput(dmxwin::KeyEvent(down ? dmxwin::InputEvent::KeyDown : dmxwin::InputEvent::KeyUp, vk));
    }
    // The application's loop until the queued input is used up.
    static void RunInput()
    {
        for (int guard = 0; guard < 1000 && dmxwin::PendingInputs() > 0; ++guard) {
            Pump();
            Sleep(10);
        }
        Pump();
    }
    // A scripted click at a client point of a control, run to its end.
    static void Click(qrWindow* control, int x = 8, int y = 8)
    {
        dmxwin::QueueInput(dmxwin::WaitEvent(1000));
        QueueClickAt(control, x, y);
        RunInput();
    }
    // Opens a menu control by a scripted click and answers it with an item value (0: closes it);
    // a PNG of the open menu when a name is given, whose path is returned.
    static std::string Choose(qrPopupMenu* menu, int value, const std::string& png = "")
    {
        dmxwin::DialogAnswer answer;
        answer.button = value;
        if (!png.empty())
            answer.screenshotPath = ScreenshotFile(png);
        dmxwin::QueueAnswer(answer);
        dmxwin::QueueInput(dmxwin::WaitEvent(1000));
        QueueClickAt(menu, 10, 8);
        RunInput();
        return answer.screenshotPath;
    }
    // Saves the pane's window as a PNG for people to look at and checks ImageMagick reads it.
    static void Save(qrWindow* window, const std::string& name)
    {
        const std::string file = ScreenshotFile(name);
        std::string error;
        ASSERT_TRUE(dmxwin::SaveWindowPNG(window->hwnd(), file, &error)) << error;
        RECT r;
        GetWindowRect(window->hwnd(), &r);
        EXPECT_EQ(Shell("identify -format '%w %h' '" + file + "'"),
                  std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top));
    }
    dmxtest::TempHome home;
    std::unique_ptr<EditorApp> app;
};

// The set-up window with the text dialog installed, as the effect's start-up installs it.
class SetUpWindowWithTextDialogTest : public SetUpWindowTest {
protected:
    void SetUp() override
    {
        SetUpWindowTest::SetUp();
        InstallTextDialog(getUIString);
    }
    void TearDown() override
    {
        UninstallTextDialog();
        SetUpWindowTest::TearDown();
    }
};

// The editor application object and its interface texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "document/ArtworkImport.h"
#include "document/DimenSceneManager.h"
#include "document/ModelExchange.h"
#include "document/TextDialogAccess.h"
#include "editor/AnimationWindowAccess.h"
#include "editor/EditorApp.h"
#include "editor/UIStrings.h"
#include "editor/text_gradient/TextDialog.h"
#include "editor/timeline/AnimWindowOpener.h"
#include "host/LayerMaps.h"
#include "images/ImageCache.h"
#include "import_export/AIParserArtwork.h"
#include "import_export/ModelFormatsInstall.h"
#include "platform/hostsdk/hostsdk.h"
#include "platform/win/win32.h"
#include "scene/SceneX.h"
#include "tests/support/TempFolder.h"

namespace {

// The temporary home and the plugin path inside it are set before each test, and the test state of
// the Windows layer is reset so nothing recorded by an earlier test is read here. TearDown clears
// the path while the home member still exists, since members are destroyed only after it returns.
class EditorAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HostSetPluginPath(home.file("plugin/libdimensiator.so").c_str());
        dmxwin::ResetTestState();
    }
    void TearDown() override { HostSetPluginPath(nullptr); }
    dmxtest::TempHome home;
};

TEST_F(EditorAppTest, InterfaceTextsComeFromTheCurrentEditor)
{
    // Starts with no current editor, so the null text that follows cannot come from an editor left
    // by another test.
    setTheApp(nullptr);
    EXPECT_EQ(getUIString(2), nullptr);
    EditorApp* app = new EditorApp();
    EXPECT_EQ(theApp(), app);
    EXPECT_EQ(getUIString(2), nullptr) << "no texts before init";
    ASSERT_TRUE(app->init(true, false));
    EXPECT_STREQ(getUIString(2), "3D Dimensiator Set-Up Window");
    EXPECT_STREQ(getUIString(4), "OK");
    EXPECT_STREQ(getUIString(367), "Num Rotations");
    EXPECT_STREQ(getUIString(51), "Maintain edge propor-\r\ntions as depth changes");
    EXPECT_STREQ(getUIString(431), "Select \\ Structure");
    EXPECT_STREQ(getUIString(348), "");
    EXPECT_STREQ(getUIString(40), "Edge Offset:  ");
    // 260 and 408 are gaps inside the numbering, while -1 and 505 lie just outside its range of 0
    // to 504. All four give null, unlike 348, which has an empty text.
    for (int n : {260, 408, -1, 505})
        EXPECT_EQ(getUIString(n), nullptr) << n;
    // Every number but 260 and 408 has its text; 367 is in the table twice.
    int found = 0;
    // The range holds 505 numbers; without the two gaps 503 are found, and the second entry for
    // 367 brings the sum to a table size of 504.
    for (int n = 0; n <= 504; ++n)
        found += getUIString(n) != nullptr ? 1 : 0;
    EXPECT_EQ(found + 1, UIStringTableSize());

    EXPECT_EQ(app->savedUIState.viewerMode, 1);
    EXPECT_EQ(app->savedUIState.setUpTab, 2);
    EXPECT_STREQ(app->panelCameraScene->name(), "## ECW Pushed stuff ##");
    EXPECT_STREQ(app->setUpCameraScene->name(), "## SetupWin Pushed stuff ##");
    EXPECT_NE(app->hostLightScene, nullptr);
    EXPECT_FALSE(app->sceneManager->isSilent());

    // A second editor becomes current; QuickTime is tried once per process.
    EditorApp* second = new EditorApp();
    // With false as its first argument init leaves the scene manager silent; the first editor
    // passed true and is not.
    ASSERT_TRUE(second->init(false, false));
    EXPECT_TRUE(second->sceneManager->isSilent());
    EXPECT_EQ(theApp(), second);
    EXPECT_EQ(QuickTimeStartAttempts(), 1);
    // Deleting the current editor leaves none current; the older one does not come back by itself.
    // It is therefore made current by hand below, so that the last check shows its own deletion
    // clearing the pointer.
    delete second;
    EXPECT_EQ(theApp(), nullptr);
    setTheApp(app);
    delete app;
    EXPECT_EQ(theApp(), nullptr);
}

// Replaces the run of the set-up window with a throw chosen by the sign of code: negative gives an
// eBaseError, positive an eDimenError carrying the code, and zero a double that is neither
// enumeration.
class ThrowingApp : public EditorApp {
public:
    int code = 0;
    int runSetUpWindow() override
    {
        if (code < 0)
            throw static_cast<eBaseError>(1);
        if (code > 0)
            throw static_cast<eDimenError>(code);
        throw 3.5;
    }
};

TEST_F(EditorAppTest, TheGuardReportsWhatTheSetUpWindowThrows)
{
    ThrowingApp* app = new ThrowingApp();
    ASSERT_TRUE(app->init(true, false));
    struct Case {
        int code;
        const char* message;
    } cases[] = {{7, "Fatal Dimensiator error (7) occurred during operation."},
                 {-1, "Unable to complete the operation. (*5)"},
                 {0, "Unable to complete the operation. (*6)"}};
    // One editor serves all three cases, so the guard must also leave it fit for another run. Only
    // the eDimenError case puts its number in the message: code 7 appears as (7), while the other
    // two have fixed texts.
    for (const Case& c : cases) {
        app->code = c.code;
        EXPECT_EQ(app->runGuarded(), 100);
        EXPECT_EQ(dmxwin::LastMessageBox().text, c.message);
        EXPECT_EQ(dmxwin::LastMessageBox().title, "Attention !");
    }
    delete app;
}

}  // namespace

// Each service the effect's start-up installs has an uninstall that takes it back, so a program
// that installs one for a while (a test) leaves no process-wide hook behind.
TEST(StartUpInstallers, EachUninstallLeavesNoHookBehind)
{
    // Plain function pointers are enough because the lambdas in the table capture nothing.
    struct Installer {
        const char* name;
        void (*install)();
        void (*uninstall)();
        bool (*installed)();
    };
    const Installer installers[] = {
        {"artwork reader", [] { InstallArtworkReader(); }, [] { UninstallArtworkReader(); },
         [] { return ArtworkReaderFactoryInstalled(); }},
        {"text dialog", [] { InstallTextDialog([](int) { return "a text"; }); }, [] { UninstallTextDialog(); },
         [] { return InstalledTextDialogOpener() != nullptr || TextDialogText(18)[0] != '\0'; }},
        {"model formats", [] { InstallModelFormats(); }, [] { UninstallModelFormats(); },
         [] {
             // Starts at kModelFACT, leaving out kModelQRO, which keeps its reader and writer
             // after the uninstall and is checked on its own below. One remaining reader or writer
             // is enough to report true.
             for (int code = kModelFACT; code < kModelFormatCount; ++code)
                 if (ModelReader(code) || ModelWriter(code))
                     return true;
             return false;
         }},
        {"animation window", [] { InstallAnimationWindow(); }, [] { UninstallAnimationWindow(); },
         [] { return AnimationWindowHooksInstalled(); }},
        {"layer-map placeholder", [] { InstallLayerMapPlaceholder(); }, [] { UninstallLayerMapPlaceholder(); },
         [] { return FindOrLoadCachedImage("|ExtMapNotMade", nullptr, 0.0, false) != nullptr; }},
    };
    // Each service is taken back before the next is installed. The check for the text dialog joins
    // two signs with "or", so after the uninstall both the opener and the text must be gone.
    for (const Installer& k : installers) {
        k.install();
        EXPECT_TRUE(k.installed()) << k.name;
        k.uninstall();
        EXPECT_FALSE(k.installed()) << k.name;
    }
    // The document's own format stays readable and writable.
    EXPECT_NE(ModelReader(kModelQRO), nullptr);
    EXPECT_NE(ModelWriter(kModelQRO), nullptr);
}

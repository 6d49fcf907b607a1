// Project, preferences and start-up files; the settings keys and the version check.
#include "DocumentFixture.h"

#include <algorithm>
#include <cstring>

#include "core/Matrix4.h"
#include "document/Locator.h"
#include "document/NewScene.h"
#include "materials/MaterialX.h"
#include "materials/ImageFile.h"
#include "objects/ObjectX.h"
#include "render/DimenRenderView.h"
#include "scene/SceneHandleStream.h"
#include "scene/SceneX.h"

namespace {

// Runs settings text through the manager as the memory reader does.
int ReadSettings(DimenSceneManager* m, const std::string& text)
{
    // One byte more than the text holds, so the copy from c_str() takes the closing zero along
    // with it. Zero bytes inside the text are copied as well, since the length comes from size().
    PF_Handle h = HostNewHandle(static_cast<int>(text.size()) + 1);
    char* p = static_cast<char*>(HostLockHandle(h));
    std::memcpy(p, text.c_str(), text.size() + 1);
    HostUnlockHandle(h);
    int result = 0;
    {
        // The stream reads from h, so this inner scope ends the stream before the handle is
        // disposed of below.
        SceneHandleStream stream(m->getScene());
        stream.attachInput(h, 0);
        // The depth is taken before the manager is pushed. The loop then runs until the manager
        // has been popped again, the input runs out, or a command returns something other than 0.
        // That first non-zero result is what the caller gets; text that ends without one gives 0.
        int depth = stream.depth();
        stream.pushCommandStack(m);
        while (stream.depth() > depth && stream.hasInput()) {
            result = stream.processNextCommand();
            if (result != 0)
                break;
        }
    }
    HostDisposeHandle(h);
    return result;
}

// Writes a project, reads it into a fresh manager and writes it again. Comparing the two files as
// whole texts catches a written setting that is lost or altered on the way, even where no line
// below checks it by itself.
TEST_F(DocumentTest, AProjectRoundTripsThroughItsFile)
{
    ASSERT_EQ(manager->startSession(nullptr, true, false, false), 0);
    manager->getRenderView()->setRenderSize(720, 486);
    manager->getRenderView()->setAntiAliasLevel(9);
    manager->getRenderView()->setPixelAspectPreset(2);
    manager->setOptionsWindowRect(5, 6, 700, 500);
    // Saving sweeps what no object uses, but keeps the defaults.
    new MaterialX(manager->getScene(), "spare");
    ASSERT_EQ(WriteProject("a.qrp"), 0);
    // The live scene is asked, not the file: the sweep removes the unused material from the scene
    // in memory as part of writing.
    EXPECT_EQ(manager->getScene()->findMaterial("spare"), nullptr);
    EXPECT_NE(manager->getScene()->findMaterial("defaultMtl"), nullptr);
    EXPECT_NE(manager->getScene()->findObjectStyle("defaultObjXStyle"), nullptr);
    std::string first = Read("a.qrp");
    // rfind with start position 0 can match only at the very beginning, so the version line has to
    // come first in the file.
    EXPECT_EQ(first.rfind(" Version \"Dimensiator WIN32 Scene Format 4.0\"\n\n", 0), 0u);
    EXPECT_NE(first.find(" PixelAspect \"2\"\n\n"), std::string::npos);
    EXPECT_NE(first.find(" MotionBlurOffset 0.000000\n"), std::string::npos);
    EXPECT_NE(first.find(" OptionsWindowSize 700 500\n"), std::string::npos);
    // Writing also enters the project's path in the recent list, where it is the one entry.
    ASSERT_EQ(prefs.recentProjects.size(), 1u);
    EXPECT_EQ(prefs.recentProjects[0], Path("a.qrp"));

    // reset() destroys the old manager, so the raw pointer in context has to be moved to the new
    // one before anything goes through it.
    manager.reset(new DimenSceneManager());
    context.sceneManager = manager.get();
    views.reset();  // a new document starts without camera views
    ASSERT_EQ(ReadProject("a.qrp"), 0);
    double w = 0, h = 0;
    manager->getRenderView()->getRenderSize(&w, &h);
    EXPECT_EQ(w, 720);
    EXPECT_EQ(manager->getRenderView()->getAntiAliasLevel(), 9);
    EXPECT_EQ(manager->getOptionsWindowRect().width, 700);
    ASSERT_NE(manager->getScene()->findCamera("dflt_cam"), nullptr);
    ASSERT_EQ(WriteProject("b.qrp"), 0);
    // The two files were written under different names, so equality also shows that a project's
    // text does not depend on its own path.
    EXPECT_EQ(Read("b.qrp"), first);
}

// The preferences file shares the settings syntax with projects but leaves out the version header,
// the motion blur passes and the scene's cameras and lights. The test checks the written text
// first, then what a new session makes of it.
TEST_F(DocumentTest, PreferencesCarrySettingsRecentProjectsAndAnimationGlobalsOnly)
{
    ASSERT_EQ(manager->startSession(nullptr, true, false, false), 0);
    // Pushes p0 to p11. A new entry goes to the front and ten are kept, so p11 down to p2 remain
    // while p0 and p1 drop out.
    for (int i = 0; i < 12; ++i)
        prefs.pushRecentProject(("/projects/p" + std::to_string(i) + ".qrp").c_str());
    ASSERT_EQ(manager->writePrefs(), 0);
    char path[300];
    ASSERT_TRUE(DimenSceneManager::PrefsFilePath(path, sizeof path));
    EXPECT_EQ(std::string(path), root + "/Quorvane/Quorvane Dimensiator Prefs");
    std::string text = dmxtest::ReadFileText(path);
    EXPECT_EQ(text.find("Version"), std::string::npos);
    EXPECT_EQ(text.find("MotionBlurPasses"), std::string::npos);
    EXPECT_NE(text.find(" UseBackgroundMedia 0\n\n CompBackgroundMedia 0\n"), std::string::npos);
    EXPECT_NE(text.find(" RecentProject \"/projects/p11.qrp\"\n"), std::string::npos);
    // The search cannot be fooled by p11.qrp: there "p1" is followed by another 1, not by the dot.
    EXPECT_EQ(text.find("p1.qrp"), std::string::npos) << "at most ten, newest first";
    EXPECT_NE(text.find(" begin SceneX\n\n  begin AnimGlobals\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("CameraX"), std::string::npos);
    EXPECT_EQ(text.find("LightX"), std::string::npos);

    // A session reads them back, at most ten.
    std::ofstream(path, std::ios::app) << "RecentProject \"/projects/eleventh.qrp\"\n";
    // Cleared so that the entries checked next can come only from the file. The line just appended
    // is the eleventh there and the last, so it is the one left out, and entry 9 is still p2.
    prefs.recentProjects.clear();
    ASSERT_EQ(manager->startSession(nullptr, true, false, false), 0);
    ASSERT_EQ(prefs.recentProjects.size(), 10u);
    EXPECT_EQ(prefs.recentProjects[0], "/projects/p11.qrp");
    EXPECT_EQ(prefs.recentProjects[9], "/projects/p2.qrp");
}

// An entry may end in a comma and a whole number, twice over. That tail is cut off only if both
// parts are numbers, with a minus sign allowed; otherwise the line is kept whole, as with "7"
// alone, "1x" or an empty first number.
TEST_F(DocumentTest, RecentProjectsDropATrailingPairOfNumbers)
{
    ASSERT_EQ(manager->startSession(nullptr, true, false, false), 0);
    prefs.recentProjects.clear();
    // Writing an empty list leaves no recent project in the file, so the lines appended below are
    // the only ones and case i comes back as entry i.
    ASSERT_EQ(manager->writePrefs(), 0);
    struct Case {
        const char* line;  // as written in the preferences file
        // What the list should hold once the line has been read.
        const char* kept;
    } cases[] = {
        {"C:\\old\\x.qrp,12,34", "C:\\old\\x.qrp"},
        {"/p/a,b.qrp,-5,6", "/p/a,b.qrp"},
        {"/p/one.qrp,7", "/p/one.qrp,7"},  // one number only
        {"/p/letters.qrp,1x,34", "/p/letters.qrp,1x,34"},
        {"/p/empty.qrp,,34", "/p/empty.qrp,,34"},
        {",12,34", ""},
    };
    char path[300];
    ASSERT_TRUE(DimenSceneManager::PrefsFilePath(path, sizeof path));
    {
        // Appended after the settings already written. The braces close the stream, which puts the
        // lines on disk before the next session reads them.
        std::ofstream out(path, std::ios::app);
        // The first path stands in the file with single backslashes and must come back with them,
        // so a backslash before an ordinary letter is not taken as an escape.
        for (const Case& c : cases)
            out << "RecentProject \"" << c.line << "\"\n";
    }
    ASSERT_EQ(manager->startSession(nullptr, true, false, false), 0);
    // The count includes the last case: cutting ",12,34" leaves an empty path, and that still
    // makes an entry.
    ASSERT_EQ(prefs.recentProjects.size(), sizeof cases / sizeof cases[0]);
    for (size_t i = 0; i < prefs.recentProjects.size(); ++i)
        EXPECT_EQ(prefs.recentProjects[i], cases[i].kept) << cases[i].line;
}

// Quotes inside a path are escaped on writing and restored on reading, and a path that is too long
// loses its beginning, so the file name at its end survives.
TEST_F(DocumentTest, RecentProjectsKeepTheirQuotesAndLastCharacters)
{
    ASSERT_EQ(manager->startSession(nullptr, true, false, false), 0);
    const std::string quoted = "/projects/the \"best\" one.qrp";
    // 1 + 300 + 9 = 310 characters. The last 255 are kept, so the first 55 go and 246 of the d's
    // remain in front of "/deep.qrp".
    const std::string longPath = "/" + std::string(300, 'd') + "/deep.qrp";
    prefs.recentProjects = {quoted, longPath};
    ASSERT_EQ(manager->writePrefs(), 0);
    char path[300];
    ASSERT_TRUE(DimenSceneManager::PrefsFilePath(path, sizeof path));
    const std::string text = dmxtest::ReadFileText(path);
    // In the file each inner quote has one backslash before it; the doubled ones here belong to
    // the C++ literal.
    EXPECT_NE(text.find(" RecentProject \"/projects/the \\\"best\\\" one.qrp\"\n"), std::string::npos) << text;
    prefs.recentProjects.clear();
    ASSERT_EQ(manager->startSession(nullptr, true, false, false), 0);
    ASSERT_EQ(prefs.recentProjects.size(), 2u);
    EXPECT_EQ(prefs.recentProjects[0], quoted);
    EXPECT_EQ(prefs.recentProjects[1], longPath.substr(longPath.size() - 255));
}

TEST_F(DocumentTest, AFailingCommandEndsTheReadAtOnce)
{
    ResetRememberedImagePaths();
    // Every block is closed, so the text is valid by itself. The first read adds one failing
    // command to it and the second does not, which makes that command the sole cause of the
    // different outcomes.
    const std::string scene = "Version \"Dimensiator WIN32 Scene Format 4.0\"\n"
                              "begin SceneX\nbegin ImageFile\nname \"lost\"\nimage \"/nowhere/lost.tga\"\n"
                              "end ImageFile\nend SceneX\n";
    // Every dialog and message box of a read is answered, and its title kept.
    std::vector<std::string> titles;
    // Run before each read: it drops answers the previous read did not use and empties the title
    // list, so the counts below belong to one read. The four queued answers all press Cancel.
    auto answerAll = [&] {
        dmxwin::ClearAnswers();
        titles.clear();
        for (int i = 0; i < 4; ++i) {
            dmxwin::DialogAnswer answer;
            answer.button = IDCANCEL;
            answer.inspect = [&](HWND dialog) {
                char text[300] = "";
                GetWindowTextA(dialog, text, sizeof text);
                titles.push_back(text);
            };
            dmxwin::QueueAnswer(answer);
        }
    };
    const std::string locate = "Please locate image: /nowhere/lost.tga";

    // The failing command comes after the scene: its error is shown, its image
    // file is not looked for, and the scene is not given its default items.
    answerAll();
    Write("bad.qrp", scene + "begin Nonsense\n");
    FilePath badPath(Path("bad.qrp").c_str());
    File bad(badPath);
    ASSERT_EQ(bad.openRead(), 0);
    // The last command fails after the scene has been read in full, so the result is kSceneBad
    // although the scene block itself was good.
    EXPECT_EQ(manager->readSceneFile(&bad, true, true, false, true), kSceneBad);
    EXPECT_EQ(dmxwin::LastMessageBox().text.rfind("Error processing scene command <<begin>>", 0), 0u)
        << dmxwin::LastMessageBox().text;
    EXPECT_EQ(std::count(titles.begin(), titles.end(), locate), 0) << "no locate dialog for a failed read";
    ASSERT_NE(manager->getScene(), nullptr);
    // What was read before the failure stays: the image file is in the scene. The missing
    // defaultMtl shows that the step which completes a scene was not reached.
    EXPECT_NE(manager->getScene()->findImageFile("lost"), nullptr);
    EXPECT_EQ(manager->getScene()->findMaterial("defaultMtl"), nullptr);

    // Without it the read completes the scene and asks for the image.
    answerAll();
    Write("good.qrp", scene);
    FilePath goodPath(Path("good.qrp").c_str());
    File good(goodPath);
    ASSERT_EQ(good.openRead(), 0);
    // Cancelling the locate dialog is no read error; the scene is completed and the result is
    // still kSceneOk.
    EXPECT_EQ(manager->readSceneFile(&good, true, true, false, true), kSceneOk);
    // Exactly one: the cancelled question is not asked again within the same read.
    EXPECT_EQ(std::count(titles.begin(), titles.end(), locate), 1);
    EXPECT_NE(manager->getScene()->findMaterial("defaultMtl"), nullptr);
    // Answers left in the queue still refer to titles, which ends with this test.
    dmxwin::ClearAnswers();
}

// Reads each known header through the settings reader and checks the two format digits and two
// flags that it sets. A newer format is refused, and a session that meets one goes on with a new
// document.
TEST_F(DocumentTest, TheVersionHeaderSetsDigitsAndFlags)
{
    ASSERT_EQ(manager->startSession(nullptr, true, false, false), 0);
    // The expected results after each header. The one without a platform name, Version 1.0, counts
    // as Mac. The discovery flag is false for just two: the plain WIN32 format 3.0 and the Mac
    // format 4.0.
    struct Header {
        const char* text;
        int major, minor;
        bool mac, discovery;
    } headers[] = {
        {"Dimensiator AfterEffects WIN32 Version 2.0", 2, 0, false, true},
        {"Dimensiator AfterEffects WIN32 Version 2.1", 2, 1, false, true},
        {"Dimensiator WIN32 Scene Format 2.5", 2, 5, false, true},
        {"Dimensiator WIN32 Scene Format 3.0", 3, 0, false, false},
        {"Dimensiator WIN32-Xel Scene Format 3.0", 3, 0, false, true},
        {"Dimensiator WIN32 Scene Format 4.0", 4, 0, false, true},
        {"Dimensiator Version 1.0", 1, 0, true, true},
        {"Dimensiator AfterEffects Mac Version 2.0", 2, 0, true, true},
        {"Dimensiator AfterEffects Mac Version 2.1", 2, 1, true, true},
        {"Dimensiator Mac Scene Format 2.5", 2, 5, true, true},
        {"Dimensiator Mac Scene Format 3.0", 3, 0, true, true},
        {"Dimensiator Mac-Xel Scene Format 3.0", 3, 0, true, true},
        {"Dimensiator Mac Scene Format 4.0", 4, 0, true, false},
    };
    for (const Header& h : headers) {
        // Starts from the opposite value, so a header that leaves the flag untouched fails the
        // check.
        SetMacOriginFile(!h.mac);
        EXPECT_EQ(ReadSettings(manager.get(), std::string("Version \"") + h.text + "\"\n"), 0) << h.text;
        EXPECT_EQ(manager->formatMajor(), h.major) << h.text;
        EXPECT_EQ(manager->formatMinor(), h.minor) << h.text;
        EXPECT_EQ(MacOriginFile(), h.mac) << h.text;
        EXPECT_EQ(manager->swatchDiscoveryHeader(), h.discovery) << h.text;
    }
    // The last header in the table left this flag true.
    SetMacOriginFile(false);
    // The result is -2, distinct from the -1 of an unknown block. The digits are stored even
    // though the version is refused, so formatMajor() answers 5 afterwards.
    EXPECT_EQ(ReadSettings(manager.get(), "Version \"Dimensiator WIN32 Scene Format 5.0\"\n"), -2);
    EXPECT_EQ(manager->formatMajor(), 5);
    EXPECT_EQ(dmxwin::LastMessageBox().text,
              "File version error. This file was created with a newer version of the software.");

    // A project of a newer format falls back to a new document.
    Write("new.qrp", "Version \"Dimensiator WIN32 Scene Format 5.0\"\n");
    // The session still returns 0: a refused project does not fail the start, and the name
    // "Untitled" and the default camera show that a new document took its place.
    ASSERT_EQ(manager->startSession(Path("new.qrp").c_str(), true, false, false), 0);
    ASSERT_NE(manager->getScene(), nullptr);
    EXPECT_STREQ(manager->getScene()->name(), "Untitled");
    EXPECT_NE(manager->getScene()->findCamera("dflt_cam"), nullptr);
    // A project that cannot be opened says so.
    ASSERT_EQ(manager->startSession(Path("missing.qrp").c_str(), true, false, false), 0);
    EXPECT_EQ(dmxwin::LastMessageBox().text, "Unable to open:\r" + Path("missing.qrp"));
}

// Feeds the settings reader values that are out of range, malformed or held back. Most of them end
// in a usable value or leave the old one while the read still returns 0; only the last two
// commands are errors.
TEST_F(DocumentTest, SettingsKeysClampAndIgnoreAsTheyShould)
{
    ASSERT_EQ(manager->startSession(nullptr, true, false, false), 0);
    DimenRenderView* v = manager->getRenderView();
    // None of the out-of-range numbers fails the read. RenderFields 0 ends as 4, while RenderWhat
    // 0, RenderMethod -3 and PixelAspect 0 each end as 1.
    ASSERT_EQ(ReadSettings(manager.get(),
                           "RenderFields \"0\"\nRenderWhat 0\nRenderMethod -3\nPixelAspect 0\n"
                           "BackgroundColor 0.5 0.25 1\nUseBackgroundMedia 1\nCompBackgroundMedia 0\n"),
              0);
    EXPECT_EQ(v->getRenderFields(), 4);
    EXPECT_EQ(v->getRenderWhat(), 1);
    EXPECT_EQ(v->getRenderMethod(), 1);
    EXPECT_EQ(v->getPixelAspectPreset(), 1);
    EXPECT_FLOAT_EQ(v->backgroundColor().g, 0.25f);
    // The command has three numbers, for red, green and blue; alpha is 0 after it.
    EXPECT_FLOAT_EQ(v->backgroundColor().a, 0);
    EXPECT_TRUE(v->useBackgroundMedia());
    // The same reader also reaches the preferences: the last two keys change prefs, not the render
    // view, and the word "off" is read as 0.
    ASSERT_EQ(ReadSettings(manager.get(), "UseBackgroundMedia 0\nNumberUndos 9\nRealtimeSliders off\n"), 0);
    EXPECT_FALSE(v->useBackgroundMedia());
    EXPECT_EQ(prefs.numberUndos(), 9);
    EXPECT_EQ(prefs.realtimeSliders, 0);

    // Window placements: stored without the set-up window; Control held keeps them.
    ASSERT_EQ(ReadSettings(manager.get(), "OptionsWindowPos 11.7 12\nOptionsWindowSize 600 400\n"), 0);
    WindowRect r = manager->getOptionsWindowRect();
    // The fraction is cut off, not rounded: 11.7 gives 11.
    EXPECT_EQ(r.x, 11);
    EXPECT_EQ(r.width, 600);
    // The simulated key has to be released straight after the read, or later placements in this
    // test would be ignored as well.
    dmxwin::PerformInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, VK_CONTROL));
    ASSERT_EQ(ReadSettings(manager.get(), "OptionsWindowPos 1 2\nOptionsWindowSize 3 4\nOuterWindowPos 5 6\n"), 0);
    dmxwin::PerformInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyUp, VK_CONTROL));
    EXPECT_EQ(manager->getOptionsWindowRect().x, 11);
    EXPECT_EQ(manager->getOptionsWindowRect().height, 400);
    EXPECT_EQ(manager->getOuterWindowRect().x, 0);
    // Numbers outside what a placement can hold leave it as it was.
    ASSERT_EQ(ReadSettings(manager.get(), "OptionsWindowPos 2000000000 -2000000000\nOptionsWindowSize 1e999 nan\n"
                                          "OptionsWindowPos -2e10 4\nOptionsWindowSize 5 99999999999\n"),
              0);
    r = manager->getOptionsWindowRect();
    EXPECT_EQ(r.x, 11);
    EXPECT_EQ(r.y, 12);
    EXPECT_EQ(r.width, 600);
    EXPECT_EQ(r.height, 400);

    // A scene block read while the scene has its cameras fills the light-bin scene.
    ASSERT_EQ(
        ReadSettings(manager.get(), "begin SceneX\nbegin Group\nname \"bin group\"\nend Group\nend SceneX\n"), 0);
    EXPECT_NE(manager->lightBinScene()->findGroup("bin group"), nullptr);
    EXPECT_EQ(manager->getScene()->findGroup("bin group"), nullptr);

    // Errors: an unknown block, a recent project without its path.
    EXPECT_EQ(ReadSettings(manager.get(), "begin Nonsense\n"), -1);
    // The key is the last thing in the text, with no path and no line end after it.
    EXPECT_EQ(ReadSettings(manager.get(), "RecentProject"), -1);
}

// Each placement setter keeps a value at or below its floor and stores one
// above it: -1000000 for the options and animation windows, -1000 for the
// outer window.
TEST_F(DocumentTest, PlacementSettersKeepValuesAtOrBelowTheirFloor)
{
    using Setter = void (DimenSceneManager::*)(int, int, int, int);
    using Getter = WindowRect (DimenSceneManager::*)() const;
    // Member pointers let the same steps run for all three windows.
    struct Case {
        Setter set;
        Getter get;
        int floor;
    };
    const Case cases[] = {
        {&DimenSceneManager::setOptionsWindowRect, &DimenSceneManager::getOptionsWindowRect, -1000000},
        {&DimenSceneManager::setAnimationWindowRect, &DimenSceneManager::getAnimationWindowRect, -1000000},
        {&DimenSceneManager::setOuterWindowRect, &DimenSceneManager::getOuterWindowRect, -1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.floor);
        DimenSceneManager& m = *manager;
        (m.*c.set)(1, 2, 3, 4);
        (m.*c.set)(c.floor, c.floor + 1, c.floor, c.floor + 1);
        // The second call passes the floor itself for x and width and one more for y and height.
        // With a floor of -1000 the result is 1, -999, 3, -999: each of the four values is judged
        // separately, so a refused x does not hold back y.
        WindowRect r = (m.*c.get)();
        EXPECT_EQ(r.x, 1);
        EXPECT_EQ(r.y, c.floor + 1);
        EXPECT_EQ(r.width, 3);
        EXPECT_EQ(r.height, c.floor + 1);
        // -1000 is above the wide floor: stored there, kept by the outer window.
        (m.*c.set)(-1000, -1000, -1000, -1000);
        r = (m.*c.get)();
        EXPECT_EQ(r.x, c.floor == -1000 ? 1 : -1000);
        EXPECT_EQ(r.width, c.floor == -1000 ? 3 : -1000);
    }
}

// Reads the same scene under two version headers. Under format 3.0 an extruded object is moved on
// reading, under 4.0 it stays where it was saved.
TEST_F(DocumentTest, AFormatThreeProjectMovesExtrudedObjectsBack)
{
    ASSERT_EQ(manager->startSession(nullptr, true, false, false), 0);
    SceneX* scene = manager->getScene();
    ObjectX* object = new ObjectX(scene, "extruded");
    object->setStyle("defaultObjXStyle");
    object->transform().setTranslate(Vector3(0, 0, 5));
    ASSERT_EQ(WriteProject("old.qrp"), 0);
    std::string text = Read("old.qrp");
    // Old and new text are both 16 characters long, so nothing after the header shifts.
    text.replace(text.find("Scene Format 4.0"), 16, "Scene Format 3.0");
    Write("old.qrp", text);
    // Turns the header back to 4.0 in a copy. The position found in text holds for the file too,
    // since the file was written from it. The two projects now differ in one digit.
    Write("new.qrp", Read("old.qrp").replace(text.find("Scene Format 3.0"), 16, "Scene Format 4.0"));

    ASSERT_EQ(manager->startSession(Path("old.qrp").c_str(), true, false, false), 0);
    SceneNode* moved = manager->getScene()->findObject("extruded");
    ASSERT_NE(moved, nullptr);
    // Half the style's depth of 20 along the object's own -z.
    EXPECT_NEAR(moved->transform().matrix().m[3][2], 5 - 10, 1e-6);
    ASSERT_EQ(manager->startSession(Path("new.qrp").c_str(), true, false, false), 0);
    EXPECT_NEAR(manager->getScene()->findObject("extruded")->transform().matrix().m[3][2], 5, 1e-6);
}

// The start-up file is applied by the first session and then deleted. Its settings live on through
// the preferences, which the session writes.
TEST_F(DocumentTest, TheStartupFileIsReadOnce)
{
    Write("plugin/Quorvane Dimensiator Startup", "RenderSize 320 240\nAntiAliasLevel 3\n");
    ASSERT_EQ(manager->startSession(nullptr, true, false, false), 0);
    double w = 0, h = 0;
    manager->getRenderView()->getRenderSize(&w, &h);
    std::ifstream gone(Path("plugin/Quorvane Dimensiator Startup"));
    EXPECT_FALSE(gone.good());
    char path[300];
    ASSERT_TRUE(DimenSceneManager::PrefsFilePath(path, sizeof path));
    std::string prefsText = dmxtest::ReadFileText(path);
    // The test makes no writePrefs() call, so the value got into the preferences during
    // startSession().
    EXPECT_NE(prefsText.find(" AntiAliasLevel \"3\""), std::string::npos) << prefsText;

    // The second session has no start-up file, and the preferences keep its settings.
    manager.reset(new DimenSceneManager());
    context.sceneManager = manager.get();
    ASSERT_EQ(manager->startSession(nullptr, true, false, false), 0);
    // The manager is new and the start-up file is gone, so the 3 can come only from the
    // preferences.
    EXPECT_EQ(manager->getRenderView()->getAntiAliasLevel(), 3);
    std::ifstream stillGone(Path("plugin/Quorvane Dimensiator Startup"));
    EXPECT_FALSE(stillGone.good());
}

// Damaged or oversized text must not stop a session. Each text is tried as a project, then as
// preferences and start-up file together, and each time startSession() has to return 0 and leave a
// scene with the default camera.
TEST_F(DocumentTest, HostileTextEndsInAClearErrorOrAFreshDocument)
{
    ASSERT_EQ(manager->startSession(nullptr, true, false, false), 0);
    // 200 groups nested in one another, with no end line for any of them.
    std::string deep = "begin SceneX\n";
    for (int i = 0; i < 200; ++i)
        deep += "begin Group\nname \"g" + std::to_string(i) + "\"\n";
    // The text with zero bytes is given its length, since a plain literal would stop at the first
    // zero. Its 21 characters and the literal's own closing zero make 22.
    const std::string cases[] = {
        deep,
        "begin SceneX\nbegin CameraX\nname \"dflt_cam\"\nlens -1e400 nan\n",
        std::string("RenderSize \0\0\0 1e999\n", 22),
        "begin DimenCameraView\nbegin DimenCameraView\nend\n",
        "Version \"" + std::string(5000, 'x') + "\"\n",
        "RecentProject \"" + std::string(3000, 'r') + "\"\n",
    };
    for (const std::string& text : cases) {
        Write("bad.qrp", text);
        EXPECT_EQ(manager->startSession(Path("bad.qrp").c_str(), true, false, false), 0);
        ASSERT_NE(manager->getScene(), nullptr);
        EXPECT_NE(manager->getScene()->findCamera("dflt_cam"), nullptr);
        // The text with a path of 3000 characters must not leave an entry longer than 255.
        for (const std::string& p : prefs.recentProjects)
            EXPECT_LE(p.size(), 255u);
    }
    // The same texts as preferences and as the start-up file: the session still starts.
    char prefsPath[300];
    ASSERT_TRUE(DimenSceneManager::PrefsFilePath(prefsPath, sizeof prefsPath));
    for (const std::string& text : cases) {
        // Replaces the whole preferences file. The unnamed stream closes at the end of the
        // statement, so the text is on disk before the session starts. Both files are written
        // again in each round because a session deletes the start-up file.
        std::ofstream(prefsPath, std::ios::binary) << text;
        Write("plugin/Quorvane Dimensiator Startup", text);
        EXPECT_EQ(manager->startSession(nullptr, true, false, false), 0);
        ASSERT_NE(manager->getScene(), nullptr);
        EXPECT_NE(manager->getScene()->findCamera("dflt_cam"), nullptr);
        EXPECT_NE(manager->lightBinScene(), nullptr);
    }
}

}  // namespace

// The editor preferences: defaults, setters that reach the render view, the
// undo history and the save mode, recent projects, the thumbnail renderers,
// the user edge styles and animator preset paths.
#include <fstream>
#include <string>

#include "core/FilePath.h"
#include "document/DimenEditorPrefs.h"
#include "document/DocumentTexts.h"
#include "document/NewScene.h"
#include "import_export/AIParserArtwork.h"
#include "materials/ImageFile.h"
#include "platform/win/scripted_user.h"
#include "render/DimenRenderView.h"
#include "render/GLDrawState.h"
#include "scene/SceneX.h"
#include "toolkit/RealtimeSliders.h"
#include "tests/document/DocumentFixture.h"

namespace {

// Stands in for the program's text table and answers one number. That text becomes a folder name
// in the animator preset paths; any other number gives null.
const char* Texts(int number)
{
    return number == 327 ? "Animator Presets" : nullptr;
}

// The tests change state that lies outside the preferences object, namely the text lookup, the
// save mode and the artwork reader. TearDown puts these back so that one test cannot affect the
// next.
class EditorPrefsTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        SetDocumentTextLookup(Texts);
    }
    // Runs before the base class is torn down and also after a failed ASSERT, so a test that stops
    // halfway still leaves the shared settings reset.
    void TearDown() override
    {
        SetDocumentTextLookup(nullptr);
        SetSaveMode(0);
        UninstallArtworkReader();
        DocumentTest::TearDown();
    }
    // The folder from which loadUserEdgeStyles reads, placed under the test's own root. Its name
    // contains a space, so shell commands must put it in quotes.
    std::string EdgesFolder() { return root + "/Documents/Quorvane/" + kProductFolder + "/Custom Edges"; }
};

TEST_F(EditorPrefsTest, DefaultsOfAFreshObject)
{
    // Switched off first, so that finding it on again shows that the constructor itself sets this
    // shared value.
    SetRealtimeSliders(false);
    DimenEditorPrefs fresh;
    EXPECT_TRUE(RealtimeSliders());
    EXPECT_EQ(1, fresh.getDefaultGroup());
    EXPECT_EQ(512, fresh.getShadowQuality());
    EXPECT_EQ(50, fresh.getDuplicationOffset().x);
    EXPECT_EQ(-50, fresh.getDuplicationOffset().y);
    EXPECT_EQ(0, fresh.getDuplicationOffset().z);
    EXPECT_TRUE(fresh.getGroundPlaneShown());
    EXPECT_EQ(0, fresh.getGroundPlaneOffset());
    EXPECT_EQ(5, fresh.numberUndos());
    EXPECT_FALSE(fresh.getHighQualityGLTextures());
    EXPECT_TRUE(fresh.getHideGLRenderWindows());
    EXPECT_FALSE(fresh.getShowTexturesECW());
    EXPECT_FALSE(fresh.getShowTexturesComp());
    EXPECT_FALSE(fresh.getShowTexturesSetup());
    EXPECT_TRUE(fresh.getRealtimeSliders());
    EXPECT_EQ(40.0, fresh.getHardShadingAngle());
    EXPECT_FALSE(fresh.getRetainTexturesBetweenRenders());
    EXPECT_FALSE(fresh.getSaveMode());
    EXPECT_TRUE(fresh.getAlertUsersOfOffscreenWindows());
    EXPECT_EQ(0, fresh.recentProjectCount());
    EXPECT_EQ(nullptr, fresh.getUserEdgeStyles());
    // A renderer is made when first asked for, and the same one is answered after that.
    DimenRenderView* balls = fresh.ballsView();
    ASSERT_NE(nullptr, balls);
    EXPECT_EQ(balls, fresh.ballsView());
    // The view and its scene are made together, even though initThumbnailRenderers was not called.
    EXPECT_EQ(fresh.ballsScene(), balls->source());
    EXPECT_STREQ("renderBalls", fresh.ballsScene()->name());
}

TEST_F(EditorPrefsTest, SettersReachTheRenderViewUndoDepthAndSaveMode)
{
    // The session has to start first, because the setters below are checked on the manager's
    // render view. A result of 0 means success.
    ASSERT_EQ(manager->startSession(nullptr, true, false, false), 0);
    DimenRenderView* view = manager->getRenderView();
    ASSERT_NE(nullptr, view);
    prefs.setShadowQuality(2048);
    EXPECT_EQ(2048, view->shadowQuality());
    prefs.setGroundPlane(false, 30);
    // Tests the one flag bit, so other draw modes may be on without affecting the result.
    EXPECT_EQ(0u, view->getDrawState()->drawModeFlags & DrawGroundGrid);
    // The offset reaches the view even while the ground plane is hidden.
    EXPECT_EQ(30.0f, view->getDrawState()->gridHeight);
    prefs.setGroundPlane(true, 0);
    EXPECT_NE(0u, view->getDrawState()->drawModeFlags & DrawGroundGrid);
    prefs.setNumberUndos(9);
    // The new depth applies at once to the undo ring of the open scene, not just to scenes made
    // later.
    EXPECT_EQ(9, manager->getScene()->undoRing()->levels());
    prefs.setSaveMode(true);
    // The save mode is held outside the preferences as a number, so true arrives there as 1 and
    // false as 0.
    EXPECT_EQ(1, GetSaveMode());
    prefs.setSaveMode(false);
    EXPECT_EQ(0, GetSaveMode());
}

TEST_F(EditorPrefsTest, RecentProjectsPushedAndRead)
{
    // A separate object, so the pushes do not mix with the list in the shared preferences.
    DimenEditorPrefs p;
    for (int i = 0; i < 3; ++i)
        p.pushRecentProject(("/p" + std::to_string(i)).c_str());
    // A path already in the list moves to the front instead of being added twice: p2, p1, p0
    // becomes p0, p2, p1, still three entries.
    p.pushRecentProject("/p0");
    ASSERT_EQ(3, p.recentProjectCount());
    EXPECT_STREQ("/p0", p.recentProject(0));
    EXPECT_STREQ("/p2", p.recentProject(1));
    EXPECT_STREQ("/p1", p.recentProject(2));
    // Eight more paths make eleven, one above the limit of 10. The list runs p10 down to p3, then
    // p0 and p2, and p1 falls off the end.
    for (int i = 3; i < 11; ++i)
        p.pushRecentProject(("/p" + std::to_string(i)).c_str());
    ASSERT_EQ(10, p.recentProjectCount());
    EXPECT_STREQ("/p10", p.recentProject(0));
    EXPECT_STREQ("/p2", p.recentProject(9));  // the oldest, /p1, is gone
    // Paths compare by their last 255 characters.
    std::string longPath = "/" + std::string(300, 'a') + "/x.qrp";
    // The path has 307 characters, so its last 255 are stored. The next push puts other text in
    // front but ends in the same 255, so it counts as the same project and adds no second entry.
    p.pushRecentProject(longPath.c_str());
    p.pushRecentProject(("/elsewhere" + longPath).c_str());
    EXPECT_EQ(255u, std::string(p.recentProject(0)).size());
    EXPECT_STRNE(p.recentProject(0), p.recentProject(1));

    // A preferences file of 12 lines keeps its first 10 in file order.
    ASSERT_EQ(manager->startSession(nullptr, true, false, false), 0);
    // Clearing the list and writing the file first means that the lines appended below are the
    // only recent projects in it.
    prefs.clearRecentProjects();
    ASSERT_EQ(manager->writePrefs(), 0);
    char path[300];
    ASSERT_TRUE(DimenSceneManager::PrefsFilePath(path, sizeof path));
    {
        // Append mode keeps what writePrefs wrote. The braces close the stream, so the lines are
        // on disk before the session reads them.
        std::ofstream out(path, std::ios::app);
        for (int i = 0; i < 12; ++i)
            out << "RecentProject \"/projects/f" << i << ".qrp\"\n";
    }
    // Starting a session again reads the file. f0 stays first and f10 and f11 are dropped; pushing
    // the lines one by one would have put the last one in front.
    ASSERT_EQ(manager->startSession(nullptr, true, false, false), 0);
    ASSERT_EQ(10, prefs.recentProjectCount());
    EXPECT_STREQ("/projects/f0.qrp", prefs.recentProject(0));
    EXPECT_STREQ("/projects/f9.qrp", prefs.recentProject(9));
}

TEST_F(EditorPrefsTest, ThumbnailRenderersAndUserEdgeStyles)
{
    // Needed for the Illustrator file further down; TearDown removes the reader again.
    InstallArtworkReader();
    // Only a PNG and a text file: an empty library and no message.
    ASSERT_EQ(0, std::system(("mkdir -p '" + EdgesFolder() + "'").c_str()));
    // Needs the ImageMagick convert command on the machine that runs the tests; without it the
    // test stops here.
    ASSERT_EQ(0, std::system(("convert -size 8x8 xc:blue '" + EdgesFolder() + "/edge.png'").c_str()));
    ASSERT_TRUE(dmxtest::WriteFileText(EdgesFolder() + "/notes.txt", "not artwork\n"));
    // Compared again after each stage, to show that neither the files that are passed over nor the
    // artwork raises a message.
    const int messages = dmxwin::LastMessageBox().count;
    DimenEditorPrefs p;
    // One call sets up the three thumbnail views with their scenes and loads the user edge styles.
    ASSERT_TRUE(p.initThumbnailRenderers());
    ASSERT_NE(nullptr, p.ballsView());
    EXPECT_EQ(RenderKindBall, p.ballsView()->renderKind());
    EXPECT_STREQ("renderBalls", p.ballsScene()->name());
    EXPECT_EQ(p.ballsScene(), p.ballsView()->source());
    EXPECT_EQ(RenderKindDirection, p.getDirectionRenderView()->renderKind());
    EXPECT_STREQ("direction", p.getDirectionScene()->name());
    EXPECT_EQ(RenderKindObjectStyle, p.styleView()->renderKind());
    EXPECT_STREQ("oStyleScene", p.styleScene()->name());
    ASSERT_NE(nullptr, p.getUserEdgeStyles());
    EXPECT_STREQ("UserEdgeStyles", p.getUserEdgeStyles()->name());
    // The library exists even with no artwork in the folder; it just has no profiles.
    EXPECT_EQ(0, p.getUserEdgeStyles()->profileCount());
    EXPECT_EQ(messages, dmxwin::LastMessageBox().count);

    // An Illustrator file adds its profiles; a second load replaces the library.
    std::vector<unsigned char> ai = dmxtest::ReadFileBytes(dmxtest::TestDataPath("artwork/three-paths.ai"));
    ASSERT_FALSE(ai.empty());
    ASSERT_TRUE(dmxtest::WriteFileBytes(EdgesFolder() + "/three-paths.ai", ai));
    ASSERT_TRUE(p.loadUserEdgeStyles());
    // Taken after the first load. If the second load added to the library instead of replacing it,
    // the count would double.
    const int profiles = p.getUserEdgeStyles()->profileCount();
    EXPECT_GT(profiles, 0);
    ASSERT_TRUE(p.loadUserEdgeStyles());
    EXPECT_EQ(profiles, p.getUserEdgeStyles()->profileCount());
    EXPECT_EQ(messages, dmxwin::LastMessageBox().count);
}

TEST_F(EditorPrefsTest, AnimatorPresetPathsAreLegalAndNeverCut)
{
    FilePath out;
    ASSERT_TRUE(prefs.animatorPresetPath("Moves", "Spin.qrp", out));
    // The "Animator Presets" part of the path comes from the text lookup at the top.
    EXPECT_EQ(root + "/Documents/Quorvane/" + kProductFolder + "/Animator Presets/Moves/Spin.qrp", out.cStr());
    ASSERT_TRUE(prefs.animatorPresetPath("a/b", "c", out));
    // A slash inside a name must not create another folder level, so the name is changed instead
    // of being refused.
    EXPECT_EQ(std::string::npos, std::string(out.cStr()).find("/a/b/"));
    // These names would lead to the parent folder, the same folder or no folder, so they are
    // refused.
    for (const char* folder : {"..", ".", ""})
        EXPECT_FALSE(prefs.animatorPresetPath(folder, "x", out)) << folder;
    EXPECT_FALSE(prefs.animatorPresetPath("Moves", "..", out));
    // A name of 250 characters is refused as a whole, since a shortened one could match a
    // different file.
    EXPECT_FALSE(prefs.animatorPresetPath("Moves", std::string(250, 'f').c_str(), out));
    // A failed call empties the result, so the path from the earlier success is not left behind.
    EXPECT_STREQ("", out.cStr());
    // Without the lookup there is no name for the presets folder, so a path that worked at the
    // start of the test now fails.
    SetDocumentTextLookup(nullptr);
    EXPECT_FALSE(prefs.animatorPresetPath("Moves", "Spin.qrp", out));
}

}  // namespace

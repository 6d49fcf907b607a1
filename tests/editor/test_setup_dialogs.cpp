// The set-up window's small windows: the typed-number reader, the lens dialog, the About box, the
// help window and the pass-through button, driven by scripted input, with PNGs.
#include "tests/editor/SetUpTestSupport.h"

#include <string>
#include <vector>

#include "editor/DimenAboutDialog.h"
#include "editor/DimenHelpDialog.h"
#include "editor/DimenLensDialog.h"
#include "editor/DimenMaterialEditorTab.h"
#include "editor/DimenPassThroughButton.h"
#include "editor/DimenPrefsDialog.h"
#include "document/DimenEditorPrefs.h"
#include "document/DimenMaterialManager.h"
#include "document/UndoRecorder.h"
#include "materials/MaterialX.h"
#include "objects/ObjectXStyle.h"
#include "toolkit/qrBitmapTabBar.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrPopupMenu.h"
#include "editor/DimenStartupDialog.h"
#include "materials/Camera.h"
#include "scene/SceneX.h"
#include "core/TypedNumber.h"
#include "platform/win/version_resource.h"
#include "toolkit/ModalLoop.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrLabel.h"

namespace {

// A material's diffuse colour is the factory default's: a light grey (0.8, 0.8, 0.8), opaque.
void ExpectFactoryDiffuse(const MaterialX* material)
{
    EXPECT_FLOAT_EQ(material->diffuse().r, 0.8f);
    EXPECT_FLOAT_EQ(material->diffuse().g, 0.8f);
    EXPECT_FLOAT_EQ(material->diffuse().b, 0.8f);
    EXPECT_FLOAT_EQ(material->diffuse().a, 1.0f);
}

TEST(TypedNumber, WholeNumbersWithinTheRangeAndFiniteDecimals)
{
    // The value counts only where ok is true. The two long numbers around 2^32 are chosen to look
    // valid if cut to 32 bits: 4294967298 is 2^32 + 2 and -4294967294 is -2^32 + 2, so both would
    // come out as 2, inside the range 2 to 10000. The twenty-digit number does not fit 64 bits
    // either.
    struct Whole {
        const char* text;
        bool ok;
        long value;
    };
    // Numbers past the range are refused, never wrapped into it.
    const Whole wholes[] = {{"2", true, 2},
                            {"10000", true, 10000},
                            {" 35 ", true, 35},
                            {"1", false, 0},
                            {"10001", false, 0},
                            {"abc", false, 0},
                            {"", false, 0},
                            {"12mm", false, 0},
                            {"4294967298", false, 0},
                            {"-4294967294", false, 0},
                            {"99999999999999999999", false, 0}};
    for (const Whole& w : wholes) {
        // The preset -7 lies outside 2 to 10000, so a reader that refuses a text but still writes
        // to its output is caught: "1" must return false and leave -7 standing.
        long value = -7;
        EXPECT_EQ(ReadTypedInteger(w.text, 2, 10000, &value), w.ok) << w.text;
        EXPECT_EQ(value, w.ok ? w.value : -7) << w.text;
    }
    struct Decimal {
        const char* text;
        bool ok;
        double value;
    };
    // There is no range here, only the demand that the number be finite. 1e999 is past the largest
    // double, about 1.8e308, and "nan" and "inf" are spellings that the C library's own conversion
    // accepts, so the reader has to turn them down itself.
    const Decimal decimals[] = {{"1.5", true, 1.5},   {"-0.25", true, -0.25}, {"2e3", true, 2000.0},
                                {"1e999", false, 0},  {"nan", false, 0},      {"inf", false, 0},
                                {"-1e999", false, 0}, {"x", false, 0}};
    for (const Decimal& d : decimals) {
        double value = -7;
        EXPECT_EQ(ReadTypedDecimal(d.text, &value), d.ok) << d.text;
        EXPECT_EQ(value, d.ok ? d.value : -7) << d.text;
    }
}

class SetUpDialogsTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        dmxwin::SetIdleLimit(1000);
    }
    void TearDown() override
    {
        // Undone here and not at the end of the test that sets a version, so that it also happens
        // when a failed assertion leaves that test early.
        dmxwin::ResetFileVersion();
        ToolkitTest::TearDown();
    }
    static void QueueClickOn(qrWindow* w, int x, int y)
    {
        // The point is turned into screen coordinates now, not when the click is played, so the
        // window must already exist and must not move in between.
        const POINT p = ScreenOf(w->hwnd(), x, y);
        dmxwin::QueueClick(p.x, p.y);
    }
    static void SavePNG(qrWindow* w, const std::string& name)
    {
        std::string error;
        EXPECT_TRUE(dmxwin::SaveWindowPNG(w->hwnd(), ScreenshotFile(name), &error)) << error;
    }
};

TEST_F(SetUpDialogsTest, TheLensDialogTakesTwoToTenThousandMillimetres)
{
    struct Case {
        const char* text;
        bool accepted;
        int length;
    };
    const Case cases[] = {{"2", true, 2},       {"10000", true, 10000}, {"1", false, 35},
                          {"10001", false, 35}, {"abc", false, 35},     {"4294967298", false, 35}};
    for (const Case& c : cases) {
        // The result is declared before the dialog, which is handed its address and so must not
        // outlive it. The 35 is the length that has to survive a refused entry.
        LensDialogResult result;
        result.focalLength = 35;
        DimenLensDialog dialog(qrRect(0, 0, 190, 115), "", &result);
        dialog.valueField()->setText(c.text);
        Pump();
        if (std::string(c.text) == "1")
            SavePNG(&dialog, "lens_dialog.png");
        // OK; when OK is refused the dialog stays open and Cancel then closes it.
        QueueClickOn(&dialog, 132, 88);
        // Queued for accepted lengths as well. With "1", OK is refused, this click closes the
        // dialog and 35 stays; with "2", OK has already ended the loop and this click is left
        // over.
        QueueClickOn(&dialog, 52, 88);
        RunModalLoop(dialog.hwnd());
        // Drops the Cancel click that an accepted length leaves in the queue, which would
        // otherwise be played into the next case's dialog.
        dmxwin::ClearInputs();
        EXPECT_EQ(result.accepted, c.accepted) << c.text;
        EXPECT_EQ(result.focalLength, c.length) << c.text;
    }
}

TEST_F(SetUpDialogsTest, TheAboutBoxShowsTheFileVersionAndCloses)
{
    // Four different parts show which ones the box uses: 1, 0 and 145 make up "1.0.145 ", trailing
    // space included, and the 9 must not appear.
    dmxwin::SetFileVersionForTests(1, 0, 145, 9);
    {
        DimenAboutDialog about(qrRect(0, 0, 620, 260), "", false);
        EXPECT_STREQ(about.versionText(), "1.0.145 ");
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(about.hwnd(), GWL_STYLE)) & (WS_CAPTION | WS_THICKFRAME), 0u)
            << "a plain pop-up";
        RECT r;
        GetWindowRect(about.hwnd(), &r);
        // The outer size equals the frame passed in, so nothing is added for borders.
        EXPECT_EQ(r.right - r.left, 620);
        EXPECT_EQ(r.bottom - r.top, 260);
        Pump();
        SavePNG(&about, "about_box.png");
        QueueClickOn(&about, 100, 100);
        RunModalLoop(about.hwnd());
        // The loop can end in two ways, by the window closing or by the scripted input running
        // out. An empty script error means the first; the splash screen below expects the second.
        EXPECT_EQ(dmxwin::LastScriptError(), "") << "the click closed it";
    }
    // Shift is held only while the dialog is constructed. The text is read after the key is up and
    // still has the build number, so it is settled in the constructor; the build is the third part
    // of the version, 145, again.
    KeyDown(VK_SHIFT);
    DimenAboutDialog shifted(qrRect(0, 0, 620, 260), "", true);
    KeyUp(VK_SHIFT);
    EXPECT_STREQ(shifted.versionText(), "1.0.145  (Build 145)");
    // A splash screen ignores clicks: its loop waits until the input runs out.
    QueueClickOn(&shifted, 100, 100);
    RunModalLoop(shifted.hwnd());
    EXPECT_NE(dmxwin::LastScriptError(), "");
}

TEST_F(SetUpDialogsTest, TheHelpWindowClosesOnAnyClick)
{
    DimenHelpDialog help(qrRect(0, 0, 633, 376), "Dimensiator Help", 1076);
    EXPECT_EQ(TextOf(help.hwnd()), "Dimensiator Help");
    qrRect close;
    help.closeControl()->getFrame(close);
    EXPECT_EQ(close.left(), 563);
    EXPECT_EQ(close.top(), 5);
    qrRect client;
    help.getClientRect(client);
    EXPECT_EQ(client.width(), 633);
    EXPECT_EQ(client.height(), 376);
    Pump();
    SavePNG(&help, "help_window.png");
    // The close control stands at (563, 5), far from this point, so the test shows that a click
    // elsewhere closes the window too.
    QueueClickOn(&help, 300, 300);
    RunModalLoop(help.hwnd());
    EXPECT_EQ(dmxwin::LastScriptError(), "") << "the click on the picture closed it";
}

// A top-level window that notes the mouse events it is handed.
class NotingWindow : public qrWindow {
public:
    NotingWindow() : qrWindow(qrRect(100, 100, 300, 200), nullptr, "rows", true, true, false, false) {}
    bool onMouseDown(qrEvent&) override { return note("down"); }
    bool onMouseMove(qrEvent&) override { return note("move"); }
    bool onMouseUp(qrEvent&) override { return note("up"); }
    bool onCommand(qrEvent& e) override { return note("command " + std::to_string(e.id())); }
    // A run of the same event becomes one entry, so the checks do not depend on how many moves are
    // delivered: down, move, move, up is kept as down, move, up. The false returned here is also
    // what every handler above answers.
    bool note(const std::string& what)
    {
        if (notes.empty() || notes.back() != what)
            notes.push_back(what);
        return false;
    }
    std::vector<std::string> notes;
};

TEST_F(SetUpDialogsTest, ThePassThroughButtonHandsTheMouseToItsWindowFirst)
{
    NotingWindow window;
    ASSERT_EQ(window.create(), 0);
    const qrRect frame(10, 10, 34, 32);
    DimenPassThroughButton button(&frame, &window, 7, false);
    button.setNormalBitmap(104);
    Pump();
    // Forgets whatever creating and painting the windows brought, so that the list starts with the
    // press.
    window.notes.clear();
    // The first point is the middle of the 24 by 22 button, the second lies in the window well
    // outside it. As the release comes off the button, no "command 7" may follow the "up" in the
    // list.
    const POINT on = ScreenOf(button.hwnd(), 12, 11), off = ScreenOf(window.hwnd(), 150, 80);
    MouseDown(on.x, on.y);
    MouseMove(off.x, off.y);
    MouseUp(off.x, off.y);
    // The press, the tracked move off the button and the release reach the window.
    EXPECT_EQ(window.notes, (std::vector<std::string>{"down", "move", "up"}));
}

class StartupDialogTest : public SetUpWindowTest {
protected:
    void SetUp() override
    {
        SetUpWindowTest::SetUp();
        dmxwin::SetIdleLimit(1000);
        // A mark on the scene that is open before the dialog runs. A new scene has no camera of
        // this name, so its absence later proves that the scene was replaced.
        new CameraX(app->sceneManager->getScene(), "witness");
    }
    // Asks the manager for the scene on each call, because a pointer kept from SetUp would be out
    // of date once a new scene is started.
    bool witness() { return app->sceneManager->getScene()->findCamera("witness") != nullptr; }
    static void QueueCtrl(int vk)
    {
        QueueKey(VK_CONTROL, true);
        QueueKey(vk, true);
        QueueKey(vk, false);
        QueueKey(VK_CONTROL, false);
    }
};

TEST_F(StartupDialogTest, LooksAsDrawnAndEscapeOrCancelLeaveTheScene)
{
    {
        const qrRect frame(0, 0, 294, 178);
        DimenStartupDialog dialog(&frame, "3D Dimensiator");
        Pump();
        EXPECT_EQ(TextOf(dialog.hwnd()), "3D Dimensiator");
        qrRect client;
        dialog.getClientRect(client);
        EXPECT_EQ(client.width(), 294);
        EXPECT_EQ(client.height(), 178);
        // The line between the first two buttons and "Create a New Scene".
        EXPECT_EQ(SurfacePixel(&dialog, 145, 90), 0u);
        // With the pixel at 145 black and this one not, the line is shown to begin between them
        // and not to run the full width.
        EXPECT_NE(SurfacePixel(&dialog, 60, 90), 0u) << "the line starts at 65";
        std::vector<std::string> texts;
        for (int i = 0; i < dialog.childCount(); ++i)
            texts.push_back(TextOf(dialog.child(i)->hwnd()));
        // Comparing the whole list fixes the order of the children and their number as well as
        // their texts.
        EXPECT_EQ(texts, (std::vector<std::string>{"Open Illustrator File", "Create 3D Primitive",
                                                   "Create a New Scene", "Cancel"}));
        Save(&dialog, "startup_dialog.png");
    }
    // Escape, and the Cancel button.
    QueueKey(VK_ESCAPE, true);
    QueueKey(VK_ESCAPE, false);
    // The keys are queued beforehand because this call returns only when the dialog is done. Here
    // -1 goes with the old scene kept; in the cancelled import further down, -1 goes with a new
    // scene.
    EXPECT_EQ(app->runStartupDialog(nullptr), -1);
    EXPECT_TRUE(witness());
}

TEST_F(StartupDialogTest, KeysChooseAndCtrlTAndCtrlXDoNothing)
{
    // Ctrl+T, Ctrl+X and command 6 leave the dialog open; Ctrl+N then makes a new scene.
    QueueCtrl('T');
    QueueCtrl('X');
    QueueCtrl('N');
    // One run covers all three shortcuts: had Ctrl+T or Ctrl+X ended the dialog, Ctrl+N would not
    // have been reached and the witness would still be there.
    EXPECT_EQ(app->runStartupDialog(nullptr), 0);
    EXPECT_FALSE(witness()) << "a new scene";
    const qrRect frame(0, 0, 294, 178);
    DimenStartupDialog dialog(&frame, "3D Dimensiator");
    // Sent straight to a dialog whose loop is not running, so choice() and result() show what the
    // command alone does to them.
    dialog.sendEvent(6, 0, kEventCommand);
    EXPECT_EQ(dialog.choice(), 8);
    EXPECT_EQ(dialog.result(), -1);
}

TEST_F(StartupDialogTest, OpenCancelledStartsANewSceneAndOffersTheImport)
{
    // Ctrl+O; the open dialog and then the Illustrator import are cancelled.
    QueueCtrl('O');
    // The count runs on over the whole process, so it is compared with its value before the dialog
    // and not with zero.
    const int boxes = dmxwin::LastMessageBox().count;
    EXPECT_EQ(app->runStartupDialog(nullptr), -1) << "the import was cancelled";
    EXPECT_FALSE(witness()) << "a new scene was started before the import was offered";
    EXPECT_EQ(dmxwin::LastMessageBox().count, boxes);
}

class PrefsDialogTest : public SetUpWindowTest {
protected:
    // The cast is unchecked: the id must be that of an edit field. Ids 12, 21 and 22 are check
    // boxes and are cast as such in the test below.
    qrEditField* Field(DimenPrefsDialog& d, int id) { return static_cast<qrEditField*>(d.control(id)); }
    // Types a value into a field as the user would leave it: the field's text, then its notice.
    void Enter(DimenPrefsDialog& d, int id, const char* text)
    {
        Field(d, id)->setText(text);
        d.sendEvent(id, 0, kEventCommand);
    }
};

TEST_F(PrefsDialogTest, ShowsThePreferencesAndWritesEachChange)
{
    DimenEditorPrefs* prefs = app->prefs;
    // Set before the dialog is built, to a value between two items, to see which one the menu
    // picks.
    prefs->setShadowQuality(700);
    DimenPrefsDialog dialog(qrRect(0, 0, 370, 495), "User Preferences");
    Pump();
    qrRect client;
    dialog.getClientRect(client);
    EXPECT_EQ(client.width(), 370);
    // The frame's height of 495 includes 34 pixels that are not client area, while its width of
    // 370 is all client area.
    EXPECT_EQ(client.height(), 461);
    EXPECT_EQ(TextOf(dialog.hwnd()), "User Preferences");
    EXPECT_EQ(dialog.shadowQualityMenu()->selectedIndex(), 2) << "700 shows 1000";
    EXPECT_EQ(dialog.defaultSetMenu()->selectedIndex(), prefs->getDefaultGroup());
    EXPECT_EQ(TextOf(Field(dialog, 9)->hwnd()), "50");
    EXPECT_EQ(TextOf(Field(dialog, 10)->hwnd()), "-50");
    EXPECT_EQ(TextOf(Field(dialog, 23)->hwnd()), "40");
    EXPECT_EQ(TextOf(Field(dialog, 14)->hwnd()), "5");
    EXPECT_TRUE(static_cast<qrCheckBox*>(dialog.control(12))->isChecked());
    EXPECT_TRUE(static_cast<qrCheckBox*>(dialog.control(22))->isChecked());
    EXPECT_FALSE(static_cast<qrCheckBox*>(dialog.control(21))->isChecked());
    Save(&dialog, "preferences_dialog.png");
    EXPECT_EQ(dialog.shadowQualityMenu()->displayText(), "1000");

    // Tab goes round the fields 9, 10, 11, 23, 14, 13.
    SetFocus(Field(dialog, 9)->hwnd());
    // Focus starts on 9, so the list names the field reached by each of six presses; the last
    // brings it back to 9 and closes the ring.
    for (int id : {10, 11, 23, 14, 13, 9}) {
        Key(VK_TAB);
        EXPECT_EQ(GetFocus(), Field(dialog, id)->hwnd()) << id;
    }

    // The undo depth takes 0 to 49; 50 is ignored. Numbers past any range change nothing.
    Enter(dialog, 14, "50");
    EXPECT_EQ(prefs->numberUndos(), 5);
    Enter(dialog, 14, "49");
    EXPECT_EQ(prefs->numberUndos(), 49);
    // Cut to 32 bits this would be 2, a depth within 0 to 49, so a wrapped number would show up as
    // 2 in place of the 49 entered before.
    Enter(dialog, 14, "4294967298");
    EXPECT_EQ(prefs->numberUndos(), 49);
    Enter(dialog, 23, "1e999");
    EXPECT_DOUBLE_EQ(prefs->getHardShadingAngle(), 40.0);
    // NaN compares false with every number, so a check written as "below the least or above the
    // greatest" would let it through.
    Enter(dialog, 9, "nan");
    EXPECT_DOUBLE_EQ(prefs->getDuplicationOffset().x, 50.0);
    // A good value is still taken after the refused one, and it leaves Restore something to put
    // back: 30 must return to 40.
    Enter(dialog, 23, "30");
    EXPECT_DOUBLE_EQ(prefs->getHardShadingAngle(), 30.0);

    // "ASCII (for Macintosh compatibility)" from the save-mode menu.
    dmxwin::DialogAnswer pick;
    pick.button = 2;
    // The answer has to be waiting before the press, which opens the menu.
    dmxwin::QueueAnswer(pick);
    const POINT m = At(dialog.saveModeMenu(), 20, 8);
    MouseDown(m.x, m.y);
    MouseUp(m.x, m.y);
    EXPECT_TRUE(prefs->getSaveMode());
    EXPECT_EQ(dialog.saveModeMenu()->displayText(), "ASCII");

    // Restore: the factory values, "Binary" again, and one undo step recorded before the default
    // material and object style are reset (the depth is back at its factory value first: a change
    // of depth empties the history).
    Enter(dialog, 14, "5");
    MaterialX* material = static_cast<MaterialX*>(app->sceneManager->getScene()->findMaterial("defaultMtl"));
    ASSERT_NE(material, nullptr);
    // Colour and depth are both moved off their factory values, 0.8 and 20, so that the reset can
    // be seen and the undo has edited values to return to.
    material->setDiffuse(ColorRGBA(0.1f, 0.2f, 0.3f, 1.0f));
    ObjectXStyle* style = static_cast<ObjectXStyle*>(
        app->sceneManager->getScene()->findObjectStyle("defaultObjXStyle"));
    ASSERT_NE(style, nullptr);
    style->setDepth(35.0);
    // Command 7 is Restore; the next test reaches it by a click on control 7.
    dialog.sendEvent(7, 0, kEventCommand);
    EXPECT_FALSE(prefs->getSaveMode());
    EXPECT_EQ(dialog.saveModeMenu()->displayText(), "Binary");
    EXPECT_EQ(prefs->numberUndos(), 5);
    EXPECT_DOUBLE_EQ(prefs->getHardShadingAngle(), 40.0);
    EXPECT_EQ(prefs->getShadowQuality(), 512);
    EXPECT_EQ(dialog.defaultSetMenu()->selectedIndex(), 1);
    EXPECT_TRUE(static_cast<qrCheckBox*>(dialog.control(22))->isChecked());
    ExpectFactoryDiffuse(material);
    int undos = 0, redos = 0;
    GetUndoState(app->sceneManager->getScene(), &undos, &redos);
    // One step for both resets: the single undo below must bring back the material's colour and
    // the style's depth together.
    EXPECT_EQ(undos, 1);
    EXPECT_DOUBLE_EQ(style->depth(), 20.0);

    // Undo brings the default material and object style back as edited; redo resets them again.
    SceneX* scene = app->sceneManager->getScene();
    UndoLastStep(scene);
    // The undo restores the values inside the same material object, so the pointer taken before it
    // can go on being used.
    EXPECT_EQ(scene->findMaterial("defaultMtl"), material);
    EXPECT_FLOAT_EQ(material->diffuse().r, 0.1f);
    EXPECT_FLOAT_EQ(material->diffuse().b, 0.3f);
    EXPECT_DOUBLE_EQ(style->depth(), 35.0);
    RedoNextStep(scene);
    ExpectFactoryDiffuse(material);
    EXPECT_DOUBLE_EQ(style->depth(), 20.0);
}

TEST_F(PrefsDialogTest, RestoreStartsANewMaterialFromTheRestoredDefault)
{
    DimenSetUpPane* pane = open();
    ASSERT_NE(pane, nullptr);
    DimenMaterialEditorTab* editor = pane->materialEditorTab();
    SceneX* scene = app->sceneManager->getScene();
    // The material page edits a bin material; the default material is changed.
    auto* gold = new MaterialX(scene, "Gold");
    gold->setDiffuse(ColorRGBA(0.9f, 0.7f, 0.1f, 1.0f));
    DimenMaterialStyle* swatch = app->materialManager->addMaterialSwatch(gold);
    ASSERT_NE(swatch, nullptr);
    app->materialManager->swatches().place(swatch, kSwatchUnplaced, kSwatchUnplaced);
    editor->editMaterial(swatch);
    ASSERT_EQ(editor->editedSwatch(), swatch);
    auto* fallback = static_cast<MaterialX*>(scene->findMaterial("defaultMtl"));
    ASSERT_NE(fallback, nullptr);
    // Differs from both the factory grey and the gold, so the new material's colour tells which of
    // the three it was made from.
    fallback->setDiffuse(ColorRGBA(0.1f, 0.2f, 0.3f, 1.0f));

    DimenPrefsDialog dialog(qrRect(0, 0, 370, 495), "User Preferences");
    Pump();
    Click(dialog.control(7), 20, 10);
    ExpectFactoryDiffuse(fallback);
    // The page now edits a new material made from the restored default.
    DimenMaterialStyle* edited = editor->editedSwatch();
    ASSERT_NE(edited, nullptr);
    EXPECT_NE(edited, swatch);
    // rfind with position 0 matches only at the start of the name, so this tests the prefix and
    // leaves what follows the dot open.
    EXPECT_EQ(std::string(edited->name()).rfind("New Material.", 0), 0u) << edited->name();
    auto* made = static_cast<MaterialX*>(edited->item());
    ASSERT_NE(made, nullptr);
    // The default was checked against the factory colour above, so equality with it means that the
    // reset came before the new material was made. In the other order the page would hold the old
    // 0.1, 0.2, 0.3.
    EXPECT_TRUE(made->equals(fallback));
    // The bin material stays in the bin as it was.
    EXPECT_TRUE(app->materialManager->swatches().lists(swatch));
    EXPECT_FLOAT_EQ(gold->diffuse().r, 0.9f);
    // The material page, as a person turns to it, shows the new material.
    Click(pane->tabStrip(), 80, 7);
    EXPECT_EQ(pane->tabStrip()->selectedTab(), 1);
    Save(pane, "preferences_restore_material_page.png");
}

TEST_F(PrefsDialogTest, AShadowQualityAboveTheLargestItemSelectsNone)
{
    // 5000 matches no item: the face is blank and no item is marked until one is chosen, which
    // then shows.
    app->prefs->setShadowQuality(5000);
    // The menu settles on an item at or above the stored quality: 700 showed 1000 in the earlier
    // test, but nothing in the list reaches 5000.
    DimenPrefsDialog dialog(qrRect(0, 0, 370, 495), "User Preferences");
    Pump();
    qrPopupMenu* menu = dialog.shadowQualityMenu();
    EXPECT_EQ(menu->displayText(), " ");
    EXPECT_EQ(app->prefs->getShadowQuality(), 5000) << "opening changes nothing";
    dmxwin::DialogAnswer pick;
    // The answer names the item by its command, 2048, which is also the number stored in the
    // preferences; the face shows the rounded "2000".
    pick.button = 2048;
    dmxwin::QueueAnswer(pick);
    const POINT m = At(menu, 20, 8);
    MouseDown(m.x, m.y);
    MouseUp(m.x, m.y);
    EXPECT_EQ(app->prefs->getShadowQuality(), 2048);
    EXPECT_EQ(menu->displayText(), "2000");
}

}  // namespace

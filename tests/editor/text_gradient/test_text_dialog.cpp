// The text dialog driven by scripted keys, mouse and menus: its controls and
// their values, the attribute commands, the ruler, OK building the character
// objects with one undo step, the orientation question, Cancel, and the
// document's opener.  PNGs of the dialog are saved for people to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "animation/AnimTrack.h"
#include "animation/DimenTrackManager.h"
#include "document/NewScene.h"
#include "document/ObjectManager.h"
#include "document/TextDialogAccess.h"
#include "document/UndoRecorder.h"
#include "editor/UIStrings.h"
#include "editor/text_gradient/RichTextField.h"
#include "editor/text_gradient/TextDialog.h"
#include "platform/win/scripted_user.h"
#include "scene/text/DimenTextManager.h"
#include "tests/animation/TrackManagerFakes.h"
#include "tests/document/DocumentFixture.h"
#include "toolkit/qrBitmapButton.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrLabel.h"
#include "toolkit/qrPopupMenu.h"
#include "toolkit/qrRulerMarker.h"
#include "toolkit/qrScrollBar.h"
#include "toolkit/qrStringTable.h"

namespace {

// Drives DimenTextDialog with scripted keys, mouse, menus and direct notices, then checks the text
// block, its character objects and the undo steps. Open builds a dialog over a block, edits go to
// a working text in its field, and notice 1 or Ctrl+Enter carries them into the block, while
// notice 2 drops them. The dialog keeps working copies in the scene until it is destroyed, so
// tests reset it before counting blocks. The string table here is filled on first use and then
// shared; Text looks up the dialog's texts in it.
qrStringTable& Texts()
{
    static qrStringTable list;
    static bool filled = false;
    if (!filled) {
        fillUIStrings(list);
        filled = true;
    }
    return list;
}

// A plain function, because its address is handed to SetTextDialogTexts and InstallTextDialog.
const char* Text(int n)
{
    return Texts().find(n);
}

// A null block gives an empty string, so a failed lookup by name shows up as a text mismatch
// instead of a crash. Codes are narrowed to char, which is enough for the ASCII texts used here.
std::string TextOf(TextBlock* b)
{
    std::string s;
    for (int i = 0; b && i < b->charCount(); ++i)
        s += static_cast<char>(b->charAt(i)->code);
    return s;
}

std::string FieldText(qrEditField* f)
{
    char text[256] = "";
    f->getText(text);
    return text;
}

// Sets up a default scene, a fresh font catalogue and a virtual clock for each test. The fixture
// owns the dialog; the scene pointer is borrowed from the manager.
class TextDialogTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        dmxwin::UseVirtualClock(true);
        dmxwin::SetIdleLimit(60000);  // a dialog left waiting ends instead of hanging
        manager->setScene(NewDefaultScene("texts", 0));
        scene = manager->getScene();
        // Cleared before it is rebuilt, so that an entry appended by one test, as the refused-font
        // test does, is not left for the next.
        DimenTextManager::ClearCatalogue();
        BuildFontCatalogue();
        SetTextDialogTexts(Text);
    }
    void TearDown() override
    {
        // The dialog goes first, while the scene that holds its working copies still exists; the
        // base TearDown comes last.
        dialog.reset();
        UninstallTextDialog();
        dmxwin::SetIdleLimit(0);
        DocumentTest::TearDown();
    }
    static void Pump()
    {
        MSG msg;
        // The guard ends the loop after 10000 messages, so a window that keeps posting to itself
        // cannot hang the test.
        for (int guard = 0; guard < 10000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    static void Do(const dmxwin::InputEvent& e)
    {
        // The queue is emptied after each input, so its effects are in place when the call returns
        // and can be checked at once.
        dmxwin::PerformInput(e);
        Pump();
    }
    static void Key(int vk)
    {
        Do(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, vk));
        Do(dmxwin::KeyEvent(dmxwin::InputEvent::KeyUp, vk));
    }
    static void Chord(int modifier, int vk)
    {
        // The modifier stays down across the whole key press, so the dialog sees it held when the
        // key arrives.
        Do(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, modifier));
        Key(vk);
        Do(dmxwin::KeyEvent(dmxwin::InputEvent::KeyUp, modifier));
    }
    void Type(const std::string& text)
    {
        // The focus is set on every call, since an earlier click or a newly opened dialog may have
        // left it on another control.
        SetFocus(dialog->textField()->hwnd());
        for (char c : text)
            Do(dmxwin::CharEvent(static_cast<unsigned char>(c)));
    }
    void Click(qrWindow* w, int x, int y)
    {
        // x and y are relative to the client area of the window; the scripted mouse takes screen
        // positions, hence the conversion.
        POINT p{x, y};
        ClientToScreen(w->hwnd(), &p);
        Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, p.x, p.y));
        Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseUp, p.x, p.y));
    }
    void Open(TextBlock* block, const char* lastFont = "")
    {
        // The old dialog is destroyed before the new one is constructed. With the second reset
        // alone, both would exist for a moment and their working copies would share the scene.
        dialog.reset();
        dialog.reset(new DimenTextDialog(qrRect(100, 100, 850, 600), "Edit Text", block, 100, 100, lastFont));
        Pump();
    }
    void Shot(const char* name)
    {
        // Redrawn and pumped first, so that the picture shows the state after the last change.
        dialog->redraw();
        Pump();
        const char* dir = std::getenv("DMX_SCREENSHOT_DIR");
        std::string path = std::string(dir ? dir : "screenshots") + "/" + name;
        std::system(("mkdir -p '" + std::string(dir ? dir : "screenshots") + "'").c_str());
        std::string error;
        EXPECT_TRUE(dmxwin::SaveWindowPNG(dialog->hwnd(), path, &error)) << error;
    }
    // Copies the list into a vector in the same order, so tests can index the objects and compare
    // pointers before and after an edit. The objects are not owned by the vector.
    std::vector<SceneItem*> CharObjects(TextBlock* block)
    {
        SceneItemList list(0, 10);
        DimenObjectManager::charObjectsOf(block, list);
        std::vector<SceneItem*> v;
        for (int i = 0; i < list.count(); ++i)
            v.push_back(list.item(i));
        return v;
    }
    int TextBlockCount() { return scene->textBlockCount(); }

    SceneX* scene = nullptr;
    std::unique_ptr<DimenTextDialog> dialog;
};

}  // namespace

TEST_F(TextDialogTest, ControlsOfANewText)
{
    TextBlock* block = new TextBlock(scene, "TextBlock.1");
    Open(block, "DejaVu Sans");
    qrRect client;
    dialog->getClientRect(client);
    // The expected frames are derived from the measured client area, because the window's own
    // frame takes part of the 750 x 500 and its thickness is not fixed here.
    const int w = client.width(), h = client.height();
    qrRect f;
    dialog->textField()->getFrame(f);
    EXPECT_EQ(f.left(), 0);
    EXPECT_EQ(f.top(), 100);
    EXPECT_EQ(f.width(), w - 16);
    // 100 above the field and 16 for the horizontal scroll bar below it make 116.
    EXPECT_EQ(f.height(), h - 116);
    // Every control at its frame (in the client area of 750 x 500 less the window's frame).
    struct Placed {
        qrWindow* control;
        int left, top, right, bottom;
    };
    const int s = 16;
    const Placed placed[] = {
        {dialog->fontMenu(), 5, 5, 205, 22},
        {dialog->button(1), w - 65, 5, w - 5, 25},
        {dialog->button(2), w - 65, 30, w - 5, 50},
        {dialog->alignmentButton(0), 47, 30, 72, 43},
        {dialog->alignmentButton(4), 147, 30, 172, 43},
        {dialog->textField(), 0, 100, w - s, h - s},
        {dialog->ruler(), 3, 90, w - s - 3, 100},
        {dialog->scrollBar(true), w - s, 100, w, h - s},
        {dialog->scrollBar(false), 0, h - s, w - s, h},
    };
    for (const Placed& p : placed) {
        ASSERT_NE(p.control, nullptr);
        p.control->getFrame(f);
        EXPECT_EQ(f.left(), p.left);
        EXPECT_EQ(f.top(), p.top);
        EXPECT_EQ(f.right(), p.right);
        EXPECT_EQ(f.bottom(), p.bottom);
    }
    EXPECT_EQ(FieldText(dialog->valueField(12)), "72");
    // Automatic leading is 1.2 times the size and is shown in parentheses without its fraction: 72
    // gives 86.4, shown as (86), and 100 gives (120).
    EXPECT_EQ(FieldText(dialog->valueField(14)), "(86)");
    EXPECT_STREQ(dialog->currentAttr().fontName, "DejaVu Sans");
    EXPECT_EQ(dialog->alignment(), 1);
    EXPECT_TRUE(dialog->alignmentButton(1)->isOn());
    EXPECT_FALSE(dialog->alignmentButton(0)->isOn());

    // Typing a size updates the automatic leading; "Auto" restores it after a fixed one;
    // confirming "(86)" makes it a fixed 86.
    dialog->valueField(12)->setText("100");
    // The test sends the field's notice itself after setText; the dialog reads the new value in
    // response to it.
    dialog->sendEvent(12, 0, kEventOther);
    EXPECT_EQ(FieldText(dialog->valueField(14)), "(120)");
    dialog->valueField(14)->setText("50");
    dialog->sendEvent(14, 0, kEventOther);
    EXPECT_EQ(dialog->currentAttr().leadingValue, 50);
    // -1000 is the value of the "Auto" item. Menu 15 belongs to field 14, one below it, as with
    // the other pairs of menu and field.
    dialog->valueMenu(15)->selectByValue(-1000);
    dialog->sendEvent(15, 0, kEventOther);
    EXPECT_EQ(FieldText(dialog->valueField(14)), "(120)");
    // The field now reads "(120)", so confirming it unchanged must take the number out of the
    // parentheses and store a fixed 120.
    dialog->sendEvent(14, 0, kEventOther);
    EXPECT_EQ(dialog->currentAttr().leadingValue, 120);
    // " 0" in the spacing, base shift and kerning menus applies 0.
    for (int id : {17, 23, 25}) {
        // The 7 is put in first so that a menu choice without effect would leave it there and fail
        // the check. The field's id is the menu's less one: 16, 22 and 24.
        dialog->valueField(id - 1)->setText("7");
        dialog->sendEvent(id - 1, 0, kEventOther);
        dialog->valueMenu(id)->selectByValue(-25000);
        dialog->sendEvent(id, 0, kEventOther);
        EXPECT_EQ(FieldText(dialog->valueField(id - 1)), "0") << id;
    }
    EXPECT_EQ(dialog->currentAttr().spacing, 0);
    EXPECT_EQ(dialog->currentAttr().baseShift, 0);
    EXPECT_EQ(dialog->currentAttr().kerning, 0);
    // The window keeps a client of at least 575 x 150.
    SetWindowPos(dialog->hwnd(), nullptr, 0, 0, 300, 100, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    dialog->getClientRect(client);
    EXPECT_GE(client.width(), 575);
    EXPECT_GE(client.height(), 150);
}

TEST_F(TextDialogTest, MixedSelectionAndPicture)
{
    TextBlock* block = new TextBlock(scene, "TextBlock.1");
    Open(block, "DejaVu Sans");
    Type("Mixed ");
    dialog->textField()->setSelection(0, 5, true);
    dialog->textField()->setFontName("DejaVu Serif");
    dialog->textField()->setSize(40);
    // Characters 2 to 4, the "xed" of "Mixed", are widened, so that one word carries two width
    // scales.
    dialog->textField()->setSelection(2, 3, true);
    dialog->textField()->setWidthScale(150);
    dialog->textField()->setSelection(6, 0, true);
    Type("styles");
    dialog->textField()->setSelection(6, 6, true);
    dialog->textField()->setFontName("DejaVu Sans Bold");
    dialog->textField()->setSize(60);
    dialog->textField()->setWidthScale(100);
    dialog->textField()->setBaseShift(20);
    // Characters 4 to 9 run from the "d" at size 40 into "styl" at size 60. No single size fits,
    // so the size field is left empty.
    dialog->textField()->setSelection(4, 6, true);
    // Notice 27 makes the dialog read the selection again, since it was changed directly through
    // the field.
    dialog->sendEvent(27, 0, kEventOther);
    EXPECT_EQ(FieldText(dialog->valueField(12)), "");
    Shot("text_dialog_mixed.png");
    // A second paragraph set right: the whole text's alignment is mixed.
    dialog->textField()->setSelection(12, 0, true);
    Key(VK_RETURN);
    Type("right");
    dialog->textField()->setAlignment(2);
    // 12 characters, the break and the 5 of "right" make 18, so the selection covers both
    // paragraphs.
    dialog->textField()->setSelection(0, 18, true);
    dialog->sendEvent(27, 0, kEventOther);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(dialog->alignmentButton(i)->isOn()) << i;
}

TEST_F(TextDialogTest, OkBuildsTheObjectsOfANewTextWithOneUndoStep)
{
    TextBlock* block = new TextBlock(scene, "TextBlock.1");
    int undo0 = 0, redo0 = 0;
    // The counts before the edit are the baseline: typing eleven characters and pressing OK must
    // together add a single step.
    GetUndoState(scene, &undo0, &redo0);
    Open(block, "DejaVu Sans");
    Type("Hello World");
    Chord(VK_CONTROL, VK_RETURN);  // carries out OK
    EXPECT_TRUE(dialog->okPressed());
    EXPECT_EQ(TextOf(block), "Hello World");
    std::vector<SceneItem*> objects = CharObjects(block);
    // Eleven characters but ten objects, because the space gets none.
    ASSERT_EQ(objects.size(), 10u);
    EXPECT_EQ(block->fonts().count(), 1);
    int undo = 0, redo = 0;
    GetUndoState(scene, &undo, &redo);
    EXPECT_EQ(undo, undo0 + 1);
    // Left to right: H before e before o.
    auto x = [](SceneItem* o) { return static_cast<SceneNode*>(o)->transform().translate().x; };
    EXPECT_LT(x(objects[0]), x(objects[1]));
    EXPECT_LT(x(objects[1]), x(objects[4]));
    // After OK the characters are numbered by their own positions, 0 to 10.
    for (int i = 0; i < block->charCount(); ++i)
        EXPECT_EQ(block->charAt(i)->origIndex, i);
    // The working copies live as long as the dialog, so it is destroyed before the blocks are
    // counted.
    dialog.reset();
    EXPECT_EQ(TextBlockCount(), 1) << "no working copies stay";
}

TEST_F(TextDialogTest, EditingKeepsTheObjectsOfCharactersThatStay)
{
    TextBlock* block = new TextBlock(scene, "TextBlock.1");
    Open(block, "DejaVu Sans");
    Type("Hello\rWorld");
    dialog->sendEvent(1, 0, kEventOther);
    std::vector<SceneItem*> before = CharObjects(block);
    // The line break gets no object, so "Hello" and "World" give 5 + 5, and before[5] is the "W".
    ASSERT_EQ(before.size(), 10u);
    auto y = [](SceneItem* o) { return static_cast<SceneNode*>(o)->transform().translate().y; };
    EXPECT_GT(y(before[0]), y(before[5])) << "the first line lies above the second";
    // The turn of 30 marks the existing objects: one that is kept still has it, and one built anew
    // starts at 0.
    for (SceneItem* o : before)
        static_cast<SceneNode*>(o)->transform().setRotate(Vector3(0, 0, 30));

    Open(block);
    EXPECT_EQ(TextOf(dialog->textField()->textBlock()), "Hello\rWorld");
    // Characters 3 to 10, "lo", the break and "World", are replaced by one "p". "Hel" is
    // untouched, so its three objects must be the very same ones.
    dialog->textField()->setSelection(3, 8, true);
    Type("p");  // "Help"
    dialog->sendEvent(1, 0, kEventOther);
    EXPECT_EQ(TextOf(block), "Help");
    std::vector<SceneItem*> after = CharObjects(block);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(after[2], before[2]);
    EXPECT_EQ(static_cast<SceneNode*>(after[2])->transform().rotate().z, 30);
    EXPECT_EQ(static_cast<SceneNode*>(after[3])->transform().rotate().z, 0);
    EXPECT_NE(std::string(after[3]->name()).find(" p"), std::string::npos);

    // One undo brings "Hello World" back with its objects; redo the edit.
    UndoLastStep(scene);
    // The block is looked up by name again after the undo and after the redo, because the earlier
    // pointer need not outlive a restored state.
    block = static_cast<TextBlock*>(scene->findTextBlock("TextBlock.1"));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(TextOf(block), "Hello\rWorld");
    EXPECT_EQ(CharObjects(block).size(), 10u);
    RedoNextStep(scene);
    block = static_cast<TextBlock*>(scene->findTextBlock("TextBlock.1"));
    EXPECT_EQ(TextOf(block), "Help");
}

TEST_F(TextDialogTest, UndoingAnEditPutsBackTheTracksAsTheyWere)
{
    trackfakes::FakeServices services;
    services.scene = scene;
    trackfakes::FakeTrackList lanes;
    DimenTrackManager tracks(&services);
    tracks.setTrackList(&lanes);
    context.trackManager = &tracks;
    // Takes the track manager out of the context on every way out, a failed ASSERT included.
    // Declared after tracks, it is destroyed before it, so the context never points at a dead
    // manager.
    struct Unlink {
        DocumentContext& c;
        ~Unlink() { c.trackManager = nullptr; }
    } unlink{context};

    TextBlock* block = new TextBlock(scene, "TextBlock.1");
    Open(block, "DejaVu Sans");
    Type("Hi");
    dialog->sendEvent(1, 0, kEventOther);
    SceneItemList objects(0, 10);
    DimenObjectManager::charObjectsOf(block, objects);
    ASSERT_EQ(objects.count(), 2);
    // One track holds both character objects, which gives the edit below some track state to
    // record and restore.
    tracks.addTrack("Object Track", objects, AnimTrack::ObjectTrack, true, false, false, false);
    ASSERT_EQ(scene->trackCount(), 1);
    ASSERT_EQ(static_cast<AnimTrack*>(scene->track(0))->insertSegment(objects, SceneItemList(0, 1), 0, 0, 9), 0);

    Open(block);
    dialog->textField()->setSelection(2, 0, true);
    Type("!");
    dialog->sendEvent(1, 0, kEventOther);
    ASSERT_EQ(TextOf(block), "Hi!");
    // Removed directly after OK, so the last undo step is still the text edit. Undoing that edit
    // has to bring the segment back from the state it recorded.
    static_cast<AnimTrack*>(scene->track(0))->deleteSegment(0);

    UndoLastStep(scene);
    EXPECT_EQ(TextOf(static_cast<TextBlock*>(scene->findTextBlock("TextBlock.1"))), "Hi");
    ASSERT_EQ(scene->trackCount(), 1);
    EXPECT_EQ(static_cast<AnimTrack*>(scene->track(0))->segmentCount(), 1) << "the track as the edit found it";
    ASSERT_EQ(lanes.laneCount(), 1);
    // The lane must point at the track the scene has now; if undo put a new track object in place,
    // a lane left on the old one would fail here.
    EXPECT_EQ(lanes.lane(0)->track(), scene->track(0));
}

TEST_F(TextDialogTest, OrientationQuestionAndCancel)
{
    TextBlock* block = new TextBlock(scene, "TextBlock.1");
    Open(block, "DejaVu Sans");
    Type("ab");
    dialog->sendEvent(1, 0, kEventOther);
    std::vector<SceneItem*> objects = CharObjects(block);
    ASSERT_EQ(objects.size(), 2u);
    // A turn about x makes one object's orientation differ from the other's, which is what raises
    // the question on the next OK.
    static_cast<SceneNode*>(objects[1])->transform().setRotate(Vector3(10, 0, 0));

    Open(block);
    EXPECT_EQ(dialog->textField()->selectionLength(), 2) << "a loaded text is all selected";
    // The caret is put at the end without a selection; otherwise typing would replace the selected
    // "ab" instead of adding to it.
    dialog->textField()->setSelection(2, 0, true);
    Type("c");
    dmxwin::DialogAnswer answer;
    answer.button = 2;  // "Cancel Edits"
    const char* dir = std::getenv("DMX_SCREENSHOT_DIR");
    answer.screenshotPath = std::string(dir ? dir : "screenshots") + "/text_dialog_orientation.png";
    // Queued before OK, because the question is asked and answered inside that sendEvent call.
    dmxwin::QueueAnswer(answer);
    dialog->sendEvent(1, 0, kEventOther);
    // No answer left over proves that the question really came up and used it.
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    EXPECT_FALSE(dialog->okPressed());
    EXPECT_EQ(TextOf(block), "ab");
    // Cancelling the question drops neither the dialog nor the edit: the block keeps "ab" while
    // the field still holds "abc".
    EXPECT_EQ(TextOf(dialog->textField()->textBlock()), "abc");

    // The ruler moves the wrap width at once; Cancel puts back what was loaded.
    const int loaded = block->maxWidth();
    dialog->ruler()->setMarkerValue(300);
    dialog->sendEvent(26, 1, kEventOther);
    EXPECT_EQ(block->maxWidth(), 300);
    // Counted while the dialog is open and after the ruler moved, so the comparison below shows
    // that Cancel itself adds and removes no objects.
    const int count = scene->objectCount();
    dialog->sendEvent(2, 0, kEventOther);
    EXPECT_EQ(block->maxWidth(), loaded);
    EXPECT_FALSE(dialog->okPressed());
    EXPECT_EQ(TextOf(block), "ab");
    EXPECT_EQ(scene->objectCount(), count);
    dialog.reset();
    EXPECT_EQ(TextBlockCount(), 1) << "the field's and the dialog's working copies are gone";
}

TEST_F(TextDialogTest, AnAbandonedDialogLeavesTheSceneAsItWas)
{
    TextBlock* block = new TextBlock(scene, "TextBlock.1");
    try {
        Open(block, "DejaVu Sans");
        Type("abc");
        // Select all and copy, so that a copied text also exists when the dialog is given up; the
        // block count below would reveal one left in the scene.
        Chord(VK_CONTROL, 'A');
        Chord(VK_CONTROL, 'C');
        throw std::runtime_error("abandoned");
    } catch (const std::runtime_error&) {
        // The dialog belongs to the fixture, so the exception alone does not destroy it; the
        // handler does.
        dialog.reset();
    }
    EXPECT_EQ(TextBlockCount(), 1);
    EXPECT_EQ(scene->textBlock(0), block);
    EXPECT_EQ(block->charCount(), 0);
}

TEST_F(TextDialogTest, TheObjectManagerOpensTheDialog)
{
    InstallTextDialog(Text);
    // A new text typed and confirmed with Ctrl+Enter, all scripted before the dialog opens.
    for (char c : std::string("Hi"))
        dmxwin::QueueInput(dmxwin::CharEvent(static_cast<unsigned char>(c)));
    dmxwin::QueueInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, VK_CONTROL));
    dmxwin::QueueInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, VK_RETURN));
    dmxwin::QueueInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyUp, VK_RETURN));
    dmxwin::QueueInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyUp, VK_CONTROL));
    // The call returns once the dialog has closed, which is why all the input had to be queued
    // beforehand.
    EXPECT_EQ(objects.editTextBlock(nullptr, true), 0);
    ASSERT_EQ(TextBlockCount(), 1);
    TextBlock* block = static_cast<TextBlock*>(scene->textBlock(0));
    EXPECT_EQ(TextOf(block), "Hi");
    EXPECT_EQ(CharObjects(block).size(), 2u);
    // A new text not confirmed is deleted again: the script ends inside the dialog.
    dmxwin::QueueInput(dmxwin::CharEvent('x'));
    objects.editTextBlock(nullptr, true);
    EXPECT_EQ(TextBlockCount(), 1);
    EXPECT_EQ(TextOf(block), "Hi");
}

TEST_F(TextDialogTest, RefusedFontsMissingFontsAndHostileValues)
{
    // A Type 1 entry whose file is a URW ".t1" file: refused with its name, its item disabled.
    FontCatalogEntry* urw = new FontCatalogEntry;
    urw->kind = 0;
    std::snprintf(urw->path, sizeof urw->path, "%s", "/usr/share/fonts/X11/Type1/n019003l.t1");
    std::snprintf(urw->fullName, sizeof urw->fullName, "%s", "Nimbus Sans L Regular");
    std::snprintf(urw->faceName, sizeof urw->faceName, "%s", "Nimbus Sans L");
    DimenTextManager::fontCatalog().append(urw);
    // Menu values of fonts count from 1, so the count taken after the append is the value of the
    // entry just added.
    const int value = DimenTextManager::fontCatalog().count();

    // A block whose font is not installed is announced when it is loaded.
    TextBlock* block = new TextBlock(scene, "TextBlock.1");
    block->addFont()->setName("Gone Font");
    // Queued before Open, because the notice appears while the dialog is loading the block.
    dmxwin::QueueButton(IDOK);
    Open(block, "DejaVu Sans");
    const dmxwin::MessageBoxRecord notice = dmxwin::LastMessageBox();
    EXPECT_EQ(notice.text,
              "This text uses fonts that are not available on this computer. If you edit the text the "
              "default font will be used.\r\rMissing fonts: Gone Font");

    const std::string before = dialog->currentAttr().fontName;
    // Selecting by code gets past the greyed item, so the refusal itself can be tested; the click
    // below goes the user's way.
    dialog->fontMenu()->selectItem(value);
    dmxwin::QueueButton(IDOK);
    dialog->sendEvent(3, 0, kEventOther);
    EXPECT_EQ(dmxwin::LastMessageBox().text,
              "The font 'Nimbus Sans L Regular' is missing its printer font.  Please choose another.");
    EXPECT_EQ(std::string(dialog->currentAttr().fontName), before);
    // Its item is greyed in the open menu: the scripted user cannot choose it.
    dmxwin::DialogAnswer choice;
    // For a menu, the answer's button is the value of the item to choose.
    choice.button = value;
    dmxwin::QueueAnswer(choice);
    Click(dialog->fontMenu(), 10, 8);
    EXPECT_NE(dmxwin::LastScriptError().find("is greyed"), std::string::npos) << dmxwin::LastScriptError();
    EXPECT_EQ(std::string(dialog->currentAttr().fontName), before);

    // Sizes, scales and shifts that are not numbers or are huge are applied without harm.
    Type("ab");
    dialog->textField()->setSelection(0, 2, true);
    // Five texts in four fields, applied to a real selection. The resulting values are not
    // checked, just that the text survives and the dialog can still lay out and draw after each
    // round.
    for (const char* v : {"1e300", "nan", "-1e300", "0", "-5"}) {
        for (int id : {12, 18, 20, 22}) {
            dialog->valueField(id)->setText(v);
            dialog->sendEvent(id, 0, kEventOther);
        }
        dialog->redraw();
        Pump();
    }
    EXPECT_EQ(TextOf(dialog->textField()->textBlock()), "ab");
    // Adopting the last character's attributes of an empty text keeps the current ones.
    dialog->textField()->setSelection(0, 2, true);
    Key(VK_DELETE);
    // 33 is neither the default 72 nor a value tried above, so finding it afterwards shows that
    // nothing overwrote it.
    dialog->currentAttr().size = 33;
    dialog->substituteAndAdoptLastAttr();
    EXPECT_EQ(dialog->currentAttr().size, 33);
}

TEST_F(TextDialogTest, ANewTextWithoutAFontIsSetInTimesNewRomanThatIsLiberationSerif)
{
    int found = 0;
    const int index = DimenTextManager::findFontByName("Times New Roman", &found);
    // The test is skipped where the file is absent; where it is present, the lookup has to
    // succeed, which the assertion after it demands.
    if (!std::ifstream("/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf"))
        GTEST_SKIP() << "Liberation Serif is not installed";
    ASSERT_TRUE(found);
    EXPECT_NE(std::string(DimenTextManager::fontCatalog().item(index)->path).find("LiberationSerif-Regular"),
              std::string::npos);
    TextBlock* block = new TextBlock(scene, "TextBlock.1");
    Open(block, "");
    EXPECT_STREQ(dialog->currentAttr().fontName, "Times New Roman");
    EXPECT_EQ(FieldText(dialog->valueField(12)), "72");
    EXPECT_TRUE(dialog->alignmentButton(1)->isOn());
    Type("Hi");
    dialog->sendEvent(1, 0, kEventOther);
    ASSERT_EQ(block->fonts().count(), 1);
    EXPECT_STREQ(block->fonts().item(0)->name(), "Times New Roman");
    // The count of message boxes so far; if it is the same after reopening, loading the block
    // announced nothing.
    const int boxes = dmxwin::LastMessageBox().count;
    Open(block);
    EXPECT_EQ(dmxwin::LastMessageBox().count, boxes) << "no missing-font notice";
    EXPECT_EQ(TextOf(dialog->textField()->textBlock()), "Hi");
}

TEST_F(TextDialogTest, OkMakesSureOfTheSceneDefaultsBeforeTheBlockChanges)
{
    // Unlike the fixture's default scene, a bare SceneX has no default style, so one found after
    // OK must have been created by it.
    SceneX bare("bare");
    ASSERT_EQ(bare.findObjectStyle("defaultObjXStyle"), nullptr);
    TextBlock* block = new TextBlock(&bare, "TextBlock.1");
    Open(block, "DejaVu Sans");
    Type("ok");
    dialog->sendEvent(1, 0, kEventOther);
    EXPECT_NE(bare.findObjectStyle("defaultObjXStyle"), nullptr);
    EXPECT_EQ(TextOf(block), "ok");
    EXPECT_EQ(CharObjects(block).size(), 2u);
    // The scene here is a local variable and ends with this function, before TearDown runs, so the
    // dialog must let go of it now.
    dialog.reset();
}

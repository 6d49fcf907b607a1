// The file sub-tab of the object pages (what it shows by object kind, Stats, Reload, Replace and
// renaming) and the "Object Stats" window it opens; driven by scripted clicks, keys and dialog
// answers, with PNGs of the sub-tab and the window.
#include "tests/editor/SetUpTestSupport.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "document/ObjectManager.h"
#include "document/UndoRecorder.h"
#include "editor/DimenFileObjectTab.h"
#include "editor/DimenStatsWindow.h"
#include "editor/DimenTabPages.h"
#include "objects/ObjectP.h"
#include "objects/ObjectX.h"
#include "objects/Profile.h"
#include "render/Picking.h"
#include "scene/SceneX.h"
#include "scene/text/TextBlock.h"
#include "toolkit/qrCaption.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrFill.h"
#include "toolkit/qrLabel.h"
#include "toolkit/qrPopupMenu.h"

namespace {

class FileObjectTabTest : public SetUpWindowTest {
protected:
    SceneX* scene() { return app->sceneManager->getScene(); }
    DimenObjectManager* objects() { return app->objectManager; }

    void SetUp() override
    {
        SetUpWindowTest::SetUp();
        pane = open();
        ASSERT_NE(pane, nullptr);
        page = pane->vectorObjectTab();
        page->show();
        tab = page->fileTab();
        Pump();
    }
    void Select(SceneItem* item)
    {
        scene()->select(item);
        objects()->updateCurrentObject();
        Pump();
    }
    // Types a name into the field and commits it with Enter.
    void TypeName(const char* name)
    {
        tab->nameField()->setText(name);
        SetFocus(tab->nameField()->hwnd());
        QueueKey(VK_RETURN, true);
        QueueKey(VK_RETURN, false);
        RunInput();
    }
    ObjectX* TextCharacter()
    {
        TextBlock* block = new TextBlock(scene(), "Hi");
        TextChar* c = block->addChar();
        c->code = 'H';
        c->origIndex = 0;
        new ProfileT(scene(), "Hi H face", block, 0);
        ObjectX* o = new ObjectX(scene(), "Hi H");
        o->setFace("Hi H face");
        return o;
    }
    ObjectP* Model(const char* name)
    {
        ObjectP* o = new ObjectP(scene(), name);
        o->setFileName("/models/teapot.obj");
        return o;
    }
    SceneObject* Primitive()
    {
        objects()->newPrimitive(scene(), false);
        return static_cast<SceneObject*>(scene()->object(scene()->objectCount() - 1));
    }
    // A vector object of Illustrator artwork, its face read from the file.
    SceneObject* Artwork()
    {
        ProfileI* face = new ProfileI(scene(), "Layer 1 face");
        face->setFileName("/artwork/three-paths.ai");
        ObjectX* o = new ObjectX(scene(), "Layer 1");
        o->setFace("Layer 1 face");
        return o;
    }
    int UndoStepCount()
    {
        int undo = 0, redo = 0;
        GetUndoState(scene(), &undo, &redo);
        return undo;
    }
    DimenSetUpPane* pane = nullptr;
    DimenVectorObjectTab* page = nullptr;
    DimenFileObjectTab* tab = nullptr;
};

bool Shown(qrWindow* w)
{
    return IsWindowVisible(w->hwnd()) != FALSE;
}

TEST_F(FileObjectTabTest, ShowsTheFileLineAndCommandsByObjectKind)
{
    struct Case {
        const char* what;
        std::function<SceneObject*()> make;
        bool fileLine, commands;
        const char* file;
    };
    const Case cases[] = {
        {"text", [&] { return TextCharacter(); }, false, false, ""},
        {"primitive", [&] { return Primitive(); }, false, false, ""},
        {"model", [&] { return Model("Teapot"); }, true, true, "teapot.obj"},
        {"artwork", [&] { return Artwork(); }, true, true, "three-paths.ai"},
    };
    // The right column shows the object pages, so the current object picks which.
    pane->selectTab(0, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* object = c.make();
        ASSERT_NE(object, nullptr);
        Select(object);
        // A model or primitive is shown by the imported object page, with its own file sub-tab.
        DimenFileObjectTab* tab = std::string(object->typeTag()) == "ObjectX"
                                      ? this->tab
                                      : pane->importedObjectTab()->fileTab();
        EXPECT_EQ(Shown(tab->fileNameCaption()), c.fileLine);
        EXPECT_EQ(Shown(tab->fileLabel()), c.fileLine);
        EXPECT_EQ(Shown(tab->fileUnderline()), c.fileLine);
        EXPECT_EQ(Shown(tab->reloadButton()), c.commands);
        EXPECT_EQ(Shown(tab->replaceButton()), c.commands);
        EXPECT_FALSE(tab->statsButton()->isDisabled());
        char text[256] = "";
        tab->nameField()->getText(text);
        EXPECT_STREQ(text, object->name());
        EXPECT_STREQ(tab->fileNameCaption()->title(), c.file);
        if (std::string(c.what) == "artwork")
            Save(pane, "file_object_tab.png");
    }
    // Nothing current: the field empties and the commands are off.
    Select(nullptr);
    char text[256] = "x";
    tab->nameField()->getText(text);
    EXPECT_STREQ(text, "");
    EXPECT_TRUE(tab->statsButton()->isDisabled());
    EXPECT_TRUE(tab->reloadButton()->isDisabled());
}

TEST_F(FileObjectTabTest, StatsWithoutSelectionReloadAndReplaceMessages)
{
    // Stats with nothing current: the one-button alert.
    tab->setActive(true);
    std::string shown, button;
    dmxwin::DialogAnswer answer;
    answer.button = 1;
    answer.inspect = [&](HWND dialog) {
        char text[256] = "";
        GetDlgItemTextA(dialog, 11, text, sizeof text);
        shown = text;
        GetDlgItemTextA(dialog, 1, text, sizeof text);
        button = text;
    };
    dmxwin::QueueAnswer(answer);
    Click(tab->statsButton());
    EXPECT_EQ(shown, "You must have a selection");
    EXPECT_EQ(button, "Cancel");

    // Replace with two objects selected; Reload of artwork not opened as layers.
    SceneObject* art = Artwork();
    ASSERT_NE(art, nullptr);
    Model("Other");
    Select(art);
    scene()->addToSelection(scene()->findObject("Other"));
    Click(tab->replaceButton());
    EXPECT_EQ(dmxwin::LastMessageBox().text, "You can only replace a single object at a time.");
    Select(art);
    Click(tab->reloadButton());
    EXPECT_EQ(dmxwin::LastMessageBox().text, "You can only \"Reload\" object(s) that have been created with the "
                                             "\"Open as Layers\" option turned on.");
}

TEST_F(FileObjectTabTest, RenamingRefusesTakenNamesAndRecordsOneStep)
{
    SceneObject* model = Model("Teapot");
    Model("Kettle");
    Select(model);
    pane->objectListTab()->rebuildObjectMenu();
    const int before = UndoStepCount();
    TypeName("KETTLE");
    EXPECT_EQ(dmxwin::LastMessageBox().text, "That name already exists. Please choose another.");
    EXPECT_STREQ(model->name(), "Teapot");
    EXPECT_EQ(UndoStepCount(), before);
    TypeName("Jug");
    EXPECT_STREQ(model->name(), "Jug");
    EXPECT_EQ(UndoStepCount(), before + 1);
    bool found = false;
    pane->objectListTab()->objectMenu()->valueOfName("Jug", &found);
    EXPECT_TRUE(found) << "the object menu follows";
    // The same name again does nothing.
    TypeName("Jug");
    EXPECT_EQ(UndoStepCount(), before + 1);
}

class StatsWindowTest : public FileObjectTabTest {
protected:
    // The right column as the pane shows it (the sub-tab tests show the vector page by hand, which
    // would leave it over the page a selection brings up).
    void SetUp() override
    {
        FileObjectTabTest::SetUp();
        page->hide();
        pane->selectTab(0, true);
        Pump();
    }
    // Opens Stats by a click and runs the queued input inside its loop; the PNG taken while it runs.
    void RunStats(const std::function<void()>& queue, const std::string& png = "")
    {
        // The object page of the current object's kind is shown, with its own file sub-tab.
        SceneObject* current = objects()->currentObject();
        const bool vector = current && std::string(current->typeTag()) == "ObjectX";
        pane->selectTab(0, true);
        pane->selectTab(vector ? 0 : 3, true);
        Pump();
        DimenFileObjectTab* shown = vector ? tab : pane->importedObjectTab()->fileTab();
        dmxwin::QueueInput(dmxwin::WaitEvent(1000));
        QueueClickAt(shown->statsButton(), 8, 8);
        dmxwin::QueueInput(dmxwin::WaitEvent(200));
        if (!png.empty()) {
            dmxwin::InputEvent shot;
            shot.kind = dmxwin::InputEvent::Screenshot;
            shot.path = ScreenshotFile(png);
            dmxwin::QueueInput(shot);
        }
        queue();
        RunInput();
        EXPECT_EQ(dmxwin::LastScriptError(), "");
        EXPECT_TRUE(IsWindowEnabled(pane->hwnd()));
    }

    // Screen point of a client point of the window that Stats opens (probed with the same frame).
    POINT In(int x, int y)
    {
        DimenStatsWindow probe(qrRect(0, 0, 356, 217), "Object Stats");
        return ScreenOf(probe.hwnd(), x, y);
    }
    void QueueClickIn(int x, int y)
    {
        const POINT p = In(x, y);
        dmxwin::QueueInput(dmxwin::WaitEvent(300));
        dmxwin::QueueClick(p.x, p.y);
    }
    // Clicks into a field, selects its text and types.
    void QueueTyping(int x, int y, const std::string& text)
    {
        QueueClickIn(x + 20, y + 9);
        QueueKey(VK_HOME, true);
        QueueKey(VK_HOME, false);
        QueueKey(VK_SHIFT, true);
        QueueKey(VK_END, true);
        QueueKey(VK_END, false);
        QueueKey(VK_SHIFT, false);
        dmxwin::QueueText(text);
    }
    // The window is 252 wide; its buttons centre on 126.
    void QueueOK() { QueueClickIn(126 + 35 + 31, 195); }
    void QueueCancel() { QueueClickIn(126 - 35 + 31, 195); }
    void QueueApply() { QueueClickIn(126 - 105 + 31, 195); }
};

TEST_F(StatsWindowTest, OpensNarrowedAndOKWithoutTypingChangesNothing)
{
    // A model read from a file: its page shows the file sub-tab with "Stats" enabled once it is
    // selected (a primitive's page has no file commands).
    ObjectP* cube = Model("Box");
    cube->setHardShadingAngle(-1, true);
    cube->transform().setTranslate(Vector3(3, 4, 5));
    cube->updateWorldMatrix();
    Select(cube);
    std::string windowSize;
    {
        DimenStatsWindow probe(qrRect(0, 0, 356, 217), "Object Stats");
        ASSERT_TRUE(probe.created());
        RECT frame;
        GetWindowRect(probe.hwnd(), &frame);
        windowSize = std::to_string(frame.right - frame.left) + " " + std::to_string(frame.bottom - frame.top);
        char name[64];
        probe.className(name);
        EXPECT_STREQ(name, "DimenStatsWindow");
        qrRect client;
        probe.getClientRect(client);
        EXPECT_EQ(client.width(), 252);
        EXPECT_EQ(client.height(), 217);
        char text[32];
        probe.field(29)->getText(text);
        EXPECT_STREQ(text, "FILE");
        probe.field(10)->getText(text);
        EXPECT_STREQ(text, "3");
        // The Scale reset shows 1, 1, 1 and leaves the object alone.
        cube->transform().setScale(Vector3(2, 3, 4));
        qrEvent reset(&probe, kEventCommand, 21, 0);
        probe.onCommand(reset);
        for (int id : {16, 17, 18}) {
            probe.field(id)->getText(text);
            EXPECT_STREQ(text, "1") << id;
        }
        EXPECT_EQ(cube->transform().scale().z, 4);
        cube->transform().setScale(Vector3(1, 1, 1));
    }
    const int before = UndoStepCount();
    EXPECT_TRUE(IsWindowEnabled(tab->statsButton()->hwnd()) ||
                IsWindowEnabled(pane->importedObjectTab()->fileTab()->statsButton()->hwnd()));
    RunStats([&] { QueueOK(); }, "object_stats_window.png");
    EXPECT_EQ(UndoStepCount(), before) << "nothing differed";
    EXPECT_EQ(cube->hardShadingAngle(), -1);
    // The picture taken while Stats ran is of the statistics window, not of the set-up window.
    const std::string png = ScreenshotPath("object_stats_window.png");
    EXPECT_EQ(Shell("identify -format '%w %h' '" + png + "'"), windowSize);
}

TEST_F(StatsWindowTest, ApplyThenCancelRevertsAndTypedXMovesTheSelection)
{
    ObjectP* a = Model("A");
    ObjectP* b = Model("B");
    ObjectP* c = Model("C");
    const double ys[3] = {1, 2, 3};
    ObjectP* all[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        all[i]->transform().setTranslate(Vector3(10 * i, ys[i], 0));
        all[i]->updateWorldMatrix();
    }
    Select(a);
    // Apply with rotation y 45, then Cancel: the opening rotation again. FILE stays automatic.
    a->setHardShadingAngle(-1, true);
    RunStats([&] {
        QueueTyping(89, 78, "45");
        QueueApply();
        QueueCancel();
    });
    EXPECT_EQ(a->transform().rotate().y, 0);
    EXPECT_EQ(a->hardShadingAngle(), -1);

    // Three selected: a typed x moves all three to that x only.
    scene()->addToSelection(b);
    scene()->addToSelection(c);
    RunStats([&] {
        QueueTyping(23, 54, "7");
        QueueOK();
    });
    for (int i = 0; i < 3; ++i) {
        Vector3 pivot;
        NodeWorldPivot(&pivot, all[i]);
        EXPECT_NEAR(pivot.x, 7, 1e-9) << i;
        EXPECT_NEAR(pivot.y, ys[i], 1e-9) << i;
    }

    // Cancel alone changes nothing.
    a->transform().setScale(Vector3(2, 3, 4));
    Select(a);
    const int before = UndoStepCount();
    RunStats([&] { QueueCancel(); });
    EXPECT_EQ(a->transform().scale().z, 4);
    EXPECT_EQ(UndoStepCount(), before);
}

}  // namespace

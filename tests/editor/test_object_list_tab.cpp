// The object list page: the object menu with its text submenus and marks, object sets, hiding,
// the selection commands, the object creation menu, the user preferences and large scenes;
// driven by scripted clicks and menu answers, with PNGs of the page and its open menu.
#include "tests/editor/SetUpTestSupport.h"

#include <cstdio>
#include <string>
#include <vector>

#include "document/ObjectManager.h"
#include "document/SlotCount.h"
#include "editor/DimenObjectListTab.h"
#include "editor/DimenPrefsDialog.h"
#include "objects/ObjectX.h"
#include "objects/Profile.h"
#include "scene/SceneX.h"
#include "scene/text/TextBlock.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrPopupMenu.h"

namespace {

std::string ItemText(HMENU menu, int i)
{
    char text[256] = "";
    GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    return text;
}

bool Checked(HMENU menu, int i)
{
    return (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) != 0;
}

bool Greyed(HMENU menu, int i)
{
    return (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) != 0;
}

class ObjectListTabTest : public SetUpWindowTest {
protected:
    SceneX* scene() { return app->sceneManager->getScene(); }
    DimenObjectManager* objects() { return app->objectManager; }

    // Two plain objects, "Alpha" and "Beta", and the three-letter text "Hey".
    void MakeScene()
    {
        new ObjectX(scene(), "Alpha");
        new ObjectX(scene(), "Beta");
        TextBlock* block = new TextBlock(scene(), "Hey");
        for (int i = 0; i < 3; ++i) {
            TextChar* c = block->addChar();
            c->code = "Hey"[i];
            c->origIndex = i;
            const std::string n = std::string("Hey ") + "Hey"[i];
            new ProfileT(scene(), (n + " face").c_str(), block, i);
            ObjectX* o = new ObjectX(scene(), n.c_str());
            o->setFace((n + " face").c_str());
        }
    }
    DimenObjectListTab* openPage()
    {
        DimenSetUpPane* pane = open();
        if (!pane)
            return nullptr;
        pane->showObjectModePage(true, true);
        Pump();
        return pane->objectListTab();
    }
    int ValueOf(qrPopupMenu* menu, const char* name)
    {
        bool found = false;
        const int v = menu->valueOfName(name, &found);
        EXPECT_TRUE(found) << name;
        return v;
    }
    std::vector<std::string> Selected()
    {
        std::vector<std::string> names;
        for (int i = 0; i < scene()->objectCount(); ++i)
            if (scene()->object(i)->isSelected())
                names.push_back(scene()->object(i)->name());
        return names;
    }
};

TEST_F(ObjectListTabTest, TheObjectMenuGroupsTextsAndMarksTheSelection)
{
    MakeScene();
    DimenObjectListTab* page = openPage();
    ASSERT_NE(page, nullptr);
    Save(app->setUpPane, "object_list_tab.png");
    // The page's frame and divider: the shadow column of stock colour 7 beside the light one.
    EXPECT_NE(SurfacePixel(page, 121, 60), SurfacePixel(page, 122, 60));

    qrPopupMenu* menu = page->objectMenu();
    HMENU built = menu->buildMenu(true, -1, -1, false);
    ASSERT_EQ(GetMenuItemCount(built), 7);
    const char* texts[] = {"  Select All", "  Deselect All", "  Select Invisible", "",
                           "  Alpha",      "  Beta",         "   Hey   "};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(ItemText(built, i), texts[i]) << i;
    HMENU inner = GetSubMenu(built, 6);
    ASSERT_EQ(GetMenuItemCount(inner), 5);
    EXPECT_EQ(ItemText(inner, 0), "Hey");
    EXPECT_EQ(GetMenuState(inner, 1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
    EXPECT_EQ(ItemText(inner, 2), "Hey H");
    EXPECT_EQ(ItemText(inner, 4), "Hey y");
    EXPECT_FALSE(Checked(built, 6));
    DestroyMenu(built);
    EXPECT_EQ(menu->displayText(), "None Selected");

    // The text's name selects its three characters; the submenu entry and the name are checked,
    // and the menu shows the first selected object.
    Choose(menu, ValueOf(menu, "Hey"));
    EXPECT_EQ(Selected(), (std::vector<std::string>{"Hey H", "Hey e", "Hey y"}));
    EXPECT_EQ(menu->displayText(), "Hey H");
    built = menu->buildMenu(true, -1, -1, false);
    EXPECT_TRUE(Checked(built, 6));
    EXPECT_TRUE(Checked(GetSubMenu(built, 6), 0));
    EXPECT_TRUE(Checked(GetSubMenu(built, 6), 2));
    EXPECT_FALSE(Checked(built, 4));
    DestroyMenu(built);
    Choose(menu, 0, "object_list_menu.png");

    // Shift extends the selection with a plain object; Deselect All empties it.
    QueueKey(VK_SHIFT, true);
    Choose(menu, ValueOf(menu, "Beta"));
    QueueKey(VK_SHIFT, false);
    RunInput();
    EXPECT_EQ(Selected(), (std::vector<std::string>{"Beta", "Hey H", "Hey e", "Hey y"}));
    Choose(menu, kObjectMenuDeselectAll);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(menu->displayText(), "None Selected");
    EXPECT_TRUE(static_cast<qrControl*>(page->control(kObjectsTabDelete))->isDisabled());
    Choose(menu, kObjectMenuSelectAll);
    EXPECT_EQ(Selected().size(), 5u);
    EXPECT_EQ(menu->displayText(), "Alpha");
}

TEST_F(ObjectListTabTest, InvisibleSetsResetAndCentre)
{
    MakeScene();
    DimenObjectListTab* page = openPage();
    ASSERT_NE(page, nullptr);
    qrPopupMenu* menu = page->objectMenu();
    Choose(menu, ValueOf(menu, "Alpha"));
    ASSERT_EQ(Selected(), std::vector<std::string>{"Alpha"});
    EXPECT_FALSE(static_cast<qrControl*>(page->control(kObjectsTabDelete))->isDisabled());

    // "Make Invisible" disables the selection and greys its item.
    Click(page->invisibleCheck());
    SceneItem* alpha = scene()->findObject("Alpha");
    EXPECT_FALSE(static_cast<SceneNode*>(alpha)->isEnabled());
    EXPECT_TRUE(page->invisibleCheck()->isChecked());
    HMENU built = menu->buildMenu(true, -1, -1, false);
    EXPECT_TRUE(Greyed(built, 4));
    EXPECT_FALSE(Greyed(built, 5));
    DestroyMenu(built);
    // Select Invisible picks it again.
    Choose(menu, kObjectMenuDeselectAll);
    Choose(menu, kObjectMenuSelectInvisible);
    EXPECT_EQ(Selected(), std::vector<std::string>{"Alpha"});
    EXPECT_EQ(menu->displayText(), "Alpha");

    // The sets menu files the selection in set 3 and shows 3.
    qrPopupMenu* sets = page->setsMenu();
    ASSERT_EQ(sets->count(), SetSlotCount);
    Choose(sets, 4);
    EXPECT_EQ(DimenObjectManager::objectSetOf(scene()->findObject("Alpha")), 3);
    EXPECT_EQ(sets->displayText(), "3");

    // Reset puts the transform back.
    SceneNode* node = static_cast<SceneNode*>(scene()->findObject("Alpha"));
    node->transform().setTranslate(Vector3(5, 6, 7));
    Click(page->control(kObjectsTabReset));
    const Vector3 t = node->transform().translate();
    EXPECT_EQ(t.x, 0);
    EXPECT_EQ(t.z, 0);

    // Reset and Move To Center leave the current object as it was: with Beta selected behind the
    // object manager's back, Alpha stays current.
    SceneObject* current = objects()->currentObject();
    ASSERT_EQ(current, scene()->findObject("Alpha"));
    scene()->clearSelection();
    scene()->addToSelection(scene()->findObject("Beta"));
    Click(page->control(kObjectsTabReset));
    EXPECT_EQ(objects()->currentObject(), current);
    Click(page->control(kObjectsTabCenter));
    EXPECT_EQ(objects()->currentObject(), current);
    scene()->clearSelection();
    scene()->addToSelection(scene()->findObject("Alpha"));

    // Duplicate and Delete rebuild the menu.
    const int before = menu->count();
    Click(page->control(kObjectsTabDuplicate));
    EXPECT_EQ(menu->count(), before + 1);
    Click(page->control(kObjectsTabDelete));
    EXPECT_EQ(menu->count(), before);
    // The page's controls are painted over its background after the commands.
    EXPECT_NE(SurfacePixel(page, 131, 41), SurfacePixel(page, 200, 76));

    // The axis switch follows the preview controller.
    Click(page->objectAxesCheck());
    EXPECT_TRUE(page->dragsUseObjectAxes());
    EXPECT_EQ(app->setUpPane->previewController()->objectAxisMode, 1);
    Save(app->setUpPane, "object_list_tab_after_delete.png");
}

TEST_F(ObjectListTabTest, ObjectIdsSkipTheFixedItemsInLargeScenes)
{
    for (int i = 1; i <= 1005; ++i)
        new ObjectX(scene(), ("Obj" + std::to_string(i)).c_str());
    DimenObjectListTab* page = openPage();
    ASSERT_NE(page, nullptr);
    qrPopupMenu* menu = page->objectMenu();
    EXPECT_EQ(menu->count(), 4 + 1005);
    for (int v : {kObjectMenuDeselectAll, kObjectMenuSelectAll, kObjectMenuSelectInvisible})
        EXPECT_EQ(menu->indexOfValue(v), v == kObjectMenuSelectAll ? 0 : v == kObjectMenuDeselectAll ? 1 : 2);
    EXPECT_EQ(menu->indexOfValue(kPopupSeparatorValue), 3);
    // Object 1001's item selects object 1001, not "Deselect All".
    const int value = ValueOf(menu, "Obj1001");
    EXPECT_GT(value, kObjectMenuSelectInvisible);
    qrEvent event(page, kEventCommand, kObjectsTabObjects, value);
    page->onCommand(event);
    EXPECT_EQ(Selected(), std::vector<std::string>{"Obj1001"});
}

TEST_F(ObjectListTabTest, CreationMenuAndUserPreferences)
{
    DimenObjectListTab* page = openPage();
    ASSERT_NE(page, nullptr);
    // "Create 3D Primitive" from the creation menu adds a primitive and lists it.
    Choose(page->createMenu(), kCreatePrimitive);
    EXPECT_EQ(scene()->objectCount(), 1);
    EXPECT_EQ(page->objectMenu()->count(), 5);

    // "User Prefs" while the set-up window is disabled opens nothing.
    static int prefsSeen;
    prefsSeen = 0;
    UINT_PTR watch = SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR, DWORD) {
        prefsSeen += FindWindowA(nullptr, "User Preferences") != nullptr;
    });
    EnableWindow(app->setUpPane->hwnd(), FALSE);
    qrEvent prefs(page, kEventCommand, kObjectsTabPrefs, 0);
    page->onCommand(prefs);
    EnableWindow(app->setUpPane->hwnd(), TRUE);
    KillTimer(nullptr, watch);
    EXPECT_EQ(prefsSeen, 0);
    EXPECT_EQ(FindWindowA(nullptr, "User Preferences"), nullptr);

    // Otherwise the 370 x 495 "User Preferences" window runs until its OK.
    POINT ok;
    RECT outer;
    {
        DimenPrefsDialog probe(qrRect(0, 0, 370, 495), "User Preferences");
        ok = ScreenOf(probe.hwnd(), 189, 395);
        GetWindowRect(probe.hwnd(), &outer);
    }
    const std::string png = ScreenshotFile("object_list_user_prefs.png");
    std::remove(png.c_str());
    dmxwin::QueueInput(dmxwin::WaitEvent(1000));
    QueueClickAt(page->control(kObjectsTabPrefs), 8, 8);
    dmxwin::QueueInput(dmxwin::WaitEvent(200));
    dmxwin::InputEvent shot;
    shot.kind = dmxwin::InputEvent::Screenshot;
    shot.path = png;
    dmxwin::QueueInput(shot);
    dmxwin::QueueInput(dmxwin::WaitEvent(1000));
    dmxwin::QueueClick(ok.x, ok.y);
    // A timer looks at the set-up window while the preferences run: it is disabled.
    static int enabledSeen, disabledSeen;
    enabledSeen = disabledSeen = 0;
    static HWND paneWindow;
    paneWindow = app->setUpPane->hwnd();
    const UINT_PTR timer = SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR, DWORD) {
        if (FindWindowA(nullptr, "User Preferences"))
            ++(IsWindowEnabled(paneWindow) ? enabledSeen : disabledSeen);
    });
    RunInput();
    KillTimer(nullptr, timer);
    EXPECT_GT(disabledSeen, 0);
    EXPECT_EQ(enabledSeen, 0);
    // The PNG shows the preferences window, taken while it ran; its OK closed it.
    EXPECT_EQ(Shell("identify -format '%w %h' '" + png + "'"),
              std::to_string(outer.right - outer.left) + " " + std::to_string(outer.bottom - outer.top));
    EXPECT_EQ(dmxwin::LastScriptError(), "");
    EXPECT_EQ(FindWindowA(nullptr, "User Preferences"), nullptr);
    EXPECT_TRUE(IsWindowEnabled(app->setUpPane->hwnd()));
}

}  // namespace

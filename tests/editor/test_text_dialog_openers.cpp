// The text dialog reached from the set-up window: the object list page's
// creation menu makes a new text in it, typed and confirmed by the scripted
// user while the dialog runs, with a PNG of the dialog taken then.
#include "tests/editor/SetUpTestSupport.h"

#include <string>

#include "document/ObjectManager.h"
#include "document/TextDialogAccess.h"
#include "editor/DimenObjectListTab.h"
#include "editor/UIStrings.h"
#include "editor/text_gradient/TextDialog.h"
#include "scene/SceneX.h"
#include "scene/text/TextBlock.h"
#include "toolkit/qrPopupMenu.h"

namespace {

using TextDialogOpeners = SetUpWindowWithTextDialogTest;

}  // namespace

TEST_F(TextDialogOpeners, CreateTextFromTheObjectListPage)
{
    DimenSetUpPane* pane = open();
    ASSERT_NE(pane, nullptr);
    pane->showObjectModePage(true, true);
    Pump();
    DimenObjectListTab* page = pane->objectListTab();
    ASSERT_NE(page, nullptr);
    SceneX* scene = app->sceneManager->getScene();
    const int blocks = scene->textBlockCount();

    // The creation menu's "Create Text Object..." opens the dialog; "Hi" and Ctrl+Enter confirm it.
    // The menu is worked by keys: its third item is "Create Text Object...".
    dmxwin::QueueInput(dmxwin::WaitEvent(1000));
    QueueClickAt(page->createMenu(), 10, 8);
    for (int vk : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}) {
        QueueKey(vk, true);
        QueueKey(vk, false);
    }
    dmxwin::QueueInput(dmxwin::WaitEvent(500));
    for (char c : std::string("Hi"))
        dmxwin::QueueInput(dmxwin::CharEvent(static_cast<unsigned char>(c)));
    dmxwin::InputEvent shot;
    shot.kind = dmxwin::InputEvent::Screenshot;
    shot.path = ScreenshotFile("text_dialog_create.png");
    dmxwin::QueueInput(shot);
    QueueKey(VK_CONTROL, true);
    QueueKey(VK_RETURN, true);
    QueueKey(VK_RETURN, false);
    QueueKey(VK_CONTROL, false);
    RunInput();

    EXPECT_EQ(dmxwin::LastScriptError(), "");
    ASSERT_EQ(scene->textBlockCount(), blocks + 1);
    TextBlock* block = static_cast<TextBlock*>(scene->textBlock(scene->textBlockCount() - 1));
    ASSERT_EQ(block->charCount(), 2);
    EXPECT_EQ(block->charAt(0)->code, 'H');
    SceneItemList objects(0, 10);
    DimenObjectManager::charObjectsOf(block, objects);
    EXPECT_EQ(objects.count(), 2);
    EXPECT_EQ(FindWindowA(nullptr, "Create 3D Text"), nullptr) << "the dialog closed";
}

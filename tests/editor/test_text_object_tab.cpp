// The text sub-tab of the vector object page: the preview of the character's text (at most
// 127 characters, lines broken), and "Edit Text" opening the text dialog on the character's
// block, answered by the scripted user, after which the preview shows the edited text; PNGs of
// the page and the dialog.
#include "tests/editor/SetUpTestSupport.h"

#include <string>

#include "document/ObjectManager.h"
#include "document/TextDialogAccess.h"
#include "editor/DimenTextObjectTab.h"
#include "editor/DimenVectorObjectTab.h"
#include "editor/UIStrings.h"
#include "editor/text_gradient/TextDialog.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
#include "scene/SceneX.h"
#include "scene/text/DimenTextManager.h"
#include "scene/text/TextBlock.h"
#include "toolkit/qrCaption.h"
#include "toolkit/qrFill.h"
#include "toolkit/qrLabel.h"

namespace {

class TextObjectTabTest : public SetUpWindowTest {
protected:
    SceneX* scene() { return app->sceneManager->getScene(); }

    void SetUp() override
    {
        SetUpWindowTest::SetUp();
        InstallTextDialog(getUIString, AppTextManager);
        pane = open();
        ASSERT_NE(pane, nullptr);
        pane->selectTab(0, true);
        page = pane->vectorObjectTab();
        tab = page->textTab();
    }
    void TearDown() override
    {
        UninstallTextDialog();
        SetUpWindowTest::TearDown();
    }
    void Select(SceneItem* item)
    {
        scene()->select(item);
        app->objectManager->updateCurrentObject();
        Pump();
    }
    // Queues typed characters, an optional PNG of the window then, and Ctrl+Enter.
    static void QueueTypingAndOk(const std::string& text, const std::string& png)
    {
        dmxwin::QueueInput(dmxwin::WaitEvent(500));
        for (char c : text)
            dmxwin::QueueInput(dmxwin::CharEvent(static_cast<unsigned char>(c)));
        if (!png.empty()) {
            dmxwin::InputEvent shot;
            shot.kind = dmxwin::InputEvent::Screenshot;
            shot.path = ScreenshotFile(png);
            dmxwin::QueueInput(shot);
        }
        QueueKey(VK_CONTROL, true);
        QueueKey(VK_RETURN, true);
        QueueKey(VK_RETURN, false);
        QueueKey(VK_CONTROL, false);
    }
    DimenSetUpPane* pane = nullptr;
    DimenVectorObjectTab* page = nullptr;
    DimenTextObjectTab* tab = nullptr;
};

TEST_F(TextObjectTabTest, ThePreviewShowsTheFirst127CharactersWithLineBreaks)
{
    TextBlock* block = new TextBlock(scene(), "Long");
    // A short first line, then one long word.
    std::string text = "ab";
    text += '\r';
    while (text.size() < 200)
        text += static_cast<char>('a' + text.size() % 26);
    for (char c : text) {
        TextChar* ch = block->addChar();
        ch->code = static_cast<unsigned char>(c);
    }
    new ObjectXStyle(scene(), "Long style");
    new ProfileT(scene(), "Long L", block, 0);
    ObjectX* character = new ObjectX(scene(), "Long L object");
    character->setFace("Long L");
    character->setStyle("Long style");
    Select(character);

    ASSERT_EQ(page->currentSubTab(), tab);
    EXPECT_STREQ(page->titleCaption()->title(), "3D Text");
    EXPECT_TRUE(IsWindowVisible(tab->hwnd()));
    EXPECT_TRUE(IsWindowVisible(tab->editTextButton()->hwnd()));
    EXPECT_EQ(std::string(tab->previewCaption()->title()), text.substr(0, 127));
    page->invalidate();
    page->update();
    Pump();
    // The preview's light grey, its black frame, and dark letters in it.
    EXPECT_EQ(SurfacePixel(tab->previewCaption(), 130, 50) & 0xFFFFFF, 0xC5C5C5u);
    EXPECT_EQ(SurfacePixel(tab->previewFrame(), 0, 30) & 0xFFFFFF, 0u);
    // Dark letters of "ab" on the first line, nothing after them: the long word starts the
    // second line.
    auto inkIn = [this](int x0, int x1, int y0, int y1) {
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                if ((SurfacePixel(tab->previewCaption(), x, y) & 0xFF) < 0x60)
                    return true;
        return false;
    };
    EXPECT_TRUE(inkIn(5, 25, 5, 20)) << "the first line's letters";
    EXPECT_FALSE(inkIn(40, 125, 5, 20)) << "the first line ends after ab";
    EXPECT_TRUE(inkIn(5, 125, 22, 38)) << "the second line";
    Save(pane, "vector_object_text.png");

    // Nothing selected: the sub-tab stays, its controls hidden.
    Select(nullptr);
    EXPECT_TRUE(IsWindowVisible(tab->hwnd()));
    EXPECT_FALSE(IsWindowVisible(tab->editTextButton()->hwnd()));
    EXPECT_FALSE(IsWindowVisible(tab->previewCaption()->hwnd()));
    // An "Edit Text" event with no text character current opens nothing.
    qrEvent event(tab, kEventCommand, kTextTabEditText, 0);
    tab->onCommand(event);
    EXPECT_EQ(FindWindowA(nullptr, "Edit 3D Text"), nullptr);
}

TEST_F(TextObjectTabTest, EditTextOpensTheDialogOnTheCharactersBlock)
{
    // A text made as a person makes one: the dialog on a new block, "Hello" typed, OK.
    QueueTypingAndOk("Hello", "");
    app->objectManager->editTextBlock(nullptr, true);
    RunInput();
    ASSERT_EQ(scene()->textBlockCount(), 1);
    TextBlock* block = static_cast<TextBlock*>(scene()->textBlock(0));
    SceneItemList characters(0, 10);
    DimenObjectManager::charObjectsOf(block, characters);
    ASSERT_EQ(characters.count(), 5);
    Select(characters.item(0));
    ASSERT_EQ(page->currentSubTab(), tab);
    EXPECT_EQ(std::string(tab->previewCaption()->title()), "Hello");

    // The dialog opened from elsewhere (as the viewer's double-click does) on the current
    // character "o", whose object goes when "Hello" becomes "Hell": the current object follows
    // the cleared selection instead of keeping the deleted one.
    Select(characters.item(4));
    ASSERT_EQ(app->objectManager->currentObject(), characters.item(4));
    dmxwin::QueueInput(dmxwin::WaitEvent(500));
    QueueKey(VK_END, true);
    QueueKey(VK_END, false);
    QueueKey(VK_BACK, true);
    QueueKey(VK_BACK, false);
    QueueTypingAndOk("", "");
    app->objectManager->editTextBlock(block, false);
    RunInput();
    SceneItemList hell(0, 10);
    DimenObjectManager::charObjectsOf(block, hell);
    ASSERT_EQ(hell.count(), 4);
    EXPECT_EQ(app->objectManager->currentObject(), nullptr);
    Select(hell.item(0));

    // "Edit Text": the dialog opens on this block with its text selected; "Bye" typed over it, OK.
    dmxwin::QueueInput(dmxwin::WaitEvent(1000));
    QueueClickAt(tab->editTextButton(), 20, 8);
    QueueTypingAndOk("Bye", "text_dialog_edit_text.png");
    RunInput();
    EXPECT_EQ(dmxwin::LastScriptError(), "");
    ASSERT_EQ(scene()->textBlockCount(), 1);
    char plain[128] = "";
    block->plainText(plain, sizeof plain);
    EXPECT_STREQ(plain, "Bye");
    SceneItemList after(0, 10);
    DimenObjectManager::charObjectsOf(block, after);
    EXPECT_EQ(after.count(), 3);
    // The character stays current and the preview shows the edited text.
    ASSERT_EQ(page->currentSubTab(), tab);
    EXPECT_TRUE(IsWindowVisible(tab->previewCaption()->hwnd()));
    EXPECT_STREQ(tab->previewCaption()->title(), plain);
    EXPECT_NE(Shell("identify -format '%w %h' '" + ScreenshotFile("text_dialog_edit_text.png") + "'"), "");

    // This editor's text manager keeps the last font used and the dialog's placement; another
    // editor starts from the defaults.
    ASSERT_NE(app->textManager, nullptr);
    EXPECT_STRNE(app->textManager->lastFont(), "");
    EXPECT_STREQ(app->textManager->lastFont(), block->lastFontName());
    // Two openings kept the size the dialog had (its client area), not its frame's.
    int w = 0, h = 0;
    app->textManager->dialogSize(&w, &h);
    EXPECT_EQ(w, 750);
    EXPECT_EQ(h, 500);
    {
        EditorApp other;
        EXPECT_EQ(AppTextManager(), other.textManager);
        EXPECT_STREQ(other.textManager->lastFont(), "");
        int x = 0, y = 0;
        other.textManager->dialogPosition(&x, &y);
        EXPECT_EQ(x, 100);
        EXPECT_EQ(y, 100);
    }
    setTheApp(app.get());
}

}  // namespace

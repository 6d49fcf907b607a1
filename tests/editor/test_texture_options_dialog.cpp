// The movie timing of an image map: the start time as a time code at the scene's frame rate and
// the three flags, OK, Enter and Cancel by scripted input, and the material editor's and render
// page's commands opening it, with a PNG.
#include "tests/editor/SetUpTestSupport.h"

#include <string>

#include "animation/DimenTrackManager.h"
#include "document/SwatchKinds.h"
#include "editor/DimenMaterialEditorTab.h"
#include "editor/DimenTextureOptionsDialog.h"
#include "editor/RenderSettingsTab.h"
#include "materials/ImageMap.h"
#include "materials/MaterialX.h"
#include "scene/SceneX.h"
#include "tests/support/TestFiles.h"
#include "toolkit/ModalLoop.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrLabel.h"

namespace {

class TextureOptionsTest : public SetUpWindowTest {
protected:
    void SetUp() override
    {
        SetUpWindowTest::SetUp();
        dmxwin::SetIdleLimit(2000);
        ASSERT_NE(app->trackManager, nullptr);
        app->trackManager->setFramesPerSecond(30.0);
        map = new ImageMap(app->sceneManager->getScene(), "movie");
    }
    struct Timing {
        double start;
        bool first, last, loop;
        bool operator==(const Timing& o) const
        {
            return start == o.start && first == o.first && last == o.last && loop == o.loop;
        }
    };
    static Timing Read(ImageMap* m)
    {
        return {m->startTime(), m->holdFirstFrame(), m->holdLastFrame(), m->loop()};
    }
    static void Set(ImageMap* m, const Timing& t)
    {
        m->setStartTime(t.start);
        m->setHoldFirstFrame(t.first);
        m->setHoldLastFrame(t.last);
        m->setLoop(t.loop);
    }
    static std::string FieldText(DimenTextureOptionsDialog& d)
    {
        char text[256] = "";
        d.startField()->getText(text);
        return text;
    }
    // Queues clicks on the check boxes (ids 4 to 6) and then on OK or Cancel of the window that
    // OpenTextureOptions makes next (a window made the same way lands on the same place).
    void QueueDialogClicks(std::initializer_list<int> boxes, int button)
    {
        ImageMap probeMap(app->sceneManager->getScene(), "probe");
        DimenTextureOptionsDialog probe(qrRect(0, 0, 180, 150), "probe", &probeMap);
        for (int id : boxes) {
            qrCheckBox* box = id == 4   ? probe.holdFirstCheck()
                              : id == 5 ? probe.holdLastCheck()
                                        : probe.loopCheck();
            QueueClickAt(box, 6, 7);
        }
        QueueClickAt(button == 1 ? probe.okButton() : probe.cancelButton(), 20, 10);
    }
    ImageMap* map = nullptr;
};

TEST_F(TextureOptionsTest, OpensFromTheMapAndOkUnchangedWritesTheSameValues)
{
    Set(map, {0.0, false, false, false});
    DimenTextureOptionsDialog dialog(qrRect(0, 0, 180, 150), "Texture Options", map);
    Pump();
    RECT r;
    GetClientRect(dialog.hwnd(), &r);
    EXPECT_EQ(r.right - r.left, 180);
    EXPECT_EQ(r.bottom - r.top, 150);
    EXPECT_EQ(TextOf(dialog.hwnd()), "Texture Options");
    char name[64] = "";
    dialog.className(name);
    EXPECT_STREQ(name, "DimenTextureOptionsDialog");
    EXPECT_EQ(FieldText(dialog), "0:00:00:00");
    EXPECT_FALSE(dialog.holdFirstCheck()->isChecked());
    EXPECT_FALSE(dialog.holdLastCheck()->isChecked());
    EXPECT_FALSE(dialog.loopCheck()->isChecked());
    qrRect client, ok, cancel;
    dialog.getClientRect(client);
    dialog.okButton()->getFrame(ok);
    dialog.cancelButton()->getFrame(cancel);
    EXPECT_EQ(ok.left(), client.right() - 72);
    EXPECT_EQ(cancel.left(), client.right() - 142);
    EXPECT_EQ(ok.top(), client.bottom() - 30);
    // The dialog's grey, the white field right of its text and the time code drawn in it
    // (selected, as the field has the focus).
    EXPECT_EQ(SurfacePixel(&dialog, 5, 5), 0xEEEEEEu);
    EXPECT_EQ(SurfacePixel(dialog.startField(), 60, 8), 0xFFFFFFu);
    int inked = 0;
    for (int x = 4; x < 50; ++x)
        inked += SurfacePixel(dialog.startField(), x, 8) != 0xFFFFFFu ? 1 : 0;
    EXPECT_GT(inked, 20);
    Save(&dialog, "texture_options.png");
    QueueClickAt(dialog.okButton(), 20, 10);
    RunModalLoop(dialog.hwnd());
    EXPECT_EQ(dmxwin::LastScriptError(), "");
    EXPECT_TRUE(Read(map) == (Timing{0.0, false, false, false}));
}

TEST_F(TextureOptionsTest, TypedTimeAndBoxesWithEnterCancelChangesNothing)
{
    // A start between frames keeps its exact value when the field is left alone.
    Set(map, {2.01, true, false, false});
    {
        DimenTextureOptionsDialog dialog(qrRect(0, 0, 180, 150), "Texture Options", map);
        EXPECT_EQ(FieldText(dialog), "0:00:02:00");
        EXPECT_TRUE(dialog.holdFirstCheck()->isChecked());
        QueueClickAt(dialog.okButton(), 20, 10);
        RunModalLoop(dialog.hwnd());
        EXPECT_TRUE(Read(map) == (Timing{2.01, true, false, false}));
    }
    // Cancel after edits.
    {
        DimenTextureOptionsDialog dialog(qrRect(0, 0, 180, 150), "Texture Options", map);
        dialog.startField()->setText("0:00:05:00");
        QueueClickAt(dialog.loopCheck(), 6, 7);
        QueueClickAt(dialog.cancelButton(), 20, 10);
        RunModalLoop(dialog.hwnd());
        EXPECT_EQ(dmxwin::LastScriptError(), "");
        EXPECT_TRUE(Read(map) == (Timing{2.01, true, false, false}));
    }
    // A box clicked, a time typed into the field: Enter there commits it and hands the focus
    // to the window, a second Enter is OK.
    {
        DimenTextureOptionsDialog dialog(qrRect(0, 0, 180, 150), "Texture Options", map);
        Pump();
        const POINT loop = At(dialog.loopCheck(), 6, 7);
        MouseDown(loop.x, loop.y);
        MouseUp(loop.x, loop.y);
        dialog.startField()->takeFocus(0);
        dialog.startField()->setText("");
        dmxwin::QueueText("0:00:01:15");
        for (int i = 0; i < 2; ++i) {
            QueueKey(VK_RETURN, true);
            QueueKey(VK_RETURN, false);
        }
        RunModalLoop(dialog.hwnd());
        EXPECT_EQ(dmxwin::LastScriptError(), "");
        EXPECT_TRUE(Read(map) == (Timing{1.5, true, false, true}));
    }
    // Enter on the window itself.
    {
        DimenTextureOptionsDialog dialog(qrRect(0, 0, 180, 150), "Texture Options", map);
        Pump();
        const POINT last = At(dialog.holdLastCheck(), 6, 7);
        MouseDown(last.x, last.y);
        MouseUp(last.x, last.y);
        SetFocus(dialog.hwnd());
        QueueKey(VK_RETURN, true);
        QueueKey(VK_RETURN, false);
        RunModalLoop(dialog.hwnd());
        EXPECT_EQ(dmxwin::LastScriptError(), "");
        EXPECT_TRUE(Read(map) == (Timing{1.5, true, true, true}));
    }
    EXPECT_FALSE(OpenTextureOptions(nullptr));
}

TEST_F(TextureOptionsTest, TheMaterialEditorAndTheRenderPageOpenIt)
{
    DimenSetUpPane* pane = open();
    ASSERT_NE(pane, nullptr);
    DimenMaterialEditorTab* tab = pane->materialEditorTab();
    pane->sendEvent(10406, 1, kEventCommand);
    tab->startNewMaterial();
    Pump();
    DimenMaterialStyle* edited = tab->editedSwatch();
    ASSERT_NE(edited, nullptr);
    const std::string picture = dmxtest::TestDataPath("swatches/red-64x73.jpg");
    edited->setMap(DimenMaterialStyle::kColourSlot, picture.c_str(), nullptr);
    edited->setMap(DimenMaterialStyle::kSpecularSlot, picture.c_str(), nullptr);
    ImageMap* colour = edited->map(DimenMaterialStyle::kColourSlot);
    ImageMap* specular = edited->map(DimenMaterialStyle::kSpecularSlot);
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(specular, nullptr);
    Set(colour, {0.0, false, false, false});
    auto command = [&](qrWindow* target, int id) {
        qrEvent e(target, kEventCommand, id, 0);
        target->onCommand(e);
    };
    // The colour row: its map's options.
    QueueDialogClicks({4, 6}, 1);
    command(tab, 10924);
    EXPECT_EQ(dmxwin::PendingInputs(), 0u);
    EXPECT_TRUE(Read(colour) == (Timing{0.0, true, false, true}));
    // The specular slot has no row, the bump row no map: nothing opens.
    dmxwin::QueueClick(500, 400);
    command(tab, 10925);
    command(tab, 10926);
    EXPECT_EQ(dmxwin::PendingInputs(), 3u);
    dmxwin::ClearInputs();
    // The render page: nothing without background media, else the options of its map.
    RenderSettingsTab* render = pane->renderTab();
    ASSERT_NE(render, nullptr);
    dmxwin::QueueClick(500, 400);
    command(render, kRenderBackgroundOptions);
    EXPECT_EQ(dmxwin::PendingInputs(), 3u);
    dmxwin::ClearInputs();
    app->sceneManager->setBackgroundMedia(picture.c_str(), nullptr);
    ImageMap* background = static_cast<ImageMap*>(app->sceneManager->backgroundImageMap());
    ASSERT_NE(background, nullptr);
    const Timing fresh = Read(background);
    EXPECT_TRUE(fresh == (Timing{0.0, true, true, false}));
    QueueDialogClicks({6}, 1);
    command(render, kRenderBackgroundOptions);
    EXPECT_EQ(dmxwin::PendingInputs(), 0u);
    EXPECT_TRUE(Read(background) == (Timing{0.0, true, true, true}));
    QueueDialogClicks({4}, 2);
    command(render, kRenderBackgroundTiming);
    EXPECT_EQ(dmxwin::PendingInputs(), 0u);
    EXPECT_TRUE(Read(background) == (Timing{0.0, true, true, true}));
    EXPECT_EQ(dmxwin::LastScriptError(), "");
}

}  // namespace

// The line options of WIREFRAME and HIDDENLINE materials: the controls and size by style, OK,
// Enter and Cancel by scripted input, no window for another style, and the material editor's
// command opening it, with PNGs.
#include "tests/editor/SetUpTestSupport.h"

#include <string>

#include "core/Color.h"
#include "document/UndoRecorder.h"
#include "editor/DimenMaterialEditorTab.h"
#include "editor/DimenMaterialOptionsDialog.h"
#include "materials/MaterialX.h"
#include "scene/SceneX.h"
#include "toolkit/ModalLoop.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrColorSwatch.h"
#include "toolkit/qrLabel.h"
#include "toolkit/qrSlider.h"

namespace {

class MaterialOptionsTest : public SetUpWindowTest {
protected:
    void SetUp() override
    {
        SetUpWindowTest::SetUp();
        dmxwin::SetIdleLimit(2000);
        material = new MaterialX(app->sceneManager->getScene(), "Lines");
        material->setStyle(MaterialWireframe);
        material->setLineWidth(3.5);
        material->setRespondToLighting(true);
        material->setUseHiddenFillMaterial(false);
        material->setHiddenFillColor(ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f));
    }
    struct Values {
        double width;
        bool respond, fill;
        float r, g, b;
    };
    static Values Read(MaterialX* m)
    {
        ColorRGBA c;
        m->hiddenFillColor(&c);
        return {m->lineWidth(), m->respondToLighting(), m->useHiddenFillMaterial(), c.r, c.g, c.b};
    }
    static void ExpectSame(const Values& a, const Values& b)
    {
        EXPECT_NEAR(a.width, b.width, 1e-9);
        EXPECT_EQ(a.respond, b.respond);
        EXPECT_EQ(a.fill, b.fill);
        EXPECT_NEAR(a.r, b.r, 1.0 / 65535);
        EXPECT_NEAR(a.g, b.g, 1.0 / 65535);
        EXPECT_NEAR(a.b, b.b, 1.0 / 65535);
    }
    // The screen point of a client point of the window OpenMaterialOptions makes for the
    // material (a window made the same way lands on the same place).
    POINT DialogPoint(int x, int y)
    {
        const bool hidden = material->style() == MaterialHiddenLine;
        DimenMaterialOptionsDialog probe(qrRect(0, 0, hidden ? 293 : 163, 115), "probe", material);
        return ScreenOf(probe.hwnd(), x, y);
    }
    void QueueDialogClick(int x, int y)
    {
        const POINT p = DialogPoint(x, y);
        dmxwin::QueueClick(p.x, p.y);
    }
    MaterialX* material = nullptr;
};

TEST_F(MaterialOptionsTest, TheStyleChoosesTitleSizeAndControls)
{
    struct Case {
        int style;
        const char* title;
        int width;
        int children;
        bool fill;
        const char* png;
    };
    const Case cases[] = {
        {MaterialWireframe, "Wireframe Options", 163, 4, false, "material_options_wireframe.png"},
        {MaterialHiddenLine, "Hidden Line Options", 293, 6, true, "material_options_hiddenline.png"}};
    for (const Case& c : cases) {
        material->setStyle(c.style);
        DimenMaterialOptionsDialog dialog(qrRect(0, 0, c.width, 115), c.title, material);
        Pump();
        // The frame given is the client area; the title bar and borders come around it.
        RECT r;
        GetClientRect(dialog.hwnd(), &r);
        EXPECT_EQ(r.right - r.left, c.width);
        EXPECT_EQ(r.bottom - r.top, 115);
        EXPECT_EQ(TextOf(dialog.hwnd()), c.title);
        EXPECT_EQ(dialog.childCount(), c.children);
        EXPECT_EQ(dialog.fillCheck() != nullptr, c.fill);
        EXPECT_EQ(dialog.fillColorSwatch() != nullptr, c.fill);
        ASSERT_NE(dialog.lineWidthSlider(), nullptr);
        EXPECT_DOUBLE_EQ(dialog.lineWidthSlider()->value1(), 3.5);
        EXPECT_TRUE(dialog.respondCheck()->isChecked());
        char name[64] = "";
        dialog.className(name);
        EXPECT_STREQ(name, "DimenMaterialOptionsDialog");
        // OK and Cancel sit 72 and 142 pixels left of the client area's right edge.
        qrRect client, ok, cancel;
        dialog.getClientRect(client);
        dialog.okButton()->getFrame(ok);
        dialog.cancelButton()->getFrame(cancel);
        EXPECT_EQ(ok.left(), client.right() - 72);
        EXPECT_EQ(cancel.left(), client.right() - 142);
        EXPECT_EQ(ok.top(), client.bottom() - 30);
        EXPECT_EQ(ok.width(), 62);
        if (c.fill) {
            // The fill colour shows the material's (0.25, 0.5, 0.75).
            const std::uint32_t fill = SurfacePixel(&dialog, 187, 49);
            EXPECT_NEAR(static_cast<int>(fill >> 16), 64, 1);
            EXPECT_NEAR(static_cast<int>((fill >> 8) & 0xFF), 128, 1);
            EXPECT_NEAR(static_cast<int>(fill & 0xFF), 191, 1);
        }
        // The dialog's grey, and the respond box drawn checked (black inside its grey outline).
        EXPECT_EQ(SurfacePixel(&dialog, 5, 5), 0xEEEEEEu);
        const qrRect box = dialog.respondCheck()->boxRect();
        EXPECT_EQ(SurfacePixel(dialog.respondCheck(), box.left(), box.top() + 6), 0x808080u);
        int black = 0;
        for (int y = box.top() + 1; y < box.bottom() - 1; ++y)
            for (int x = box.left() + 1; x < box.right() - 1; ++x)
                black += SurfacePixel(dialog.respondCheck(), x, y) == 0 ? 1 : 0;
        EXPECT_GT(black, 5);
        Save(&dialog, c.png);
    }
}

TEST_F(MaterialOptionsTest, OkWritesTheControlsEnterActsAsOkCancelChangesNothing)
{
    material->setStyle(MaterialHiddenLine);
    // OK with nothing changed writes the same values.
    {
        const Values before = Read(material);
        DimenMaterialOptionsDialog dialog(qrRect(0, 0, 293, 115), "Hidden Line Options", material);
        QueueClickAt(dialog.okButton(), 20, 10);
        RunModalLoop(dialog.hwnd());
        ExpectSame(Read(material), before);
        EXPECT_EQ(dmxwin::LastScriptError(), "");
    }
    // Cancel after changes leaves the material as it was.
    {
        const Values before = Read(material);
        DimenMaterialOptionsDialog dialog(qrRect(0, 0, 293, 115), "Hidden Line Options", material);
        QueueClickAt(dialog.respondCheck(), 6, 7);
        QueueClickAt(dialog.fillCheck(), 6, 7);
        QueueClickAt(dialog.cancelButton(), 20, 10);
        RunModalLoop(dialog.hwnd());
        EXPECT_EQ(dmxwin::LastScriptError(), "");
        EXPECT_FALSE(dialog.respondCheck()->isChecked());
        ExpectSame(Read(material), before);
    }
    // Clicks on both boxes, a width and a colour, then Enter on the window: OK.
    {
        DimenMaterialOptionsDialog dialog(qrRect(0, 0, 293, 115), "Hidden Line Options", material);
        Pump();
        for (qrWindow* box :
             {static_cast<qrWindow*>(dialog.respondCheck()), static_cast<qrWindow*>(dialog.fillCheck())}) {
            const POINT p = At(box, 6, 7);
            MouseDown(p.x, p.y);
            MouseUp(p.x, p.y);
        }
        dialog.lineWidthSlider()->setValue1(7.5);
        dialog.fillColorSwatch()->setColor(qrColor(65535, 0, 32768, 0));
        SetFocus(dialog.hwnd());
        QueueKey(VK_RETURN, true);
        QueueKey(VK_RETURN, false);
        RunModalLoop(dialog.hwnd());
        EXPECT_EQ(dmxwin::LastScriptError(), "");
        const Values after = Read(material);
        EXPECT_DOUBLE_EQ(after.width, 7.5);
        EXPECT_FALSE(after.respond);
        EXPECT_TRUE(after.fill);
        EXPECT_FLOAT_EQ(after.r, 1.0f);
        EXPECT_FLOAT_EQ(after.g, 0.0f);
        EXPECT_NEAR(after.b, 0.5f, 1e-4);
    }
    // A width typed into the slider's box (where the focus starts): Enter there commits it and
    // hands the focus to the window, a second Enter is OK.
    {
        DimenMaterialOptionsDialog dialog(qrRect(0, 0, 293, 115), "Hidden Line Options", material);
        Pump();
        QueueKey(VK_END, true);
        QueueKey(VK_END, false);
        for (int i = 0; i < 8; ++i) {
            QueueKey(VK_BACK, true);
            QueueKey(VK_BACK, false);
        }
        dmxwin::QueueText("12.5");
        for (int i = 0; i < 2; ++i) {
            QueueKey(VK_RETURN, true);
            QueueKey(VK_RETURN, false);
        }
        RunModalLoop(dialog.hwnd());
        EXPECT_EQ(dmxwin::LastScriptError(), "");
        EXPECT_DOUBLE_EQ(material->lineWidth(), 12.5);
    }
}

TEST_F(MaterialOptionsTest, AnotherStyleOpensNothing)
{
    const int others[] = {MaterialStandard, MaterialCartoon, MaterialShadowCatcher};
    for (int style : others) {
        material->setStyle(style);
        // A queued click would be taken by any window the call ran.
        dmxwin::QueueClick(500, 400);
        EXPECT_FALSE(OpenMaterialOptions(material, nullptr)) << style;
        EXPECT_EQ(dmxwin::PendingInputs(), 3u) << style;
        dmxwin::ClearInputs();
    }
    EXPECT_FALSE(OpenMaterialOptions(nullptr, nullptr));
}

TEST_F(MaterialOptionsTest, TheMaterialEditorOpensItForTheEditedMaterial)
{
    DimenSetUpPane* pane = open();
    ASSERT_NE(pane, nullptr);
    DimenMaterialEditorTab* tab = pane->materialEditorTab();
    pane->sendEvent(10406, 1, kEventCommand);
    tab->startNewMaterial();
    Pump();
    auto command = [&](int id, int value) {
        qrEvent e(tab, kEventCommand, id, value);
        tab->onCommand(e);
        Pump();
    };
    // The open Material Commands menu, closed without a choice.
    // The menu opened (the scripted answer was used) and its picture is this run's PNG.
    const std::string menuPng = Choose(tab->commandMenu(), 0, "material_commands_menu.png");
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    EXPECT_EQ(Shell("identify -format '%m' '" + menuPng + "'"), "PNG");
    // WIREFRAME: one undo step for the style, none for the options.
    ClearUndoHistory(app->sceneManager->getScene());
    command(10942, 0);
    material = tab->editedMaterial();
    ASSERT_NE(material, nullptr);
    ASSERT_EQ(material->style(), MaterialWireframe);
    const bool respond = material->respondToLighting();
    // The respond box, then OK, in the window the command opens.
    QueueDialogClick(16, 17);
    QueueDialogClick(163 - 72 + 20, 115 - 20);
    command(10944, 0);
    EXPECT_EQ(dmxwin::LastScriptError(), "");
    EXPECT_EQ(dmxwin::PendingInputs(), 0u);
    EXPECT_NE(material->respondToLighting(), respond);
    int undo = 0, redo = 0;
    GetUndoState(app->sceneManager->getScene(), &undo, &redo);
    EXPECT_EQ(undo, 1);

    // "Material Options..." of the Material Commands menu opens it too; the respond box, then OK.
    dmxwin::InputEvent choice;
    choice.kind = dmxwin::InputEvent::MenuChoice;
    choice.items = {"Material Options..."};
    dmxwin::QueueInput(dmxwin::WaitEvent(1000));
    QueueClickAt(tab->commandMenu(), 10, 8);
    dmxwin::QueueInput(choice);
    QueueDialogClick(16, 17);
    QueueDialogClick(163 - 72 + 20, 115 - 20);
    RunInput();
    EXPECT_EQ(dmxwin::LastScriptError(), "");
    EXPECT_EQ(material->respondToLighting(), respond);
    // For a standard material the item is greyed: choosing it chooses nothing.
    command(10937, 0);
    dmxwin::QueueInput(dmxwin::WaitEvent(1000));
    QueueClickAt(tab->commandMenu(), 10, 8);
    dmxwin::QueueInput(choice);
    RunInput();
    EXPECT_NE(dmxwin::LastScriptError(), "");
}

}  // namespace

// The light properties page in the set-up pane: the controls for the chosen
// light (the ambient light has no name, shadow box or shadow sliders), slider
// drags with one undo step, renaming with the name check, the light bin and
// its scroll range, drags between the edit cell and the bin, the commands
// menu and the pane's light bin menu, with PNGs.
#include "tests/editor/SetUpTestSupport.h"

#include <sys/stat.h>

#include <string>

#include "core/FilePath.h"
#include "document/Managers.h"
#include "document/SwatchKinds.h"
#include "document/SwatchLibraries.h"
#include "document/UndoRecorder.h"
#include "editor/DimenLightPropertiesTab.h"
#include "editor/DimenLightingViewer.h"
#include "editor/DimenLightsTab.h"
#include "editor/DimenMaterialEditorTab.h"
#include "editor/DimenSwatchBinControl.h"
#include "materials/LightX.h"
#include "materials/MaterialX.h"
#include "scene/SceneX.h"
#include "tests/support/TestFiles.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrColorSwatch.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrEvent.h"
#include "toolkit/qrPopupMenu.h"
#include "toolkit/qrScrollBar.h"
#include "toolkit/qrSlider.h"

namespace {

constexpr int kLightBinMenu = 10306;

class LightPropertiesTest : public SetUpWindowTest {
protected:
    void SetUp() override
    {
        SetUpWindowTest::SetUp();
        pane = open();
        ASSERT_NE(pane, nullptr);
        SetCurrentPreviewController(pane->previewController());
        pane->showLightModePage(true, true);
        pane->selectTab(4, true);
        lights = pane->lightsTab();
        tab = pane->lightPropertiesTab();
        lights->refreshLightList();
        Pump();
    }
    SceneX* scene() { return app->sceneManager->getScene(); }
    LightX* light(int i) { return static_cast<LightX*>(scene()->light(i)); }
    DimenLightManager* manager() { return app->lightManager; }
    void Command(int id, int value)
    {
        qrEvent e(tab, kEventCommand, id, value);
        tab->onCommand(e);
        Pump();
    }
    int UndoSteps()
    {
        int undo = 0, redo = 0;
        GetUndoState(scene(), &undo, &redo);
        return undo;
    }
    static bool Exists(const std::string& path)
    {
        struct stat st;
        return !path.empty() && stat(path.c_str(), &st) == 0;
    }
    std::string LightFile(const std::string& name)
    {
        FilePath path;
        return SwatchNamePath(kNameLibraryLights, name.c_str(), &path) ? path.cStr() : std::string();
    }
    std::string Index()
    {
        FilePath folder;
        if (!SwatchKindFolderPath(kNameLibraryLights, &folder))
            return "";
        return dmxtest::ReadFileText(std::string(folder.cStr()) + "/" + SwatchKind(kNameLibraryLights)->indexName);
    }
    // A bin swatch of a copy of scene light i.
    DimenLightStyle* BinSwatch(int i)
    {
        DimenLightStyle* s = manager()->addLightSwatch(light(i), kSwatchUnplaced, kSwatchUnplaced);
        tab->refreshLightBin(true);
        return s;
    }
    // A scripted choice in the menu, the question it brings answered.
    static void ChooseAnswering(qrPopupMenu* menu, int value, const dmxwin::DialogAnswer& question)
    {
        dmxwin::DialogAnswer choice;
        choice.button = value;
        dmxwin::QueueAnswer(choice);
        dmxwin::QueueAnswer(question);
        dmxwin::QueueInput(dmxwin::WaitEvent(1000));
        QueueClickAt(menu, 10, 8);
        RunInput();
        EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    }
    static LightX* LightOf(DimenSwatch* s) { return static_cast<LightX*>(s->item()); }
    void Drag(qrWindow* from, qrWindow* to)
    {
        const POINT a = At(from, 30, 30), b = At(to, 30, 30);
        MouseMove(a.x, a.y);
        MouseDown(a.x, a.y);
        for (int k = 1; k <= 4; ++k)
            MouseMove(a.x + (b.x - a.x) * k / 4, a.y + (b.y - a.y) * k / 4);
        MouseUp(b.x, b.y);
        dmxwin::AdvanceClock(1000);
        Pump();
    }
    DimenSetUpPane* pane = nullptr;
    DimenLightsTab* lights = nullptr;
    DimenLightPropertiesTab* tab = nullptr;
};

TEST_F(LightPropertiesTest, TheAmbientLightHasNoNameShadowBoxOrShadowSliders)
{
    light(1)->setShadow(true);
    lights->selectLight(1);
    EXPECT_TRUE(IsWindowEnabled(tab->nameField()->hwnd()));
    EXPECT_FALSE(tab->shadowBox()->isDisabled());
    EXPECT_TRUE(tab->shadowBox()->isChecked());
    EXPECT_FALSE(tab->darknessSlider()->isDisabled());
    EXPECT_FALSE(tab->softnessSlider()->isDisabled());
    ASSERT_NE(tab->editedSwatch(), nullptr);
    EXPECT_EQ(tab->editedSwatch()->item(), light(1));
    EXPECT_EQ(tab->editCell()->swatch(), tab->editedSwatch());
    Save(pane, "light_properties.png");
    lights->selectLight(0);
    EXPECT_FALSE(IsWindowEnabled(tab->nameField()->hwnd()));
    EXPECT_TRUE(tab->shadowBox()->isDisabled());
    EXPECT_FALSE(tab->shadowBox()->isChecked());
    EXPECT_TRUE(tab->darknessSlider()->isDisabled());
    EXPECT_TRUE(tab->softnessSlider()->isDisabled());
    // Colour and intensity stay editable.
    EXPECT_FALSE(tab->intensitySlider()->isDisabled());
    EXPECT_FALSE(tab->colorSwatch()->isDisabled());
    EXPECT_EQ(tab->editedSwatch()->item(), light(0));
    Save(pane, "light_properties_ambient.png");
}

TEST_F(LightPropertiesTest, SlidersChangeTheLightWithOneUndoStepADrag)
{
    LightX* l = light(1);
    l->setIntensity(1.0);
    l->setShadow(true);
    lights->selectLight(1);
    qrSlider* intensity = tab->intensitySlider();
    ASSERT_DOUBLE_EQ(intensity->value1(), 100.0);
    ClearUndoHistory(scene());
    const int y = intensity->trackY();
    const POINT from = At(intensity, intensity->thumbX(true), y);
    const POINT to = At(intensity, intensity->trackLeft() + intensity->trackLength() / 2, y);
    MouseMove(from.x, from.y);
    MouseDown(from.x, from.y);
    for (int k = 1; k <= 4; ++k)
        MouseMove(from.x + (to.x - from.x) * k / 4, from.y);
    MouseUp(to.x, to.y);
    EXPECT_NEAR(intensity->value1(), 50.0, 1.0);
    EXPECT_DOUBLE_EQ(l->intensity(), intensity->value1() / 100.0);
    EXPECT_EQ(UndoSteps(), 1);
    // Typed values: no undo step; softness is cut to a whole number.
    tab->softnessSlider()->setValue1(7.9);
    Command(DimenLightPropertiesTab::kShadowSoftness, 0);
    EXPECT_EQ(l->shadowSoftness(), 7);
    tab->darknessSlider()->setValue1(40);
    Command(DimenLightPropertiesTab::kShadowDarkness, 0);
    EXPECT_DOUBLE_EQ(l->shadowDarkness(), 0.4);
    EXPECT_EQ(UndoSteps(), 1);
    // The shadow box: one step; the sliders follow it and the lights page marks the light.
    Click(tab->shadowBox(), 6, 7);
    EXPECT_FALSE(l->hasShadow());
    EXPECT_TRUE(tab->darknessSlider()->isDisabled());
    EXPECT_EQ(UndoSteps(), 2);
    ItemStyle* mark = lights->lightMenu()->findItemStyle(10606);
    EXPECT_TRUE(!mark || !mark->bold);
    // The bin's index file is written after the commands.
    FilePath folder;
    ASSERT_TRUE(SwatchKindFolderPath(kNameLibraryLights, &folder));
    EXPECT_TRUE(Exists(std::string(folder.cStr()) + "/_Light Swatches.idx"));
}

TEST_F(LightPropertiesTest, ANameWithASlashIsRefusedAndAGoodOneFollowsEverywhere)
{
    lights->selectLight(2);
    // The illegal-character prompt, answered with the typed name again: a refusal.
    dmxwin::DialogAnswer same;
    same.button = IDOK;
    same.texts = {{1003, "Key/Light"}};
    dmxwin::QueueAnswer(same);
    tab->nameField()->setText("Key/Light");
    Command(DimenLightPropertiesTab::kName, 1);
    // The prompt came up and took the answer.
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    dmxwin::ClearAnswers();
    EXPECT_STREQ(light(2)->name(), "Light 2");
    // A good name: the light, the menu item and the field.
    tab->nameField()->setText("Key Light");
    Command(DimenLightPropertiesTab::kName, 1);
    EXPECT_STREQ(light(2)->name(), "Key Light");
    char item[64] = "";
    ASSERT_TRUE(lights->lightMenu()->itemName(2, item));
    EXPECT_STREQ(item, "Key Light");
    EXPECT_EQ(scene()->findLight("Key Light"), light(2));
}

TEST_F(LightPropertiesTest, ABinOfFourRowsScrollsToItsThirdRow)
{
    for (int i = 0; i < 18; ++i)
        BinSwatch(1 + i % 6);
    manager()->swatches().countRows();
    ASSERT_EQ(manager()->swatches().rows(), 4);
    qrScrollBar* bar = tab->scrollBar();
    EXPECT_EQ(bar->min(), 0);
    EXPECT_EQ(bar->max(), 2);
    // The scroll bar's lower arrow, three times: the third press stays at 2.
    for (int k = 0; k < 3; ++k) {
        Click(bar, 8, 172);
        dmxwin::AdvanceClock(1000);
    }
    EXPECT_EQ(tab->binScrollPosition(), 2);
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(tab->binCell(c)->swatch(), manager()->swatches().findAt(2, c));
        EXPECT_EQ(tab->binCell(5 + c)->swatch(), manager()->swatches().findAt(3, c));
        EXPECT_EQ(tab->binCell(10 + c)->swatch(), nullptr);
    }
    EXPECT_NE(tab->binCell(0)->swatch(), nullptr);
    Save(pane, "light_properties_bin.png");
    // The lights page below keeps its controls painted: the viewer's black background.
    EXPECT_EQ(SurfacePixel(lights->viewer(), 3, 3), 0x000000u);
    // A page back: the top.
    qrEvent page(tab, kEventScrollPageUp, DimenLightPropertiesTab::kScrollBar, 0);
    tab->onCommand(page);
    EXPECT_EQ(tab->binScrollPosition(), 0);
    EXPECT_EQ(tab->binCell(0)->swatch(), manager()->swatches().findAt(0, 0));
}

TEST_F(LightPropertiesTest, DragsBetweenTheEditCellAndTheBin)
{
    BinSwatch(1);
    lights->selectLight(3);
    LightX* l = light(3);
    // The edited light's swatch onto an empty cell: a swatch of it there, with its file.
    Drag(tab->editCell(), tab->binCell(1));
    DimenLightStyle* added = manager()->swatches().findAt(0, 1);
    ASSERT_NE(added, nullptr);
    EXPECT_NE(added->item(), l);
    EXPECT_TRUE(Exists(LightFile(added->name())));
    EXPECT_NE(Index().find(added->name()), std::string::npos);
    EXPECT_EQ(tab->binCell(1)->swatch(), added);
    // A bin swatch onto the edit cell: the light takes its settings (on/off kept), one step.
    LightOf(added)->setIntensity(0.25);
    LightOf(added)->setColor(ColorRGBA(1, 0, 0, 1));
    static_cast<SceneNode*>(LightOf(added))->SceneNode::setFlags(0, kNodeDisabled);
    static_cast<SceneNode*>(l)->SceneNode::setFlags(1, kNodeDisabled);
    lights->selectLight(3);
    ClearUndoHistory(scene());
    Drag(tab->binCell(1), tab->editCell());
    EXPECT_DOUBLE_EQ(l->intensity(), 0.25);
    EXPECT_FLOAT_EQ(l->color()->g, 0.0f);
    EXPECT_FALSE(l->isEnabled());
    EXPECT_EQ(UndoSteps(), 1);
    // The page shows the light's new settings.
    EXPECT_DOUBLE_EQ(tab->intensitySlider()->value1(), 25.0);
    Save(pane, "light_properties_after_drop.png");
}

TEST_F(LightPropertiesTest, TheCommandsAndTheLightBinMenuByScriptedChoice)
{
    lights->selectLight(1);
    // "Save Light To Bin".
    Choose(tab->commandMenu(), DimenLightPropertiesTab::kSaveLightToBin, "light_properties_commands_menu.png");
    ASSERT_EQ(manager()->swatches().count(), 1);
    DimenLightStyle* saved = manager()->swatches().at(0);
    EXPECT_TRUE(saved->isPlaced());
    EXPECT_TRUE(Exists(LightFile(saved->name())));
    EXPECT_EQ(tab->binCell(0)->swatch(), saved);
    qrPopupMenu* binMenu = pane->swatchMenu(kLightBinMenu);
    ASSERT_NE(binMenu, nullptr);
    // "Duplicate Light Swatch" on the selected swatch (a click on its cell selects it).
    Click(tab->binCell(0), 30, 30);
    EXPECT_TRUE(saved->isSelected());
    Choose(binMenu, 10315, "light_bin_menu.png");
    ASSERT_EQ(manager()->swatches().count(), 2);
    DimenLightStyle* copy = manager()->swatches().at(1);
    EXPECT_TRUE(Exists(LightFile(copy->name())));
    // "Apply Swatch to Light": the chosen light takes the primary swatch's settings.
    LightOf(saved)->setIntensity(0.3);
    lights->selectLight(2);
    ClearUndoHistory(scene());
    Choose(binMenu, 10312);
    EXPECT_DOUBLE_EQ(light(2)->intensity(), 0.3);
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_DOUBLE_EQ(tab->intensitySlider()->value1(), 30.0);
    // "Delete Selected Swatches", answered "No", then "Yes".
    const std::string savedFile = LightFile(saved->name());
    dmxwin::DialogAnswer no;
    no.button = 2;
    ChooseAnswering(binMenu, 10317, no);
    EXPECT_EQ(manager()->swatches().count(), 2);
    std::string asked;
    dmxwin::DialogAnswer yes;
    yes.button = 1;
    yes.inspect = [&asked](HWND dialog) {
        char text[512] = {};
        GetDlgItemTextA(dialog, 11, text, sizeof text);
        asked = text;
    };
    ChooseAnswering(binMenu, 10317, yes);
    EXPECT_EQ(asked,
              "Are you sure you want to delete the swatches\rfrom the bin?\r\rThis will also delete them from the "
              "disk.\r\rThis cannot be undone.");
    EXPECT_EQ(manager()->swatches().count(), 1);
    EXPECT_FALSE(Exists(savedFile));
    // "Clear Bin", answered "Yes": the bin is empty and the copy's file gone.
    const std::string copyFile = LightFile(copy->name());
    dmxwin::DialogAnswer clearYes;
    clearYes.button = 1;
    ChooseAnswering(binMenu, 10322, clearYes);
    EXPECT_EQ(manager()->swatches().count(), 0);
    EXPECT_FALSE(Exists(copyFile));
    DimenLightStyle* again = BinSwatch(1);
    const std::string againFile = LightFile(again->name());
    ASSERT_TRUE(Exists(againFile));
    // "Clear Bin" with Alt held: the material bin goes too, files and all.
    DimenMaterialStyle* gold = app->materialManager->addMaterialSwatch(new MaterialX(scene(), "Gold"));
    app->materialManager->swatches().place(gold, kSwatchUnplaced, kSwatchUnplaced);
    app->sceneManager->saveMaterialSwatches(gold, false);
    FilePath goldFile;
    ASSERT_TRUE(SwatchNamePath(kNameLibraryMaterials, "Gold", &goldFile));
    ASSERT_TRUE(Exists(goldFile.cStr()));
    dmxwin::QueueButton(1);
    KeyDown(VK_MENU);
    qrEvent clear(pane, kEventCommand, kLightBinMenu, 10322);
    KeyUp(VK_MENU);
    ASSERT_TRUE(clear.alt());
    tab->runLibraryCommand(clear);
    EXPECT_EQ(manager()->swatches().count(), 0);
    EXPECT_FALSE(Exists(againFile));
    EXPECT_FALSE(Exists(goldFile.cStr()));
    for (int i = 0; i < app->materialManager->swatches().count(); ++i)
        EXPECT_FALSE(app->materialManager->swatches().at(i)->isPlaced());
    EXPECT_EQ(tab->binCell(0)->swatch(), nullptr);
}

TEST_F(LightPropertiesTest, DuplicateSkipsASwatchWhoseLightIsGone)
{
    DimenLightStyle* good = BinSwatch(1);
    // A swatch as a damaged file leaves it: its name is bound to no light.
    DimenLightStyle* orphan = new DimenLightStyle(app->sceneManager->lightBinScene());
    manager()->swatches().place(orphan, kSwatchUnplaced, kSwatchUnplaced);
    ASSERT_TRUE(manager()->swatches().lists(orphan));
    ASSERT_EQ(orphan->item(), nullptr);
    manager()->swatches().select(good, false);
    manager()->swatches().select(orphan, true);
    const int before = manager()->swatches().count();
    qrEvent duplicate(pane, kEventCommand, kLightBinMenu, 10315);
    tab->runLibraryCommand(duplicate);
    EXPECT_EQ(manager()->swatches().count(), before + 1);
}

TEST_F(LightPropertiesTest, SaveBinThenLoadLibraryGivesTheBinBack)
{
    BinSwatch(1);
    BinSwatch(2);
    qrPopupMenu* binMenu = pane->swatchMenu(kLightBinMenu);
    const std::string library = home.file("lights.qrl");
    // "Save Bin" in the light bin menu, the file named in the save dialog.
    dmxwin::DialogAnswer save;
    save.button = IDOK;
    save.filePath = library;
    ChooseAnswering(binMenu, 10321, save);
    ASSERT_TRUE(Exists(library));
    // "Load Light Library": the bin is cleared first, then the same swatches fill their cells.
    dmxwin::DialogAnswer load;
    load.button = IDOK;
    load.filePath = library;
    ChooseAnswering(binMenu, 10319, load);
    ASSERT_EQ(manager()->swatches().count(), 2);
    EXPECT_NE(tab->binCell(0)->swatch(), nullptr);
    EXPECT_NE(tab->binCell(1)->swatch(), nullptr);
    // "Append Light Library": two more, under new names, in the row after the bin's.
    ChooseAnswering(binMenu, 10320, load);
    EXPECT_EQ(manager()->swatches().count(), 4);
    EXPECT_NE(tab->binCell(5)->swatch(), nullptr);
    EXPECT_NE(tab->binCell(6)->swatch(), nullptr);
    // A cancelled file dialog changes nothing.
    dmxwin::DialogAnswer cancel;
    cancel.button = IDCANCEL;
    ChooseAnswering(binMenu, 10320, cancel);
    EXPECT_EQ(manager()->swatches().count(), 4);
}

}  // namespace

// Swatches saved while the set-up window is open, then the window cancelled: the bins and the
// swatch folders agree after the Cancel and at the next opening.
#include "tests/editor/SetUpTestSupport.h"

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/FilePath.h"
#include "document/DimenLightingStyleManager.h"
#include "document/DimenLightManager.h"
#include "document/DimenMaterialManager.h"
#include "document/DimenObjectStyleManager.h"
#include "document/SwatchLibraries.h"
#include "editor/DimenLightingStylesTab.h"
#include "editor/DimenSwatchBinControl.h"
#include "editor/DimenToolPalette.h"
#include "materials/MaterialX.h"
#include "scene/SceneX.h"
#include "toolkit/qrLabel.h"

namespace {

// The names of the swatch files in a kind's folder (the index file left out), sorted.
std::vector<std::string> FolderSwatches(int kind)
{
    std::vector<std::string> names;
    FilePath folder;
    if (!SwatchKindFolderPath(kind, &folder))
        return names;
    DIR* d = opendir(folder.cStr());
    if (!d)
        return names;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        const std::size_t dot = name.rfind('.');
        if (name[0] != '.' && name[0] != '_' && dot != std::string::npos)
            names.push_back(name.substr(0, dot));
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

// The names of a grid's placed swatches, sorted.
template <class Swatch>
std::vector<std::string> BinSwatches(SwatchGrid<Swatch>& grid)
{
    std::vector<std::string> names;
    for (int i = 0; i < grid.count(); ++i)
        if (grid.at(i)->binRow() >= 0)
            names.push_back(grid.at(i)->name());
    std::sort(names.begin(), names.end());
    return names;
}

class SetUpCancelSwatchesTest : public SetUpWindowTest {
protected:
    void SetUp() override
    {
        SetUpWindowTest::SetUp();
        dmxwin::SetIdleLimit(2000);
    }
    void QueueButton(int command)
    {
        qrLabel* b = app->setUpPane->button(command);
        qrRect r;
        b->getFrame(r);
        QueueClickAt(b, r.width() / 2, r.height() / 2);
    }
    // A swatch menu of the pane opened by a click, its item chosen by the text a person reads.
    void QueueMenuChoice(int menuCommand, const std::string& item)
    {
        QueueClickAt(app->setUpPane->swatchMenu(menuCommand), 10, 8);
        dmxwin::InputEvent choice;
        choice.kind = dmxwin::InputEvent::MenuChoice;
        choice.items = {item};
        dmxwin::QueueInput(choice);
    }
    // Each of the four bins holds exactly the swatches whose files its folder holds; the lighting
    // styles are as many as expected.
    void ExpectBinsAgreeWithFolders(std::size_t lightingStyles)
    {
        EXPECT_EQ(BinSwatches(app->lightingStyleManager->swatches()).size(), lightingStyles);
        EXPECT_EQ(BinSwatches(app->lightingStyleManager->swatches()), FolderSwatches(kNameLibraryLightingStyles));
        EXPECT_EQ(BinSwatches(app->lightManager->swatches()), FolderSwatches(kNameLibraryLights));
        EXPECT_EQ(BinSwatches(app->materialManager->swatches()), FolderSwatches(kNameLibraryMaterials));
        EXPECT_EQ(BinSwatches(app->objectStyleManager->swatches()), FolderSwatches(kNameLibraryObjectStyles));
    }
};

// Swatches are saved as files at once and outlive the document that Cancel puts back: after the
// Cancel and at the next opening the bins show them, as their folders hold them.
TEST_F(SetUpCancelSwatchesTest, SwatchesSavedBeforeCancelStayInTheBinsWithTheirFiles)
{
    ASSERT_TRUE(app->openSetUpWindow());
    DimenSetUpPane* pane = app->setUpPane;
    {
        SCOPED_TRACE("at opening");
        ExpectBinsAgreeWithFolders(0);
    }
    QueueClickAt(pane->previewController()->toolPalette->button(kCommandLightMode), 12, 11);
    QueueClickAt(pane->paletteArea(), 49 + 70, 10);
    QueueMenuChoice(kCommandLightingStyleMenu, "Save Lighting Style");
    QueueButton(kCommandCancel);
    EXPECT_EQ(app->runGuarded(), 0);
    EXPECT_FALSE(pane->closedWithOK());
    {
        SCOPED_TRACE("after Cancel");
        ExpectBinsAgreeWithFolders(1);
    }
    app->closeSetUpWindow();

    // The next opening shows the same, and keeps it after OK.
    ASSERT_TRUE(app->openSetUpWindow());
    pane = app->setUpPane;
    QueueClickAt(pane->previewController()->toolPalette->button(kCommandLightMode), 12, 11);
    QueueClickAt(pane->paletteArea(), 49 + 70, 10);
    dmxwin::InputEvent shot;
    shot.kind = dmxwin::InputEvent::Screenshot;
    shot.path = ScreenshotFile("setup_cancel_swatches_reopened.png");
    dmxwin::QueueInput(shot);
    QueueButton(kCommandOK);
    EXPECT_EQ(app->runGuarded(), 0);
    EXPECT_TRUE(pane->closedWithOK());
    {
        SCOPED_TRACE("reopened");
        EXPECT_NE(pane->lightingStylesTab()->cell(0)->swatch(), nullptr);
        ExpectBinsAgreeWithFolders(1);
    }
}

// Reading the libraries again after Cancel asks for no missing image file: a library material
// whose map's file is gone brings up no locate dialog on the way out.
TEST_F(SetUpCancelSwatchesTest, CancelAsksForNoMissingImageFile)
{
    SceneX* scene = app->sceneManager->getScene();
    MaterialX* worn = MaterialWithMissingImage(scene, "lost", "Worn");
    DimenMaterialStyle* swatch = app->materialManager->addMaterialSwatch(worn);
    app->materialManager->swatches().place(swatch, 0, 0);
    ASSERT_EQ(app->sceneManager->saveMaterialSwatches(swatch, false), 0);
    // Every dialog and message box is answered and its title kept.
    std::vector<std::string> titles;
    ASSERT_TRUE(app->openSetUpWindow());
    QueueButton(kCommandCancel);
    for (int i = 0; i < 4; ++i) {
        dmxwin::DialogAnswer answer;
        answer.button = IDCANCEL;
        answer.inspect = [&](HWND dialog) {
            char text[300] = "";
            GetWindowTextA(dialog, text, sizeof text);
            titles.push_back(text);
        };
        dmxwin::QueueAnswer(answer);
    }
    EXPECT_EQ(app->runGuarded(), 0);
    EXPECT_FALSE(app->setUpPane->closedWithOK());
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "Please locate image: /nowhere/lost.tga"), 0);
    dmxwin::ClearAnswers();
    const std::vector<std::string> bin = BinSwatches(app->materialManager->swatches());
    EXPECT_EQ(bin, FolderSwatches(kNameLibraryMaterials));
    EXPECT_EQ(std::count(bin.begin(), bin.end(), "Worn"), 1);
}

// A library whose swatches all stand in the bins tells of no new swatches when Cancel reads it
// again, at the first Cancel or any later one.
TEST_F(SetUpCancelSwatchesTest, CancelFindsNoNewSwatchesInAnUnchangedLibrary)
{
    MaterialX* gold = new MaterialX(app->sceneManager->getScene(), "Gold");
    DimenMaterialStyle* swatch = app->materialManager->addMaterialSwatch(gold);
    app->materialManager->swatches().place(swatch, 0, 0);
    ASSERT_EQ(app->sceneManager->saveMaterialSwatches(swatch, false), 0);
    const int shown = dmxwin::LastMessageBox().count;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(app->openSetUpWindow());
        QueueButton(kCommandCancel);
        EXPECT_EQ(app->runGuarded(), 0);
        EXPECT_FALSE(app->setUpPane->closedWithOK());
        EXPECT_EQ(dmxwin::LastMessageBox().count, shown) << round << ": " << dmxwin::LastMessageBox().text;
        EXPECT_EQ(BinSwatches(app->materialManager->swatches()), FolderSwatches(kNameLibraryMaterials));
        app->closeSetUpWindow();
    }
}

}  // namespace

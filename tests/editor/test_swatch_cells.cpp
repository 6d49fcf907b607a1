// Swatch cells driven by scripted mouse input on a page of their own: frames
// by selection, the empty fill, the missing-maps mark and its prompt, drags
// between bins, docks and a cell of another kind with their highlights, the
// auto-scroll of a drag held over the top row, and double-clicks; with PNGs.
#include "tests/editor/SetUpTestSupport.h"

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/FilePath.h"
#include "document/Managers.h"
#include "document/SwatchLibraries.h"
#include "document/SwatchLibraryViews.h"
#include "editor/DimenSwatchBinControl.h"
#include "materials/MaterialX.h"
#include "scene/SceneX.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrDC.h"

namespace {

// Mouse events scripted through the fixture's helpers reach real cells on a page, which serves the
// material manager as its tab views while each test runs. The manager changes swatches and calls
// back into the page, whose refresh puts the swatches of the visible rows into the cells. Tests
// then compare surface pixels, cell flags and manager contents. The mouse clock is simulated, so
// double-clicks and auto-scroll depend on how far a test advances it. Thumbnails come from solid
// colours, which lets a single pixel identify a swatch.
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kRed = 0xFC0000;
constexpr std::uint32_t kGreen = 0x00FC00;
constexpr std::uint32_t kEmptyGrey = 0x6D6D6D;
// Each list holds the pixels at x = 0 to 4 from the cell's left edge inwards. The frame is five
// pixels wide, so the picture begins at x = 5.
const std::vector<std::uint32_t> kNormalFrame{kBlack, 0x8D8DA9, 0xC7C7C7, 0xD6D6FE, kBlack};
const std::vector<std::uint32_t> kPrimaryFrame{kBlack, kRed, kRed, kRed, kBlack};
const std::vector<std::uint32_t> kSecondaryFrame{kBlack, kGreen, kGreen, kGreen, kBlack};

// A page with a material bin of 3 x 5 cells, a material dock and a light cell,
// which also stands for the set-up tabs the managers refresh.
class CellPage : public qrPanel, public SwatchTabViews {
public:
    explicit CellPage(DimenMaterialManager* materials)
        : qrPanel(qrRect(40, 40, 460, 250), nullptr, "cells", true, true, 0, false, false), materials_(materials)
    {
    }
    ~CellPage() override
    {
        // The cells were built with this panel as their parent, so they go in the destructor body,
        // before the qrPanel part is destroyed. If create() failed, build() never ran: the bin is
        // empty and the other two pointers are null, which delete accepts.
        for (int i = 0; i < bin.count(); ++i)
            delete bin.item(i);
        delete dock;
        delete light;
    }
    // Needs a created panel, because the cells take it as their parent; SetUp therefore asserts
    // create() first.
    void build()
    {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 5; ++c) {
                // Cells are 60 pixels square with a gap of 2. Row 1, column 2 gives the frame
                // (134, 72, 194, 132) and the id offset 7. The last column ends at 318, left of
                // the dock at 340.
                const qrRect frame(10 + 62 * c, 10 + 62 * r, 70 + 62 * c, 70 + 62 * r);
                auto* cell = new DimenSwatchBinControl(&frame, this, kFirstMaterialBinCell + r * 5 + c,
                                                       kMaterialBin, true, false, true, true);
                // The position is relative to the visible rows, not to the swatch list;
                // refreshMaterialBin adds the scroll row to it.
                cell->setPosition(r, c);
                bin.append(cell);
            }
        const qrRect dockFrame(340, 10, 400, 70);
        dock = new DimenSwatchBinControl(&dockFrame, this, kFirstDockCell, kMaterialBin, true, true, false, true);
        const qrRect lightFrame(340, 100, 400, 160);
        light = new DimenSwatchBinControl(&lightFrame, this, 10703, kLightBin, true, true, false, true);
    }

    // ---- the tab views ----
    DimenMaterialStyle* dockSwatch(int d) override { return d == 0 ? docked : nullptr; }
    // Keeps the recorded swatch and the dock cell in step. Within the fixture nothing else sets
    // docked, so a test that finds a swatch there knows the drop came through this interface.
    void assignDockMaterial(int d, DimenMaterialStyle* swatch) override
    {
        if (d == 0) {
            docked = swatch;
            dock->setSwatch(swatch, true);
        }
    }
    void refreshDocks() override {}
    void swapDockMaterials() override {}
    void clearSelectedDocks() override {}
    void redrawPalette() override {}
    DimenMaterialStyle* editedMaterial() override { return edited; }
    void editMaterial(DimenMaterialStyle* swatch) override { edited = swatch; }
    void clearMaterialEditor() override { edited = nullptr; }
    // Both arguments are ignored: every cell is assigned again. With scroll[1] at 2, the cell at
    // row 0, column 3 gets the swatch at row 2, column 3. A place without a swatch yields null,
    // which empties the cell.
    void refreshMaterialBin(bool, bool) override
    {
        ++binRefreshes;
        for (int i = 0; i < bin.count(); ++i) {
            int r = 0, c = 0;
            bin.item(i)->position(r, c);
            bin.item(i)->setSwatch(materials_->swatches().findAt(scroll[1] + r, c), true);
        }
    }
    void copyIntoEditedMaterial(DimenMaterialStyle*) override {}
    int materialBinFirstRow() override { return scroll[1]; }
    int objectStyleListFirstRow() override { return 0; }
    void sendCommand(int command, int, int) override { commands.push_back(command); }
    void refreshStyleBin(bool) override {}
    bool styleListMode() override { return false; }
    void showStyleUpdateMark(int) override {}
    void refreshLightBin(bool) override {}
    void dropEditedLight() override {}
    void refreshLightingStyleBin(bool) override {}
    void refreshRenderSettings() override {}
    int binScroll(int which) override { return scroll[which]; }
    // The scroll bar's range is 0..2.
    void setBinScroll(int which, int position) override
    {
        // Clamping here lets a caller ask for one row beyond either end: -1 becomes 0 and 3
        // becomes 2. The index is not checked and must be 0 to 3.
        scroll[which] = position < 0 ? 0 : position > 2 ? 2 : position;
    }

    qrqrArray<DimenSwatchBinControl*> bin{0, 16};
    DimenSwatchBinControl* dock = nullptr;
    DimenSwatchBinControl* light = nullptr;
    DimenMaterialStyle* docked = nullptr;
    DimenMaterialStyle* edited = nullptr;
    // Index 1 is the material bin's first visible row; the other entries do not affect the cells
    // on this page.
    int scroll[4] = {};
    int binRefreshes = 0;
    std::vector<int> commands;

private:
    DimenMaterialManager* materials_;
};

class SwatchCellTest : public SetUpWindowTest {
protected:
    void SetUp() override
    {
        SetUpWindowTest::SetUp();
        // The stamp is static, so it outlives a test. Clearing it keeps the time of an earlier
        // test's last scroll check from affecting this one.
        DimenSwatchBinControl::resetAutoScrollStamp();
        page.reset(new CellPage(app->materialManager));
        ASSERT_EQ(page->create(), 0);
        page->build();
        page->show();
        // Registered only once the cells exist, since a refresh asked for by a manager walks them.
        SetSwatchViews(page.get());
        Pump();
    }
    void TearDown() override
    {
        // The registered pointer and any swatch left in a drag are cleared before the page goes.
        // The page in turn goes before the base TearDown, because it holds a plain pointer to the
        // application's material manager.
        SetSwatchViews(nullptr);
        SetDraggedSwatch(nullptr);
        page.reset();
        SetUpWindowTest::TearDown();
    }
    SceneX* scene() { return app->sceneManager->getScene(); }
    // A bin swatch of a new material of the current scene, with a plain thumbnail of the colour.
    DimenMaterialStyle* Swatch(const char* name, int row, int column, std::uint8_t r, std::uint8_t g,
                               std::uint8_t b)
    {
        MaterialX* m = new MaterialX(scene(), name);
        DimenMaterialStyle* s = app->materialManager->addMaterialSwatch(m);
        app->materialManager->swatches().place(s, row, column);
        auto* picture = new qrBitmap(50, 50, 24);
        {
            qrDC dc(*picture);
            // Multiplying by 257 spreads an 8-bit value over 16 bits, so the high byte stays the
            // same: 200 becomes 51400, or 0xC8C8. The tests can thus expect the exact 8-bit
            // colour. The enclosing block ends the drawing context before the bitmap is handed to
            // the swatch.
            qrBrush brush(qrColor(r * 257, g * 257, b * 257, qrColor::RGBModel));
            dc.fillRect(qrRect(0, 0, 50, 50), brush);
        }
        s->setThumbnail(picture);
        return s;
    }
    // Samples at y = 30, halfway down the cell, where the pixels cross the left edge and no corner
    // is involved.
    std::vector<std::uint32_t> Frame(qrWindow* cell)
    {
        std::vector<std::uint32_t> lines;
        for (int i = 0; i < 5; ++i)
            lines.push_back(SurfacePixel(cell, i, 30));
        return lines;
    }
    // Moves first, so the button goes down with the pointer already on the cell. Coordinates are
    // relative to the cell.
    void Press(qrWindow* w, int x, int y)
    {
        const POINT p = At(w, x, y);
        MouseMove(p.x, p.y);
        MouseDown(p.x, p.y);
    }
    void MoveOver(qrWindow* w, int x, int y)
    {
        const POINT p = At(w, x, y);
        MouseMove(p.x, p.y);
    }
    void Release(qrWindow* w, int x, int y)
    {
        const POINT p = At(w, x, y);
        MouseUp(p.x, p.y);
        // A second of simulated time keeps the next press from pairing with this click as a
        // double-click.
        dmxwin::AdvanceClock(1000);
    }
    DimenSwatchBinControl* Cell(int row, int column) { return FindCellAt(page->bin, row, column); }

    std::unique_ptr<CellPage> page;
};

TEST_F(SwatchCellTest, FramesFollowTheSelectionAndEmptyCellsAreGrey)
{
    DimenMaterialStyle* gold = Swatch("Gold", 0, 0, 200, 160, 40);
    DimenMaterialStyle* blue = Swatch("Blue", 0, 1, 40, 60, 200);
    // Without a picture the cell renders the material on the ball.
    DimenMaterialStyle* plain = Swatch("Plain", 0, 2, 90, 160, 90);
    static_cast<MaterialX*>(plain->item())->setDiffuse(ColorRGBA(0.1f, 0.8f, 0.1f, 1));
    plain->setThumbnail(nullptr);
    app->materialManager->swatches().select(gold, false);
    // The second selection adds to the first: gold remains selected and keeps the red primary
    // frame, while blue gets the green secondary one.
    app->materialManager->swatches().select(blue, true);
    page->refreshMaterialBin(true, false);
    Pump();
    EXPECT_EQ(Frame(Cell(0, 0)), kPrimaryFrame);
    EXPECT_EQ(Frame(Cell(0, 1)), kSecondaryFrame);
    EXPECT_EQ(Frame(Cell(0, 2)), kNormalFrame);
    EXPECT_EQ(Frame(Cell(1, 0)), kNormalFrame);
    // The thumbnail fills the inner area; an empty cell is grey there.
    EXPECT_EQ(SurfacePixel(Cell(0, 0), 5, 5), 0xC8A028u);
    // The inner area runs from 5 to 54, which is 50 pixels and matches the 50 x 50 thumbnail, so
    // this is its last pixel on both axes.
    EXPECT_EQ(SurfacePixel(Cell(0, 0), 54, 54), 0xC8A028u);
    const std::uint32_t ball = SurfacePixel(Cell(0, 2), 30, 30);
    // The shading of the ball is not fixed to exact values; the test only asks that green exceeds
    // red by more than 40, as the diffuse colour suggests.
    EXPECT_GT((ball >> 8) & 0xFF, ((ball >> 16) & 0xFF) + 40) << std::hex << ball;
    EXPECT_EQ(SurfacePixel(Cell(1, 0), 5, 5), kEmptyGrey);
    EXPECT_EQ(SurfacePixel(Cell(1, 0), 54, 54), kEmptyGrey);
    Save(page.get(), "swatch_cells_frames.png");
}

TEST_F(SwatchCellTest, TheWarningMarkAsksAndDeleteRemovesTheSwatchAndItsFile)
{
    DimenMaterialStyle* worn = Swatch("Worn", 0, 0, 120, 120, 120);
    // Turning the bump map flag on without supplying a map is enough to make the material count as
    // missing one.
    static_cast<MaterialX*>(worn->item())->setFlag(MaterialBumpMapFlag, true);
    ASSERT_TRUE(worn->hasMissingMaps());
    // The swatch must be saved first, so that Delete has a file to remove and Cancel one to leave
    // alone.
    ASSERT_EQ(app->sceneManager->saveMaterialSwatches(worn, false), 0);
    FilePath file;
    ASSERT_TRUE(SwatchNamePath(kNameLibraryMaterials, "Worn", &file));
    struct stat st;
    ASSERT_EQ(stat(file.cStr(), &st), 0);
    page->refreshMaterialBin(true, false);
    Pump();
    // The mark sits at (4, 38): black edge and the yellow body.
    EXPECT_EQ(SurfacePixel(Cell(0, 0), 4 + 7, 38 + 1), kBlack);
    EXPECT_EQ(SurfacePixel(Cell(0, 0), 4 + 5, 38 + 12), 0xFAD214u);
    Save(page.get(), "swatch_cells_missing_maps.png");

    // A press outside the zone starts a drag; no prompt.
    Press(Cell(0, 0), 30, 20);
    // One pixel of movement with the button held is enough to turn the press into a drag.
    MoveOver(Cell(0, 0), 31, 20);
    EXPECT_TRUE(Cell(0, 0)->isDragging());
    Release(Cell(0, 0), 31, 20);
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);

    // Cancel, then Delete.
    for (int button : {10, 2}) {
        dmxwin::DialogAnswer answer;
        answer.button = button;
        std::string shown;
        // Runs while the prompt is up and copies its text out, since the dialog is gone by the
        // time of the checks. It refers to a string local to this pass, so the answer has to be
        // consumed within the same pass.
        answer.inspect = [&shown](HWND dialog) {
            char text[512] = {};
            GetDlgItemTextA(dialog, 11, text, sizeof text);
            shown = text;
        };
        dmxwin::QueueAnswer(answer);
        // The point (10, 50) lies on the mark, so the press brings up the prompt instead of
        // preparing a drag.
        Press(Cell(0, 0), 10, 50);
        Release(Cell(0, 0), 10, 50);
        EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
        EXPECT_EQ(
            shown,
            "This Material is missing one or more texture maps.\r\rDo you want to Repair the problem, Delete "
            "the swatch, or deal with it later?");
        EXPECT_FALSE(Cell(0, 0)->isDragging());
        if (button == 10) {
            EXPECT_TRUE(app->materialManager->swatches().lists(worn));
            EXPECT_EQ(stat(file.cStr(), &st), 0);
        }
    }
    EXPECT_EQ(app->materialManager->swatches().findAt(0, 0), nullptr);
    EXPECT_NE(stat(file.cStr(), &st), 0);
    EXPECT_EQ(Cell(0, 0)->swatch(), nullptr);
}

TEST_F(SwatchCellTest, DragHighlightsAndDrops)
{
    DimenMaterialStyle* gold = Swatch("Gold", 0, 0, 200, 160, 40);
    DimenMaterialStyle* blue = Swatch("Blue", 0, 1, 40, 60, 200);
    page->refreshMaterialBin(true, false);
    Pump();

    Press(Cell(0, 0), 30, 30);
    MoveOver(Cell(0, 0), 31, 30);
    // Over its own cell: accepted, no marker.
    EXPECT_FALSE(Cell(0, 0)->insertMarker());
    EXPECT_FALSE(Cell(0, 0)->acceptHighlight());
    // Over a light cell: refused, nothing highlighted.
    MoveOver(page->light, 40, 30);
    Pump();
    EXPECT_FALSE(page->light->acceptHighlight());
    EXPECT_EQ(Frame(page->light), kNormalFrame);
    // Over an empty bin cell: the red accept frame.
    MoveOver(Cell(1, 2), 40, 30);
    Pump();
    EXPECT_TRUE(Cell(1, 2)->acceptHighlight());
    EXPECT_EQ(Frame(Cell(1, 2)), kPrimaryFrame);
    Save(page.get(), "swatch_cells_drop_frame.png");
    // Over an occupied bin cell: black and grey left half, its thumbnail moved to (30, 5).
    MoveOver(Cell(0, 1), 40, 40);
    Pump();
    EXPECT_TRUE(Cell(0, 1)->insertMarker());
    // The highlight belongs to the cell under the pointer alone: moving on to the occupied cell
    // takes it off the previous one.
    EXPECT_FALSE(Cell(1, 2)->acceptHighlight());
    EXPECT_EQ(SurfacePixel(Cell(0, 1), 5, 30), kBlack);
    EXPECT_EQ(SurfacePixel(Cell(0, 1), 20, 30), kEmptyGrey);
    // The shifted thumbnail starts at x = 30, so its left half fills 30 to 54 and the marker takes
    // 5 to 29.
    EXPECT_EQ(SurfacePixel(Cell(0, 1), 30, 30), 0x283CC8u);
    EXPECT_EQ(SurfacePixel(Cell(0, 1), 54, 54), 0x283CC8u);
    Save(page.get(), "swatch_cells_insert_marker.png");
    // Dropped on the empty cell: the swatch moves there.
    MoveOver(Cell(1, 2), 30, 30);
    Release(Cell(1, 2), 30, 30);
    Pump();
    // The bin is packed after the move: the dragged swatch follows the other one.
    EXPECT_EQ(app->materialManager->swatches().findAt(0, 0), blue);
    EXPECT_EQ(app->materialManager->swatches().findAt(0, 1), gold);
    EXPECT_FALSE(Cell(1, 2)->acceptHighlight());
    EXPECT_EQ(Frame(Cell(1, 2)), kNormalFrame);
    EXPECT_TRUE(gold->isSelected());
    // No refresh is called by the test after the drop, so the new frame results from what the drop
    // itself set off.
    EXPECT_EQ(Frame(Cell(0, 1)), kPrimaryFrame);

    // A bin swatch onto the dock replaces its content.
    Press(Cell(0, 0), 30, 30);
    MoveOver(Cell(0, 0), 31, 30);
    MoveOver(page->dock, 30, 30);
    Pump();
    EXPECT_TRUE(page->dock->acceptHighlight());
    Release(page->dock, 30, 30);
    Pump();
    EXPECT_EQ(page->docked, blue);
    EXPECT_EQ(page->dock->swatch(), blue);
    EXPECT_FALSE(page->dock->acceptHighlight());
}

TEST_F(SwatchCellTest, AHeldDragScrollsTheBinUpOneRowPerCheckAndStopsAtTheTop)
{
    // Fills four rows of five: M7 goes to row 1, column 2. The blue value peaks at 190, within its
    // 8 bits.
    for (int i = 0; i < 20; ++i)
        Swatch(("M" + std::to_string(i)).c_str(), i / 5, i % 5, 100, 100, 10 * i);
    // Starts at the end of the range, leaving two rows to scroll up; the top row of cells then
    // shows M10 to M14.
    page->scroll[1] = 2;
    page->refreshMaterialBin(true, false);
    Pump();
    Press(Cell(0, 0), 30, 30);
    MoveOver(Cell(0, 0), 31, 30);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        // Just over the 100 ms between checks, so the next move is allowed to scroll.
        dmxwin::AdvanceClock(101);
        MoveOver(Cell(0, 3), 30, 10);
        seen.push_back(page->scroll[1]);
        // Within 100 ms of the last check: no scroll.
        MoveOver(Cell(0, 3), 30, 10);
        EXPECT_EQ(page->scroll[1], seen.back());
    }
    // From 2 the position goes to 1 and then 0; the last two checks find the bin at its top and
    // leave it there.
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 0, 0}));
    // Row 0 lower down does not scroll; row 2 near its bottom scrolls down.
    dmxwin::AdvanceClock(101);
    MoveOver(Cell(0, 3), 30, 16);
    EXPECT_EQ(page->scroll[1], 0);
    dmxwin::AdvanceClock(101);
    MoveOver(Cell(2, 3), 30, 45);
    EXPECT_EQ(page->scroll[1], 1);
    // The light cell is of another kind: no scroll.
    dmxwin::AdvanceClock(101);
    // At this height a material bin cell in the top row would scroll, so the unchanged position is
    // due to the kind of cell.
    MoveOver(page->light, 30, 5);
    EXPECT_EQ(page->scroll[1], 1);
    Release(page->light, 30, 5);
}

TEST_F(SwatchCellTest, ADoubleClickOnABinSwatchEditsItInTheMaterialEditor)
{
    DimenMaterialStyle* gold = Swatch("Gold", 0, 0, 200, 160, 40);
    page->refreshMaterialBin(true, false);
    Pump();
    const POINT p = At(Cell(0, 0), 30, 30);
    // Events are sent directly because Release would advance the clock by a second and split the
    // double-click into two single clicks.
    Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, p.x, p.y));
    Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseUp, p.x, p.y));
    Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, p.x, p.y));
    Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseUp, p.x, p.y));
    EXPECT_EQ(page->edited, gold);
    EXPECT_EQ(page->commands, std::vector<int>{kShowMaterialEditorCommand});
    // An empty cell hands nothing on.
    page->edited = nullptr;
    page->commands.clear();
    const POINT q = At(Cell(2, 4), 30, 30);
    // Keeps the first press on the empty cell separate from the clicks on gold.
    dmxwin::AdvanceClock(1000);
    Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, q.x, q.y));
    Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseUp, q.x, q.y));
    Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, q.x, q.y));
    Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseUp, q.x, q.y));
    EXPECT_EQ(page->edited, nullptr);
}

}  // namespace

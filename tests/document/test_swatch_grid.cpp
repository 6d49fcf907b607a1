// The swatch grid: cell searches, placing, packing, moving to the front,
// sorting and selection, over material swatches of one scene.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "document/DimenLightManager.h"
#include "document/DimenLightingStyleManager.h"
#include "document/ItemClasses.h"
#include "document/SwatchGrid.h"
#include "document/SwatchKinds.h"
#include "materials/LightX.h"
#include "materials/MaterialX.h"
#include "scene/SceneX.h"

namespace {

// Exercises a grid that keeps its swatches in two ways at once, as an ordered list read by index
// and by a row and column stored in each swatch. The fixture gives each of its tests a fresh scene
// and a five-column grid; swatches go in through its helpers, and list order and cells are read
// back separately, since an operation may change one without the other. Placing at -1, -1 means
// listed without a cell, and -2, -2 means the first free cell. The last test drives the same grid
// through its light and lighting style managers.
typedef std::pair<int, int> Cell;

class SwatchGridTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterDocumentItemClasses(); }

    // A swatch of a new material of that name (kept by the caller until placed).
    DimenMaterialStyle* Swatch(const std::string& name)
    {
        // Looking the name up first makes a second call with the same name give another swatch of
        // the same material, which the tests of duplicate and replacing swatches depend on.
        SceneItem* item = scene.findMaterial(name.c_str());
        if (!item)
            item = new MaterialX(&scene, name.c_str());
        return new DimenMaterialStyle(&scene, item, 1);
    }
    // Use a name that is not listed yet: place() does not take a second swatch of a listed item,
    // and the swatch returned would then be the caller's to delete.
    DimenMaterialStyle* PlaceAt(const std::string& name, int row, int column)
    {
        DimenMaterialStyle* s = Swatch(name);
        grid.place(s, row, column);
        return s;
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int i = 0; i < grid.count(); ++i)
            names.push_back(grid.at(i)->name());
        return names;
    }
    // The cells come in list order, not bin order, so entry i belongs to entry i of Names(); -1,
    // -1 is a swatch without a cell.
    std::vector<Cell> Cells()
    {
        std::vector<Cell> cells;
        for (int i = 0; i < grid.count(); ++i)
            cells.push_back(Cell(grid.at(i)->binRow(), grid.at(i)->binColumn()));
        return cells;
    }

    // Declared before the grid and so destroyed after it: the swatches refer to items made in this
    // scene.
    SceneX scene{"library"};
    SwatchGrid<DimenMaterialStyle> grid{5};
};

TEST_F(SwatchGridTest, CellSearchesAndPackCloseTheHole)
{
    PlaceAt("a", 0, 0);
    PlaceAt("b", 0, 1);
    DimenMaterialStyle* third = PlaceAt("c", 0, 3);
    // -9 is neither a cell nor one of the special values, so a search that leaves its outputs
    // unwritten fails the comparison.
    int row = -9, column = -9;
    grid.firstFreeCell(&row, &column);
    EXPECT_EQ(Cell(0, 2), Cell(row, column));
    // Unlike the search above, this one passes over the hole: columns 0, 1 and 3 are taken, so it
    // gives 4 where the first free cell is 2.
    grid.cellAfterLast(&row, &column);
    EXPECT_EQ(Cell(0, 4), Cell(row, column));
    grid.pack();
    EXPECT_EQ(Cell(0, 2), Cell(third->binRow(), third->binColumn()));
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), Names());
}

TEST_F(SwatchGridTest, FullGridGrowsByARowAndPlacedItemsAreKept)
{
    // Fills two whole rows; m7, for example, goes to row 1, column 2.
    for (int i = 0; i < 10; ++i)
        PlaceAt("m" + std::to_string(i), i / 5, i % 5);
    EXPECT_EQ(2, grid.rows());
    int row = -9, column = -9;
    // With no hole left, both searches name the start of a row the grid does not have yet.
    grid.firstFreeCell(&row, &column);
    EXPECT_EQ(Cell(2, 0), Cell(row, column));
    grid.cellAfterLast(&row, &column);
    EXPECT_EQ(Cell(2, 0), Cell(row, column));
    DimenMaterialStyle* added = PlaceAt("new", -2, -2);
    EXPECT_EQ(Cell(2, 0), Cell(added->binRow(), added->binColumn()));
    EXPECT_EQ(3, grid.rows());
    // The item of a placed swatch is kept; one without a cell is not.
    EXPECT_TRUE(added->item()->isBuiltIn());
    // Taking the swatch off the bin clears its item's flag but keeps it listed, hence still 11
    // swatches.
    grid.place(added, -1, -1);
    EXPECT_FALSE(added->item()->isBuiltIn());
    EXPECT_EQ(11, grid.count());
}

TEST_F(SwatchGridTest, PlacingOnAnOccupiedCellTakesTheOccupantOffTheBin)
{
    DimenMaterialStyle* first = PlaceAt("a", 0, 0);
    DimenMaterialStyle* second = PlaceAt("b", 0, 0);
    EXPECT_EQ(2, grid.count());
    EXPECT_EQ(Cell(-1, -1), Cell(first->binRow(), first->binColumn()));
    EXPECT_EQ(Cell(0, 0), Cell(second->binRow(), second->binColumn()));
    // -2 gives a listed swatch without a cell the first free cell.
    grid.place(first, -2, -2);
    EXPECT_EQ(Cell(0, 1), Cell(first->binRow(), first->binColumn()));
    EXPECT_EQ(2, grid.count());
}

TEST_F(SwatchGridTest, PlacingASecondSwatchOfTheSameItemLeavesItTheCallers)
{
    // Column 3 rather than the first free cell: if the -2 below moved the listed swatch, it would
    // land in 0, 0 and be noticed.
    DimenMaterialStyle* listed = PlaceAt("gold", 0, 3);
    DimenMaterialStyle* incoming = Swatch("gold");
    grid.place(incoming, -2, -2);
    EXPECT_FALSE(grid.lists(incoming));
    EXPECT_EQ(1, grid.count());
    // The listed swatch keeps its cell.
    EXPECT_EQ(Cell(0, 3), Cell(listed->binRow(), listed->binColumn()));
    delete incoming;
    EXPECT_STREQ("gold", grid.at(0)->name());
}

TEST_F(SwatchGridTest, MoveToFrontReordersAndFreesTheSwatchItReplaces)
{
    for (const char* name : {"1", "2", "3", "4", "5"})
        PlaceAt(name, -2, -2);
    // "4" takes the first cell and "1", "2" and "3" each shift one column right; "5", behind the
    // old position, stays put.
    grid.moveToFront(grid.at(3));
    EXPECT_EQ((std::vector<std::string>{"4", "1", "2", "3", "5"}), Names());
    EXPECT_EQ((std::vector<Cell>{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}), Cells());

    // A new swatch of a listed item replaces the listed one, which the grid
    // deletes (the leak check of the sanitizer build sees it otherwise).
    DimenMaterialStyle* replacement = Swatch("3");
    grid.moveToFront(replacement);
    EXPECT_EQ(5, grid.count());
    EXPECT_EQ((std::vector<std::string>{"3", "4", "1", "2", "5"}), Names());
    EXPECT_EQ(replacement, grid.at(0));
    EXPECT_TRUE(replacement->item()->isBuiltIn());

    // A swatch without a cell stays without one.
    grid.place(grid.at(4), -1, -1);
    // The list is 3, 4, 1, 2, 5 here, with "5" off the bin. "4" and "3" change places within the
    // same four cells.
    grid.moveToFront(grid.at(1));
    EXPECT_EQ((std::vector<Cell>{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {-1, -1}}), Cells());
}

TEST_F(SwatchGridTest, SortByCellPutsUnplacedSwatchesLast)
{
    PlaceAt("b", 0, 1);
    PlaceAt("a", 0, 0);
    PlaceAt("none", -1, -1);
    // An unplaced swatch has row -1, which plain numeric order would put before row 0.
    grid.sortByCell();
    EXPECT_EQ((std::vector<std::string>{"a", "b", "none"}), Names());
    EXPECT_EQ((std::vector<Cell>{{0, 0}, {0, 1}, {-1, -1}}), Cells());
}

TEST_F(SwatchGridTest, SelectionCountsAndStates)
{
    DimenMaterialStyle* a = PlaceAt("a", -2, -2);
    DimenMaterialStyle* b = PlaceAt("b", -2, -2);
    DimenMaterialStyle* c = PlaceAt("c", -2, -2);
    grid.select(a, false);
    grid.select(b, true);
    grid.select(c, true);
    EXPECT_EQ(3, grid.selectedCount());
    // Each step starts from the selection the previous one left, so their order matters. State 0
    // is unselected, 1 the first selected and 2 one added to it. Extending with a selected swatch
    // deselects it, and extending with null changes nothing, while null without extending clears
    // the selection.
    struct Step {
        DimenMaterialStyle* swatch;
        bool extend;
        int count;
        int stateA, stateB, stateC;
    } steps[] = {
        {b, false, 1, 0, 1, 0}, {c, true, 2, 0, 1, 2},       {c, true, 1, 0, 1, 0},        {b, true, 0, 0, 0, 0},
        {a, true, 1, 1, 0, 0},  {nullptr, true, 1, 1, 0, 0}, {nullptr, false, 0, 0, 0, 0},
    };
    for (const Step& step : steps) {
        grid.select(step.swatch, step.extend);
        EXPECT_EQ(step.count, grid.selectedCount());
        EXPECT_EQ(step.stateA, a->selectionState());
        EXPECT_EQ(step.stateB, b->selectionState());
        EXPECT_EQ(step.stateC, c->selectionState());
    }
    // Selected again so that the removal has to take it out of the selection as well as the list.
    grid.select(a, false);
    grid.remove(a);
    EXPECT_EQ(0, grid.selectedCount());
    EXPECT_EQ(2, grid.count());
}

TEST_F(SwatchGridTest, RowsOfUnplacedSwatchesAreNoneAndDeleteAllEmpties)
{
    PlaceAt("a", -1, -1);
    PlaceAt("b", -1, -1);
    // For two listed swatches without cells this returns 2 although rows() is 0, so the two calls
    // are not interchangeable.
    EXPECT_EQ(2, grid.countRows());
    EXPECT_EQ(0, grid.rows());
    grid.deleteAll();
    EXPECT_EQ(0, grid.count());
    EXPECT_EQ(nullptr, grid.at(0));
}

TEST_F(SwatchGridTest, DuplicateCopiesTheItemUnderAUniqueName)
{
    DimenMaterialStyle* a = PlaceAt("Gold", -2, -2);
    static_cast<MaterialX*>(a->item())->setDiffuse(ColorRGBA(0.5f, 0.25f, 0, 1));
    // True gives the copy the first free cell, 0, 1 beside the original; false, below, lists it
    // without one.
    DimenMaterialStyle* copy = grid.duplicate(a, true);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(2, grid.count());
    EXPECT_STRNE("Gold", copy->name());
    ASSERT_NE(nullptr, copy->item());
    EXPECT_NE(a->item(), copy->item());
    EXPECT_TRUE(static_cast<MaterialX*>(copy->item())->equals(static_cast<MaterialX*>(a->item())));
    EXPECT_EQ(Cell(0, 1), Cell(copy->binRow(), copy->binColumn()));
    DimenMaterialStyle* off = grid.duplicate(a, false);
    ASSERT_NE(nullptr, off);
    EXPECT_EQ(Cell(-1, -1), Cell(off->binRow(), off->binColumn()));
}

}  // namespace

namespace {

TEST(LightSwatchManagers, ClearingAndRemovingSwatches)
{
    RegisterDocumentItemClasses();
    SceneX bin("light bin");
    DimenLightManager lights;
    for (const char* name : {"Key", "Fill", "Rim"})
        lights.swatches().place(new DimenLightStyle(&bin, new LightX(&bin, name), 1), -2, -2);
    EXPECT_EQ(3, lights.swatches().count());
    EXPECT_EQ(5, lights.swatches().columns());
    EXPECT_TRUE(bin.findLight("Key")->isBuiltIn());
    // The lights outlive their swatches: the scene still finds "Key" afterwards, only without the
    // flag.
    lights.clearSwatches();
    EXPECT_EQ(0, lights.swatches().count());
    EXPECT_FALSE(bin.findLight("Key")->isBuiltIn());

    DimenLightingStyleManager styles;
    // With a single column each placed style takes a row of its own, so two styles make two rows.
    EXPECT_EQ(1, styles.swatches().columns());
    DimenLightingStyle* kept = new DimenLightingStyle(&bin, &bin);
    DimenLightingStyle* gone = new DimenLightingStyle(&bin, &bin);
    styles.swatches().place(kept, -2, -2);
    styles.swatches().place(gone, -2, -2);
    EXPECT_EQ(2, styles.swatches().rows());
    styles.swatches().select(gone, false);
    // True removes just the selected swatches; false, further down, removes the unselected one
    // too.
    styles.removeSwatches(true);
    ASSERT_EQ(1, styles.swatches().count());
    EXPECT_EQ(kept, styles.swatches().at(0));
    EXPECT_EQ(0, styles.swatches().selectedCount());
    styles.removeSwatches(false);
    EXPECT_EQ(0, styles.swatches().count());
    EXPECT_EQ(0, styles.swatches().rows());
}

}  // namespace

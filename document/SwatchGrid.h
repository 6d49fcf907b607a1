// SwatchGrid: the swatches of one library with their cells in a bin of a
// fixed number of columns and as many rows as it needs.  The grid owns the
// swatches it lists; a swatch keeps its own cell and selection state.
//
// Cells: both values 0 or more hold a cell; (-1, -1) is listed without a
// cell; (-2, -2) waits for a place.  No two placed swatches share a cell.
// After pack the placed swatches fill the cells from (0, 0) on in row-major
// order, listed in that order and followed by those without a cell.
//
// Instances: materials (DimenMaterialStyle, 5 columns), object styles
// (DimenObjectStyle, 1), lights (DimenLightStyle, 5), lighting styles
// (DimenLightingStyle, 1).
#pragma once

#include <cstring>
#include <new>

#include "core/errors.h"
#include "core/qrqrArray.h"
#include "document/DimenSwatch.h"

// Copy mode of duplicate: the item is copied under a unique variant of its name.
constexpr int kSwatchDuplicateCopyMode = 5;

template <class Swatch>
class SwatchGrid final : public SwatchPlacer {
public:
    explicit SwatchGrid(int columns) : swatches_(0, 10), columns_(columns) {}
    ~SwatchGrid()
    {
        for (int i = 0; i < swatches_.count(); ++i)
            delete swatches_.item(i);
        swatches_.freeAll();
    }

    SwatchGrid(const SwatchGrid&) = delete;
    SwatchGrid& operator=(const SwatchGrid&) = delete;

    int count() const { return swatches_.count(); }
    // The swatch at a list index (kept by the grid), null past the end.
    Swatch* at(int index) const { return index >= 0 && index < count() ? swatches_.item(index) : nullptr; }
    int rows() const { return rows_; }
    int columns() const { return columns_; }
    int selectedCount() const { return selectedCount_; }
    bool lists(const Swatch* swatch) const { return indexOf(swatch) >= 0; }

    // The first listed swatch whose item name equals the reference's name
    // (exact case), with its index in *index; null (index untouched) when none.
    Swatch* findByName(const NameRef& ref, int* index = nullptr) const
    {
        const char* wanted = ref.name();
        for (int i = 0; i < count(); ++i) {
            Swatch* s = swatches_.item(i);
            if (std::strcmp(s->name(), wanted) == 0) {
                if (index)
                    *index = i;
                return s;
            }
        }
        return nullptr;
    }

    // The first listed swatch whose selection is primary, or null.
    Swatch* firstSelected() const
    {
        for (int i = 0; i < count(); ++i)
            if (swatches_.item(i)->selectionState() == 1)
                return swatches_.item(i);
        return nullptr;
    }

    // The first listed swatch holding the cell, or null.
    Swatch* findAt(int row, int column) const
    {
        for (int i = 0; i < count(); ++i) {
            Swatch* s = swatches_.item(i);
            if (s->binRow() == row && s->binColumn() == column)
                return s;
        }
        return nullptr;
    }

    // Adds or moves a swatch: -2 for a side asks for the first free cell (or
    // the cell of the listed swatch for the same item), -1 and -1 list it
    // without a cell.  A former occupant of the cell is listed without one.
    // When another listed swatch refers to the same item, that one takes the
    // swatch's item reference and the cell, and the given swatch is NOT listed:
    // it stays the caller's, who deletes it (lists() tells).  Returns the count.
    int place(Swatch* swatch, int row, int column)
    {
        Swatch* existing = findByName(swatch->nameRef());
        if (row >= 0 && column >= 0)
            if (Swatch* occupant = findAt(row, column))
                occupant->setBinPosition(kSwatchOffBin, kSwatchOffBin);
        if (row == kSwatchUnplaced || column == kSwatchUnplaced) {
            if (!existing || !existing->isPlaced()) {
                firstFreeCell(&row, &column);
            } else {
                row = existing->binRow();
                column = existing->binColumn();
            }
        }
        Swatch* placed = swatch;
        if (!existing) {
            swatches_.append(swatch);
        } else if (existing != swatch) {
            existing->setNameRef(swatch->nameRef(), swatch->ownerScene());
            // The given swatch lets go of the item, so that deleting it leaves
            // the item's kept mark to the listed swatch.
            swatch->setNameRef(NameRef(), nullptr);
            placed = existing;
        }
        placed->setBinPosition(row, column);
        return countRows();
    }

    // Without extend: only the swatch (if any) is selected, as primary.  With
    // extend: a selected swatch is deselected, an unselected one becomes
    // secondary when something is selected, else primary.
    void select(Swatch* swatch, bool extend)
    {
        if (!extend) {
            deselectAll();
            if (swatch) {
                swatch->selectPrimary();
                selectedCount_ = 1;
            }
            return;
        }
        if (!swatch)
            return;
        if (swatch->selectionState() != 0) {
            swatch->deselect();
            --selectedCount_;
        } else {
            if (selectedCount_ > 0)
                swatch->selectSecondary();
            else
                swatch->selectPrimary();
            ++selectedCount_;
        }
    }

    void deselectAll()
    {
        for (int i = 0; i < count(); ++i)
            swatches_.item(i)->deselect();
        selectedCount_ = 0;
    }

    // Deletes a listed swatch; an unlisted one is left alone.  Rows are not
    // recomputed.
    void remove(Swatch* swatch)
    {
        int i = indexOf(swatch);
        if (i < 0)
            return;
        if (swatch->selectionState() != 0)
            --selectedCount_;
        delete swatch;
        swatches_.removeRange(i, 1, true);
    }

    // Deletes every swatch; the storage, rows and selection count stay.
    void deleteAll()
    {
        for (int i = 0; i < count(); ++i)
            delete swatches_.item(i);
        swatches_.clear();
    }

    // A copy of a listed swatch (its item copied under a unique variant of its
    // name), listed at the first free cell or without a cell; kept by the grid.
    Swatch* duplicate(Swatch* swatch, bool placeAutomatically)
    {
        Swatch* copy = new (std::nothrow)
            Swatch(swatch->ownerScene(), swatch, swatch->name(), kSwatchDuplicateCopyMode);
        if (!copy)
            ThrowOutOfMemory();
        if (placeAutomatically)
            place(copy, kSwatchUnplaced, kSwatchUnplaced);
        else
            place(copy, kSwatchOffBin, kSwatchOffBin);
        if (!lists(copy)) {
            delete copy;
            return nullptr;
        }
        return copy;
    }

    // Copies each selected swatch for which hasContent holds (one whose item is gone has nothing
    // to copy), listing the copies at free cells and handing each to saved.
    template <class HasContent, class Saved>
    void duplicateSelected(HasContent hasContent, Saved saved)
    {
        qrqrArray<Swatch*> selected(0, 10);
        for (int i = 0; i < count(); ++i)
            if (at(i)->isSelected() && hasContent(at(i)))
                selected.append(at(i));
        for (int i = 0; i < selected.count(); ++i)
            if (Swatch* copy = duplicate(selected.item(i), true))
                saved(copy);
    }

    // The swatch becomes first in the list and in cell (0, 0); the other placed
    // swatches follow it in list order without holes.  A listed swatch for the
    // same item is replaced by it and deleted.  Returns the count.
    int moveToFront(Swatch* swatch)
    {
        int index = -1;
        Swatch* existing = findByName(swatch->nameRef(), &index);
        if (existing) {
            swatches_.removeRange(index, 1, false);
            if (existing != swatch) {
                if (existing->selectionState() != 0)
                    --selectedCount_;
                delete existing;
            }
            swatches_.insertAfter(swatch, -1);
        } else {
            swatches_.insertAfter(swatch, -1);
            countRows();
        }
        for (int i = 0; i < count(); ++i) {
            Swatch* s = swatches_.item(i);
            if (s->isPlaced())
                s->setBinPosition(kSwatchUnplaced, kSwatchUnplaced);
        }
        swatch->setBinPosition(0, 0);
        for (int i = 0; i < count(); ++i) {
            Swatch* s = swatches_.item(i);
            if (s->binRow() == kSwatchUnplaced && s->binColumn() == kSwatchUnplaced) {
                int row = 0, column = 0;
                cellAfterLast(&row, &column);
                s->setBinPosition(row, column);
            }
        }
        return countRows();
    }

    // Closes the holes between placed swatches, then sorts the list by cell.
    void pack()
    {
        bool holeMet = false;
        for (int row = 0; row < rows_; ++row) {
            for (int column = 0; column < columns_; ++column) {
                Swatch* s = findAt(row, column);
                if (!s) {
                    holeMet = true;
                } else if (holeMet) {
                    int r = 0, c = 0;
                    firstFreeCell(&r, &c);
                    s->setBinPosition(r, c);
                }
            }
        }
        countRows();
        sortByCell();
    }

    // rows := the highest row held plus 1 (0 when nothing is placed).
    int countRows()
    {
        int highest = -1;
        for (int i = 0; i < count(); ++i)
            if (swatches_.item(i)->binRow() > highest)
                highest = swatches_.item(i)->binRow();
        rows_ = highest + 1;
        return count();
    }

    // The first empty cell in row-major order, or (rows, 0) when all are taken.
    void firstFreeCell(int* row, int* column) const
    {
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < columns_; ++c)
                if (!findAt(r, c)) {
                    *row = r;
                    *column = c;
                    return;
                }
        *row = rows_;
        *column = 0;
    }

    // The cell after the last held one in row-major order ((0, 0) counts as
    // the last when no cell is held).
    void cellAfterLast(int* row, int* column) const
    {
        int lastRow = 0, lastColumn = 0;
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < columns_; ++c)
                if (findAt(r, c)) {
                    lastRow = r;
                    lastColumn = c;
                }
        if (lastColumn + 1 < columns_) {
            *row = lastRow;
            *column = lastColumn + 1;
        } else {
            *row = lastRow + 1;
            *column = 0;
        }
    }

    // Reorders the list by cell: entry i becomes the swatch of cell
    // (i / columns, i % columns), or the last entry when no swatch holds it.
    void sortByCell()
    {
        for (int i = 0; i < count(); ++i) {
            const int row = i / columns_, column = i % columns_;
            int found = -1;
            for (int j = i; j < count(); ++j) {
                Swatch* s = swatches_.item(j);
                if (s->binRow() == row && s->binColumn() == column) {
                    found = j;
                    break;
                }
            }
            if (found < 0)
                found = count() - 1;
            if (found != i) {
                Swatch* s = swatches_.item(found);
                swatches_.removeRange(found, 1, false);
                swatches_.insertAfter(s, i - 1);
            }
        }
    }

    // A swatch read with a "Name" line: placed automatically; true when listed.
    bool placeNamed(DimenSwatch* swatch) override
    {
        Swatch* s = static_cast<Swatch*>(swatch);
        place(s, kSwatchUnplaced, kSwatchUnplaced);
        return lists(s);
    }

private:
    int indexOf(const Swatch* swatch) const
    {
        for (int i = 0; i < count(); ++i)
            if (swatches_.item(i) == swatch)
                return i;
        return -1;
    }

    qrqrArray<Swatch*> swatches_;
    int rows_ = 0;
    int columns_;
    int selectedCount_ = 0;
};

// The text dialog's attribute rows.
#include "editor/text_gradient/TextDialogRows.h"

#include "editor/text_gradient/TextBlockEditing.h"
#include "scene/text/TextAttr.h"

namespace {

// Describes the attribute rows as constant tables and turns them into controls and values. kRows
// ties a field id to its place, steps and menu; TextDialogRowAt() hands out its entries, and Row's
// constructor builds the controls from one. The two TextDialogRowValue() functions map the same
// field ids to an attribute's members or to the field's selection, so a new row needs a case in
// both as well as a table entry.
const TextDialogMenuItem kSizes[] = {{" 60", 60},   {" 72", 72},   {" 100", 100},
                                     {" 120", 120}, {" 150", 150}, {" 200", 200}};
const TextDialogMenuItem kLeadings[] = {{"Auto", kTextDialogAutoLeading},
                                        {nullptr, 0},
                                        {" 60", 60},
                                        {" 72", 72},
                                        {" 100", 100},
                                        {" 120", 120},
                                        {" 150", 150},
                                        {" 200", 200}};
const TextDialogMenuItem kSpacings[] = {
    {" -100", -100}, {" -75", -75}, {" -50", -50}, {" -20", -20}, {" -10", -10},  {" 0", kTextDialogZeroItem},
    {" 50", 50},     {" 100", 100}, {" 200", 200}, {" 500", 500}, {" 1000", 1000}};
const TextDialogMenuItem kKernings[] = {
    {" -100", -100}, {" -75", -75}, {" -50", -50}, {" -20", -20}, {" -10", -10}, {" 0", kTextDialogZeroItem},
    {" 10", 10},     {" 20", 20},   {" 50", 50},   {" 75", 75},   {" 100", 100}};
const TextDialogMenuItem kScales[] = {{" 25", 25},   {" 50", 50},   {" 75", 75},   {" 90", 90},   {" 100", 100},
                                      {" 110", 110}, {" 125", 125}, {" 150", 150}, {" 175", 175}, {" 200", 200}};
const TextDialogMenuItem kShifts[] = {
    {" -50", -50}, {" -36", -36}, {" -20", -20}, {" -10", -10}, {" 0", kTextDialogZeroItem},
    {" 10", 10},   {" 20", 20},   {" 36", 36},   {" 50", 50}};

// Expands to two initialisers, the pointer and the count, so the count follows the list by itself.
// It needs a true array, since sizeof a pointer would give a wrong count.
#define ITEMS(a) a, static_cast<int>(sizeof(a) / sizeof(a[0]))

// The entries fill two columns, four rows with fields at x 272 and three at 417, spaced 20 apart.
// Id 24 stands before 18, so a row's index cannot be worked out from its id.
const TextDialogRow kRows[7] = {
    {12, 20, 227, 40, 272, 5, 1, 4, ITEMS(kSizes)},      {14, 21, 227, 40, 272, 25, 1, 4, ITEMS(kLeadings)},
    {16, 22, 227, 40, 272, 45, 1, 10, ITEMS(kSpacings)}, {24, 26, 227, 40, 272, 65, 1, 10, ITEMS(kKernings)},
    {18, 23, 352, 55, 417, 5, 1, 5, ITEMS(kScales)},     {20, 24, 352, 55, 417, 25, 1, 5, ITEMS(kScales)},
    {22, 25, 352, 55, 417, 45, 1, 2, ITEMS(kShifts)},
};

}  // namespace

const TextDialogRow& TextDialogRowAt(int i)
{
    // An index outside the table is clamped: -1 gives row 0 and 9 gives row 6.
    return kRows[i < 0 ? 0 : i > 6 ? 6 : i];
}

double TextDialogRowValue(const TextAttr& a, int fieldId)
{
    switch (fieldId) {
    case 12: return a.size;
    case 14: return a.leadingValue;
    case 16: return a.spacing;
    case 18: return a.widthScale;
    case 20: return a.heightScale;
    case 22: return a.baseShift;
    case 24: return a.kerning;
    default: return 0.0;
    }
}

double TextDialogRowValue(TextEditModel& field, int fieldId, bool* same)
{
    switch (fieldId) {
    case 12: return field.size(same);
    case 14: return field.leading(same);
    case 16: return field.spacing(same);
    case 18: return field.widthScale(same);
    case 20: return field.heightScale(same);
    case 22: return field.baseShift(same);
    case 24: return field.kerning(same);
    // An unknown id counts as agreed, with value 0; same is written without a test, so it must not
    // be null.
    default: *same = true; return 0.0;
    }
}

// spec keeps a reference, so the row has to outlive the controls, as the entries of the static
// table do.
DimenTextDialog::Row::Row(qrWindow* parent, const TextDialogRow& row) : spec(row)
{
    const int x = row.fieldX, y = row.y;
    // With x 272 the field spans 272 to 302, the spin button 302 to 316 and the menu 316 to 334.
    // The field is made first because the spin button is given a pointer to it.
    field.reset(
        new qrEditField(qrRect(x, y, x + 30, y + 17), parent, row.fieldId, false, false, false, true, false));
    spin.reset(new qrSpinButton(qrRect(x + 30, y, x + 44, y + 17), parent, row.fieldId, field.get(), row.smallStep,
                                -row.smallStep, row.largeStep, -row.largeStep));
    spin->setNormalBitmap(1087);
    spin->setUpPressedBitmap(1088);
    spin->setDownPressedBitmap(1089);
    menu.reset(new qrPopupMenu(qrRect(x + 44, y, x + 62, y + 17), parent, row.fieldId + 1, false, false, false,
                               nullptr, false));
    menu->setNormalBitmap(1090);
    menu->setOnBitmap(1091);
    menu->setPressedBitmap(1091);
    menu->hideCurrentMark();
    for (int i = 0; i < row.itemCount; ++i) {
        if (row.items[i].text)
            menu->addItem(row.items[i].text, row.items[i].value);
        else
            menu->addSeparator();
    }
}

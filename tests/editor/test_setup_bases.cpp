// The bases of the set-up window's panes and pages: their captions and fills, kept in arrays that
// grow by ten, deleted last-made first with the captions before the fills, and the class names.
#include "tests/editor/SetUpTestSupport.h"

#include <vector>

#include "editor/DimenDressing.h"
#include "editor/DimenPaneBase.h"
#include "editor/DimenTabBase.h"
#include "toolkit/qrCaption.h"
#include "toolkit/qrFill.h"

namespace {

// One entry for each deletion reported, in the order reported: true for a caption, false for a
// fill, then the window's address. The addresses are compared and never followed, as the windows
// they belonged to are gone.
std::vector<std::pair<bool, const void*>> deleted;

void Note(bool caption, const void* window)
{
    deleted.emplace_back(caption, window);
}

class BareTop : public qrWindow {
public:
    // create() runs in the constructor, so the window can be a parent as soon as it is declared.
    BareTop() : qrWindow(qrRect(10, 10, 400, 300), nullptr, "top", true, true, false, false) { create(); }
};

class BarePane : public DimenPaneBase {
public:
    BarePane() : DimenPaneBase(qrRect(0, 0, 300, 200), "pane", true, false) {}
    void showObjectModePage(bool, bool) override {}
    void showLightModePage(bool, bool) override {}
    void showCameraModePage(bool, bool) override {}
};

using SetUpBasesTest = ToolkitTest;

TEST_F(SetUpBasesTest, PagesDeleteTheirCaptionsLastMadeFirstThenTheirFills)
{
    BareTop top;
    deleted.clear();
    SetDressingDeletionObserver(Note);
    std::vector<const void*> captions, fills;
    {
        const qrRect frame(0, 0, 200, 100);
        DimenTabBase page(&frame, &top);
        char name[64];
        page.className(name);
        EXPECT_STREQ(name, "DimenTabBase");
        const qrColor grey(7);
        // One fill is made before the captions and one after them, which tells two orders apart:
        // plain last-made-first would delete the second fill, the captions, then the first fill,
        // while the test wants all eleven captions, then both fills.
        fills.push_back(page.addFill(&frame, &page, &grey));
        for (int k = 0; k < 11; ++k) {
            const qrRect r(0, k * 8, 100, k * 8 + 8);
            captions.push_back(page.addCaption(&r, &page, "caption", 0, 0, nullptr, 0, 0, 0));
            // At k == 9 the tenth caption has just gone in and fills the first ten places exactly;
            // the next one must grow the array to 20.
            if (k == 9) {
                EXPECT_EQ(page.captionCapacity(), 10);
            }
        }
        EXPECT_EQ(page.captionCount(), 11);
        EXPECT_EQ(page.captionCapacity(), 20) << "the eleventh caption grows the array once";
        fills.push_back(page.addFill(&frame, &page, &grey));
    }
    // The page went at the end of its block, so the list of deletions is complete here.
    std::vector<std::pair<bool, const void*>> expected;
    for (auto it = captions.rbegin(); it != captions.rend(); ++it)
        expected.emplace_back(true, *it);
    for (auto it = fills.rbegin(); it != fills.rend(); ++it)
        expected.emplace_back(false, *it);
    EXPECT_EQ(deleted, expected);

    // A page without dressing deletes nothing; a pane keeps the class name of its window.
    deleted.clear();
    {
        const qrRect frame(0, 0, 50, 50);
        DimenTabBase empty(&frame, &top);
    }
    EXPECT_TRUE(deleted.empty());
    {
        BarePane pane;
        char name[64];
        pane.className(name);
        EXPECT_STREQ(name, "qrWindow");
        pane.addFill(qrRect(0, 0, 10, 10), &pane, qrColor(6), false);
        pane.addCaption(qrRect(0, 10, 80, 20), &pane, "pane caption", 0, 0, nullptr, false);
        EXPECT_EQ(pane.captionCount(), 1);
        EXPECT_EQ(pane.fillCount(), 1);
    }
    // An ASSERT, because the lines below index both entries.
    ASSERT_EQ(deleted.size(), 2u);
    EXPECT_TRUE(deleted[0].first) << "the caption first";
    EXPECT_FALSE(deleted[1].first);
    SetDressingDeletionObserver(nullptr);
}

}  // namespace

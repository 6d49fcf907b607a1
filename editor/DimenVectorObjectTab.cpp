/*
 * Shows the current object's style in a set of controls and writes changes made there back through
 * the object manager. A selection change enters at updateFromSelection, which picks the
 * right-column page and the sub-tab, then enables the edge controls and has showStyle fill them. A
 * user's change enters at onCommand, which passes it to the object manager and then repaints the
 * page and the preview. Edge profiles are chosen through two fixed tables: a menu value leads to a
 * display name, the name to a library index, and that index, moved past the user's own styles, to
 * setEdgeProfile.
 */
#include "editor/DimenVectorObjectTab.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

#include "core/errors.h"
#include "document/DimenEditorPrefs.h"
#include "document/DocumentContext.h"
#include "document/ObjectManager.h"
#include "editor/DimenFileObjectTab.h"
#include "editor/DimenLayerCyclingTab.h"
#include "editor/DimenObjectPages.h"
#include "editor/DimenPreviewController.h"
#include "editor/DimenSetUpPane.h"
#include "editor/DimenTextObjectTab.h"
#include "editor/EditorApp.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
#include "scene/SceneX.h"
#include "toolkit/qrCaption.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrEvent.h"
#include "toolkit/qrPopupMenu.h"
#include "toolkit/qrSlider.h"

namespace {

// Rows of one category must stay together, because fillEdgeProfileMenu starts a new submenu
// whenever the category differs from the row before. The row's position fixes its menu value, so a
// row inserted in the middle shifts the value of every row after it.
struct MenuRow {
    const char* category;
    const char* name;
};

// The row's position is the library index that displayNameIndex returns and edgeProfileChosen
// passes on, so the order matters even though it differs from the menu's. The two names differ for
// some profiles: library name "Semicircle" is shown as "Half Pipe".
struct DisplayRow {
    const char* library;
    const char* display;
};

// The edge profile menus: submenu and display name, in the order of the item values 1000 upwards.
const MenuRow kMenuTable[] = {
    {"Bevels", "Basic, Flat Sides"},
    {"Bevels", "Basic, Highlight Edges"},
    {"Bevels", "Bevel, Small Front"},
    {"Bevels", "Bevel, Small"},
    {"Bevels", "Bevel, Medium Front"},
    {"Bevels", "Bevel, Medium"},
    {"Bevels", "Bevel, Large Front"},
    {"Bevels", "Bevel, Large"},
    {"Bevels", "Bevel, Flat"},
    {"Bevels", "Bevel, Flatter"},
    {"Bevels", "Bevel with Point"},
    {"Bevels", "Bevel with In-Point"},
    {"Bevels", "Bevel with Scoop"},
    {"Bevels", "Round Edges, Small"},
    {"Bevels", "Round Edges, Large"},
    {"Bevels", "Round Edges + 3 Grooves"},
    {"Bevels", "Round & Grooved"},
    {"Bevels", "Round, Double"},
    {"Bevels", "Round, Bumper"},
    {"Inset Face", "Bevel, Power"},
    {"Inset Face", "Bevel, Power Grooves"},
    {"Inset Face", "Circle, Rim"},
    {"Inset Face", "Halo"},
    {"Inset Face", "Heart"},
    {"Inset Face", "Heart, Clipped"},
    {"Inset Face", "Outline"},
    {"Inset Face", "Outline, Box"},
    {"Inset Face", "Outline, Pressed Box"},
    {"Inset Face", "Outline, Rounded Box"},
    {"Inset Face", "Round, Bubble Rims"},
    {"Inset Face", "Round, Butterfly Rims"},
    {"Inset Face", "Round, Mushroom Cap"},
    {"Inset Face", "Star, Overhang"},
    {"Inset Face", "Steps"},
    {"Inset Face", "Wacko"},
    {"Inset Face", "Wavey"},
    {"Pipes and Half Pipes", "Half Pipe, Double"},
    {"Pipes and Half Pipes", "Half Pipe, Small"},
    {"Pipes and Half Pipes", "Half Pipe, Medium"},
    {"Pipes and Half Pipes", "Half Pipe"},
    {"Pipes and Half Pipes", "Half Pipe, 3 Stripe"},
    {"Pipes and Half Pipes", "Half Pipe, 5 Stripe"},
    {"Pipes and Half Pipes", "Half Pipe, Grooved"},
    {"Pipes and Half Pipes", "Half Pipe, Scooped"},
    {"Pipes and Half Pipes", "Shallow Half Pipe"},
    {"Pipes and Half Pipes", "Shallow Half Pipe, Flanged"},
    {"Pipes and Half Pipes", "Shallow Half Pipe, Scooped"},
    {"Pipes and Half Pipes", "Pipe, Small"},
    {"Pipes and Half Pipes", "Pipe, Large"},
    {"Pipes and Half Pipes", "Pipe, Full"},
    {"Sharp", "Pleats, 2"},
    {"Sharp", "Pleats, 3"},
    {"Sharp", "Pleats, 4"},
    {"Sharp", "Pleats, 10"},
    {"Sharp", "Point, Small"},
    {"Sharp", "Point, Medium"},
    {"Sharp", "Point, Wide"},
    {"Sharp", "Point, Full"},
    {"Sharp", "Scallops, 2 Point"},
    {"Sharp", "Scallops, 3 Point"},
    {"Sharp", "Star, Overhanging"},
    {"Sharp", "Star, Shallow"},
    {"Sharp", "Star, Sharp"},
    {"Sharp", "Threads"},
    {"Stacks", "Fins, Thin"},
    {"Stacks", "Fins, Thin Stepped"},
    {"Stacks", "Fins, Medium"},
    {"Stacks", "Fins, Medium Stepped"},
    {"Stacks", "Fins, Large"},
    {"Stacks", "Fins, Large Stepped"},
    {"Stacks", "Tiers, Beveled"},
    {"Stacks", "Tiers, Rounded"},
    {"Woodwork", "Grooves, Beveled"},
    {"Woodwork", "Grooves, Small"},
    {"Woodwork", "Grooves, Large"},
    {"Woodwork", "Grooves, 3 Inlaid"},
    {"Woodwork", "Round, Half"},
    {"Woodwork", "Round, Quarter"},
    {"Woodwork", "Scoop, Full"},
    {"Woodwork", "Scoop, Half"},
    {"Woodwork", "Tongue, Beveled"},
    {"Woodwork", "Tongue, Small"},
    {"Woodwork", "Tongue, Large"},
    {"Special Purpose", "Bowl, Crescent"},
    {"Special Purpose", "Bowl, L"},
    {"Special Purpose", "Bowl, T"},
    {"Special Purpose", "Bulb, Holiday"},
    {"Special Purpose", "Bulb, Light"},
    {"Special Purpose", "Constructionist 1"},
    {"Special Purpose", "Constructionist 2"},
    {"Special Purpose", "Corrugated"},
    {"Special Purpose", "Deco 1"},
    {"Special Purpose", "Deco 2"},
    {"Special Purpose", "Flare, Curved"},
    {"Special Purpose", "Flare, Straight"},
    {"Special Purpose", "Shrinkwrap"},
    {"Special Purpose", "Thrashed"},
    {"Special Purpose", "VexCave"},
    {"Special Purpose", "VexCave, Pouting"},
    {"Chiseled", "Chiseled"},
    {"Chiseled", "Chiseled, Beveled"},
    {"Chiseled", "Chiseled, Double"},
    {"Chiseled", "Chiseled, Small Lip"},
    {"Chiseled", "Chiseled, Medium Lip"},
    {"Chiseled", "Chiseled, Large Lip"},
    {"Chiseled", "Chiseled, Rounded"},
    {"Chiseled", "Chiseled, Steps"},
};
// Library name and display name by library index.
const DisplayRow kDisplayTable[] = {
    {"Basic, Flat Sides", "Basic, Flat Sides"},
    {"Basic, Highlight Edges", "Basic, Highlight Edges"},
    {"Bead, Double Edge", "Half Pipe, Double"},
    {"Bead, Medium", "Half Pipe, Medium"},
    {"Bead, Small", "Half Pipe, Small"},
    {"Bevel, Small Front", "Bevel, Small Front"},
    {"Bevel, Small", "Bevel, Small"},
    {"Bevel, Medium Front", "Bevel, Medium Front"},
    {"Bevel, Medium", "Bevel, Medium"},
    {"Bevel, Large Front", "Bevel, Large Front"},
    {"Bevel, Large", "Bevel, Large"},
    {"Bevel, Power", "Bevel, Power"},
    {"Bevel, Power Grooves", "Bevel, Power Grooves"},
    {"Bevel, Flat", "Bevel, Flat"},
    {"Bevel, Flatter", "Bevel, Flatter"},
    {"Bevel with In-Point", "Bevel with In-Point"},
    {"Bevel with Point", "Bevel with Point"},
    {"Bevel with Scoop", "Bevel with Scoop"},
    {"Bowl, Crescent", "Bowl, Crescent"},
    {"Bowl, L", "Bowl, L"},
    {"Bowl, T", "Bowl, T"},
    {"Bulb, Holiday", "Bulb, Holiday"},
    {"Bulb, Light", "Bulb, Light"},
    {"Chiseled", "Chiseled"},
    {"Chiseled, Beveled", "Chiseled, Beveled"},
    {"Chiseled, Double", "Chiseled, Double"},
    {"Chiseled, Small Lip", "Chiseled, Small Lip"},
    {"Chiseled, Medium Lip", "Chiseled, Medium Lip"},
    {"Chiseled, Large Lip", "Chiseled, Large Lip"},
    {"Chiseled, Rounded", "Chiseled, Rounded"},
    {"Chiseled, Steps", "Chiseled, Steps"},
    {"Circle, Rim", "Circle, Rim"},
    {"Circle, Shallow", "Shallow Half Pipe"},
    {"Circle, Shallow Flanged", "Shallow Half Pipe, Flanged"},
    {"Circle, Shallow Scooped", "Shallow Half Pipe, Scooped"},
    {"Constructionist 1", "Constructionist 1"},
    {"Constructionist 2", "Constructionist 2"},
    {"Corrugated", "Corrugated"},
    {"Deco 1", "Deco 1"},
    {"Deco 2", "Deco 2"},
    {"Fins, Thin", "Fins, Thin"},
    {"Fins, Thin Stepped", "Fins, Thin Stepped"},
    {"Fins, Medium", "Fins, Medium"},
    {"Fins, Medium Stepped", "Fins, Medium Stepped"},
    {"Fins, Large", "Fins, Large"},
    {"Fins, Large Stepped", "Fins, Large Stepped"},
    {"Flare, Curved", "Flare, Curved"},
    {"Flare, Straight", "Flare, Straight"},
    {"Grooves, Beveled", "Grooves, Beveled"},
    {"Grooves, Small", "Grooves, Small"},
    {"Grooves, Large", "Grooves, Large"},
    {"Grooves, 3 Inlaid", "Grooves, 3 Inlaid"},
    {"Halo", "Halo"},
    {"Heart", "Heart"},
    {"Heart, Clipped", "Heart, Clipped"},
    {"Outline", "Outline"},
    {"Outline, Box", "Outline, Box"},
    {"Outline, Pressed Box", "Outline, Pressed Box"},
    {"Outline, Rounded Box", "Outline, Rounded Box"},
    {"Pipe, Full", "Pipe, Full"},
    {"Piping, Small", "Pipe, Small"},
    {"Piping, Large", "Pipe, Large"},
    {"Pleats, 2", "Pleats, 2"},
    {"Pleats, 3", "Pleats, 3"},
    {"Pleats, 4", "Pleats, 4"},
    {"Pleats, 10", "Pleats, 10"},
    {"Point, Small", "Point, Small"},
    {"Point, Medium", "Point, Medium"},
    {"Point, Wide", "Point, Wide"},
    {"Point, Full", "Point, Full"},
    {"Round & Grooved", "Round & Grooved"},
    {"Round Edges, Small", "Round Edges, Small"},
    {"Round Edges, Large", "Round Edges, Large"},
    {"Round Edges + 3 Grooves", "Round Edges + 3 Grooves"},
    {"Round, Bubble Rims", "Round, Bubble Rims"},
    {"Round, Bumper", "Round, Bumper"},
    {"Round, Butterfly Rims", "Round, Butterfly Rims"},
    {"Round, Double", "Round, Double"},
    {"Round, Half", "Round, Half"},
    {"Round, Mushroom Cap", "Round, Mushroom Cap"},
    {"Round, Quarter", "Round, Quarter"},
    {"Scallops, 2 Point", "Scallops, 2 Point"},
    {"Scallops, 3 Point", "Scallops, 3 Point"},
    {"Scoop, Full", "Scoop, Full"},
    {"Scoop, Half", "Scoop, Half"},
    {"Semicircle", "Half Pipe"},
    {"Semicircle, 4 Stripe", "Half Pipe, 3 Stripe"},
    {"Semicircle, 6 Stripe", "Half Pipe, 5 Stripe"},
    {"Semicircle, Grooved", "Half Pipe, Grooved"},
    {"Semicircle, Scooped", "Half Pipe, Scooped"},
    {"Shrinkwrap", "Shrinkwrap"},
    {"Star, Overhang", "Star, Overhang"},
    {"Star, Overhanging", "Star, Overhanging"},
    {"Star, Shallow", "Star, Shallow"},
    {"Star, Sharp", "Star, Sharp"},
    {"Steps", "Steps"},
    {"Thrashed", "Thrashed"},
    {"Threads", "Threads"},
    {"Tiers, Beveled", "Tiers, Beveled"},
    {"Tiers, Rounded", "Tiers, Rounded"},
    {"Tongue, Beveled", "Tongue, Beveled"},
    {"Tongue, Small", "Tongue, Small"},
    {"Tongue, Large", "Tongue, Large"},
    {"VexCave", "VexCave"},
    {"VexCave, Pouting", "VexCave, Pouting"},
    {"Wacko", "Wacko"},
    {"Wavey", "Wavey"},
};

// Both counts come from the tables themselves, so range checks and loops follow when a row is
// added.
constexpr int kMenuRows = static_cast<int>(sizeof kMenuTable / sizeof kMenuTable[0]);
constexpr int kDisplayRows = static_cast<int>(sizeof kDisplayTable / sizeof kDisplayTable[0]);
// An event value rather than a slider position: onCommand compares the event's value with it and
// passes the result as the last argument of setStyleValue.
constexpr int kSliderDragStart = -12345;
// The set-up pane's right-column pages.
constexpr int kVectorPage = 0, kImportedPage = 3;

// Gives null when there is no current document or it has no preferences, so callers have to test
// the result before counting or reading profiles.
SceneX* UserEdgeStyles()
{
    DocumentContext* c = CurrentDocument();
    return c && c->prefs ? c->prefs->getUserEdgeStyles() : nullptr;
}

// Asks the pane to show a right-column page.
void ShowRightPage(DimenSetUpPane* pane, int page)
{
    // The request is built as an ordinary command event and handed straight to the pane, so the
    // pane has handled it before this returns. The pane must not be null; callers test it first.
    qrEvent event(pane, kEventCommand, kCommandShowRightTab, page);
    pane->onCommand(event);
}

// Compares the whole type tag and gives false for a null profile. It guards the static_casts to
// ProfileI below, so the cast must name the type whose tag was tested.
bool Is(Profile* profile, const char* tag)
{
    return profile && std::strcmp(profile->typeTag(), tag) == 0;
}

// The custom text of a profile no menu item names: the part after the first ':' when a
// character follows it, else the whole name.
const char* CustomText(const char* name)
{
    // Only the first colon counts: "a:b:c" gives "b:c", while "a:" and "a" come back whole. The
    // result points into the caller's string and lasts only as long as that string does.
    const char* colon = std::strchr(name, ':');
    return colon && colon[1] ? colon + 1 : name;
}

// One row of constructor arguments for a slider. Only the top left corner is kept, because the
// constructor gives each of these sliders the same size, 142 by 28.
struct SliderSpec {
    const char* title;
    int id, x, y;
    double min, max, initial;
    int decimals;
    bool curve;
};

// The order must match the array of slider members in the constructor, which pairs the two by
// position. The scales are held here as percentages, while the style stores them as factors.
const SliderSpec kSliders[] = {
    {"Edge Scale:  ", kVectorOutsideScale, 169, 89, -100, 200, 100, 0, false},
    {"Edge Scale:  ", kVectorHoleScale, 169, 300, -100, 200, 100, 0, false},
    {"Depth:", kVectorDepth, 169, 343, 0, 100, 20, 0, false},
    {"SpikeBuster:", kVectorSpike, 169, 378, 0, 110, 0, 0, false},
};

}  // namespace

int DimenVectorObjectTab::edgeMenuRowCount()
{
    return kMenuRows;
}

// A row outside the table, negative ones included, gives null instead of reading past the end;
// edgeMenuName does the same.
const char* DimenVectorObjectTab::edgeMenuCategory(int row)
{
    return row >= 0 && row < kMenuRows ? kMenuTable[row].category : nullptr;
}

const char* DimenVectorObjectTab::edgeMenuName(int row)
{
    return row >= 0 && row < kMenuRows ? kMenuTable[row].name : nullptr;
}

int DimenVectorObjectTab::displayRowCount()
{
    return kDisplayRows;
}

// Takes a library index, not a menu row. Index 2 is "Bead, Double Edge" here, while row 2 of the
// menu table is "Bevel, Small Front". An index out of range gives null.
const char* DimenVectorObjectTab::displayRowLibraryName(int index)
{
    return index >= 0 && index < kDisplayRows ? kDisplayTable[index].library : nullptr;
}

const char* DimenVectorObjectTab::displayRowDisplayName(int index)
{
    return index >= 0 && index < kDisplayRows ? kDisplayTable[index].display : nullptr;
}

// Builds the controls at fixed positions in the page's own coordinates. The two edge menus must
// exist before they are filled near the end, and the hole controls start disabled until showStyle
// finds a style whose hole edges do not follow the outside ones.
DimenVectorObjectTab::DimenVectorObjectTab(const qrRect& frame, qrWindow* parent) : DimenTabBase(&frame, parent)
{
    const qrColor black(6), grey(7), light(8);
    const qrRect topFill(0, 0, 320, 3);
    addFill(&topFill, this, &light);
    const qrRect titleFrame(0, 2, 320, 21);
    titleCaption_ = addCaption(&titleFrame, this, "Vector Object", 1, 2, &light, true, 0, 2);
    const qrRect titleLine(0, 23, 320, 24);
    addFill(&titleLine, this, &black);

    const qrRect fileFrame(1, 30, 157, 90);
    // The file sub-tab is not hidden, unlike the two below it: updateFromSelection gives it the
    // object whatever kind of face that object has.
    fileTab_ = Made(new (std::nothrow) DimenFileObjectTab(&fileFrame, this));
    // The sub-tabs of the kinds of face share one place under the file sub-tab, hidden until chosen.
    const qrRect kindFrame(1, 88, 157, 220);
    layerCyclingTab_ = Made(new (std::nothrow) DimenLayerCyclingTab(&kindFrame, this));
    layerCyclingTab_->hide();
    textTab_ = Made(new (std::nothrow) DimenTextObjectTab(&kindFrame, this));
    textTab_->hide();

    const struct {
        qrRect frame;
        const char* text;
        int style;
        int alignment;
    } captions[] = {
        {qrRect(172, 27, 310, 45), "Edges", 1, 2},
        {qrRect(4, 228, 157, 246), "Object Faceting", 1, 2},
        {qrRect(174, 173, 337, 186), "HOLE Edges", 0, 0},
        {qrRect(172, 46, 335, 64), "OUTSIDE Edges", 0, 0},
    };
    for (const auto& c : captions)
        addCaption(&c.frame, this, c.text, c.style, c.alignment, nullptr, false, 0, 0);

    outsideProfileMenu_ = Made(new (std::nothrow) qrPopupMenu(qrRect(168, 65, 305, 82), this, kVectorOutsideMenu,
                                                              false, false, false, nullptr, false));
    outsideProfileMenu_->setFocusAfterChoice(true);
    holeProfileMenu_ = Made(new (std::nothrow) qrPopupMenu(qrRect(168, 222, 305, 239), this, kVectorHoleMenu,
                                                           false, false, false, nullptr, false));
    holeProfileMenu_->setFocusAfterChoice(true);
    holeProfileMenu_->disable();

    sameProfileCheck_ = Made(new (std::nothrow)
                                 qrCheckBox(qrRect(185, 186, 302, 216), this, "Use Same Profile\r\nfor Hole Edges",
                                            kVectorSameProfile, true, false, nullptr));
    sameMaterialCheck_ = Made(new (std::nothrow) qrCheckBox(qrRect(185, 240, 302, 268), this,
                                                            "Use Same Material\r\nfor Hole Edges",
                                                            kVectorSameMaterial, true, false, nullptr));
    sameScaleCheck_ = Made(new (std::nothrow)
                               qrCheckBox(qrRect(185, 266, 302, 296), this, "Use Same Scale\r\nfor Hole Edges",
                                          kVectorSameScale, true, false, nullptr));
    const char* const partNames[4] = {"Front Faces", "Back Faces", "Outside Edges", "Hole Edges"};
    for (int i = 0; i < 4; ++i) {
        // The boxes are stacked 15 units apart, so box 2 spans 373 to 388. Its id is
        // kVectorFrontCheck + 2, which is kVectorOutsideCheck; the names, the ids and the part
        // bits used later all rely on this one order.
        const int y = 343 + 15 * i;
        partChecks_[i] = Made(new (std::nothrow) qrCheckBox(qrRect(19, y, 130, y + 15), this, partNames[i],
                                                            kVectorFrontCheck + i, false, false, nullptr));
    }

    const struct {
        qrRect frame;
        int colour;
    } fills[] = {
        {qrRect(6, 220, 156, 222), 6}, {qrRect(168, 163, 313, 165), 7}, {qrRect(168, 332, 313, 334), 6},
        {qrRect(6, 332, 156, 334), 6}, {qrRect(162, 29, 163, 406), 7},
    };
    for (const auto& f : fills) {
        const qrColor colour(f.colour);
        addFill(&f.frame, this, &colour);
    }

    draftSlider_ = MakeFacetingSlider(this, kVectorDraft);
    bestSlider_ = MakeFacetingSlider(this, kVectorBest);
    // Paired by position with kSliders, so a slider added to one list needs its row at the same
    // place in the other, and the loop count has to grow too.
    qrSlider** sliders[] = {&outsideScaleSlider_, &holeScaleSlider_, &depthSlider_, &spikeSlider_};
    for (int i = 0; i < 4; ++i) {
        const SliderSpec& s = kSliders[i];
        *sliders[i] = Made(new (std::nothrow)
                               qrSlider(s.title, qrRect(s.x, s.y, s.x + 142, s.y + 28), this, s.id, s.min, s.max,
                                        s.initial, s.decimals, 1, true, s.curve, false, false, 0, false));
    }
    // 100 on the scale sliders stands for a stored factor of 1.0, because onCommand divides by 100
    // before writing to the style.
    outsideScaleSlider_->setSnapValue(100);
    holeScaleSlider_->setSnapValue(100);
    holeScaleSlider_->disable();
    spikeSlider_->setLimits(0, 359);
    spikeSlider_->disable();

    // Done once both menu members are set, since fillEdgeProfileMenu tells the hole menu from the
    // outside one by comparing its argument with holeProfileMenu_.
    fillEdgeProfileMenu(outsideProfileMenu_);
    fillEdgeProfileMenu(holeProfileMenu_);

    for (qrSlider* s :
         {draftSlider_, bestSlider_, outsideScaleSlider_, holeScaleSlider_, depthSlider_, spikeSlider_})
        addFocusControl(s);
}

// Deletes the controls that the constructor created with new or MakeFacetingSlider, and the
// submenus. currentSubTab_ is left out because it only points at layerCyclingTab_ or textTab_, and
// deleting it as well would free the same object twice.
DimenVectorObjectTab::~DimenVectorObjectTab()
{
    delete fileTab_;
    delete layerCyclingTab_;
    delete textTab_;
    delete outsideProfileMenu_;
    delete holeProfileMenu_;
    for (auto& menu : submenus_)
        for (qrPopupMenu*& sub : menu) {
            // Unused slots are null and deleting them does nothing, so all 16 of each menu can be
            // walked without a count of the submenus made.
            delete sub;
            sub = nullptr;
        }
    delete sameProfileCheck_;
    delete sameMaterialCheck_;
    delete sameScaleCheck_;
    for (qrCheckBox* c : partChecks_)
        delete c;
    for (qrSlider* s :
         {draftSlider_, bestSlider_, outsideScaleSlider_, holeScaleSlider_, depthSlider_, spikeSlider_})
        delete s;
}

// Fills the whole client area with a light grey, which covers whatever was there. That is why
// repaintAll has the controls painted again along with the page.
bool DimenVectorObjectTab::onPaint(qrEvent&)
{
    qrPaintDC dc(this);
    qrRect client;
    getClientRect(client);
    qrBrush face(qrColor(0xD8D8, 0xD8D8, 0xD8D8, qrColor::RGBModel));
    dc.fillRect(client, face);
    return false;
}

// Rebuilds one menu from the built-in table and returns the same pointer, null included. It can be
// called again at any time: the old items and submenus go first. The table has eight category runs
// and each menu has 16 slots; nothing checks that limit, so more than 16 runs would write past the
// array.
qrPopupMenu* DimenVectorObjectTab::fillEdgeProfileMenu(qrPopupMenu* menu)
{
    if (!menu)
        return menu;
    // Each menu has its own set of submenus, row 1 for the hole menu and row 0 for any other, so
    // refilling one leaves the other's submenus alone.
    qrPopupMenu** subs = submenus_[menu == holeProfileMenu_ ? 1 : 0];
    // The menu is cleared before its submenus are deleted, so that it does not go on listing
    // deleted ones.
    menu->clear();
    for (int i = 0; i < 16; ++i) {
        delete subs[i];
        subs[i] = nullptr;
    }
    int made = 0;
    qrPopupMenu* current = nullptr;
    const char* category = nullptr;
    // The value runs on across submenus instead of restarting. "Bevels" has 19 rows and takes 1000
    // to 1018, so "Inset Face" begins at 1019 with "Bevel, Power".
    int value = kEdgeMenuFirstBuiltin;
    for (int row = 0; row < kMenuRows; ++row) {
        if (!category || std::strcmp(category, kMenuTable[row].category) != 0) {
            // A submenu is attached only once its rows are complete, when the next category
            // begins; category still holds the finished one's name at this point.
            if (current)
                menu->addSubmenu(category, current);
            // The submenu takes its parent's child id, which is what onCommand uses to tell the
            // outside menu from the hole menu. Its frame has negative coordinates and so lies
            // outside the page.
            current = Made(new (std::nothrow) qrPopupMenu(qrRect(-100, -100, -50, -83), this, menu->childId(),
                                                          false, false, true, nullptr, false));
            subs[made++] = current;
            category = kMenuTable[row].category;
        }
        current->addItem(kMenuTable[row].name, value++);
    }
    // The last category has no following row to trigger its attachment, so it is attached here.
    if (current)
        menu->addSubmenu(category, current);
    return menu;
}

// The caller's buffer must hold the longest display name and its terminator, 27 bytes with this
// table, as the copy is not bounded; callers here pass 256. The buffer is emptied first, so a null
// or unknown name leaves an empty string, which showEdgeProfile takes to mean that the profile is
// not built in.
void DimenVectorObjectTab::libraryDisplayName(const char* libraryName, char* out)
{
    out[0] = 0;
    if (!libraryName)
        return;
    for (const DisplayRow& row : kDisplayTable)
        if (std::strcmp(row.library, libraryName) == 0) {
            std::strcpy(out, row.display);
            return;
        }
}

// The whole name must match, case included. "Half Pipe, Double" gives 2, the position of "Bead,
// Double Edge" in the library, and the shorter "Half Pipe" finds its own row and not that one.
// Null or an unknown name gives -1.
int DimenVectorObjectTab::displayNameIndex(const char* displayName)
{
    if (!displayName)
        return -1;
    for (int i = 0; i < kDisplayRows; ++i)
        if (std::strcmp(kDisplayTable[i].display, displayName) == 0)
            return i;
    return -1;
}

// Switches all the edge controls alike, including the hole menu and the hole scale that may have
// to stay disabled. After enabling, showStyle must therefore run to disable those that follow the
// outside edges.
void DimenVectorObjectTab::enableEdgeControls(bool on)
{
    qrControl* controls[] = {outsideProfileMenu_, holeProfileMenu_,    sameProfileCheck_, sameScaleCheck_,
                             sameMaterialCheck_,  partChecks_[0],      partChecks_[1],    partChecks_[2],
                             partChecks_[3],      outsideScaleSlider_, holeScaleSlider_,  depthSlider_,
                             draftSlider_,        bestSlider_,         spikeSlider_};
    for (qrControl* c : controls) {
        if (on)
            c->enable();
        else
            c->disable();
    }
}

// Box i stands for bit 1 << i, so the third box, "Outside Edges", asks for mask 4. Without an
// object manager all four are unchecked.
void DimenVectorObjectTab::updatePartChecks()
{
    DimenObjectManager* objects = AppObjectManager();
    for (int i = 0; i < 4; ++i) {
        if (objects && objects->styleHasParts(1 << i))
            partChecks_[i]->check();
        else
            partChecks_[i]->uncheck();
        partChecks_[i]->redraw();
    }
}

// The numbers passed to styleValue must agree with those onCommand writes. Styles 4 and 5 are
// factors shown as percentages, so 1.5 appears as 150; the others are shown as stored. Without an
// object manager the sliders keep their old positions.
void DimenVectorObjectTab::updateSliders()
{
    DimenObjectManager* objects = AppObjectManager();
    if (!objects)
        return;
    depthSlider_->setValue1(objects->styleValue(6));
    outsideScaleSlider_->setValue1(objects->styleValue(4) * 100.0);
    holeScaleSlider_->setValue1(objects->styleValue(5) * 100.0);
    draftSlider_->setValue1(objects->styleValue(8));
    bestSlider_->setValue1(objects->styleValue(9));
    spikeSlider_->setValue1(objects->styleValue(7));
}

// Selects the item for the current style's hole or outside profile. A built-in profile is found by
// its display name; when that fails, the caption shows the text from CustomText instead. With no
// style or no profile the menu is left as it was.
void DimenVectorObjectTab::showEdgeProfile(qrPopupMenu* menu, bool hole)
{
    DimenObjectManager* objects = AppObjectManager();
    ObjectXStyle* style = objects ? objects->currentStyle() : nullptr;
    Profile* profile = style ? (hole ? style->holeProfile() : style->perimProfile()) : nullptr;
    if (!profile)
        return;
    char display[256];
    libraryDisplayName(profile->name(), display);
    if (display[0] && menu->selectByName(display))
        menu->setCaption("", true, false);
    else
        menu->setCaption(CustomText(profile->name()), true, false);
    menu->redraw();
}

// Call this whenever the current object or its style may have changed. It handles three cases: an
// "ObjectX", which this page edits; any other object, which is handed to the imported page; and no
// object, which empties and disables the page.
void DimenVectorObjectTab::updateFromSelection()
{
    DimenObjectManager* objects = AppObjectManager();
    DimenSetUpPane* pane = AppSetUpPane();
    SceneObject* object = objects ? objects->currentObject() : nullptr;
    ObjectXStyle* style = objects ? objects->currentStyle() : nullptr;
    // The cast is made only after the type tag matches exactly, so vector is null both for other
    // kinds of object and for no object.
    ObjectX* vector = object && std::strcmp(object->typeTag(), "ObjectX") == 0 ? static_cast<ObjectX*>(object)
                                                                               : nullptr;
    if (vector) {
        // The page is switched only away from the imported one. If the user has another
        // right-column page open, it stays open; the branches below follow the same rule.
        if (pane && pane->rightTabIndex() == kImportedPage)
            ShowRightPage(pane, kVectorPage);
        fileTab_->setObject(object);
        // An object without a face keeps the present title and sub-tab, though that sub-tab is
        // then given a null profile. A face of neither kind chooses no sub-tab, which hides the
        // one that was shown.
        if (Profile* face = vector->profile()) {
            DimenObjectSubTab* chosen = nullptr;
            const char* title = "Vector Object";
            if (Is(face, "ProfileM")) {
                chosen = layerCyclingTab_;
                title = "Layer Cycling Object";
            } else if (Is(face, "ProfileT")) {
                chosen = textTab_;
                title = "3D Text";
            }
            titleCaption_->setText(title);
            // Nothing is hidden or shown when the kind of face is unchanged, as when moving from
            // one text object to another; only the profile below is replaced.
            if (chosen != currentSubTab_) {
                if (currentSubTab_)
                    currentSubTab_->hide();
                currentSubTab_ = chosen;
                if (currentSubTab_)
                    currentSubTab_->show();
            }
        }
        if (currentSubTab_)
            currentSubTab_->setProfile(vector->profile());
        // An object whose style does not resolve has no edges to edit.
        enableEdgeControls(style != nullptr);
        // Must follow the enabling above, because showStyle disables again the hole controls that
        // follow the outside edges.
        if (style)
            showStyle(style);
    } else if (object) {
        if (pane && pane->rightTabIndex() == kVectorPage)
            ShowRightPage(pane, kImportedPage);
        if (pane && pane->importedObjectTab())
            pane->importedObjectTab()->updateFromSelection();
        // Returns without touching this page's own controls or repainting them, so they still show
        // the earlier object until the next vector object or empty selection.
        return;
    } else {
        if (pane && pane->rightTabIndex() == kImportedPage)
            ShowRightPage(pane, kVectorPage);
        // Both sub-tabs are told to let go of the object, so that they do not keep pointers to one
        // that is no longer selected.
        fileTab_->setObject(nullptr);
        if (currentSubTab_)
            currentSubTab_->setProfile(nullptr);
        enableEdgeControls(false);
        titleCaption_->setText("");
    }
    repaintAll();
}

void DimenVectorObjectTab::repaintAll()
{
    // The page and its controls are painted again together, so that no control is left under
    // the page's background.
    invalidate();
    update();
}

// Fills the controls from the style, then sets each switch together with the control it governs:
// the hole menu is enabled only when the profile is not tracked, the hole scale only when the
// scale is not tracked. The values are read through the object manager's current style, so the
// argument should be that same style.
void DimenVectorObjectTab::showStyle(ObjectXStyle* style)
{
    updatePartChecks();
    updateSliders();
    showEdgeProfile(outsideProfileMenu_, false);
    showEdgeProfile(holeProfileMenu_, true);
    if (style->trackProfile()) {
        sameProfileCheck_->check();
        holeProfileMenu_->disable();
    } else {
        sameProfileCheck_->uncheck();
        holeProfileMenu_->enable();
    }
    if (style->trackXScale()) {
        sameScaleCheck_->check();
        holeScaleSlider_->disable();
    } else {
        sameScaleCheck_->uncheck();
        holeScaleSlider_->enable();
    }
    if (style->trackProperties())
        sameMaterialCheck_->check();
    else
        sameMaterialCheck_->uncheck();
}

// Returns true only when cycleFocus takes the event. Commands handled in the switch fall through
// to the repaint and also return false, just like unknown ids, so the result does not tell whether
// a change was made.
bool DimenVectorObjectTab::onCommand(qrEvent& event)
{
    if (cycleFocus(event))
        return true;
    DimenObjectManager* objects = AppObjectManager();
    const int id = event.id();
    const int value = event.value();
    const bool undo = value == kSliderDragStart;
    switch (id) {
    case kVectorFrontCheck:
    case kVectorBackCheck:
    case kVectorOutsideCheck:
    case kVectorHoleCheck:
        // The id gives both the box and its bit: kVectorOutsideCheck is two above the first id, so
        // it reads box 2 and sets or clears mask 4.
        if (objects)
            objects->setStyleParts(1 << (id - kVectorFrontCheck),
                                   partChecks_[id - kVectorFrontCheck]->isChecked());
        break;
    case kVectorOutsideScale:
        if (objects) {
            objects->setStyleValue(4, outsideScaleSlider_->value1() / 100.0, undo);
            // While the hole scale follows the outside one, its disabled slider has to be moved
            // from here. It is set from the value read back from the style, so it shows what was
            // stored and not just what was asked for.
            if (sameScaleCheck_->isChecked()) {
                holeScaleSlider_->setValue1(objects->styleValue(4) * 100.0);
                holeScaleSlider_->redraw();
            }
        }
        break;
    case kVectorHoleScale:
        if (objects)
            objects->setStyleValue(5, holeScaleSlider_->value1() / 100.0, undo);
        break;
    case kVectorDepth:
        if (objects)
            objects->setStyleValue(6, depthSlider_->value1(), undo);
        break;
    case kVectorSpike:
        if (objects)
            objects->setStyleValue(7, spikeSlider_->value1(), undo);
        break;
    case kVectorDraft:
        if (objects)
            objects->setStyleValue(8, draftSlider_->value1(), undo);
        break;
    case kVectorBest:
        if (objects)
            objects->setStyleValue(9, bestSlider_->value1(), undo);
        break;
    case kVectorOutsideMenu:
    case kVectorHoleMenu: edgeProfileChosen(id, value); break;
    case kVectorSameProfile: sameProfileChanged(); break;
    case kVectorSameScale: sameScaleChanged(); break;
    case kVectorSameMaterial:
        if (objects)
            objects->setStyleTracking(1, sameMaterialCheck_->isChecked());
        break;
    default: return false;
    }
    // Reached for every id in the switch, even when no object manager was there to take the
    // change.
    repaintAll();
    DimenSetUpPane* pane = AppSetUpPane();
    if (DimenPreviewController* controller = pane ? pane->previewController() : nullptr)
        controller->requestPreviewRedraw();
    return false;
}

// Turns a menu value into the single index setEdgeProfile takes, where the user's styles come
// first and the library follows. With three user styles, value 2 gives index 1, while value 1002,
// "Bevel, Small Front", is library index 5 and gives 8. If no index is found the style is not
// changed.
void DimenVectorObjectTab::edgeProfileChosen(int id, int value)
{
    if (value == kEdgeMenuReload) {
        reloadEdgeMenus();
        return;
    }
    DimenObjectManager* objects = AppObjectManager();
    SceneX* user = UserEdgeStyles();
    const int n = user ? user->profileCount() : 0;
    int index = -1;
    char itemText[256] = "";
    if (value >= 1 && value < kEdgeMenuFirstBuiltin) {
        index = value - 1;
    } else if (outsideProfileMenu_->nameOfValue(value, itemText)) {
        const int library = displayNameIndex(itemText);
        index = library < 0 ? -1 : n + library;
    }
    const bool hole = id == kVectorHoleMenu;
    if (objects && index >= 0)
        objects->setEdgeProfile(hole, index);
    qrPopupMenu* menu = hole ? holeProfileMenu_ : outsideProfileMenu_;
    menu->setCaption("", true, false);
    // Read after setEdgeProfile, so the hole menu below follows the profile that the style now
    // holds.
    ObjectXStyle* style = objects ? objects->currentStyle() : nullptr;
    if (!hole && sameProfileCheck_->isChecked() && style && style->perimProfile()) {
        char display[256];
        const char* name = style->perimProfile()->name();
        // A user style is looked up by its own name, since libraryDisplayName knows only the
        // built-in library names and would give an empty string.
        if (value < kEdgeMenuFirstBuiltin) {
            holeProfileMenu_->selectByName(name);
        } else {
            libraryDisplayName(name, display);
            holeProfileMenu_->selectByName(display);
        }
        holeProfileMenu_->setCaption("", true, false);
    }
}

// Tracking number 0 is the profile, 1 the material and 2 the scale. Sharing the material is
// offered only while the profile is shared: ending the one also unchecks, disables and ends the
// other.
void DimenVectorObjectTab::sameProfileChanged()
{
    DimenObjectManager* objects = AppObjectManager();
    if (!objects)
        return;
    if (sameProfileCheck_->isChecked()) {
        objects->setStyleTracking(0, true);
        // Without a current style, only the tracking call is made and the hole controls keep their
        // state.
        if (ObjectXStyle* style = objects->currentStyle()) {
            char display[256];
            libraryDisplayName(style->perimProfile() ? style->perimProfile()->name() : nullptr, display);
            holeProfileMenu_->selectByName(display);
            holeProfileMenu_->disable();
            sameMaterialCheck_->enable();
            // The material box was disabled while the profiles were separate, so its present state
            // is sent again along with the newly shared profile.
            objects->setStyleTracking(1, sameMaterialCheck_->isChecked());
        }
    } else {
        holeProfileMenu_->enable();
        objects->setStyleTracking(0, false);
        sameMaterialCheck_->uncheck();
        sameMaterialCheck_->disable();
        objects->setStyleTracking(1, false);
    }
    holeProfileMenu_->redraw();
    sameMaterialCheck_->redraw();
}

// When sharing starts, the hole slider shows the outside scale, style value 4, and is locked. When
// it ends, the slider is unlocked at the position it had, and no scale is written from here.
void DimenVectorObjectTab::sameScaleChanged()
{
    DimenObjectManager* objects = AppObjectManager();
    if (!objects)
        return;
    if (sameScaleCheck_->isChecked()) {
        objects->setStyleTracking(2, true);
        holeScaleSlider_->setValue1(objects->styleValue(4) * 100.0);
        holeScaleSlider_->disable();
    } else {
        holeScaleSlider_->enable();
        objects->setStyleTracking(2, false);
    }
    holeScaleSlider_->redraw();
}

// Loads the user's edge styles again, rebuilds both menus, copies the new styles into the scene
// and then shows the current style's profiles, in that order. The selections have to be restored
// last because rebuilding clears the menus.
void DimenVectorObjectTab::reloadEdgeMenus()
{
    DocumentContext* c = CurrentDocument();
    if (c && c->prefs)
        c->prefs->loadUserEdgeStyles();
    fillEdgeProfileMenu(outsideProfileMenu_);
    fillEdgeProfileMenu(holeProfileMenu_);
    // Fetched only after the load, so the loop below works on the styles just read. A null here
    // skips the copying but not the rest.
    SceneX* user = UserEdgeStyles();
    DimenObjectManager* objects = AppObjectManager();
    SceneX* scene = CurrentScene();
    // Each user edge style goes into the first profile of the scene named by its artwork label.
    for (int k = 0; user && scene && k < user->profileCount(); ++k) {
        Profile* edge = static_cast<Profile*>(user->profile(k));
        if (!Is(edge, "ProfileI"))
            continue;
        char label[256];
        DimenObjectManager::artworkLabel(static_cast<ProfileI*>(edge), label);
        for (int i = 0; i < scene->profileCount(); ++i) {
            Profile* profile = static_cast<Profile*>(scene->profile(i));
            // The tag is tested on both sides before the whole object is assigned, since the casts
            // are valid only for "ProfileI". The profile is invalidated after the copy because its
            // contents have just changed.
            if (Is(profile, "ProfileI") && std::strcmp(label, profile->name()) == 0) {
                *static_cast<ProfileI*>(profile) = *static_cast<ProfileI*>(edge);
                profile->invalidate();
                break;
            }
        }
    }
    ObjectXStyle* style = objects ? objects->currentStyle() : nullptr;
    if (!style)
        return;
    Profile* perim = style->perimProfile();
    Profile* hole = style->holeProfile();
    if (perim) {
        // Shown as after a selection: a built-in profile by its display name, a user edge style
        // by its layer name (its own name unchanged is no menu item's text).
        showEdgeProfile(outsideProfileMenu_, false);
        if (Is(perim, "ProfileI"))
            static_cast<ProfileI*>(perim)->normalize();
    }
    if (hole) {
        showEdgeProfile(holeProfileMenu_, true);
        // The hole profile is normalized only when it is separate from the outside one: it must
        // not be tracked, an outside profile must exist, and the two names must differ.
        if (!style->trackProfile() && Is(hole, "ProfileI") && perim &&
            std::strcmp(hole->name(), perim->name()) != 0)
            static_cast<ProfileI*>(hole)->normalize();
    }
}

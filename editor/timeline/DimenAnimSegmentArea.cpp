// The segment area of the animation window: the three Easy bars and the
// Advanced pane with its conversion, object pose, camera pose, object
// transition and camera transition sub-panes, every control made in the
// order of its pane and hidden or disabled as it starts.
#include <utility>
#include <vector>

#include "editor/timeline/DimenAnimDirectionControl.h"
#include "editor/timeline/DimenAnimPane.h"
#include "editor/timeline/DimenAnimSmallControls.h"
#include "editor/timeline/DimenAnimVariants.h"
#include "editor/timeline/DimenAnimWindow.h"
#include "editor/timeline/TimelineControls.h"
#include "toolkit/qrCaption.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrPopupMenu.h"
#include "toolkit/qrSlider.h"
#include "toolkit/qrSpinButton.h"

namespace {

using Items = std::vector<std::pair<const char*, int>>;

const char* T(int n)
{
    return TimelineText(n);
}

// Menu items from their text numbers and values.
Items Numbered(const std::vector<std::pair<int, int>>& items)
{
    // Each pair is a text number and a menu value: {341, 10184} becomes the text of 341 with value
    // 10184. The order of the list is the order in the menu.
    Items out;
    for (const auto& item : items)
        out.emplace_back(TimelineText(item.first), item.second);
    return out;
}

// The conversion bar and the conversion sub-pane both show this text; the \r puts its second
// sentence on a line of its own.
const char* const kConversionText =
    "This track needs to be converted to the new animation format in order to edit it.\r"
    "Conversion may cause slight changes in position.";

qrColor PaneRuleColor()
{
    return qrColor(30069, 30069, 30069, 0);
}

Items ShuffleItems()
{
    // Both shuffle menus, 10183 in the Easy pose bar and 10182 in the object pose pane, are filled
    // from this list. An item value therefore doesn't tell which of the two was used.
    return Numbered({{341, 10184}, {342, 10185}, {343, 10186}, {344, 10187}, {345, 10188}, {346, 10189}});
}

Items CascadeOrderItems()
{
    // Shared by menu 10105 of the Easy transition bar and 10104 of the object transition pane, so
    // both offer the same values in the same order.
    return Numbered({{435, 10106},
                     {436, 10107},
                     {437, 10108},
                     {438, 10109},
                     {439, 10110},
                     {440, 10111},
                     {441, 10112},
                     {442, 10113},
                     {443, 10114}});
}

Items ArchStyleItems()
{
    // The values are plain 1 to 6, not numbers from the command range as in the other lists. Menus
    // 10258 and 10259 both use them, so a value has meaning only together with its menu.
    return Numbered({{489, 1}, {490, 2}, {491, 3}, {492, 4}, {493, 5}, {494, 6}});
}

void Hide(qrWindow* w)
{
    // The window must exist: the pointer is used without a test, where Disable passes over a null
    // one.
    w->hide();
}

void Disable(qrWindow* w)
{
    // The builders hand back various window types, so the cast picks out those that can be
    // disabled. A null pointer or a window that is no qrControl is left as it is.
    if (auto* c = dynamic_cast<qrControl*>(w))
        c->disable();
}

void Ring(qrPanel* pane, qrWindow* w)
{
    // The cast lets callers list sliders, dials and edit fields together as plain qrWindow
    // pointers.
    pane->addFocusControl(dynamic_cast<qrControl*>(w));
}

// A Timing slider: values typed into its boxes are kept within 0 to 100.
void TypedWithinPercent(qrWindow* w)
{
    // The limits are set before they are switched on. A window that is not a qrSlider is left
    // unchanged.
    if (auto* s = dynamic_cast<qrSlider*>(w)) {
        s->setLimits(0, 100);
        s->enableLimits(true);
    }
}

}  // namespace

void DimenAnimWindow::buildSegmentArea(int top)
{
    // The segment pane has to come first: the sub-panes built by the second call are its children
    // and take segmentPane_ as their parent.
    buildSegmentPane(top);
    buildBarsAndSubPanes(top);
}

void DimenAnimWindow::buildSegmentPane(int top)
{
    const qrColor captionColour(8);
    // This pane starts at the same top as the Easy bars and is 225 high against their 55, so it
    // covers their strip when both are visible.
    segmentPane_ = keep(new (std::nothrow) DimenAnimPane(FrameXYWH(0, top, 950, 225), this), -1);
    DimenAnimPane* p = segmentPane_;
    caption(p, T(323), 8, 6, 85, 45, 1, 6, &captionColour, true, 0, 6);
    caption(p, T(301), 15, 61, 70, 12, 0, 2, &captionColour, true);
    qrEditField* start = keep(
        new (std::nothrow) qrEditField(FrameXYWH(11, 77, 77, 17), p, 10067, false, false, false, false, false),
        10067);
    // A new segment area reads 0 to 50 until other values are put into the two fields.
    start->setInt(0);
    p->addFocusControl(start);
    caption(p, T(302), 15, 100, 70, 12, 0, 2, &captionColour, true);
    qrEditField* end = keep(
        new (std::nothrow) qrEditField(FrameXYWH(11, 116, 77, 17), p, 10069, false, false, false, false, false),
        10069);
    end->setInt(50);
    p->addFocusControl(end);
    // Two rules, each 2 wide, stand at 99 and 104 with a gap of 3 between them. They end at 106,
    // just short of the sub-panes, which begin at 110.
    fill(p, 99, 5, 2, 210, PaneRuleColor());
    fill(p, 104, 5, 2, 210, PaneRuleColor());
}

void DimenAnimWindow::buildBarsAndSubPanes(int top)
{
    // The conversion bar, then the conversion sub-pane.
    easyConvertBar_ = keep(new (std::nothrow) DimenAnimPane(FrameXYWH(0, top, 950, 55), this), -1);
    // The bar's label and the one in the conversion sub-pane carry the same id, 10070, so Easy and
    // Advanced issue one and the same command.
    label(easyConvertBar_, 10070, T(305), 35, 20, 84, 17);
    doubleRule(easyConvertBar_, 150);
    caption(easyConvertBar_, kConversionText, 170, 5, 582, 40, 1, 4, nullptr, true);
    // The sub-panes all use this frame inside the segment pane: 110 leaves the fields and reset
    // labels on the left uncovered, and 110 + 835 = 945 stays within the width of 950. As they lie
    // on top of each other, only one can be in view.
    convertPane_ = keep(new (std::nothrow) DimenAnimPane(FrameXYWH(110, 0, 835, 240), segmentPane_), -1);
    caption(convertPane_, kConversionText, 20, 5, 582, 40, 1, 4, nullptr, true);
    label(convertPane_, 10070, T(305), 20, 47, 84, 17);

    // The Easy pose bar.
    easyPoseBar_ = keep(new (std::nothrow) DimenAnimPane(FrameXYWH(0, top, 950, 55), this), -1);
    DimenAnimPane* b = easyPoseBar_;
    label(b, 10072, T(308), 35, 20, 84, 17);
    // The numbers after the frame are the lowest value, the highest value and the starting value.
    // The last argument is false for sliders and dials in the Easy bars and true for those in the
    // Advanced panes.
    slider(b, 10181, T(339), 158, 20, 143, 28, -200, 300, 0, false);
    slider(b, 10210, T(374), 320, 20, 143, 28, 0, 100, 0, false);
    optionMenu(b, 10183, T(340), ShuffleItems(), 486, 20, 128, 17);
    keep(new (std::nothrow)
             DimenAnimRotateControl(T(383), FrameXYWH(650, 2, 83, 105), b, 10227, 0, 0, 0, 45, false),
         10227);
    slider(b, 10218, T(381), 758, 20, 141, 28, 0, 2000, 0, false);
    // Five buttons of 14 by 14 form a cross around (916, 19). Each arm is one button size away: 5
    // and 33 above and below, 902 and 930 to the sides.
    bitmapButton(b, 10220, 1044, 1045, 916, 5, 14, 14);
    bitmapButton(b, 10221, 1046, 1055, 902, 19, 14, 14);
    bitmapButton(b, 10222, 1056, 1057, 916, 33, 14, 14);
    bitmapButton(b, 10223, 1058, 1059, 930, 19, 14, 14);
    // The middle button starts switched on, so the cross opens with a choice already made.
    bitmapButton(b, 10224, 1051, 1052, 916, 19, 14, 14)->setOn();
    // This caption runs from x 150 to 732 across the place of the sliders and the shuffle menu, so
    // it can only be read while they are out of view. The camera pose pane shows the same text.
    caption(b, T(336), 150, 15, 582, 26, 1, 4, nullptr, true);
    for (int x : {150, 311, 471, 632, 748})
        doubleRule(b, x);

    // The reset labels of the Advanced pane, then its pose sub-panes.
    label(segmentPane_, 10071, T(306), 8, 154, 84, 17);
    label(segmentPane_, 10072, T(308), 8, 176, 84, 17);
    label(segmentPane_, 10074, T(309), 8, 198, 84, 17);
    buildObjectPosePane();
    buildCameraPosePane();

    // The Easy transition bar.
    easyTransitionBar_ = keep(new (std::nothrow) DimenAnimPane(FrameXYWH(0, top, 950, 55), this), -1);
    // From here b means the transition bar; the calls below would otherwise add their controls to
    // the pose bar.
    b = easyTransitionBar_;
    label(b, 10073, T(307), 35, 20, 84, 17);
    slider(b, 10138, T(450), 158, 20, 143, 28, 0, 100, 0, false);
    slider(b, 10133, T(446), 320, 20, 143, 28, 0, 100, 100, false);
    optionMenu(b, 10105, T(434), CascadeOrderItems(), 486, 20, 128, 17);
    // The right end of the bar holds two alternative pairs. This slider and the dial 10126 take
    // the same space as sliders 10117 and 10120 below, so one pair must be out of view when the
    // other is shown.
    slider(b, 10123, T(455), 650, 20, 139, 28, 0, 100, 0, false);
    dial(b, 10126, T(457), 810, 10, 128, 40, false);
    slider(b, 10117, T(453), 650, 20, 139, 28, 0, 100, 100, false);
    slider(b, 10120, T(454), 805, 20, 139, 28, 0, 100, 100, false);
    for (int x : {150, 311, 632})
        doubleRule(b, x);

    buildObjectTransitionPane();
    buildCameraTransitionPane();
}

void DimenAnimWindow::buildRightColumn(DimenAnimPane* pane, const char* heading, const qrColor& colour)
{
    // The camera panes pass an empty heading; they still get the coloured band and the two rules,
    // which keeps the column looking alike in each pane that has it.
    caption(pane, heading, 604, 5, 229, 26, 1, 4, &colour, true, 0, 5);
    fill(pane, 591, 5, 2, 210, PaneRuleColor());
    fill(pane, 596, 5, 2, 210, PaneRuleColor());
}

void DimenAnimWindow::presetMenuItems(qrWindow* parent, qrPopupMenu* menu)
{
    // The menu sits on its pane's title band, which is made before it: it is
    // put in front of the band, where it shows and takes clicks.
    if (menu && menu->hwnd())
        BringWindowToTop(menu->hwnd());
    // All four preset menus use 10270 for this item, so the value alone doesn't say which preset
    // category is meant; the handler needs the menu's kind as well.
    menu->addItem(T(328), 10270);
    // Both submenus are attached without items, and the closing separator leaves the end of the
    // menu ready for entries that follow it.
    menu->addSubmenu(T(329), submenu(parent, menu, T(329)));
    menu->addSubmenu(T(330), submenu(parent, menu, T(330)));
    menu->addSeparator();
}

void DimenAnimWindow::groupingMenuItems(qrWindow* parent, qrPopupMenu* menu, bool transition)
{
    // Text 414 stands for a different value in each menu: 10095 for a transition, 10096 for a
    // pose. In the transition menu 10096 belongs to text 415, so go by the value and not by the
    // text.
    if (transition) {
        menu->addItem(T(414), 10095);
        menu->addItem(T(415), 10096);
    } else {
        menu->addItem(T(414), 10096);
    }
    qrPopupMenu* textBy = submenu(parent, menu, T(416));
    for (const auto& item : Numbered({{417, 10090}, {418, 10091}, {419, 10092}, {420, 10093}, {421, 10094}}))
        textBy->addItem(item.first, item.second);
    menu->addSubmenu(T(416), textBy);
    menu->addItem(T(422), 10097);
    menu->addSeparator();
    menu->addItem(T(424), 10099);
    menu->addItem(T(423), 10098);
    menu->addSeparator();
    // Row 0 belongs to the pose menu and row 1 to the transition menu. The pointers are stored in
    // the window so that the submenus can be reached after this method has returned.
    qrPopupMenu** groups = groupSubmenus_[transition ? 1 : 0];
    // The slot numbers don't follow the menu order: slots 1 and 2 come first in the menu, and slot
    // 0 comes after the separator.
    groups[1] = submenu(parent, menu, T(428));
    groups[2] = submenu(parent, menu, T(430));
    groups[0] = submenu(parent, menu, T(431));
    menu->addSubmenu(T(428), groups[1]);
    menu->addSubmenu(T(430), groups[2]);
    menu->addSeparator();
    menu->addSubmenu(T(431), groups[0]);
    menu->addItem(T(427), 10102);
}

void DimenAnimWindow::actionTabButtons(qrWindow* parent, int firstId, int normalA, int onA, int normalB, int onB,
                                       bool firstOn)
{
    // The two buttons take firstId and the id after it, so callers must leave both free. Each
    // nested pane has its own pair at the same place with the same pictures; only firstOn differs,
    // so the tabs seem to stay put while the panes behind them change.
    qrBitmapButton* first = bitmapButton(parent, firstId, normalA, onA, 0, 0, 24, 24);
    qrBitmapButton* second = bitmapButton(parent, firstId + 1, normalB, onB, 24, 0, 24, 24);
    (firstOn ? first : second)->setOn();
}

void DimenAnimWindow::buildObjectPosePane()
{
    const qrColor poseColour = ObjectPoseColor();
    objectPosePane_ = keep(new (std::nothrow) DimenAnimPane(FrameXYWH(110, 0, 835, 240), segmentPane_), -1);
    DimenAnimPane* p = objectPosePane_;
    caption(p, T(334), 3, 5, 582, 26, 1, 4, &poseColour, true, 0, 5);
    // The menu covers 397 to 544 across and 9 to 26 down, wholly inside the title band made just
    // before it, which is why presetMenuItems has to raise it.
    presetMenuItems(p, commandMenu(p, 10266, 337, 397, 9, 147, 17, &poseColour, false));
    animCheckBox(p, 10179, T(338), 17, 40, 107, 17, false, nullptr);
    box(p, 4, 35, 128, 28);
    qrWindow* bunch = slider(p, 10180, T(339), 6, 78, 125, 28, -200, 300, 0, true);
    box(p, 4, 71, 128, 40);
    qrWindow* randomize = slider(p, 10209, T(374), 6, 131, 125, 28, 0, 100, 0, true);
    box(p, 4, 124, 128, 42);
    optionMenu(p, 10182, T(340), ShuffleItems(), 15, 187, 105, 17);
    box(p, 4, 178, 128, 34);
    // From 349 on, each value is its text number plus 9843. Texts 355 to 357 are not offered, so
    // the values 10198 to 10200 don't occur in this menu.
    optionMenu(p, 10190, T(347),
               Numbered({{341, 10191},
                         {349, 10192},
                         {350, 10193},
                         {351, 10194},
                         {352, 10195},
                         {353, 10196},
                         {354, 10197},
                         {358, 10201}}),
               154, 51, 105, 17);
    // Three sliders share text 348 but have their own ranges: 100 to 1000, 0 to 100 and 1 to 10.
    // They start disabled.
    qrWindow* distribute1 = slider(p, 10202, T(348), 145, 88, 124, 28, 100, 1000, 100, true);
    Disable(distribute1);
    qrWindow* distribute2 = slider(p, 10203, T(348), 145, 130, 124, 28, 0, 100, 50, true);
    Disable(distribute2);
    // The bend menu, the check box and the two captions lie over the second and third distribution
    // sliders, so they start hidden. Showing them means hiding those sliders.
    Hide(optionMenu(p, 10205, "", {{"Horizontal Bend", 10208}, {"Vertical Bend", 10207}}, 150, 130, 114, 17));
    qrCheckBox* cylinder = animCheckBox(p, 10206, "", 197, 156, 20, 17, false, nullptr);
    // Ticked before it is hidden, so the box is already on when it first comes into view.
    cylinder->check();
    Hide(cylinder);
    Hide(caption(p, T(372), 150, 173, 114, 17, 0, 2, nullptr, true));
    Hide(caption(p, T(373), 150, 188, 114, 17, 0, 2, nullptr, true));
    qrWindow* distribute3 = slider(p, 10204, T(348), 145, 171, 124, 28, 1, 10, 1, true);
    Disable(distribute3);
    box(p, 144, 35, 126, 177);
    qrWindow* globalScale = keep(new (std::nothrow) DimenAnimScaleControl(T(376), FrameXYWH(288, 41, 86, 77), p,
                                                                          10212, 100, 100, 100, true),
                                 10212);
    qrWindow* localScale = keep(new (std::nothrow) DimenAnimScaleControl(T(375), FrameXYWH(288, 130, 86, 77), p,
                                                                         10211, 100, 100, 100, true),
                                10211);
    box(p, 287, 124, 87, 1);
    box(p, 282, 35, 98, 177);
    caption(p, T(381), 400, 40, 25, 17, 0, 1, nullptr, false);
    animCheckBox(p, 10213, T(377), 439, 38, 40, 17, true, nullptr);
    // The captions, fields and spin buttons of the three axes all repeat every 63 units, so a
    // change of spacing has to be made in all three places.
    const int axisX[3] = {415, 478, 541};
    for (int k = 0; k < 3; ++k)
        Hide(caption(p, T(378 + k), axisX[k], 54, 8, 12, 0, 0, nullptr, false));
    qrEditField* fields[3];
    for (int k = 0; k < 3; ++k) {
        // Digits only, on one line: a multi-line field would take Enter as a new line, not as the
        // end of the value.
        fields[k] = keep(new (std::nothrow) qrEditField(FrameXYWH(394 + 63 * k, 67, 44, 17), p, 10214 + k, true,
                                                        false, false, false, false),
                         10214 + k);
        Hide(fields[k]);
    }
    for (int k = 0; k < 3; ++k) {
        // The spin button needs its field as an argument, so the fields are made in the loop
        // before. It touches the field's right edge, 394 + 44 = 438 for the first, and carries the
        // same id as the field.
        qrSpinButton* spin = keep(new (std::nothrow) qrSpinButton(FrameXYWH(438 + 63 * k, 67, 14, 17), p,
                                                                  10214 + k, fields[k], 1, -1, 10, -10),
                                  10214 + k);
        spin->setNormalBitmap(1087);
        spin->setUpPressedBitmap(1088);
        spin->setDownPressedBitmap(1089);
        Hide(spin);
    }
    // One slider with a direction control fills the space of the three hidden axis fields. These
    // are two ways to enter a movement, and only one can be in view at a time.
    qrWindow* move = slider(p, 10217, "", 391, 55, 141, 28, 0, 2000, 0, true);
    keep(new (std::nothrow) DimenAnimDirectionControl("", FrameXYWH(533, 39, 45, 45), p, 10219, 0, 0, true),
         10219);
    box(p, 390, 35, 192, 53);
    qrWindow* rotateCommon = keep(new (std::nothrow) DimenAnimRotateControl(T(382), FrameXYWH(398, 103, 83, 105),
                                                                            p, 10225, 0, 0, 0, 45, true),
                                  10225);
    qrWindow* rotateLocal = keep(new (std::nothrow) DimenAnimRotateControl(T(383), FrameXYWH(493, 103, 83, 105), p,
                                                                           10226, 0, 0, 0, 45, true),
                                 10226);
    box(p, 390, 96, 192, 116);
    buildRightColumn(p, T(385), poseColour);
    presetMenuItems(p, commandMenu(p, 10267, 384, 706, 9, 123, 17, &poseColour, false));
    // The action and visibility panes have the same frame, and the action pane is the one shown at
    // the start. Both must exist before buildPoseNestedPanes fills them.
    poseActionPane_ = keep(new (std::nothrow) DimenAnimPane(FrameXYWH(604, 31, 229, 192), p), -1);
    poseVisibilityPane_ = keep(new (std::nothrow) DimenAnimPane(FrameXYWH(604, 31, 229, 192), p), -1);
    poseActionPane_->show();
    buildPoseNestedPanes();

    // The controls of the nested panes are fetched by id, so this list has to come after
    // buildPoseNestedPanes. Hidden and disabled controls are listed too, so the ring needs no
    // change when they come into use.
    qrWindow* ring[] = {bunch,          randomize,      distribute1,    distribute2,    distribute3,
                        globalScale,    localScale,     fields[0],      fields[1],      fields[2],
                        move,           rotateCommon,   rotateLocal,    control(10244), control(10245),
                        control(10248), control(10247), control(10246), control(10257)};
    for (qrWindow* w : ring)
        Ring(p, w);
}

void DimenAnimWindow::buildPoseNestedPanes()
{
    DimenAnimPane* a = poseActionPane_;
    actionTabButtons(a, 10228, 1182, 1183, 1184, 1185, true);
    groupingMenuItems(a, commandMenu(a, 10088, 412, 60, 10, 128, 17, nullptr, false), false);
    // Values follow the text numbers at a fixed distance of 9844: 387 gives 10231 and 399 gives
    // 10243.
    optionMenu(a, 10230, T(386),
               Numbered({{387, 10231},
                         {388, 10232},
                         {389, 10233},
                         {390, 10234},
                         {391, 10235},
                         {392, 10236},
                         {393, 10237},
                         {394, 10238},
                         {395, 10239},
                         {396, 10240},
                         {397, 10241},
                         {398, 10242},
                         {399, 10243}}),
               60, 35, 128, 17);
    // The pose action timing starts at 100, while the path action timing in buildPathNestedPanes
    // starts at 0.
    TypedWithinPercent(slider(a, 10244, T(304), 50, 64, 144, 28, 0, 100, 100, true));
    Disable(dial(a, 10245, T(403), 61, 104, 124, 40, true));
    box(a, 60, 99, 126, 50);
    Disable(slider(a, 10246, T(476), 50, 154, 144, 28, 0, 100, 0, true));
    // The offset sliders lie over the dial, and the check box has exactly the frame of slider
    // 10246. They start hidden, and showing them calls for hiding the dial and that slider.
    Hide(slider(a, 10248, "Offset X", 50, 98, 144, 28, -500, 500, 0, true));
    Hide(slider(a, 10247, "Offset Y", 50, 126, 144, 28, -500, 500, 0, true));
    Hide(animCheckBox(a, 10249, "Use Common Center", 50, 154, 144, 28, false, nullptr));

    DimenAnimPane* v = poseVisibilityPane_;
    actionTabButtons(v, 10250, 1182, 1183, 1184, 1185, false);
    // The first entry is selected by its value, so the menu starts on 10253 even if the items are
    // put in another order.
    optionMenu(v, 10252, "", Numbered({{495, 10253}, {496, 10254}, {497, 10255}, {498, 10256}}), 60, 35, 128, 17)
        ->selectByValue(10253);
    TypedWithinPercent(slider(v, 10257, T(304), 50, 64, 143, 28, 0, 100, 0, true));
}

void DimenAnimWindow::buildCameraPosePane()
{
    const qrColor colour = CameraPoseColor();
    cameraPosePane_ = keep(new (std::nothrow) DimenAnimPane(FrameXYWH(110, 0, 835, 240), segmentPane_), -1);
    DimenAnimPane* p = cameraPosePane_;
    caption(p, T(335), 3, 5, 582, 26, 1, 4, &colour, true, 0, 5);
    caption(p, T(336), 3, 45, 582, 26, 1, 4, nullptr, true);
    buildRightColumn(p, "", colour);
}

void DimenAnimWindow::buildObjectTransitionPane()
{
    const qrColor colour = ObjectTransitionColor();
    objectTransitionPane_ = keep(new (std::nothrow) DimenAnimPane(FrameXYWH(110, 0, 835, 240), segmentPane_), -1);
    DimenAnimPane* p = objectTransitionPane_;
    caption(p, T(409), 3, 5, 269, 26, 1, 4, &colour, true, 0, 5);
    presetMenuItems(p, commandMenu(p, 10268, 432, 129, 9, 130, 17, &colour, false));
    // This label goes on the segment pane, not on p, and takes the very place of pose label 10072
    // at (8, 176). The two must not be shown together.
    label(segmentPane_, 10073, T(307), 8, 176, 84, 17);
    animCheckBox(p, 10103, T(433), 142, 43, 127, 17, false, nullptr);
    // The grouping menu has id 10088 here and in the pose action pane alike; the last argument
    // picks the transition items and the second row of group submenus.
    groupingMenuItems(p, commandMenu(p, 10088, 413, 4, 43, 130, 17, nullptr, false), true);
    optionMenu(p, 10104, T(434), CascadeOrderItems(), 4, 65, 130, 17);
    qrWindow* cascade = slider(p, 10132, T(446), -6, 97, 143, 28, 0, 100, 100, true);
    qrWindow* ease = slider(p, 10137, T(450), -6, 137, 143, 28, 0, 100, 0, true);
    qrWindow* easeAmount = slider(p, 10140, T(451), -6, 177, 143, 28, 0, 100, 0, true);
    qrWindow* startGaps = slider(p, 10134, T(447), 132, 97, 143, 28, 0, 100, 0, true);
    qrWindow* endGaps = slider(p, 10135, T(448), 132, 137, 143, 28, 0, 100, 0, true);
    // The range ends at 25, where the other sliders of this left column go up to 100.
    qrWindow* clump = slider(p, 10136, T(449), 132, 177, 143, 28, 0, 25, 0, true);
    // The check box lies on the title band but is made before it, which leaves it in front; made
    // after the band it would need raising, as the preset menus do.
    animCheckBox(p, 10115, T(452), 450, 10, 100, 17, true, &colour);
    caption(p, T(445), 286, 5, 299, 26, 1, 4, &colour, true, 0, 5);
    qrWindow* arch = slider(p, 10122, T(455), 288, 49, 139, 28, 0, 100, 0, true);
    optionMenu(p, 10258, T(487), ArchStyleItems(), 294, 85, 128, 17);
    box(p, 287, 41, 142, 69);
    qrWindow* archDirection = dial(p, 10125, T(457), 450, 43, 128, 40, true);
    optionMenu(p, 10259, T(488), ArchStyleItems(), 450, 85, 128, 17);
    box(p, 443, 41, 142, 69);
    // The smoothing sliders have the same frames as two of the arch sliders below: start smoothing
    // and arch centre at 287, end smoothing and twist at 443. Only one of each two can be visible.
    qrWindow* startSmoothing = slider(p, 10116, T(453), 287, 114, 143, 28, 0, 100, 100, true);
    qrWindow* endSmoothing = slider(p, 10119, T(454), 443, 114, 143, 28, 0, 100, 100, true);
    qrWindow* archCenter = slider(p, 10124, T(456), 287, 114, 143, 28, -100, 100, 0, true);
    qrWindow* overshootStart = slider(p, 10127, T(458), 287, 146, 143, 28, 0, 360, 0, true);
    qrWindow* flattenStart = slider(p, 10129, T(460), 287, 178, 143, 28, 0, 200, 0, true);
    qrWindow* twist = slider(p, 10131, T(462), 443, 114, 143, 28, 0, 360, 0, true);
    qrWindow* overshootEnd = slider(p, 10128, T(459), 443, 146, 143, 28, 0, 360, 0, true);
    qrWindow* flattenEnd = slider(p, 10130, T(461), 443, 178, 143, 28, 0, 200, 0, true);
    buildRightColumn(p, T(464), colour);
    presetMenuItems(p, commandMenu(p, 10269, 463, 706, 9, 123, 17, &colour, false));
    pathActionPane_ = keep(new (std::nothrow) DimenAnimPane(FrameXYWH(604, 31, 229, 192), p), -1);
    pathVisibilityPane_ = keep(new (std::nothrow) DimenAnimPane(FrameXYWH(604, 31, 229, 192), p), -1);
    pathActionPane_->show();
    fill(p, 278, 5, 2, 210, PaneRuleColor());
    buildPathNestedPanes();

    // The list sets its own order, apart from the order in which the controls were made: both
    // smoothing sliders come before the arch slider, for example. A new slider or dial must be
    // added here to join the ring.
    qrWindow* ring[] = {cascade,        ease,           easeAmount,     startGaps,      endGaps,
                        clump,          startSmoothing, endSmoothing,   arch,           archCenter,
                        overshootStart, flattenStart,   archDirection,  twist,          overshootEnd,
                        flattenEnd,     control(10154), control(10155), control(10158), control(10157),
                        control(10156), control(10178)};
    for (qrWindow* w : ring)
        Ring(p, w);
}

void DimenAnimWindow::buildPathNestedPanes()
{
    DimenAnimPane* a = pathActionPane_;
    actionTabButtons(a, 10142, 1188, 1189, 1190, 1191, true);
    // The last three entries borrow texts 396 to 398 from the pose action menu but have values of
    // their own: 396 is 10167 here and 10240 there.
    optionMenu(a, 10144, T(465),
               Numbered({{466, 10145},
                         {467, 10146},
                         {468, 10147},
                         {469, 10148},
                         {470, 10149},
                         {471, 10150},
                         {472, 10151},
                         {473, 10152},
                         {474, 10153},
                         {396, 10167},
                         {397, 10168},
                         {398, 10169}}),
               60, 10, 128, 17);
    // This second menu starts disabled, so at first only the action menu above it can be used.
    Disable(
        optionMenu(a, 10160, T(480),
                   Numbered({{481, 10161}, {482, 10162}, {483, 10163}, {484, 10164}, {485, 10165}, {486, 10166}}),
                   92, 35, 64, 17));
    TypedWithinPercent(slider(a, 10154, T(304), 50, 64, 144, 28, 0, 100, 0, true));
    Disable(dial(a, 10155, T(403), 61, 104, 124, 40, true));
    box(a, 60, 99, 126, 50);
    Disable(slider(a, 10156, T(476), 50, 154, 144, 28, 0, 100, 0, true));
    Hide(slider(a, 10158, "Offset X", 50, 98, 144, 28, -500, 500, 0, true));
    Hide(slider(a, 10157, "Offset Y", 50, 126, 144, 28, -500, 500, 0, true));
    Hide(animCheckBox(a, 10159, "Use Common Center", 50, 154, 144, 28, false, nullptr));

    DimenAnimPane* v = pathVisibilityPane_;
    actionTabButtons(v, 10171, 1188, 1189, 1190, 1191, false);
    // As in the pose visibility pane, the same four texts are offered, but with the values 10174
    // to 10177, so poses and paths can be told apart by value.
    optionMenu(v, 10173, "", Numbered({{495, 10174}, {496, 10175}, {497, 10176}, {498, 10177}}), 60, 35, 128, 17)
        ->selectByValue(10174);
    TypedWithinPercent(slider(v, 10178, T(304), 50, 64, 143, 28, 0, 100, 0, true));
}

void DimenAnimWindow::buildCameraTransitionPane()
{
    const qrColor colour = CameraTransitionColor();
    cameraTransitionPane_ = keep(new (std::nothrow) DimenAnimPane(FrameXYWH(110, 0, 835, 240), segmentPane_), -1);
    DimenAnimPane* p = cameraTransitionPane_;
    caption(p, T(410), 3, 5, 269, 26, 1, 4, &colour, true, 0, 5);
    caption(p, T(411), 286, 5, 299, 26, 1, 4, &colour, true, 0, 5);
    // With no nested panes to wait for, each slider joins the ring as soon as it is made, so the
    // order of these lines, left to right, is the order of adding.
    Ring(p, slider(p, 10139, T(450), 4, 41, 130, 28, 0, 100, 0, true));
    Ring(p, slider(p, 10141, T(451), 139, 41, 130, 28, 0, 100, 0, true));
    Ring(p, slider(p, 10118, T(453), 287, 41, 143, 28, 0, 100, 100, true));
    Ring(p, slider(p, 10121, T(454), 443, 41, 143, 28, 0, 100, 100, true));
    fill(p, 278, 5, 2, 210, PaneRuleColor());
    buildRightColumn(p, "", colour);
}

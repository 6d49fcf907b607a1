// The animation window's grouping menus: the groups of the current segment
// listed in the Select, Add To Group and Rename Group submenus, and their
// commands (selecting an item of the structure, adding the selection to a
// group, renaming a group, grouping a text object by block, paragraph,
// line, word or character, making soft and hard groups, making elements
// independent, turning their animation and inheritance on and off, and
// selecting every element of the segment).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "animation/AnimGroup.h"
#include "animation/AnimTrack.h"
#include "animation/AnimTrackSegment.h"
#include "animation/AnimTransition.h"
#include "animation/DimenTrackManager.h"
#include "animation/DimenTrackManagerServices.h"
#include "animation/TimelinePieces.h"
#include "core/Registry.h"
#include "document/ObjectManager.h"
#include "editor/timeline/AnimPrompts.h"
#include "editor/timeline/DimenAnimMenus.h"
#include "editor/timeline/DimenAnimWindow.h"
#include "editor/timeline/DimenTimeRuler.h"
#include "editor/timeline/DimenTrackList.h"
#include "scene/SceneX.h"
#include "toolkit/Alerts.h"
#include "toolkit/qrPopupMenu.h"

namespace {

// Item values of the grouping menus.
const int kTextByFirst = 10090;
// The distance from the first value is the grouping level, 0 to 4, so these items must stay
// consecutive.
const int kTextByLast = 10094;
const int kMakeSoftGroup = 10095;
const int kMakeHardGroup = 10096;
// From here to kInheritanceOff the values form one range that handleGroupingMenu() passes to
// changeElements(); another item's value must not fall inside it.
const int kMakeIndependent = 10097;
const int kAnimationOff = 10098;
const int kAnimationOn = 10099;
const int kInheritanceOn = 10100;
const int kInheritanceOff = 10101;
const int kSelectAll = 10102;
// The last value of the Rename Group range, itself included.
const int kLastGroupItem = 9999;

const char* const kSelectSomeObjects = "First select some objects, then use this command.";
const char* const kDifferentTracks = "You cannot group objects that are on different tracks.";
const char* const kSelectText = "Please select a Text object first.";
const char* const kNotInTrack = "The selected object is not in this track.";
const char* const kEmptySelection = "Empty selection.\r\rPlease select objects to group and try again.";
const char* const kDefaultGroupName = "Dimen Group.1";

// The markers in front of a label, tried in order, with the characters each
// takes away and whether it opens a bracket.
struct Marker {
    const char* text;
    // This can be more than the length of text: "(" also takes the character after it.
    std::size_t removed;
    bool opensBracket;
};
// The first match wins, so a longer marker must stand before any shorter one it starts with: "( *"
// before "(", and the five spaces alone at the end. Otherwise part of the marker would stay in the
// name.
const Marker kMarkers[] = {{"*", 1, false},      {"( *", 3, true},     {"(", 2, true},     {"     ( *", 8, true},
                           {"     ( ", 7, true}, {"     *", 6, false}, {"     ", 5, false}};

// Every item of the scene selection.
SceneItemList SelectionOf(SceneX* scene)
{
    SceneItemList out(0, 10);
    for (int i = 0; scene && i < scene->selectionCount(); ++i)
        out.append(scene->selectedItem(i));
    return out;
}

// The name in the registry is made unique by the scene's rule.
std::string UniqueName(SceneX* scene, const std::string& name)
{
    // A name that is still free is returned unchanged and in full length.
    if (!scene->nameRegistry()->contains(name.c_str(), true))
        return name;
    char buffer[256];
    // makeUniqueName() edits its argument in place, so it needs a writable buffer. Names are cut
    // to 255 characters, and strncpy() writes no terminator when it fills the space, so the next
    // line sets one.
    std::strncpy(buffer, name.c_str(), sizeof buffer - 1);
    buffer[sizeof buffer - 1] = 0;
    scene->makeUniqueName(buffer);
    return buffer;
}

// The label without its marker; after an opening bracket the closing " )"
// of an inherited element goes too, so that the name is left.
std::string GroupLabelName(const std::string& label)
{
    // For the label "     ( *Arrow )" the fourth marker matches: eight characters go, which leaves
    // "Arrow )", and the closing bracket is then cut to give "Arrow".
    for (const Marker& m : kMarkers) {
        if (label.compare(0, std::strlen(m.text), m.text) != 0)
            continue;
        // Without min(), a label shorter than the count, such as a lone "(", would make substr()
        // throw.
        std::string name = label.substr(std::min(m.removed, label.size()));
        // Only a marker that opened a bracket has its end cut, so a plain name that happens to end
        // in " )" keeps it.
        if (m.opensBracket && name.size() >= 2 && name.compare(name.size() - 2, 2, " )") == 0)
            name.erase(name.size() - 2);
        return name;
    }
    return label;
}

// The segment of the lane's first selected control, with its index (-1
// without a lane); null when there is none.
AnimTrackSegment* FirstSelectedSegment(TimelineLane* lane, int* index)
{
    // A null lane is allowed and gives a null segment, so callers can test the segment alone. The
    // index is meaningful only when a segment is returned.
    AnimTrack* track = lane ? lane->track() : nullptr;
    *index = lane ? lane->firstSelectedIndex() : -1;
    // The index comes from the lane's controls, so it is checked against the track's own segment
    // count before use.
    return track && *index >= 0 && *index < track->segmentCount() ? track->segment(*index) : nullptr;
}

// The lane of the current segment for grouping the selection.  Null after
// telling of an empty selection, without such a lane, or, with refused set,
// after refusing objects on different tracks.
TimelineLane* GroupingLane(DimenTrackManager* manager, const SceneItemList& selection, bool* refused)
{
    *refused = false;
    // Both messages are shown here, so callers only return. They return !refused, which lets the
    // menu handler finish after an empty selection but stops it after a refusal.
    if (selection.count() == 0) {
        ShowMessage(kSelectSomeObjects);
        return nullptr;
    }
    TimelineLane* lane = manager->firstLaneWithCurrentSegment(nullptr, nullptr);
    // Without a lane there is nothing to group in, so the tracks are not compared and no message
    // appears.
    if (lane && !manager->itemsShareOneTrack(selection, nullptr)) {
        ShowMessage(kDifferentTracks);
        *refused = true;
        return nullptr;
    }
    return lane;
}

}  // namespace

// ---- The menus -----------------------------------------------------------------------------

bool DimenAnimWindow::askGroupName(std::string& name)
{
    AnimPrompts prompts(this);
    return prompts.askGroupName(name);
}

void DimenAnimWindow::fillGroupMenu(qrPopupMenu* menu, int baseValue)
{
    if (manager_)
        menus().fillGroupMenu(menu, baseValue);
}

void DimenAnimWindow::rebuildGroupMenus()
{
    if (manager_)
        menus().rebuildGroupMenus();
}

std::string DimenAnimWindow::groupLabelName(int n, bool structure)
{
    // Both grouping menus list the same items; the pose menu's are read.
    const int kind = structure ? 0 : (n >= kGroupRenameValue ? 2 : 1);
    char label[300] = "";
    // The first menu that knows the value supplies the label; submenus that do not exist are
    // skipped. With no match the name is empty.
    for (auto& menus : groupSubmenus_)
        if (menus[kind] && menus[kind]->nameOfValue(n, label))
            return GroupLabelName(label);
    return std::string();
}

// ---- The commands --------------------------------------------------------------------------

void DimenAnimWindow::finishGrouping(bool objectTab)
{
    DimenTrackManagerServices* services = manager_->services();
    services->requestPreviewRedraw();
    // The object list is refreshed before the current object is updated, and only when the caller
    // asks for it.
    if (objectTab)
        services->refreshObjectList();
    services->updateCurrentObject();
}

void DimenAnimWindow::selectFromStructure(int n)
{
    SceneX* scene = manager_->services()->currentScene();
    // The menu value carries only a position, so the item is found by the name in its label.
    // Labels must therefore stay in step with the scene's names.
    const std::string name = groupLabelName(kGroupSelectValue + n, true);
    SceneItem* item = scene->findObject(name.c_str());
    if (!item)
        item = scene->findItem(name.c_str());
    // If neither lookup finds the name, the selection stays as it was.
    if (item)
        scene->select(item);
    manager_->services()->updateCurrentObject();
    manager_->services()->requestPreviewRedraw();
}

bool DimenAnimWindow::addSelectionToGroup(int n)
{
    SceneX* scene = manager_->services()->currentScene();
    SceneItem* group = scene->findItem(groupLabelName(kGroupAddValue + n, false).c_str());
    SceneNode* node = dynamic_cast<SceneNode*>(group);
    // Covers both a name that is not found and an item that is no node. Nothing was refused, so
    // true lets the menus be rebuilt.
    if (!node)
        return true;
    const SceneItemList selection = SelectionOf(scene);
    // The group's first child stands for the whole group in the track check; an empty group passes
    // null.
    if (!manager_->itemsShareOneTrack(selection, node->childCount() > 0 ? node->child(0) : nullptr)) {
        ShowMessage(kDifferentTracks);
        return false;
    }
    SceneItemList objects(0, 10);
    for (int i = 0; i < selection.count(); ++i) {
        SceneItem* item = selection.item(i);
        if (item->itemKind() == kItemObject) {
            objects.append(item);
        } else if (SceneNode* g = item->itemKind() == kItemGroup ? dynamic_cast<SceneNode*>(item) : nullptr) {
            // A selected group adds its direct children that are objects. Groups nested inside it
            // are not opened.
            for (int c = 0; c < g->childCount(); ++c)
                if (SceneNode* child = g->child(c))
                    if (child->itemKind() == kItemObject)
                        objects.append(child);
        }
    }
    TimelineLane* lane = manager_->firstLaneWithCurrentSegment(nullptr, nullptr);
    if (!lane)
        return true;
    // The segment's group changes first; propagateFrom() then starts from that segment, and
    // redrawing follows once the track is up to date.
    manager_->addToGroup(lane, group, objects);
    lane->track()->propagateFrom(lane->firstSelectedIndex());
    manager_->invalidateTracks(nullptr);
    manager_->segmentChanged(manager_->firstSelectedLane(nullptr), -1);
    scene->select(group);
    finishGrouping(true);
    return true;
}

void DimenAnimWindow::renameGroup(int n)
{
    SceneX* scene = manager_->services()->currentScene();
    SceneItem* group = scene->findItem(groupLabelName(kGroupRenameValue + n, false).c_str());
    if (!group)
        return;
    // The present name is what the prompt starts from.
    std::string name = group->name();
    // The group keeps a name that was not changed: it is its own in the registry.
    if (!askGroupName(name) || name == group->name())
        return;
    // A name already in use is altered until it is unique, because the menu commands find groups
    // by name.
    group->setName(UniqueName(scene, name).c_str());
    scene->select(group);
    finishGrouping(true);
}

bool DimenAnimWindow::groupTextBy(int level)
{
    SceneX* scene = manager_->services()->currentScene();
    const SceneItemList selection = SelectionOf(scene);
    bool refused = false;
    TimelineLane* lane = GroupingLane(manager_, selection, &refused);
    if (!lane)
        return !refused;
    // GroupingLane() returned null for an empty selection, so there is a first item here.
    SceneItem* text = selection.item(0);
    SceneNode* first = dynamic_cast<SceneNode*>(text);
    // A selected group stands for its first child, so text that is already grouped can be grouped
    // again at another level.
    if (first && first->itemKind() == kItemGroup && first->childCount() > 0)
        text = first->child(0);
    if (!text || !isTextObject(text)) {
        ShowMessage(kSelectText);
        return true;
    }
    int index = -1;
    AnimTrackSegment* segment = FirstSelectedSegment(lane, &index);
    // Checked before groupText(), so a text from elsewhere changes nothing in this segment.
    if (!segment || !segment->hasElementFor(text)) {
        ShowMessage(kNotInTrack);
        return true;
    }
    segment->groupText(level, text, lane->track()->segments(), index);
    propagateSegment(lane, segment, index);
    SceneItemList items(0, 10);
    // Levels 0 to 3 select the group nodes, while level 4 selects the objects themselves.
    if (level < 4)
        segment->elementGroupNodes(&items);
    else
        segment->elementObjects(&items);
    // The list was gathered after the grouping, so the new selection holds the resulting items and
    // not the ones selected before.
    scene->clearSelection();
    for (int i = 0; i < items.count(); ++i)
        scene->addToSelection(items.item(i));
    manager_->segmentChanged(lane, index);
    setCurrentFrame(trackList_->ruler()->currentFrame(), false);
    finishGrouping(true);
    return true;
}

void DimenAnimWindow::propagateSegment(TimelineLane* lane, AnimTrackSegment* segment, int index)
{
    // A transition's elements changed: its launches are worked out again.
    if (segment->segmentType() == 1)
        segment->setNeedsRecompute(true);
    // The mark on the transition is set before the change is carried on from this index, and the
    // redraw comes last.
    lane->track()->propagateFrom(index);
    manager_->invalidateTracks(nullptr);
}

bool DimenAnimWindow::makeGroup(bool hard)
{
    SceneX* scene = manager_->services()->currentScene();
    const SceneItemList selection = SelectionOf(scene);
    bool refused = false;
    TimelineLane* lane = GroupingLane(manager_, selection, &refused);
    if (!lane)
        return !refused;
    int index = -1;
    AnimTrackSegment* segment = FirstSelectedSegment(lane, &index);
    if (!segment)
        return true;
    // The grouping is done with the time at the segment's first frame.
    setCurrentFrame(segment->frameStart(), false);
    // Made unique before the prompt, so that the name proposed is free.
    std::string name = UniqueName(scene, kDefaultGroupName);
    SceneItem* only = selection.count() == 1 ? selection.item(0) : nullptr;
    // A single selected group is not asked about, and its name skips UniqueName(), which would
    // find it taken by the group itself.
    if (only && only->itemKind() == kItemGroup) {
        // A selected group keeps its name: it only changes its kind.
        name = only->name();
    } else {
        // Cancelling leaves the groups unchanged; true still lets the handler refresh the menus.
        if (!askGroupName(name))
            return true;
        // Needed a second time, because the user can type a name that is already in use.
        name = UniqueName(scene, name);
    }
    AnimGroup* group = segment->groupSelection(scene, name.c_str(), selection, hard ? 1 : 0);
    // A null group means that nothing could be grouped, and no propagation follows.
    if (!group) {
        ShowMessage(kEmptySelection);
        return true;
    }
    scene->select(group->groupNode());
    propagateSegment(lane, segment, index);
    manager_->segmentChanged(lane, index);
    DimenTimeRuler* ruler = trackList_->ruler();
    setCurrentFrame(ruler->currentFrame(), false);
    manager_->services()->refreshObjectList();
    manager_->services()->updateCurrentObject();
    setCurrentFrame(ruler->currentFrame(), false);
    // The parent is read after the grouping. If the first selected item is an object that now sits
    // below a node other than the root, that node becomes the selection; an object directly under
    // the root changes nothing.
    SceneNode* first = dynamic_cast<SceneNode*>(selection.item(0));
    if (first && first->itemKind() == kItemObject && first->parent() && first->parent() != scene->root())
        scene->select(first->parent());
    manager_->services()->requestPreviewRedraw();
    return true;
}

void DimenAnimWindow::changeElements(int id)
{
    SceneX* scene = manager_->services()->currentScene();
    const SceneItemList selection = SelectionOf(scene);
    if (selection.count() == 0) {
        ShowMessage(kSelectSomeObjects);
        return;
    }
    TimelineLane* lane = manager_->firstLaneWithCurrentSegment(nullptr, nullptr);
    int index = -1;
    AnimTrackSegment* segment = FirstSelectedSegment(lane, &index);
    // This also covers a missing lane, for which FirstSelectedSegment() returns null, so lane can
    // be used freely below.
    if (!segment)
        return;
    setCurrentFrame(segment->frameStart(), false);
    switch (id) {
    case kMakeIndependent: {
        SceneItemList kept(0, 10);
        // The objects are listed before the ungrouping, while the selected groups still have their
        // members. The loop below selects them again afterwards.
        DimenObjectManager::expandGroups(kept, selection);
        segment->ungroupSelection(selection);
        propagateSegment(lane, segment, index);
        manager_->segmentChanged(lane, index);
        setCurrentFrame(trackList_->ruler()->currentFrame(), false);
        scene->clearSelection();
        for (int i = 0; i < kept.count(); ++i)
            scene->addToSelection(kept.item(i));
        break;
    }
    case kAnimationOff:
    case kAnimationOn:
        // One call serves both items: the flag is true only for Animation On.
        segment->setAnimatedForSelection(selection, id == kAnimationOn);
        if (segment->segmentType() == 1)
            segment->setNeedsRecompute(true);
        manager_->invalidateTracks(nullptr);
        break;
    // Only the two inheritance values get here, because the menu handler passes no others outside
    // the cases above.
    default: segment->setInheritedForSelection(selection, id == kInheritanceOn); break;
    }
    // A change of inheritance needs only a new preview; the other commands also refresh the object
    // list and the current object.
    if (id == kInheritanceOn || id == kInheritanceOff)
        manager_->services()->requestPreviewRedraw();
    else
        finishGrouping(true);
}

void DimenAnimWindow::selectSegmentElements()
{
    TimelineLane* lane = manager_->firstLaneWithCurrentSegment(nullptr, nullptr);
    if (!lane)
        return;
    int index = -1;
    // Without a selected segment the time stays where it is, but the elements are still selected
    // below.
    if (AnimTrackSegment* segment = FirstSelectedSegment(lane, &index))
        setCurrentFrame(segment->frameStart(), false);
    manager_->selectElementsOfCurrentSegment();
    manager_->services()->requestPreviewRedraw();
}

int DimenAnimWindow::handleGroupingMenu(qrEvent& event)
{
    // The commands below use the scene without testing it, so this check must come before all of
    // them.
    if (!manager_ || !manager_->services()->currentScene())
        return 0;
    const int value = event.value();
    // A refusal of objects on different tracks ends the command at once.
    bool finish = true;
    // Each range ends where the next one starts, so the Select, Add and Rename bases must stay in
    // ascending order. The command receives the position in its submenu, with the base subtracted.
    if (value >= kGroupSelectValue && value < kGroupAddValue)
        selectFromStructure(value - kGroupSelectValue);
    else if (value >= kGroupAddValue && value < kGroupRenameValue)
        finish = addSelectionToGroup(value - kGroupAddValue);
    else if (value >= kGroupRenameValue && value <= kLastGroupItem)
        renameGroup(value - kGroupRenameValue);
    else if (value >= kTextByFirst && value <= kTextByLast)
        finish = groupTextBy(value - kTextByFirst);
    else if (value == kMakeSoftGroup || value == kMakeHardGroup)
        finish = makeGroup(value == kMakeHardGroup);
    else if (value >= kMakeIndependent && value <= kInheritanceOff)
        changeElements(value);
    else if (value == kSelectAll)
        selectSegmentElements();
    // A value that matches no command still gets here and refreshes the frame and the menus.
    if (finish) {
        setCurrentFrame(trackList_->ruler()->currentFrame(), false);
        // The groups and their names may have changed, and the next command reads its name from
        // these labels.
        rebuildGroupMenus();
    }
    return 0;
}

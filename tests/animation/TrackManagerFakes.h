// Test doubles of what the track manager drives: the editor's services,
// a segment that counts its applications, and the timeline window's pieces
// (track list, rows, buttons, lanes, segment controls, ruler) over the lane
// model that the real lanes use.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "animation/AnimTrack.h"
#include "animation/DimenTrackManagerServices.h"
#include "animation/TimelinePieces.h"
#include "animation/TrackLaneModel.h"
#include "platform/win/scripted_user.h"

namespace trackfakes {

// The editor as the manager sees it, with what the manager did to it.
// The texts of the message boxes shown since the last call (the first call: since the start).
class MessageBoxLog {
public:
    // Compares the global message box count with the number of the last box reported. With seen_
    // at 2 and a count of 5, it fetches boxes 3, 4 and 5 and then sets seen_ to 5. A number that
    // MessageBoxNumber cannot supply is left out of the result but still counts as seen, so a
    // later call does not ask for it again.
    std::vector<std::string> sinceLast()
    {
        std::vector<std::string> out;
        const int last = dmxwin::LastMessageBox().count;
        for (int n = seen_ + 1; n <= last; ++n) {
            dmxwin::MessageBoxRecord r;
            if (dmxwin::MessageBoxNumber(n, &r))
                out.push_back(r.text);
        }
        seen_ = last;
        return out;
    }

private:
    int seen_ = 0;
};

// Answers come from public fields that a test fills in, and calls leave their traces in others,
// such as fits, restored and deletions. The scene and camera are borrowed pointers. The scene has
// to be set before deleteSelectedItems or selectByName is used, because both go through it without
// a null check.
class FakeServices : public DimenTrackManagerServices {
public:
    SceneX* currentScene() override { return scene; }
    bool cameraOffline() override { return offline; }
    void saveCameraState(Camera*) override {}
    void restoreOfflineCamera(Camera* c) override { restored.push_back(c); }
    void clearSavedCameraState() override {}
    Camera* activeCamera() override { return camera; }
    void fitCamerasToFrame() override { ++fits; }
    bool usesBackgroundMedia() override { return backgroundMedia; }
    void setHostFrame(int w, int h, double aspect) override
    {
        width = w;
        height = h;
        pixelAspect = aspect;
    }
    void deleteSelectedItems() override
    {
        ++deletions;
        scene->deleteSelected();
    }
    // Without a duplicate function the copies list stays as it came. With one, a result is
    // appended per source in source order, so in a list that starts empty, copy i belongs to
    // source i.
    void duplicateObjects(const char*, const SceneItemList& sources, SceneItemList* copies) override
    {
        if (duplicate)
            for (int i = 0; i < sources.count(); ++i)
                copies->append(duplicate(sources.item(i)));
    }
    void selectByName(const char* name, bool additive) override
    {
        // The clearing does not depend on the lookup: a name that finds nothing leaves the
        // selection empty when additive is false, and unchanged when it is true.
        if (!additive)
            scene->clearSelection();
        if (SceneItem* item = scene->findItem(name))
            scene->addToSelection(item);
    }
    void updateCurrentObject() override {}
    qrWindow* setUpPaneWindow() override { return nullptr; }
    void refreshObjectList() override {}
    void requestPreviewRedraw() override {}
    // cameraOffline reports true from here on. No method of this class resets the flag,
    // restoreOfflineCamera included, so a test that needs it false again writes the field itself.
    void takeCameraOffline() override { offline = true; }
    const char* uiString(int) override { return ""; }
    // <presetRoot>/<folder>/<name>, the folder made; "" without a root.
    std::string presetPath(const char* folder, const char* name) override
    {
        if (presetRoot.empty())
            return std::string();
        const std::string dir = presetRoot + "/" + folder;
        // mkdir makes one level at a time, so the root comes before the folder, and the root's own
        // parent must exist. The results are ignored because a directory left from an earlier call
        // makes mkdir fail without harm. A root of "/t" with "a" and "b" gives "/t/a/b"; the file
        // itself is not created.
        mkdir(presetRoot.c_str(), 0755);
        mkdir(dir.c_str(), 0755);
        return dir + "/" + name;
    }

    SceneX* scene = nullptr;
    Camera* camera = nullptr;
    bool offline = false;
    bool backgroundMedia = false;
    int fits = 0;
    int width = 0, height = 0;
    double pixelAspect = 0;
    std::vector<Camera*> restored;
    std::function<SceneItem*(SceneItem*)> duplicate;
    std::string presetRoot;
    int deletions = 0;
};

// A segment over a frame range that counts the frames it is applied at.
class CountingSegment : public AnimTrackSegment {
public:
    // The frames vector belongs to the caller and must outlive the segment, since apply appends to
    // it through the pointer. Segments given the same vector leave one combined list in the order
    // they were applied.
    CountingSegment(SceneX* scene, int start, int end, std::vector<double>* frames)
        : AnimTrackSegment(scene, nullptr), frames_(frames)
    {
        setFrameStart(start);
        setFrameEnd(end);
    }
    Registry* keywordTable() override
    {
        // One table shared by all instances, built on the first call.
        static Registry table(kKeywordTableBuckets);
        return &table;
    }
    int segmentType() override { return 0; }
    int setObjectElements(const SceneItemList&) override { return 0; }
    int setCameraElements(const SceneItemList&) override { return 0; }
    int update(AnimSegmentList*, int, bool) override
    {
        ++updates;
        return 0;
    }
    int copy(int, AnimTrackSegment*) override { return 0; }
    int copyLayoutFrom(AnimTrackSegment*) override { return 0; }
    int apply(double frame, bool) override
    {
        frames_->push_back(frame);
        return 0;
    }
    int updates = 0;

private:
    std::vector<double>* frames_;
};


// Reports frames 0 to 300 until a test changes the fields.
class FakeRuler : public TimelineRuler {
public:
    int firstFrame() override { return first; }
    int lastFrame() override { return last; }
    int first = 0, last = 300;
};

// The row serves as its own inner control, so the pointer it hands out identifies this row object.
// FakeTrackList stores rows by value, so that address holds only while its vector does not move
// them.
class FakeRow : public DimenAnimTrackRow {
public:
    bool isSelected() override { return selected; }
    void setSelected(bool flag) override { selected = flag; }
    const void* innerControl() override { return this; }
    bool selected = false;
};

class FakeButton : public DimenTrackButton {
public:
    int state() override { return value; }
    void setState(int s) override { value = s; }
    const void* innerControl() override { return this; }
    // Starts at -1, so a button whose state was not set can be told from one that was set to 0.
    int value = -1;
};

// A segment control: in a drag query it answers the delta it allows; in the
// apply pass it moves its segment by the delta given.
class FakeControl : public TimelineSegmentControl {
public:
    // The segment is borrowed, and beginDrag, refreshLabel and the apply pass of mouseMove read
    // through it, so it must be alive whenever they run.
    explicit FakeControl(AnimTrackSegment* s) : seg(s) {}
    AnimTrackSegment* segment() override { return seg; }
    bool isSelected() override { return selected; }
    void setSelected(bool flag) override { selected = flag; }
    bool isCurrent() override { return current; }
    void setCurrent(bool flag) override { current = flag; }
    int savedStart() override { return saved[0]; }
    int savedEnd() override { return saved[1]; }
    int dragAnchor() override { return anchor; }
    void setDragAnchor(int frame) override { anchor = frame; }
    int dragOffset() override { return offset; }
    void setDragOffset(int o) override { offset = o; }
    bool moved() override { return hasMoved; }
    bool dragFlag1() override { return flag1; }
    bool dragFlag2() override { return flag2; }
    void setDragFlag2(bool flag) override { flag2 = flag; }
    // Takes the range that savedStart and savedEnd report. mouseMove leaves this snapshot alone,
    // so during a drag it still gives the frames from before the move, even after the segment has
    // shifted.
    void beginDrag() override
    {
        saved[0] = seg->frameStart();
        saved[1] = seg->frameEnd();
        hasMoved = false;
    }
    void refreshLabel() override { label = seg->description(); }
    void setLabel(const char* text) override { label = text; }
    void setActionCode(int trackType) override { actionCode = trackType; }
    qrRect rect() override { return box; }
    void setRect(const qrRect& r) override { box = r; }
    void show(bool shown) override { visible = shown; }
    void redraw() override {}
    void update() override { ++paints; }
    void mouseDown(SegmentDragEvent&) override
    {
        ++downs;
        beginDrag();
    }
    // The incoming delta selects the pass. kDragNoAnswer is a query: the control writes allow into
    // the event and changes nothing else. Another value is an apply: with allow at 5 the query
    // answers 5, and a following call with 5 sets a start of 10 to 15.
    void mouseMove(SegmentDragEvent& e) override
    {
        if (e.frameDelta == kDragNoAnswer) {
            e.frameDelta = allow;
            return;
        }
        // Zero deltas are logged too, so applied has one entry per apply pass, while hasMoved is
        // set only by a delta other than zero. It stays set if later deltas bring the segment back
        // to where it began, until the next beginDrag.
        applied.push_back(e.frameDelta);
        if (e.frameDelta != 0) {
            seg->setFrameStart(seg->frameStart() + e.frameDelta);
            hasMoved = true;
        }
    }
    void mouseUp(SegmentDragEvent&) override { ++ups; }
    void doubleClick() override { ++doubleClicks; }

    AnimTrackSegment* seg;
    // flag1, like allow below, has no setter among the overrides; a test writes it directly to
    // steer what the control answers.
    bool selected = false, current = false, hasMoved = false, flag1 = false, flag2 = false, visible = true;
    int saved[2] = {0, 0};
    int anchor = 0, offset = 0, allow = 0, actionCode = -1, paints = 0, downs = 0, ups = 0, doubleClicks = 0;
    std::vector<int> applied;
    std::string label;
    qrRect box;
};

// A lane: one control per segment of its track, a pixel per frame.
class FakeLane : public TimelineLane {
public:
    // Borrows the track and creates no controls, so a lane over a track that already has segments
    // shows none until sync runs.
    explicit FakeLane(AnimTrack* t) : owner(t) {}
    AnimTrack* track() override { return owner; }
    void objects(SceneItemList* out) override { owner->associatedObjects(out); }
    void setObjects(const SceneItemList& o, bool replace) override
    {
        TrackLaneModel::setObjects(owner, o, replace);
    }
    void setCameras(const SceneItemList& c) override { TrackLaneModel::setCameras(owner, c); }
    void removeObjects(const SceneItemList& o) override { TrackLaneModel::removeObjects(owner, o); }
    void copySegmentsFrom(TimelineLane* source, const SceneItemList& sources, const SceneItemList& copies) override
    {
        TrackLaneModel::copySegments(owner, source->track(), sources, copies);
        sync();
    }
    int controlCount() override { return static_cast<int>(controls.size()); }
    TimelineSegmentControl* segmentControl(int i) override
    {
        return i >= 0 && i < controlCount() ? controls[static_cast<size_t>(i)].get() : nullptr;
    }
    int firstSelectedIndex() override
    {
        for (int i = 0; i < controlCount(); ++i)
            if (controls[static_cast<size_t>(i)]->selected)
                return i;
        return -1;
    }
    int lastSelectedIndex() override
    {
        for (int i = controlCount() - 1; i >= 0; --i)
            if (controls[static_cast<size_t>(i)]->selected)
                return i;
        return -1;
    }
    int firstSelectedCurrentIndex() override
    {
        for (int i = 0; i < controlCount(); ++i)
            if (controls[static_cast<size_t>(i)]->selected && controls[static_cast<size_t>(i)]->current)
                return i;
        return -1;
    }
    int selectedCount() override
    {
        int n = 0;
        for (auto& c : controls)
            n += c->selected ? 1 : 0;
        return n;
    }
    TimelineSegmentControl* selectedControl() override { return segmentControl(firstSelectedIndex()); }
    // A range runs from the first selected control to the target, in either direction, and ignores
    // the select argument. With control 3 selected and 1 as target, a and b are swapped and 1 to 3
    // become selected. Controls outside the range keep their flags: with 1 and 4 selected and 2 as
    // target, the result is 1, 2 and 4.
    void selectSegments(TimelineSegmentControl* control, bool select, bool range) override
    {
        int target = -1;
        for (int i = 0; i < controlCount(); ++i)
            if (controls[static_cast<size_t>(i)].get() == control)
                target = i;
        if (range && target >= 0 && firstSelectedIndex() >= 0) {
            int a = firstSelectedIndex(), b = target;
            if (b < a)
                std::swap(a, b);
            for (int i = a; i <= b; ++i)
                controls[static_cast<size_t>(i)]->selected = true;
            return;
        }
        // Reached for a plain selection, and for a range with no selected control to start from.
        // All others are cleared, so passing select as false leaves nothing selected, and so does
        // a control that is not in this lane.
        for (auto& c : controls)
            c->selected = false;
        if (target >= 0)
            controls[static_cast<size_t>(target)]->selected = select;
    }
    void setActive(bool a) override
    {
        active = a;
        // Deactivating drops the selection but keeps the current flags; activating selects nothing
        // by itself.
        if (!a)
            for (auto& c : controls)
                c->selected = false;
    }
    bool rowSelected() override { return active; }
    bool canFlipSelection() override
    {
        // An empty selection answers true without asking the model, as both indices would be -1.
        // Otherwise the question covers the whole span from first to last selected control,
        // including unselected ones between them.
        const int n = selectedCount();
        return n == 0 || TrackLaneModel::canFlip(owner, firstSelectedIndex(), lastSelectedIndex());
    }
    void flipSelection() override
    {
        TrackLaneModel::flipSegments(owner, firstSelectedIndex(), lastSelectedIndex());
        // The rebuild matches controls by segment pointer, so selection follows a segment to its
        // new position rather than staying at the old index.
        sync();
    }
    void deleteSelectedControls() override
    {
        // Runs from the end because each deletion shifts the segments behind it. With 1 and 3
        // selected, 3 goes first and 1 is still 1; going upward, the old 3 would have become 2
        // after the first deletion. The controls are not touched inside the loop, so their indices
        // keep matching the segments still to be visited.
        for (int i = controlCount() - 1; i >= 0; --i)
            if (controls[static_cast<size_t>(i)]->selected)
                TrackLaneModel::deleteSegments(owner, i, i);
        sync();
    }
    void deleteControl(int i) override
    {
        TrackLaneModel::deleteSegments(owner, i, i);
        sync();
    }
    void deleteFrameRange(int from, int to) override
    {
        for (int i = controlCount() - 1; i >= 0; --i) {
            AnimTrackSegment* s = controls[static_cast<size_t>(i)]->seg;
            // A segment goes only when it lies wholly inside the range, both ends included. For 10
            // to 20, a segment 10..20 is deleted, while 5..15 and 12..25 stay.
            if (s->frameStart() >= from && s->frameEnd() <= to)
                TrackLaneModel::deleteSegments(owner, i, i);
        }
        sync();
    }
    void setControlStart(int i, int frame) override
    {
        if (TimelineSegmentControl* c = segmentControl(i)) {
            // The end is read first and written back afterwards, so it stays put whatever
            // setFrameStart does to it. The control's box keeps its old frames until sync
            // recomputes it. An index outside the lane does nothing.
            const int end = c->segment()->frameEnd();
            c->segment()->setFrameStart(frame);
            c->segment()->setFrameEnd(end);
        }
    }
    void setControlEnd(int i, int frame) override
    {
        if (TimelineSegmentControl* c = segmentControl(i))
            c->segment()->setFrameEnd(frame);
    }
    // The lane takes ownership of the control, which must therefore be a FakeControl made with new
    // that no lane holds yet; the cast does not check this. The position is clamped: with 3
    // controls, an after of -1 inserts at the front and 9 at the end.
    void insertControl(TimelineSegmentControl* control, int after) override
    {
        int at = after + 1;
        if (at < 0)
            at = 0;
        if (at > controlCount())
            at = controlCount();
        controls.insert(controls.begin() + at, std::unique_ptr<FakeControl>(static_cast<FakeControl*>(control)));
    }
    // The caller owns the returned control until it passes it to insertControl. The caption is
    // copied into a std::string and must not be null.
    TimelineSegmentControl* newSegmentControl(const qrRect& r, const char* caption, AnimTrackSegment* segment, int,
                                              bool) override
    {
        FakeControl* c = new FakeControl(segment);
        c->box = r;
        c->label = caption;
        return c;
    }
    // A segment that ends at the last frame an int holds ends its box there too.
    qrRect controlRect(int fs, int fe, int, int, int, int) override
    {
        // The right edge lies one past the last frame, so a segment 0..9 gets a box from 0 to 10.
        // At the largest int, adding one would overflow.
        return qrRect(fs, 0, fe < std::numeric_limits<int>::max() ? fe + 1 : fe, 10);
    }
    void layoutControls() override { ++layouts; }
    void redraw() override {}
    void update() override {}
    void setFocus() override { focused = true; }

    // One control per segment of the track, keeping the flags of the segments shown before.
    void sync()
    {
        std::vector<std::unique_ptr<FakeControl>> old;
        // The old controls stay alive in this local vector until the function returns, so their
        // flags can be copied. Only the address in their seg is compared; the segment behind it is
        // not read, which matters after a deletion.
        old.swap(controls);
        for (int i = 0; i < owner->segmentCount(); ++i) {
            std::unique_ptr<FakeControl> c(new FakeControl(owner->segment(i)));
            for (auto& o : old)
                if (o && o->seg == c->seg) {
                    c->selected = o->selected;
                    c->current = o->current;
                }
            c->box = controlRect(c->seg->frameStart(), c->seg->frameEnd(), 0, 0, 0, 0);
            controls.push_back(std::move(c));
        }
    }
    // Unlike segmentControl, this does not check the index; the caller must keep it within
    // controlCount.
    FakeControl* fake(int i) { return controls[static_cast<size_t>(i)].get(); }

    AnimTrack* owner;
    std::vector<std::unique_ptr<FakeControl>> controls;
    bool active = false, focused = false;
    int layouts = 0;
};

// Five vectors run in parallel: entry i of lanes, rows, vis, solo and lock describes the same
// lane, so addLane and removeLane must change all of them together. Rows and buttons are stored by
// value, so a pointer to one may be invalid after a lane is added or removed. Lanes are held by
// unique_ptr, and a lane pointer lasts until that lane is removed.
class FakeTrackList : public TimelineTrackList {
public:
    int laneCount() override { return static_cast<int>(lanes.size()); }
    TimelineLane* lane(int i) override
    {
        return i >= 0 && i < laneCount() ? lanes[static_cast<size_t>(i)].get() : nullptr;
    }
    DimenAnimTrackRow* row(int i) override
    {
        return i >= 0 && i < laneCount() ? &rows[static_cast<size_t>(i)] : nullptr;
    }
    DimenTrackButton* visibilityButton(int i) override { return button(vis, i); }
    DimenTrackButton* soloButton(int i) override { return button(solo, i); }
    DimenTrackButton* lockButton(int i) override { return button(lock, i); }
    // The new lane has no controls yet, even when the track has segments; call sync on it to
    // create them.
    TimelineLane* addLane(AnimTrack* t) override
    {
        lanes.emplace_back(new FakeLane(t));
        rows.emplace_back();
        vis.emplace_back();
        solo.emplace_back();
        lock.emplace_back();
        return lanes.back().get();
    }
    // An index outside the list is ignored. Erasing the lane destroys its controls too, but not
    // the track, which the lane only borrows.
    void removeLane(int i) override
    {
        if (i < 0 || i >= laneCount())
            return;
        lanes.erase(lanes.begin() + i);
        rows.erase(rows.begin() + i);
        vis.erase(vis.begin() + i);
        solo.erase(solo.begin() + i);
        lock.erase(lock.begin() + i);
    }
    void redraw() override { ++redraws; }
    void redrawLanes() override {}
    // Keeps the last four values in argument order; an empty range means that this was not called.
    void setFrameRange(int vs, int ve, int s, int e) override { range = {vs, ve, s, e}; }
    void layoutRows(int) override {}
    TimelineRuler* timeRuler() override { return &ruler; }
    FakeLane* fake(int i) { return lanes[static_cast<size_t>(i)].get(); }

    std::vector<std::unique_ptr<FakeLane>> lanes;
    std::vector<FakeRow> rows;
    std::vector<FakeButton> vis, solo, lock;
    std::vector<int> range;
    FakeRuler ruler;
    int redraws = 0;

private:
    // One bounds check against laneCount serves all three button lists because they have the same
    // length as lanes. An index outside gives null.
    DimenTrackButton* button(std::vector<FakeButton>& list, int i)
    {
        return i >= 0 && i < laneCount() ? &list[static_cast<size_t>(i)] : nullptr;
    }
};

}  // namespace trackfakes

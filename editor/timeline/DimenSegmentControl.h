// One segment (pose or transition) of a track lane: a bevelled bar coloured
// by segment and track kind, a crawling hatched frame while selected (red for
// the current segment), a slashed circle while its copy cannot be dropped,
// and the segment's description cut to fit.  A press selects or starts a
// drag that the track manager carries to every dragged control of every
// linked lane: the manager hands the press, moves and release back to each
// control through the TimelineSegmentControl calls, and each control moves
// its own run or edge.  A hidden edit field (10101) holds the description.
#pragma once

#include "animation/TimelinePieces.h"
#include "toolkit/qrControl.h"

class AnimTrackSegment;
class DimenTrackLane;
class DimenTrackManager;
class qrDC;
class qrEditField;

// The description field's control id.
const int kSegmentDescriptionId = 10101;

class DimenSegmentControl : public qrControl, public TimelineSegmentControl {
public:
    DimenSegmentControl(const qrRect& frame, qrWindow* lane, const char* title, int controlId,
                        AnimTrackSegment* segment, bool isPose);
    ~DimenSegmentControl() override;

    void setFrame(const qrRect& frame) override;
    bool onCommand(qrEvent& event) override;
    bool onPaint(qrEvent& event) override;
    bool onDoubleClick(qrEvent& event) override;
    bool onMouseDown(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;
    bool onMouseMove(qrEvent& event) override;
    bool onKeyDown(qrEvent& event) override;
    // Paints the segment into the context within the rectangle for the track type.
    virtual void draw(qrDC& dc, const qrRect& rect, int trackType);

    // ---- What the lane and the window use ----
    bool isPose() const { return isPose_; }
    void resetDragState();
    // Whether the finished drag moved this control; clears the drag.
    bool finishDrag();
    // One step of the shared crawl of the selection frames, at most every 60 ms.
    static void stepSelectionAnimation();
    static int selectionOrigin() { return originY_; }
    void commitDescription();
    void setDescription(const char* text);
    // The other control's segment copied into this one (the segment's own copy in that mode),
    // this segment keeping its frames; -1 when the two are not of one kind.
    int copyFrom(int mode, DimenSegmentControl* other);
    // Shows the description field over the control, focused, its text selected.
    void editDescription();
    qrEditField* descriptionField() { return descriptionField_; }
    int mode() const { return mode_; }
    void setMode(int mode) { mode_ = mode; }
    bool copyDrag() const { return copyDrag_; }
    bool copyBlocked() const { return copyBlocked_; }
    void setCopyDrag(bool flag) { copyDrag_ = flag; }
    void setCopyBlocked(bool flag) { copyBlocked_ = flag; }
    int movedPixels() const { return movedPixels_; }
    void setDragStart(int frame) { savedStart_ = frame; }
    void setDragEnd(int frame) { savedEnd_ = frame; }

    // ---- TimelineSegmentControl ----
    AnimTrackSegment* segment() override { return segment_; }
    bool isSelected() override { return selected_; }
    void setSelected(bool flag) override;
    bool isCurrent() override { return current_; }
    void setCurrent(bool flag) override;
    int savedStart() override { return savedStart_; }
    int savedEnd() override { return savedEnd_; }
    int dragAnchor() override { return mode_; }
    void setDragAnchor(int mode) override { mode_ = mode; }
    int dragOffset() override { return movedPixels_; }
    void setDragOffset(int pixels) override { movedPixels_ = pixels; }
    bool moved() override { return undoRecorded_; }
    bool dragFlag1() override { return copyDrag_; }
    bool dragFlag2() override { return copyBlocked_; }
    void setDragFlag2(bool flag) override { copyBlocked_ = flag; }
    void beginDrag() override { resetDragState(); }
    void refreshLabel() override;
    void setLabel(const char* text) override { setDescription(text); }
    void setActionCode(int) override { qrWindow::redraw(); }
    qrRect rect() override;
    void setRect(const qrRect& rect) override { setFrame(rect); }
    void show(bool shown) override;
    void redraw() override { qrWindow::redraw(); }
    void update() override { qrWindow::update(); }
    void mouseDown(SegmentDragEvent& event) override;
    void mouseMove(SegmentDragEvent& event) override;
    void mouseUp(SegmentDragEvent& event) override;
    void doubleClick() override { editDescription(); }

private:
    DimenTrackLane* lane();
    int laneLock();
    // The edge zone: 5 pixels, a third of the width under 15.
    int edgeZone();
    void setEdgeCursor(bool edge);
    void recordUndo();
    // The frames the pointer moved since the press, by the lane's scale.
    int framesForPixels(int pixels);
    void startAltSpan();
    // After an edge drag step with Shift: the tracks repaired, and the edge freed, or tied to a
    // pose that now touches it (the start side's or the end side's).
    void followNormalisedNeighbour(DimenTrackManager* manager, bool start);

    bool selected_;
    bool current_;
    bool isPose_;
    AnimTrackSegment* segment_;
    bool shiftAtPress_, altAtPress_, ctrlAtPress_;
    bool undoRecorded_;
    int mode_;
    int pressX_;
    int blockLeft_;
    int savedStart_, savedEnd_;
    bool copyDrag_, copyBlocked_;
    DimenSegmentControl* firstControl_;
    int firstIndex_;
    DimenSegmentControl* lastControl_;
    int lastIndex_;
    bool prevAdjacent_;
    int prevStart_, prevEnd_;
    bool nextAdjacent_;
    int nextStart_, nextEnd_;
    int spanStart_, spanEnd_;
    bool freeEdge_;
    qrEditField* descriptionField_;
    int movedPixels_;

    static int originY_;
    static DWORD lastStep_;
};

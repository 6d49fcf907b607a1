// The time ruler across the top of the track list: frame numbers or time codes
// at regular steps, the frames outside the scene's range darker, the work area
// lighter, and three markers the user drags (current frame, work area start and
// end).  It maps frames to pixels and back for the whole timeline, zooms its
// visible window around a frame and notifies its parent (value 1 when a drag
// scrolled the visible window, else 0) on every drag step.
#pragma once

#include "animation/TimelinePieces.h"
#include "scene/AnimGlobals.h"
#include "toolkit/qrControl.h"

class qrDC;

class DimenTimeRuler : public qrControl, public TimelineRuler {
public:
    // Drag parts.
    enum { kDragNone = 0, kDragCurrent = 1, kDragWorkStart = 2, kDragWorkEnd = 3 };
    // The drawing area's insets from the client rectangle.
    static const int kInsetLeft = 5, kInsetTop = 3, kInsetRight = 7, kInsetBottom = 2;

    DimenTimeRuler(const char* name, const qrRect& frame, qrWindow* parent, int controlId, int currentFrame,
                   int frameStart, int frameEnd, int workFrameStart, int workFrameEnd, int visibleFrameStart,
                   int visibleFrameEnd, bool displayAsFrames, double framesPerSecond, bool clampToRange);
    ~DimenTimeRuler() override;

    virtual void setContentEnd(int frame);
    virtual int currentFrame();
    virtual void setCurrentFrame(int frame);
    virtual bool displayAsFrames();
    virtual void setDisplayAsFrames(bool flag);
    virtual double framesPerSecond();
    virtual void setFramesPerSecond(double rate);
    virtual int frameStart();
    virtual void setFrameStart(int frame);
    virtual int frameEnd();
    virtual void setFrameEnd(int frame);
    virtual int workFrameStart();
    virtual void setWorkFrameStart(int frame);
    virtual int workFrameEnd();
    virtual void setWorkFrameEnd(int frame);
    virtual int visibleFrameStart();
    virtual void setVisibleFrameStart(int frame);
    virtual int visibleFrameEnd();
    virtual void setVisibleFrameEnd(int frame);
    virtual int dragPart();
    // Around a frame; -1 means the current frame.
    virtual void zoomIn(int frame);
    virtual void zoomOut(int frame);
    // a = -1 shows frameStart..frameEnd, else a..b; the current frame is moved inside.
    virtual void setVisibleRange(int a, int b);
    // The part under the pointer at a press (the current frame jumps when none).
    virtual int hitTest(const qrPoint& point);

    bool onCommand(qrEvent& event) override;
    bool onPaint(qrEvent& event) override;
    bool onMouseDown(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;
    bool onMouseMove(qrEvent& event) override;
    void resetFields() override;
    void disable() override;
    void enable() override;

    // The visible window, for the track manager.
    int firstFrame() override { return visibleFrameStart_; }
    int lastFrame() override { return visibleFrameEnd_; }

    int contentEnd() const { return contentEnd_; }
    bool clampToRange() const { return clampToRange_; }
    // Offset of a frame from the drawing area's left edge.
    int xOfFrame(int frame);
    // The frame under a client x.
    int frameAtRulerX(int x);
    // The frame under an x measured in a lane (the drawing area's left edge is 5).
    int frameAtX(int x) { return frameAtRulerX(x + kInsetLeft); }
    // The time code of a frame at the ruler's rate; full always writes the hours.
    void formatTimeCode(int frame, char* buffer, bool full);
    // Frames between two labels for the drawing width and a label width.
    int labelStep(int drawingWidth, int labelWidth);
    // The rate time codes, steps and scroll limits use (30 for a stored rate
    // that is 0, negative or not a number).
    double effectiveRate() { return TimeCodeRate(framesPerSecond_); }

private:
    void resetRange();
    qrRect drawingArea();
    double pixelsPerFrame();
    // The label text of a frame.
    void labelOf(int frame, char* buffer);
    void paintMarkers(qrDC& dc, const qrRect& area);
    // One drag step to the pointer; true when the visible window moved.
    bool dragTo(int x);
    // Moves the visible window by d frames.
    void scrollBy(int d);

    bool displayAsFrames_;
    bool clampToRange_;
    int contentEnd_;
    double framesPerSecond_;
    int currentFrame_, frameStart_, frameEnd_, workFrameStart_, workFrameEnd_, visibleFrameStart_,
        visibleFrameEnd_;
    bool dragging_;
    qrPoint pressPoint_, pointerPoint_;
    int dragPart_;
    int grabOffset_;
};

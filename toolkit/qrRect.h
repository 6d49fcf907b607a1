// Integer pixel rectangles and points of the toolkit.
#pragma once

#include "platform/win/win32.h"

// A pair of integer coordinates; the array forms hold x at index 0 and y at index 1.
class qrPoint {
public:
    qrPoint() : x_(0), y_(0) {}
    qrPoint(int x, int y) : x_(x), y_(y) {}
    qrPoint(const qrPoint& other) : x_(other.x_), y_(other.y_) {}
    qrPoint& operator=(const qrPoint& other)
    {
        x_ = other.x_;
        y_ = other.y_;
        return *this;
    }
    virtual ~qrPoint() {}

    virtual void set(int x, int y)
    {
        x_ = x;
        y_ = y;
    }
    virtual void offset(int dx, int dy)
    {
        x_ += dx;
        y_ += dy;
    }
    virtual int horizontal() const { return x_; }
    virtual int vertical() const { return y_; }
    virtual int x() const { return x_; }
    virtual int y() const { return y_; }
    virtual void toArray(int out[2]) const
    {
        out[0] = x_;
        out[1] = y_;
    }
    virtual void fromArray(const int in[2])
    {
        x_ = in[0];
        y_ = in[1];
    }

    // Win32 form of the point.
    POINT toPOINT() const { return POINT{x_, y_}; }

private:
    int x_;
    int y_;
};

// Stores four edges and derives the size from them, so setLeft() and its siblings resize the
// rectangle while offset() moves it unchanged. Nothing keeps the edges in order: width() or
// height() turns negative once they cross.
class qrRect {
public:
    qrRect() : left_(0), top_(0), right_(0), bottom_(0) {}
    qrRect(int left, int top, int right, int bottom) : left_(left), top_(top), right_(right), bottom_(bottom) {}
    qrRect(const qrRect& other) = default;
    qrRect& operator=(const qrRect& other) = default;
    virtual ~qrRect() {}

    // Returns a copy, so a call chained onto the result changes that copy and not this rectangle.
    virtual qrRect assign(const qrRect& other)
    {
        left_ = other.left_;
        top_ = other.top_;
        right_ = other.right_;
        bottom_ = other.bottom_;
        return *this;
    }
    virtual int left() const { return left_; }
    virtual int top() const { return top_; }
    virtual int right() const { return right_; }
    virtual int bottom() const { return bottom_; }
    // Halves the width rather than the sum of the edges, so the rounding does not depend on
    // position: 10 to 15 gives 12, and the same rectangle moved by -15 gives -3. moveCenterXTo()
    // relies on this to land exactly on x.
    virtual int centerX() const { return (right_ - left_) / 2 + left_; }
    virtual int centerY() const { return (bottom_ - top_) / 2 + top_; }
    virtual void setLeft(int v) { left_ = v; }
    virtual void setTop(int v) { top_ = v; }
    virtual void setRight(int v) { right_ = v; }
    virtual void setBottom(int v) { bottom_ = v; }
    // anchor 0 keeps the left edge, 1 the right edge, 2 the centre; others change nothing.
    virtual void setWidth(int w, int anchor);
    // anchor 0 keeps the top, 1 the bottom, 2 the centre.
    virtual void setHeight(int h, int anchor);
    virtual void moveTopTo(int y) { offset(0, y - top_); }
    virtual void moveLeftTo(int x) { offset(x - left_, 0); }
    virtual void moveTo(int x, int y) { offset(x - left_, y - top_); }
    // Goes through setHeight(), so the anchor codes are the same and an unknown anchor leaves the
    // rectangle as it is.
    virtual void growHeight(int dh, int anchor) { setHeight(height() + dh, anchor); }
    virtual void growWidth(int dw, int anchor) { setWidth(width() + dw, anchor); }
    // Each side moves, so the width falls by 2 * dx and the height by 2 * dy; negative amounts
    // enlarge. There is no stop at zero size.
    virtual void inset(int dx, int dy)
    {
        left_ += dx;
        right_ -= dx;
        top_ += dy;
        bottom_ -= dy;
    }
    virtual void moveCenterTo(int x, int y)
    {
        moveCenterXTo(x);
        moveCenterYTo(y);
    }
    virtual void moveCenterXTo(int x) { offset(x - centerX(), 0); }
    virtual void moveCenterYTo(int y) { offset(0, y - centerY()); }
    virtual int width() const { return right_ - left_; }
    virtual int height() const { return bottom_ - top_; }
    virtual void set(int l, int t, int r, int b)
    {
        left_ = l;
        top_ = t;
        right_ = r;
        bottom_ = b;
    }
    virtual void setXYWH(int x, int y, int w, int h) { set(x, y, x + w, y + h); }
    // The arguments are computed before offset() changes the edges, so both edges of an axis move
    // by the same amount.
    virtual void moveToOrigin() { offset(-left_, -top_); }
    virtual void offset(int dx, int dy)
    {
        left_ += dx;
        right_ += dx;
        top_ += dy;
        bottom_ += dy;
    }
    // All four edges count as inside.
    virtual bool contains(const qrPoint& p) const
    {
        // With edges 0 and 10 the width is 10, yet the eleven values 0 to 10 pass. A rectangle
        // with crossed edges contains no point.
        return left_ <= p.x() && p.x() <= right_ && top_ <= p.y() && p.y() <= bottom_;
    }
    // The edges are copied unchanged, with no adjustment for Win32 treating right and bottom as
    // exclusive where contains() includes them.
    virtual void getRECT(RECT& out) const
    {
        out.left = left_;
        out.top = top_;
        out.right = right_;
        out.bottom = bottom_;
    }

    // Builds a rectangle from a Win32 one.
    static qrRect fromRECT(const RECT& r) { return qrRect(r.left, r.top, r.right, r.bottom); }

private:
    int left_;
    int top_;
    int right_;
    int bottom_;
};

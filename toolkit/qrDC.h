// Scoped wrappers over GDI: device contexts, the paint pass, the off-screen context and the
// pens, fonts, brushes and regions drawn with.  Windowless windows draw into their root's
// context through a moved origin (and, for a paint pass, a clip).
#pragma once

#include <cstdint>

#include "platform/win/win32.h"
#include "toolkit/qrColor.h"
#include "toolkit/qrRect.h"

class qrWindow;
class qrBitmap;
class qrBrush;
class qrRegion;

class qrDC {
public:
    qrDC(qrWindow* window, bool acquireNow);
    explicit qrDC(qrBitmap& bitmap);
    explicit qrDC(HDC handle);

    virtual HDC getHDC();
    virtual ~qrDC();
    virtual void moveTo(int x, int y);
    virtual void lineTo(int x, int y);
    virtual void drawRect(const qrRect& rect);
    virtual void frameRect(const qrRect& rect, qrBrush& brush);
    virtual void drawSelectionFrame(const qrRect& rect);
    virtual void frameRectHatched(const qrRect& rect);
    virtual void invertRect(const qrRect& rect);
    virtual void fillRegion(qrRegion& region, qrBrush& brush);
    virtual void frameRegion(qrRegion& region, qrBrush& brush);
    virtual void fillRect(const qrRect& rect, qrBrush& brush);
    // Word-wraps always; flags bit 0 centres horizontally, bit 1 asks vertical centring.
    virtual void drawText(const char* text, const qrRect& rect, int flags);
    virtual void drawTextTransparent(const char* text, const qrRect& rect, int flags, bool wordWrap);
    virtual int textWidth(const char* text);
    virtual void drawFocusRect(const qrRect& rect);
    virtual void noOp(int value);
    virtual void setBackgroundColor(qrColor& color);
    virtual void getClientRect(qrRect& out);
    virtual void acquire();
    virtual void release();
    virtual void reset();

    qrWindow* window() const { return window_; }
    bool isMemory() const { return isMemory_; }

protected:
    // For a windowless window: keeps the root context's window origin and
    // answers the window's rectangle in its root.
    qrRect saveRootOrigin();

    qrWindow* window_;
    std::int16_t savedOriginX_, savedOriginY_;
    HDC hdc_;
    bool isMemory_;
    HGDIOBJ previousBitmap_;
    bool acquired_;
    bool releaseOnDestroy_;
};

class qrPaintDC : public qrDC {
public:
    explicit qrPaintDC(qrWindow* window);
    ~qrPaintDC() override;
    void reset() override { resetClip(); }
    virtual void beginPaint();
    virtual void endPaint();
    void resetClip() { savedClip_ = nullptr; }

private:
    HRGN savedClip_;
    PAINTSTRUCT paint_;
};

// A 24-bit DIB section the size of a window's client area, drawn into and then copied.
class qrOffscreenDC : public qrDC {
public:
    explicit qrOffscreenDC(qrWindow* window);
    ~qrOffscreenDC() override;
    HDC getHDC() override { return hdc_; }
    void blitTo(qrDC* target);
    void blitRect(qrDC* target, const qrPoint& source, const qrRect& destination);
    int width() const { return width_; }
    int height() const { return height_; }
    const std::uint8_t* bits() const { return bits_; }

private:
    HBITMAP dibSection_;
    HGDIOBJ previousObject_;
    std::uint8_t* bits_;
    BITMAPINFOHEADER header_;
    int height_;
    int width_;
};

class qrGdiObject {
public:
    qrGdiObject() { qrGdiObject::reset(); }
    virtual ~qrGdiObject();
    virtual void select(qrDC& dc);
    virtual void deselect();
    virtual void reset()
    {
        handle_ = nullptr;
        replaced_ = nullptr;
        selectedInto_ = nullptr;
    }
    HGDIOBJ handle() const { return handle_; }

protected:
    HGDIOBJ handle_;
    HGDIOBJ replaced_;
    qrDC* selectedInto_;
};

class qrPen : public qrGdiObject {
public:
    qrPen(int width, qrColor* color);
    void reset() override {}
};

class qrFont : public qrGdiObject {
public:
    qrFont(const char* face, int height, bool bold, bool italic);
    void reset() override {}
};

class qrBrush : public qrGdiObject {
public:
    explicit qrBrush(qrColor color);
    void reset() override {}
    HBRUSH brush() const { return static_cast<HBRUSH>(handle_); }
};

class qrRegion {
public:
    qrRegion(const qrPoint* points, int count);
    virtual ~qrRegion();
    virtual void reset() { region_ = nullptr; }
    HRGN handle() const { return region_; }

private:
    HRGN region_;
};

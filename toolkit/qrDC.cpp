/*
 * Wraps GDI drawing contexts and the pens, fonts, brushes and regions used with them. A windowless
 * window has no context of its own: it borrows its root's, with the origin shifted so that its own
 * top left corner is 0,0, and that shift must be undone before others draw there. qrPaintDC adds
 * clipping for paint handling, and qrOffscreenDC draws into memory for a later copy to a target.
 * Selected objects remember their qrDC by pointer, so they must be deselected or destroyed before
 * it goes away.
 */
#include "toolkit/qrDC.h"

#include <cstring>

#include "toolkit/qrBitmap.h"
#include "toolkit/qrWindow.h"

// ---- qrDC -----------------------------------------------------------------------------------

qrDC::qrDC(qrWindow* window, bool acquireNow)
{
    qrDC::reset();
    savedOriginX_ = savedOriginY_ = 0;
    window_ = window;
    // Derived classes pass false and fill hdc_ themselves; acquired_ then stays false, which makes
    // release() in the base destructor do nothing.
    if (acquireNow)
        acquire();
}

qrDC::qrDC(qrBitmap& bitmap)
{
    qrDC::reset();
    savedOriginX_ = savedOriginY_ = 0;
    // The screen context only serves as the model for the memory context's colour format and is
    // given back at once.
    HDC screen = GetDC(nullptr);
    hdc_ = CreateCompatibleDC(screen);
    // GDI allows a bitmap in one memory context at a time, so the same bitmap can't be drawn on
    // through two of these together.
    previousBitmap_ = SelectObject(hdc_, bitmap.bitmapHandle());
    ReleaseDC(nullptr, screen);
    isMemory_ = true;
}

qrDC::qrDC(HDC handle)
{
    qrDC::reset();
    savedOriginX_ = savedOriginY_ = 0;
    hdc_ = handle;
    // The handle stays the caller's: it is neither released nor deleted here.
    releaseOnDestroy_ = false;
}

HDC qrDC::getHDC()
{
    return hdc_;
}

qrDC::~qrDC()
{
    if (isMemory_) {
        if (hdc_) {
            // Puts the original bitmap back before the context is deleted, leaving the caller's
            // bitmap free to be selected elsewhere or deleted.
            if (previousBitmap_)
                SelectObject(hdc_, previousBitmap_);
            DeleteDC(hdc_);
        }
        hdc_ = nullptr;
        return;
    }
    if (releaseOnDestroy_)
        release();
}

void qrDC::reset()
{
    window_ = nullptr;
    hdc_ = nullptr;
    previousBitmap_ = nullptr;
    isMemory_ = false;
    acquired_ = false;
    releaseOnDestroy_ = true;
}

// Needs hdc_ and window_ to be set already. Keeps the current origin for the later restore and
// returns the window's rectangle in root coordinates, from which the callers compute the shift.
qrRect qrDC::saveRootOrigin()
{
    POINT origin{0, 0};
    GetWindowOrgEx(hdc_, &origin);
    savedOriginX_ = static_cast<std::int16_t>(origin.x);
    savedOriginY_ = static_cast<std::int16_t>(origin.y);
    qrRect r;
    window_->getRectInRoot(r);
    return r;
}

void qrDC::acquire()
{
    releaseOnDestroy_ = true;
    acquired_ = true;
    if (window_ && window_->isWindowless()) {
        qrWindow* root = window_->rootWindow();
        hdc_ = root ? root->drawingContext() : nullptr;
        qrRect r = saveRootOrigin();
        // With a saved origin of 0,0 and a control at 30,40 in the root, the window origin becomes
        // -30,-40, so drawing at 0,0 lands on 30,40.
        SetWindowOrgEx(hdc_, savedOriginX_ - r.left(), savedOriginY_ - r.top(), nullptr);
        return;
    }
    // Without a window this is the context of the whole screen; release() passes the same null
    // back.
    hdc_ = GetDC(window_ ? window_->hwnd() : nullptr);
}

void qrDC::release()
{
    if (!acquired_)
        return;
    if (window_ && window_->isWindowless()) {
        // The root's context is shared, so only the origin is put back and the handle is not
        // released.
        SetWindowOrgEx(hdc_, savedOriginX_, savedOriginY_, nullptr);
        return;
    }
    if (hdc_)
        ReleaseDC(window_ ? window_->hwnd() : nullptr, hdc_);
    // Cleared so that the destructor doesn't release the handle a second time after an explicit
    // release().
    hdc_ = nullptr;
}

void qrDC::moveTo(int x, int y)
{
    MoveToEx(getHDC(), x, y, nullptr);
}
void qrDC::lineTo(int x, int y)
{
    LineTo(getHDC(), x, y);
}

// LineTo leaves out its end point and the right and bottom edges are exclusive, hence the -1. A
// rectangle 0,0,10,5 gets lines at x 0 and 9 and y 0 and 4, and the closing line meets the first
// pixel drawn.
void qrDC::drawRect(const qrRect& r)
{
    moveTo(r.left(), r.top());
    lineTo(r.left(), r.bottom() - 1);
    lineTo(r.right() - 1, r.bottom() - 1);
    lineTo(r.right() - 1, r.top());
    lineTo(r.left(), r.top());
}

void qrDC::frameRect(const qrRect& rect, qrBrush& brush)
{
    RECT r;
    rect.getRECT(r);
    FrameRect(getHDC(), &r, brush.brush());
}

void qrDC::drawSelectionFrame(const qrRect& rect)
{
    frameRectHatched(rect);
}

void qrDC::frameRectHatched(const qrRect& rect)
{
    HDC dc = getHDC();
    // GDI fills the gaps of a hatch brush with the background colour, so in opaque mode the frame
    // shows white diagonals on red.
    SetBkColor(dc, RGB(255, 0, 0));
    SetBrushOrgEx(dc, 0, 0, nullptr);
    HBRUSH hatch = CreateHatchBrush(HS_FDIAGONAL, RGB(255, 255, 255));
    HGDIOBJ previous = SelectObject(dc, hatch);
    RECT r;
    rect.getRECT(r);
    FrameRect(dc, &r, hatch);
    // The brush must leave the context before DeleteObject, which fails on a brush that is still
    // selected.
    SelectObject(dc, previous);
    DeleteObject(hatch);
}

void qrDC::invertRect(const qrRect& rect)
{
    RECT r;
    rect.getRECT(r);
    InvertRect(getHDC(), &r);
}

void qrDC::fillRegion(qrRegion& region, qrBrush& brush)
{
    FillRgn(getHDC(), region.handle(), brush.brush());
}
void qrDC::frameRegion(qrRegion& region, qrBrush& brush)
{
    FrameRgn(getHDC(), region.handle(), brush.brush(), 1, 1);
}

void qrDC::fillRect(const qrRect& rect, qrBrush& brush)
{
    RECT r;
    rect.getRECT(r);
    FillRect(getHDC(), &r, brush.brush());
}

// Null text draws nothing. Lines wrap at the rectangle's width, and bit 0 of flags centres them
// horizontally. An ampersand is not drawn but underlines the character after it.
void qrDC::drawText(const char* text, const qrRect& rect, int flags)
{
    if (!text)
        return;
    RECT r;
    rect.getRECT(r);
    UINT format = DT_WORDBREAK;
    if (flags & 1)
        format |= DT_CENTER;
    if (flags & 2)
        format |= DT_VCENTER;
    DrawTextA(getHDC(), text, -1, &r, format);
}

void qrDC::drawTextTransparent(const char* text, const qrRect& rect, int flags, bool wordWrap)
{
    if (!text)
        return;
    HDC dc = getHDC();
    // The old mode is put back at the end because the context may be the root's, shared with other
    // controls.
    const int mode = SetBkMode(dc, TRANSPARENT);
    RECT r;
    rect.getRECT(r);
    UINT format = wordWrap ? DT_WORDBREAK : 0;
    if (flags & 1)
        format |= DT_CENTER;
    if (flags & 2)
        format |= DT_VCENTER;
    DrawTextA(dc, text, -1, &r, format);
    SetBkMode(dc, mode);
}

int qrDC::textWidth(const char* text)
{
    if (!text)
        return 0;
    // The result packs the height in the high word and the width, with tabs expanded, in the low
    // word.
    return LOWORD(GetTabbedTextExtentA(getHDC(), text, static_cast<int>(std::strlen(text)), 0, nullptr));
}

void qrDC::drawFocusRect(const qrRect& rect)
{
    RECT r;
    rect.getRECT(r);
    DrawFocusRect(getHDC(), &r);
}

void qrDC::noOp(int)
{
}

void qrDC::setBackgroundColor(qrColor& color)
{
    SetBkColor(getHDC(), color.win32Color());
}

// A context made from a bitmap or a bare handle has no window, and out is then left as it was.
void qrDC::getClientRect(qrRect& out)
{
    if (window_)
        window_->getClientRect(out);
}

// ---- qrPaintDC ------------------------------------------------------------------------------

qrPaintDC::qrPaintDC(qrWindow* window) : qrDC(window, false)
{
    // Must be cleared before beginPaint(), which sets it only when the root's context already has
    // a clip region.
    savedClip_ = nullptr;
    std::memset(&paint_, 0, sizeof paint_);
    beginPaint();
}

qrPaintDC::~qrPaintDC()
{
    endPaint();
}

void qrPaintDC::beginPaint()
{
    if (!window_)
        return;
    if (!window_->isWindowless()) {
        // BeginPaint also marks the area as painted; without it Windows would keep sending
        // WM_PAINT.
        hdc_ = BeginPaint(window_->hwnd(), &paint_);
        return;
    }
    qrWindow* root = window_->rootWindow();
    hdc_ = root ? root->drawingContext() : nullptr;
    if (!hdc_)
        return;
    qrRect r = saveRootOrigin();
    HRGN clip = CreateRectRgn(0, 0, 1, 1);
    if (GetClipRgn(hdc_, clip) == 1) {
        savedClip_ = clip;
        // Has to come before the origin shift below, because r is in root coordinates and
        // IntersectClipRect reads them through the current origin.
        IntersectClipRect(hdc_, r.left(), r.top(), r.right(), r.bottom());
    } else {
        DeleteObject(clip);
    }
    SetWindowOrgEx(hdc_, savedOriginX_ - r.left(), savedOriginY_ - r.top(), nullptr);
}

void qrPaintDC::endPaint()
{
    if (window_ && window_->isWindowless()) {
        if (hdc_) {
            // The origin goes back first, so that the root coordinates used for the exclusion
            // below mean the right place.
            SetWindowOrgEx(hdc_, savedOriginX_, savedOriginY_, nullptr);
            if (savedClip_) {
                qrRect r;
                window_->getRectInRoot(r);
                SelectClipRgn(hdc_, savedClip_);
                // Takes the control's area out of the restored clip region, so whatever the root
                // draws afterwards in this paint doesn't cover the control.
                ExcludeClipRect(hdc_, r.left(), r.top(), r.right(), r.bottom());
                // SelectClipRgn works on a copy, so the saved region is still owned here and can
                // be deleted.
                DeleteObject(savedClip_);
                savedClip_ = nullptr;
            }
        }
    } else if (window_ && hdc_) {
        EndPaint(window_->hwnd(), &paint_);
    }
    hdc_ = nullptr;
}

// ---- qrOffscreenDC ----------------------------------------------------------------------------

qrOffscreenDC::qrOffscreenDC(qrWindow* window) : qrDC(window, false)
{
    dibSection_ = nullptr;
    previousObject_ = nullptr;
    bits_ = nullptr;
    qrRect client;
    if (window)
        window->getClientRect(client);
    std::memset(&header_, 0, sizeof header_);
    header_.biSize = 40;
    header_.biWidth = client.width();
    // A positive height means the rows are stored bottom up, so bits_ starts with the lowest row.
    // Rows are padded to four bytes: 10 pixels take 30 bytes, stored as 32.
    header_.biHeight = client.height();
    header_.biPlanes = 1;
    header_.biBitCount = 24;
    header_.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = header_;
    void* bits = nullptr;
    dibSection_ = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<std::uint8_t*>(bits);
    hdc_ = CreateCompatibleDC(screen);
    // If the section could not be created, for example for an empty client area, bits_ is null and
    // the context keeps its default bitmap.
    if (dibSection_)
        previousObject_ = SelectObject(hdc_, dibSection_);
    ReleaseDC(nullptr, screen);
    height_ = client.height();
    width_ = client.width();
}

qrOffscreenDC::~qrOffscreenDC()
{
    if (hdc_) {
        // The order matters: the section is deselected, then the context deleted, then the section
        // itself, which also frees the memory behind bits_.
        if (previousObject_)
            SelectObject(hdc_, previousObject_);
        DeleteDC(hdc_);
        hdc_ = nullptr;
    }
    if (dibSection_)
        DeleteObject(dibSection_);
    dibSection_ = nullptr;
}

// Copies pixels one to one, without scaling, into the client area of the target's window.
void qrOffscreenDC::blitTo(qrDC* target)
{
    if (!target)
        return;
    qrRect r;
    target->getClientRect(r);
    BITMAPINFO info{};
    info.bmiHeader = header_;
    SetDIBitsToDevice(target->getHDC(), r.left(), r.top(), static_cast<DWORD>(r.width()),
                      static_cast<DWORD>(r.height()), 0, 0, 0, static_cast<UINT>(height_), bits_, &info,
                      DIB_RGB_COLORS);
}

// source is the lower left corner of the copied part, counted from the bottom of the image: with
// 100 rows and a destination 20 high, source y 0 takes the lowest 20 rows.
void qrOffscreenDC::blitRect(qrDC* target, const qrPoint& source, const qrRect& destination)
{
    if (!target)
        return;
    BITMAPINFO info{};
    info.bmiHeader = header_;
    SetDIBitsToDevice(target->getHDC(), destination.left(), destination.top(),
                      static_cast<DWORD>(destination.width()), static_cast<DWORD>(destination.height()),
                      source.x(), source.y(), 0, static_cast<UINT>(height_), bits_, &info, DIB_RGB_COLORS);
}

// ---- GDI objects --------------------------------------------------------------------------

qrGdiObject::~qrGdiObject()
{
    // A pen, brush or font can't be deleted while selected, so it is taken out of its context
    // first.
    deselect();
    if (handle_)
        DeleteObject(handle_);
    handle_ = nullptr;
}

void qrGdiObject::select(qrDC& dc)
{
    // A second select() before deselect() is ignored, so replaced_ keeps the object that was in
    // the context originally.
    if (replaced_ || !handle_)
        return;
    selectedInto_ = &dc;
    replaced_ = SelectObject(dc.getHDC(), handle_);
}

void qrGdiObject::deselect()
{
    if (replaced_ && selectedInto_)
        SelectObject(selectedInto_->getHDC(), replaced_);
    replaced_ = nullptr;
    selectedInto_ = nullptr;
}

qrPen::qrPen(int width, qrColor* color)
{
    // A null colour gives a black pen. As with fonts and brushes, the base destructor deletes the
    // handle.
    handle_ = CreatePen(PS_SOLID, width, color ? color->win32Color() : RGB(0, 0, 0));
}

qrFont::qrFont(const char* face, int height, bool bold, bool italic)
{
    handle_ = CreateFontA(height, 0, 0, 0, bold ? 700 : 400, italic ? 1 : 0, 0, 0, ANSI_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                          DEFAULT_PITCH | FF_DONTCARE, face);
}

qrBrush::qrBrush(qrColor color)
{
    handle_ = CreateSolidBrush(color.win32Color());
}

qrRegion::qrRegion(const qrPoint* points, int count)
{
    region_ = nullptr;
    // No points leave the region null, which the destructor skips.
    if (!points || count <= 0)
        return;
    POINT* converted = new POINT[static_cast<std::size_t>(count)];
    for (int i = 0; i < count; ++i)
        converted[i] = points[i].toPOINT();
    // ALTERNATE leaves areas enclosed twice unfilled, so a five-pointed star drawn in one stroke
    // has an empty centre. The points are copied into the region, and the array can go right away.
    region_ = CreatePolygonRgn(converted, count, ALTERNATE);
    delete[] converted;
}

qrRegion::~qrRegion()
{
    if (region_)
        DeleteObject(region_);
    region_ = nullptr;
}

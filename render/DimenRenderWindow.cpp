/*
 * Shows a rendered bitmap in a scrollable window and writes it to disk. The scroll bars hold the
 * only copy of the scroll offset: a command moves a bar, and the repaint reads both positions back
 * to place the bitmap. Size changes go through placeScrollBars, which either shrinks the window to
 * the bitmap or lays out the bars and their ranges. The window owns the bitmap and both bars.
 * Blending over a background is done in temporary copies, so the bitmap keeps its alpha for a
 * later save.
 */
#include "render/DimenRenderWindow.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "core/errors.h"
#include "core/qrString.h"
#include "images/PixelBuffer.h"
#include "images/RasterImage.h"
#include "render/AbortState.h"
#include "render/DimenRenderView.h"
#include "render/GLEditorHooks.h"
#include "toolkit/ModalLoop.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrEvent.h"
#include "toolkit/qrFileDialog.h"
#include "toolkit/qrRect.h"
#include "toolkit/qrScrollBar.h"

namespace {

// These two values are handed to the bars when they are built and come back as the event id that
// onCommand matches.
const int kHorizontalBar = 0;
const int kVerticalBar = 1;
const int kTargaFormat = 3;
const int kJPEGFormat = 4;
const int kTitleCapacity = 257;  // the title's 256 characters and the end
// The save format last chosen, for the whole run.
int gLastFormatPosition = 0;

// Maps a 0 to 1 colour channel to a byte by clamping and then dropping the fraction: 0.5 gives
// 127.5 and so 127, while 1.2 gives 255 and negatives give 0.
std::uint8_t channelByte(float v)
{
    float b = v * 255.0f;
    return static_cast<std::uint8_t>(b > 255.0f ? 255.0f : (b < 0.0f ? 0.0f : b));
}

// Blends the BGRA pixel over the background bytes (blue, green, red) into out, alpha 255 unless
// keepAlpha.
void blendPixel(const std::uint8_t* in, const std::uint8_t back[3], std::uint8_t* out, bool keepAlpha)
{
    // The colour is weighted by its alpha here, so the input must not be multiplied by it already.
    // A channel of 200 at alpha 128 over a background of 100 gives about 100.4 + 49.8, stored as
    // 150.
    float a = in[3] / 255.0f;
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<std::uint8_t>(in[k] * a + back[k] * (1.0f - a));
    out[3] = keepAlpha ? in[3] : 255;
}

}  // namespace

DimenRenderWindow::DimenRenderWindow(const qrRect& rect, const char* title, qrBitmap* bitmap, bool isComposite,
                                     const ColorRGBA& backgroundColour)
    : qrWindow(rect, nullptr, title, true, true, false, true),
      composite(isComposite ? 1 : 0),
      background(backgroundColour),
      bitmap_(bitmap)
{
    // The native window has to exist before its client area can be measured and before the bars
    // can be made its children.
    create();
    qrRect client;
    getClientRect(client);
    int cw = client.width(), ch = client.height();
    hScroll_ = new qrScrollBar(qrRect(-1, ch - 15, -1 + cw - 13, ch - 15 + 16), this, kHorizontalBar, false, 0,
                               bitmapWidth(), 0);
    vScroll_ = new qrScrollBar(qrRect(cw - 15, -1, cw - 15 + 16, -1 + ch - 13), this, kVerticalBar, true, 0,
                               bitmapHeight(), 0);
    if (!hScroll_->hwnd() || !vScroll_->hwnd())
        ThrowOutOfMemory();
}

DimenRenderWindow::~DimenRenderWindow()
{
    delete hScroll_;
    delete vScroll_;
    delete bitmap_;
}

void DimenRenderWindow::className(char* buffer)
{
    std::strcpy(buffer, "DimenRenderWindow");
}

void DimenRenderWindow::redraw()
{
    qrWindow::redraw();
}

void DimenRenderWindow::hide()
{
    qrWindow::hide();
    if (hScroll_)
        hScroll_->hide();
    if (vScroll_)
        vScroll_->hide();
}

void DimenRenderWindow::show()
{
    qrWindow::show();
    if (hScroll_)
        hScroll_->show();
    if (vScroll_)
        vScroll_->show();
}

bool DimenRenderWindow::onKeyDown(qrEvent& event)
{
    GLSetUpPaneKey(event);
    return true;
}

bool DimenRenderWindow::onCommand(qrEvent& event)
{
    // An unknown id or scroll kind returns before the redraw, so only a command that reaches a bar
    // repaints the window.
    qrScrollBar* bar = event.id() == kHorizontalBar ? hScroll_ : event.id() == kVerticalBar ? vScroll_ : nullptr;
    if (!bar)
        return true;
    switch (event.kind()) {
    case kEventScrollLineDown: bar->stepBy(1); break;
    case kEventScrollLineUp: bar->stepBy(-1); break;
    case kEventScrollPageDown: bar->stepPages(1); break;
    case kEventScrollPageUp: bar->stepPages(-1); break;
    case kEventScrollThumb: bar->setPos(event.value()); break;
    default: return true;
    }
    redraw();
    return true;
}

void DimenRenderWindow::getMinimumSize(qrPoint& out)
{
    out = qrPoint(20, 20);
}

void DimenRenderWindow::getPreferredSize(qrPoint& out)
{
    // The extra 16 pixels each way match the thickness the bars are created with.
    out = qrPoint(bitmapWidth() + 16, bitmapHeight() + 16);
}

bool DimenRenderWindow::onPaint(qrEvent&)
{
    qrPaintDC paint(this);
    qrRect client;
    getClientRect(client);
    // Scrolling forward moves the bitmap the opposite way: a horizontal position of 40 draws it at
    // x = -40.
    int x = hScroll_ ? -hScroll_->pos() : 0, y = vScroll_ ? -vScroll_->pos() : 0;
    RECT all{0, 0, client.width(), client.height()};
    if (!bitmap_ || !bitmap_->hasPixels()) {
        FillRect(paint.getHDC(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    } else if (!composite) {
        bitmap_->drawAt(paint, x, y);
    } else {
        int w = bitmap_->width(), h = bitmap_->height();
        // The blend goes into a 32-bit copy made for each paint. Source pixels are read in steps
        // of four bytes, so the shown bitmap must be 32-bit as well. If the copy gets no pixels,
        // the loop is skipped.
        qrBitmap copy(w, h, 32);
        const std::uint8_t back[3] = {channelByte(background.b), channelByte(background.g),
                                      channelByte(background.r)};
        for (int r = 0; r < h && copy.hasPixels(); ++r) {
            const std::uint8_t* in = bitmap_->pixelAddress(0, r);
            std::uint8_t* out = copy.pixelAddress(0, r);
            for (int c = 0; c < w; ++c)
                blendPixel(in + c * 4, back, out + c * 4, false);
        }
        copy.drawAt(paint, x, y);
    }
    // Fills the square where the two bars meet, which neither of them covers. A range above zero
    // on either bar means there is something to scroll.
    if ((hScroll_ && hScroll_->max() > 0) || (vScroll_ && vScroll_->max() > 0)) {
        RECT corner{client.width() - GetSystemMetrics(SM_CXHTHUMB),
                    client.height() - GetSystemMetrics(SM_CYVTHUMB), client.width(), client.height()};
        FillRect(paint.getHDC(), &corner, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    }
    return false;
}

bool DimenRenderWindow::onOtherMessage(qrEvent& event)
{
    // The close message also raises the abort request, which is how a render in progress learns
    // that it should stop.
    if (event.message() == WM_CLOSE)
        SetAbortRequested(1, -10000);
    return true;
}

bool DimenRenderWindow::onSize(qrEvent&)
{
    placeScrollBars();
    return true;
}

void DimenRenderWindow::placeScrollBars()
{
    // A size message can arrive while the constructor is still creating the window, before the
    // bars exist.
    if (!hwnd() || !hScroll_ || !vScroll_)
        return;
    RECT frame;
    GetWindowRect(hwnd(), &frame);
    qrRect client;
    getClientRect(client);
    int cw = client.width(), ch = client.height();
    int bw = bitmapWidth(), bh = bitmapHeight();
    // A client area larger than the bitmap is trimmed by the excess: with a 320 pixel bitmap, a
    // 400 pixel client and a 416 pixel frame, the frame becomes 336 wide. The layout is left to
    // the size message that the resize brings, so the code below can count on a bitmap at least as
    // large as the client.
    if (bw < cw || bh < ch) {
        int fw = frame.right - frame.left - (bw < cw ? cw - bw : 0);
        int fh = frame.bottom - frame.top - (bh < ch ? ch - bh : 0);
        resize(fw, fh);
        return;
    }
    int thumbW = GetSystemMetrics(SM_CXHTHUMB), thumbH = GetSystemMetrics(SM_CYVTHUMB);
    // When the bitmap's height fits exactly, the vertical bar is parked one pixel beyond the
    // client's right edge, out of sight, instead of being hidden. The horizontal bar is treated
    // the same way below.
    int vx = bh == ch ? cw + 1 : cw - thumbW;
    vScroll_->setFrame(qrRect(vx, 0, vx + thumbW, ch - thumbH));
    vScroll_->setPageStep(ch - thumbH);
    // The range is the part of the bitmap that does not fit: 600 rows in a 400 row client scroll
    // from 0 to 200.
    vScroll_->setRange(0, bh - ch > 0 ? bh - ch : 0);
    int hy = bw == cw ? ch + 1 : ch - thumbH;
    hScroll_->setFrame(qrRect(0, hy, cw - thumbW, hy + thumbH));
    hScroll_->setPageStep(cw - thumbW);
    hScroll_->setRange(0, bw - cw > 0 ? bw - cw : 0);
    redraw();
}

void DimenRenderWindow::setBitmap(qrBitmap* bitmap)
{
    // Passing the bitmap already shown must not delete it, as it is kept and repainted.
    if (bitmap != bitmap_)
        delete bitmap_;
    bitmap_ = bitmap;
    invalidate();
    update();
}

int DimenRenderWindow::bitmapWidth()
{
    return bitmap_ ? bitmap_->width() : 0;
}

int DimenRenderWindow::bitmapHeight()
{
    return bitmap_ ? bitmap_->height() : 0;
}

void DimenRenderWindow::fitToBitmap()
{
    HWND client = applicationClientWindow();
    if (!hwnd() || !client)
        return;
    // Both rectangles are in screen coordinates, so their edges compare directly. With the frame
    // at 100, a 1000 pixel bitmap and a right edge at 900, the width becomes 799.
    RECT area, frame;
    GetWindowRect(client, &area);
    GetWindowRect(hwnd(), &frame);
    int bw = bitmapWidth(), bh = bitmapHeight();
    int width = bw + 50, height = bh + 50;
    if (frame.left + bw > area.right)
        width = area.right - frame.left - 1;
    if (frame.top + bh > area.bottom)
        height = area.bottom - frame.top - 1;
    resize(width, height);
}

void DimenRenderWindow::defaultFileName(const char* title, char* out, int capacity)
{
    if (capacity < 1)
        return;
    char name[kTitleCapacity];
    CopyTextBounded(name, title, sizeof(name));
    std::size_t n = std::strlen(name);
    // Drops a dot followed by exactly three letters: "shot.tga" becomes "shot", but "take.001" and
    // "shot.jpeg" stay whole. A name that is nothing but an extension is kept too. The casts are
    // needed because isalpha is undefined for negative char values.
    if (n > 4 && name[n - 4] == '.' && std::isalpha(static_cast<unsigned char>(name[n - 3])) &&
        std::isalpha(static_cast<unsigned char>(name[n - 2])) &&
        std::isalpha(static_cast<unsigned char>(name[n - 1])))
        name[n - 4] = 0;
    CopyTextBounded(out, name, static_cast<std::size_t>(capacity));
}

int DimenRenderWindow::saveRendering(int formatCount, const int* formats)
{
    // Ruling out empty sizes here also guarantees that the pixel blocks below have a first element
    // to address.
    if (!bitmap_ || !bitmap_->hasPixels() || bitmap_->width() < 1 || bitmap_->height() < 1)
        return -1;
    char name[kTitleCapacity];
    defaultFileName(title(), name, sizeof(name));
    qrFileDialog dialog;
    int format = 0;
    if (!dialog.saveFile(formatCount, formats, "Save Rendering to File", name, &format, &gLastFormatPosition))
        return 0;
    const int w = bitmap_->width(), h = bitmap_->height();
    if (format == kTargaFormat) {
        // Row 0 of an image is its bottom line: the bitmap's rows go in from the bottom.
        std::vector<std::uint8_t> block(static_cast<std::size_t>(w) * h * 4);
        // Copies whole rows with their alpha in reverse order: for 480 rows, image row 0 comes
        // from bitmap row 479. Widening to size_t before multiplying keeps large frames from
        // overflowing int.
        for (int r = 0; r < h; ++r)
            std::memcpy(&block[static_cast<std::size_t>(r) * w * 4], bitmap_->pixelAddress(0, h - 1 - r),
                        static_cast<std::size_t>(w) * 4);
        RasterImage image(w, h, PIXEL_RGBA8, block.data());
        return image.writeTarga(dialog.path(), 1.0);
    }
    if (format == kJPEGFormat) {
        // The backdrop is the scene manager view's background colour, or black without a view, and
        // not this window's own background member.
        DimenRenderView* view = GLSceneManagerView();
        ColorRGBA b = view ? view->getDrawState()->backgroundColor : ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f);
        const std::uint8_t back[3] = {channelByte(b.b), channelByte(b.g), channelByte(b.r)};
        // The blend goes into the new block only: the shown bitmap keeps its alpha.
        std::vector<std::uint8_t> block(static_cast<std::size_t>(w) * h * 4);
        for (int r = 0; r < h; ++r) {
            const std::uint8_t* in = bitmap_->pixelAddress(0, h - 1 - r);
            std::uint8_t* out = &block[static_cast<std::size_t>(r) * w * 4];
            for (int c = 0; c < w; ++c)
                blendPixel(in + c * 4, back, out + c * 4, false);
        }
        RasterImage image(w, h, PIXEL_RGBA8, block.data());
        return image.writeJPEG(dialog.path(), 100);
    }
    return -1;
}

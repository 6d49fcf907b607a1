// A text block as a scene file may hold it, made from the bytes: runs with any
// size, leading, spacing, scales, base shift, kerning and alignment (not
// numbers and huge values included), characters of any code (the breaks 1,
// 10 and 13 among them) with any run index.  It is loaded into the text
// editing model, which pastes the bytes as clipboard text, and laid out,
// placed and drawn into a small bitmap.
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "editor/text_gradient/TextBlockEditing.h"
#include "editor/text_gradient/TextLineLayout.h"
#include "fuzz/FuzzSupport.h"
#include "platform/win/win32.h"
#include "platform/win/win_clipboard.h"
#include "platform/win/win_resources.h"
#include "scene/SceneX.h"
#include "scene/text/TextBlock.h"

namespace {

// Every character 7 pixels wide, ascent 9, descent 3.
void SmallMetrics(unsigned short, const TextAttr&, int* advance, TextCharMeasure* m)
{
    *advance = 7;
    m->ascent = 9;
    m->descent = 3;
    m->maxCharWidth = 8;
    m->externalLeading = 1;
}

// Bytes 0 to 9 pick from the table, 10 gives not-a-number and 11 infinity. The rest map to whole
// numbers around zero: 12 gives -116, 128 gives 0 and 255 gives 127.
double ValueOf(uint8_t b)
{
    static const double values[] = {0.0, -1.0, 1.0, 72.0, -1000.0, 1e300, -1e300, 150.0, 50.0, 0.05};
    if (b < 10)
        return values[b];
    if (b == 10)
        return std::numeric_limits<double>::quiet_NaN();
    if (b == 11)
        return std::numeric_limits<double>::infinity();
    return static_cast<double>(b) - 128.0;
}

// Reads the input front to back. Past the end it yields 0 and leaves the position alone, so at
// never exceeds size and the unsigned size - at cannot wrap.
struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t next() { return at < size ? data[at++] : 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    // Class registration and the measurer are process-wide, so the static's initializer sets them
    // up on the first input that gets this far.
    static bool once = [] {
        RegisterTextClasses();
        SetTextCharMeasurer(SmallMetrics);
        return true;
    }();
    (void)once;
    Bytes in{data, size};
    SceneX scene("fuzz");
    TextBlock* block = new TextBlock(&scene, "Text");
    try {
        const int runs = in.next() % 6;
        for (int r = 0; r < runs; ++r) {
            TextAttr* a = block->addAttr();
            a->alignment = static_cast<int8_t>(in.next());
            a->size = ValueOf(in.next());
            a->leadingValue = ValueOf(in.next());
            a->spacing = ValueOf(in.next());
            a->widthScale = ValueOf(in.next());
            a->heightScale = ValueOf(in.next());
            a->baseShift = ValueOf(in.next());
            a->kerning = ValueOf(in.next());
            a->emWidth = static_cast<int8_t>(in.next()) * 1000;
        }
        // The signed byte gives widths from -1280 to 1270, so layout also meets zero and negative
        // ones.
        block->setMaxWidth(static_cast<int8_t>(in.next()) * 10);
        // At most 1020 characters of three bytes each. If the input ends inside a character, its
        // remaining fields read as 0.
        const int count = in.next() * 4;
        for (int i = 0; i < count && in.at < in.size; ++i) {
            TextChar* c = block->addChar();
            const uint8_t b = in.next();
            static const unsigned short breaks[] = {1, 10, 13, 32};
            c->code = b < 32 ? breaks[b % 4] : b;
            // The remainder keeps its sign, so the index runs from -7 to 7 (byte 255 gives -1) and
            // may name no run of the block.
            c->attrIndex = static_cast<int8_t>(in.next()) % 8;
            c->origIndex = static_cast<int8_t>(in.next());
        }
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            // What the runs and characters left unread becomes the clipboard text, which has to be
            // in place before the paste below.
            HGLOBAL h = GlobalAlloc(GHND, in.size - in.at);
            if (h) {
                void* p = GlobalLock(h);
                if (p && in.size > in.at)
                    std::memcpy(p, in.data + in.at, in.size - in.at);
                GlobalUnlock(h);
                // Once set, the memory belongs to the clipboard, so it is not freed here.
                SetClipboardData(CF_UNICODETEXT, h);
            }
            CloseClipboard();
        }
        TextAttr defaults;
        TextEditModel model(block, block->maxWidth(), defaults);
        // Derived from the size, so the first value can exceed the second: 10 bytes give 3 and 1.
        model.setSelection(in.size % 7, in.size % 3, true);
        model.paste();
        model.setAlignment(static_cast<int>(in.size % 5));
        model.undo();
        model.redo();

        qrqrArray<TextLine> lines(0, 10);
        HDC dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 64;
        // A negative height makes the bitmap top-down, with row 0 at the top.
        info.bmiHeader.biHeight = -32;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(dc, bitmap);
        // The same line array serves both blocks, and each is laid out before its characters are
        // placed from those lines.
        for (TextBlock* b : {block, model.textBlock()}) {
            LayoutTextLines(b, lines, b->maxWidth(), defaults);
            PlaceTextChars(b, lines, b->maxWidth(), defaults, true, 0, 3, 5, 0, 2, dc);
        }
        // GDI does not delete a bitmap that is still selected into a device context, so the old
        // one goes back first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    } catch (const std::bad_alloc&) {
    }
    // The clipboard outlives this call. Emptying it outside the try keeps pasted bytes from the
    // next input even after a failed allocation.
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    return 0;
}

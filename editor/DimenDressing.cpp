/*
 * Makes the captions and fills that dress a window, puts each one in the caller's array as soon as
 * it exists, and later deletes them in a fixed order. The two Add functions share Kept, which
 * joins creation to storage, and DeleteDressing empties both arrays through DeleteBackwards. The
 * tab page outline is independent of the arrays and only draws.
 */
#include "editor/DimenDressing.h"

#include <new>

#include "core/errors.h"
#include "toolkit/qrCaption.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrFill.h"

namespace {

void (*observer)(bool, const void*) = nullptr;

template <class T>
T* Kept(qrqrArray<T*>& list, T* made)
{
    // The nothrow new yields null when memory runs out; throwing here spares callers a null check.
    if (!made)
        ThrowOutOfMemory();
    try {
        list.append(made);
    } catch (...) {
        // The array did not take the object, so nobody else would delete it.
        delete made;
        throw;
    }
    return made;
}

template <class T>
void DeleteBackwards(qrqrArray<T*>& list, bool caption)
{
    for (int i = list.count() - 1; i >= 0; --i) {
        if (!list.item(i))
            continue;
        if (observer)
            observer(caption, list.item(i));
        delete list.item(i);
        // Cleared at once, so the array holds no pointer to a deleted window while the loop goes
        // on.
        list.item(i) = nullptr;
    }
    list.freeAll();
}

}  // namespace

qrCaption* AddDressingCaption(qrqrArray<qrCaption*>& captions, const qrRect& frame, qrWindow* parent,
                              const char* text, int fontStyle, int alignment, const qrColor* background,
                              bool filled, int dx, int dy)
{
    return Kept(captions, new (std::nothrow)
                              qrCaption(frame, parent, text, fontStyle, alignment, background, filled, dx, dy));
}

qrFill* AddDressingFill(qrqrArray<qrFill*>& fills, const qrRect& frame, qrWindow* parent, const qrColor& colour,
                        bool frameOnly)
{
    return Kept(fills, new (std::nothrow) qrFill(frame, parent, colour, frameOnly));
}

void DeleteDressing(qrqrArray<qrCaption*>& captions, qrqrArray<qrFill*>& fills)
{
    DeleteBackwards(captions, true);
    DeleteBackwards(fills, false);
}

void SetDressingDeletionObserver(void (*f)(bool caption, const void* window))
{
    observer = f;
}

void DrawTabPageOutline(qrDC& dc, const qrRect& client, int notchLeft, int notchRight)
{
    // For a client of 160 x 100 at 0,0 the outline's right edge is x 158 and its shadow x 159.
    const int l = client.left(), t = client.top() + 3, r = client.right(), b = client.bottom();
    dc.moveTo(l, t);
    dc.lineTo(l, b - 2);
    dc.lineTo(r - 2, b - 2);
    dc.lineTo(r - 2, t);
    dc.lineTo(l + notchRight, t);
    dc.lineTo(l + notchRight, t - 4);
    dc.moveTo(l + notchLeft, t - 4);
    dc.lineTo(l + notchLeft, t);
    dc.lineTo(l, t);
    qrColor grey(7);
    qrPen shadow(1, &grey);
    shadow.select(dc);
    dc.moveTo(r - 1, t + 1);
    dc.lineTo(r - 1, b - 1);
    dc.lineTo(l + 1, b - 1);
    // The pen must leave the device context before its destructor runs at the end of the function.
    shadow.deselect();
}

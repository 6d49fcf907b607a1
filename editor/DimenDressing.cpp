#include "editor/DimenDressing.h"

#include <new>

#include "core/errors.h"
#include "toolkit/qrCaption.h"
#include "toolkit/qrFill.h"

namespace {

void (*observer)(bool, const void*) = nullptr;

template <class T>
T* Kept(qrqrArray<T*>& list, T* made)
{
    if (!made)
        ThrowOutOfMemory();
    try {
        list.append(made);
    } catch (...) {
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

// Small helpers of the timeline's panes for making their controls: frames
// given as x, y, width and height, a failed allocation turned into the
// out-of-memory failure, and the two images of a bitmap button.
#pragma once

#include <new>

#include "core/errors.h"
#include "editor/UIStrings.h"
#include "toolkit/qrStringTable.h"
#include "toolkit/qrBitmapButton.h"
#include "toolkit/qrRect.h"
#include "toolkit/qrWindow.h"

// The rectangle of a frame at x, y of the size (a negative size counts as 0).
inline qrRect FrameXYWH(int x, int y, int width, int height)
{
    return qrRect(x, y, x + (width > 0 ? width : 0), y + (height > 0 ? height : 0));
}

// The control made with new (std::nothrow), or the out-of-memory failure.
template <class T>
T* MadeControl(T* control)
{
    if (!control)
        ThrowOutOfMemory();
    return control;
}

// A bitmap button's normal and highlight image, and its on and pressed image.
inline void SetButtonImages(qrBitmapButton* button, int normal, int on)
{
    button->setNormalBitmap(normal);
    button->setHighlightBitmap(normal);
    button->setOnBitmap(on);
    button->setPressedBitmap(on);
}

// Interface text n of the current editor; without one (or without the
// number) the built-in text, else "".
inline const char* TimelineText(int n)
{
    if (const char* text = getUIString(n))
        return text;
    static qrStringTable* builtIn = nullptr;
    if (!builtIn) {
        builtIn = new qrStringTable;
        fillUIStrings(*builtIn);
    }
    const char* text = builtIn->find(n);
    return text ? text : "";
}

// After a pane painted its background over its whole client area, its shown
// children paint again over it (the background is not clipped to leave them out).
inline void ChildrenPaintAgain(qrWindow* pane)
{
    for (int i = 0; i < pane->childCount(); ++i) {
        qrWindow* child = pane->child(i);
        if (child && !child->isWindowless() && child->hwnd() && !child->isHidden())
            InvalidateRect(child->hwnd(), nullptr, FALSE);
    }
}

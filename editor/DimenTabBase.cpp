/*
 * Creates a panel window and keeps the captions and fills added through it in two lists, which the
 * destructor hands to DeleteDressing.
 */
#include "editor/DimenTabBase.h"

#include <cstring>

#include "core/errors.h"
#include "editor/DimenDressing.h"

DimenTabBase::DimenTabBase(const qrRect* frame, qrWindow* parent)
    : qrPanel(frame ? *frame : qrRect(), parent, "", true, false, 0, false, false), captions_(0, 10), fills_(0, 10)
{
    // A nonzero result means the window could not be made, and it is reported as out of memory.
    if (create() != 0)
        ThrowOutOfMemory();
}

DimenTabBase::~DimenTabBase()
{
    DeleteDressing(captions_, fills_);
}

void DimenTabBase::className(char* buffer)
{
    // The buffer must hold at least 13 bytes, the terminating zero included.
    std::strcpy(buffer, "DimenTabBase");
}

qrCaption* DimenTabBase::addCaption(const qrRect* frame, qrWindow* parent, const char* text, int fontStyle,
                                    int alignment, const qrColor* background, int filled, int dx, int dy)
{
    return AddDressingCaption(captions_, frame ? *frame : qrRect(), parent, text, fontStyle, alignment, background,
                              filled != 0, dx, dy);
}

qrFill* DimenTabBase::addFill(const qrRect* frame, qrWindow* parent, const qrColor* colour)
{
    // A null frame or colour is replaced by a default one.
    return AddDressingFill(fills_, frame ? *frame : qrRect(), parent, colour ? *colour : qrColor(), false);
}

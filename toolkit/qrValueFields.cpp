/*
 * Turns the text of an edit field into a number and back, and moves the keyboard focus through an
 * array of fields.
 */
#include "toolkit/qrValueFields.h"

#include <cmath>
#include <cstdio>

#include "toolkit/qrEditField.h"
#include "toolkit/qrShapes.h"

bool ReadFieldNumber(qrEditField* field, double* out)
{
    if (!field)
        return false;
    char text[64];
    field->getText(text);
    float v = 0.0f;
    // sscanf stops at the first character that does not fit, so "12abc" gives 12.
    if (std::sscanf(text, "%f", &v) != 1 || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

void ShowFieldInteger(qrEditField* field, double value)
{
    if (!field)
        return;
    char text[32];
    std::snprintf(text, sizeof text, "%d", TruncToInt(value));
    field->setText(text);
}

bool StepFieldFocus(qrEditField* const* fields, int count, bool forward)
{
    // Trailing null slots are dropped: {A, B, null} counts as 2, and a null slot further in stops
    // the step.
    while (count > 0 && !fields[count - 1])
        --count;
    if (count == 0 || !fields[0])
        return false;
    int focused = -1;
    for (int i = 0; i < count; ++i) {
        if (fields[i] && fields[i]->hasFocus())
            focused = i;
    }
    int next;
    if (focused < 0)
        next = forward ? 0 : count - 1;
    else
        next = forward ? focused + 1 : focused - 1;
    if (next < 0 || next >= count || !fields[next])
        return false;
    fields[next]->takeFocus(0);
    return true;
}

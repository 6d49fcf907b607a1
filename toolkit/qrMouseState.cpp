/*
 * Holds one state record, read and replaced as a whole copy.
 */
#include "toolkit/qrMouseState.h"

namespace {
qrMouseState state;
}

qrMouseState GetMouseState()
{
    return state;
}

void SetMouseState(const qrMouseState& s)
{
    state = s;
}

// The number of object sets plus one: 9 on hosts of interface 12 or later,
// else 4.  Set when the effect declares its parameters; sets run 1 .. count - 1.
#pragma once

extern int SetSlotCount;

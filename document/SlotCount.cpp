/*
 * Defines the shared count, which starts at 9 before any assignment.
 */
#include "document/SlotCount.h"

int SetSlotCount = 9;

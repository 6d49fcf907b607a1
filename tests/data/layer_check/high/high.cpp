/*
 * Adds one to what Low returns, so High gives 2.
 */
#include "high/high.h"
#include "low/low.h"
int High() { return Low() + 1; }

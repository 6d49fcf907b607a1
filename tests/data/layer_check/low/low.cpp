/*
 * Returns the constant 1, from which High makes its 2.
 */
#include "low/low.h"
#include <cstdio>
#include "high/high.h"
#include "missing/elsewhere.h"
int Low() { return 1; }

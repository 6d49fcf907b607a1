/*
 * Declares High and passes low's header on to its includers.
 */
#pragma once
#include "low/low.h"
int High();

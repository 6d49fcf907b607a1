// Copies and merges between scenes: see document/SceneMerge.h.
#pragma once

#include "document/SceneMerge.h"

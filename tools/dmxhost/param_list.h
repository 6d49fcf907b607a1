// The parameter list of dmxhost (the params step): every parameter the effect
// declared in Params Setup, with its index, name, kind, range and default.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/hostsdk/effect.h"

// The name a parameter is set by: its name, or a check box's label when it has no name.
const char* ParamName(const PF_ParamDef& p);
// The values a parameter takes, as the list shows them ("0 to 500000", "on or off", ...).
std::string ParamRange(const PF_ParamDef& p);
// One line a parameter after a heading line; index 0 is the input layer.
void PrintParams(const std::vector<PF_ParamDef>& params, FILE* out);

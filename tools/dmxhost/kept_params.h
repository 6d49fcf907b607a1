// The parameter values dmxhost keeps beside a flat file, as a host keeps them with its project:
// FILE.params, written by the flatten that writes FILE and read back by a resetup of FILE (or
// --flat FILE).  Plain text, one NAME=VALUE a line as --param and --params take them.
#pragma once

#include <string>
#include <vector>

#include "platform/hostsdk/effect.h"
#include "tools/dmxhost/render_step.h"

class FakeHost;

// The file of the values kept with a flat file.
std::string KeptParamsPath(const std::string& flatPath);
// Writes the values of the host's sliders, colours, check boxes and popups (written beside the
// name and moved there whole); false with the reason in error.
bool WriteKeptParams(const std::string& path, const std::string& flatPath, const std::vector<PF_ParamDef>& params,
                     std::string* error);
// Reads the file's lines: a regular file of at most 1 MB, NAME=VALUE lines and # comments; false
// with the reason (naming the file and the line) in error.
bool ReadKeptParams(const std::string& path, std::vector<ParamSetting>* out, std::string* error);
// Reads the file, finds each value among the host's parameters within its range, and only then
// puts them all in; false with the reason in error, the parameters unchanged.
bool TakeUpKeptParams(const std::string& path, FakeHost& host, std::string* error);

// The composition description of dmxhost (--comp FILE): the composition's
// camera and light layers that the effect reads through the host's suites.
#pragma once

#include <string>

#include "platform/hostsdk/FakeHost.h"

struct CompDescription {
    std::vector<FakeHost::CompLayer> layers;
    int camera = -1;  // index of the camera layer, -1 none
};

bool ReadCompFile(const std::string& path, CompDescription* out, std::string* error);

extern const char kCompFileHelp[];

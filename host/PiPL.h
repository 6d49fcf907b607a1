// The plug-in property list (resource type "PIPL", number 16000): what a host
// reads about the effect before loading it.  Global Setup reports the same
// version and flags.
#pragma once

#include <cstdint>

struct PluginPropertyList {
    int resourceId;              // 16000
    const char* kind;            // effect: "eFKT"
    const char* name;            // "3D Dimensiator"
    const char* category;        // "Quorvane"
    const char* entryPoint;      // "main"
    int propertyListVersion[2];  // 2, 11
    uint32_t effectVersion;      // 0x00100000
    uint32_t infoFlags;          // 0
    uint32_t globalOutFlags;     // 0x04088435
    uint32_t globalOutFlags2;    // 7
    const char* matchName;       // "QV_DMX_Devel" (also the registration name)
};

extern const PluginPropertyList kPluginPropertyList;

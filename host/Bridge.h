// The host bridge: the effect's entry point, its process-wide state and the
// command handlers.
#pragma once

#include "platform/hostsdk/hostsdk.h"

struct LiveSequenceData;
class SequenceHandle;

// The entry point the library exports as "main".
extern "C" PF_Err DimensiatorEntry(int cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                                   PF_LayerDef* output, void* extra);

// ---- Process-wide bridge state -------------------------------------------------------
struct BridgeState {
    short hostMajor = 0;  // the interface version of the call being served
    short hostMinor = 0;
    bool nested = false;
    int commandResult = 0;
    int registrationId = 0;  // 0 not yet, -1 failed (never retried)
    LiveSequenceData* currentLive = nullptr;
    bool mouseEvent = false;
    bool paramsUIUpdated = false;
    bool setUpShown = false;
    char pluginFileName[256] = {0};
};
BridgeState& Bridge();

// ---- Host version tiers ----------------------------------------------------------------
// Where the float tier starts is read through these two tests only (Params
// Setup reads its other tiers itself: groups and nine set slots from 12.0,
// the custom area's no-erase flag from 12.2).
//
// A float host: version 12.10 or later (major > 12, or 12 with minor >= 10),
// "above 12.9" in the entry point's version flags.  This is the float host of
// the composition camera and lights ("12.10 or later"): their link, the
// motion test and the set-up window's camera samples; it also decides the
// second output flag word of Global Setup and whether the dynamic-flags
// query runs.
bool FloatHost();
// Above 12.10 (major > 12, or 12 with minor >= 11), the entry point's second
// version flag.  Params Setup reads it: on such a host the sliders are float
// sliders and the two composition switches are declared; older hosts get
// 16.16 sliders and no switches.  The parameter exchange and the parameter-UI
// update follow the kind each slider was declared with.
bool HostAbove12_10();

// Sets the command result to 516 and throws it as a long.
[[noreturn]] void ThrowMissingSuite();

// The "AEGP Utility Suite" version 3 of the current host; ThrowMissingSuite when missing.
struct AEGP_UtilitySuite3;
const AEGP_UtilitySuite3* UtilitySuite();
// The host's main window handle through that suite.
void* HostMainWindow();

// True when the host's application id is the four characters given.
bool HostIs(const PF_InData* in, const char code[4]);

// Copies text into the output record's return message, bounded by its size.
void SetReturnMessage(PF_OutData* out, const char* text);

// ---- Handlers -----------------------------------------------------------------------
PF_Err GlobalSetup(PF_InData* in, PF_OutData* out, PF_ParamDef* params[], PF_LayerDef* output);
PF_Err ShowAbout(PF_InData* in, PF_OutData* out, PF_ParamDef* params[], PF_LayerDef* output);
PF_Err QueryDynamicFlags(PF_InData* in, PF_OutData* out, PF_ParamDef* params[]);

// ---- Test hooks ----------------------------------------------------------------------
// A handler that replaces the one of a command (run inside the same guards);
// null restores it.
typedef PF_Err (*CommandOverride)(PF_InData* in, PF_OutData* out, PF_ParamDef* params[], PF_LayerDef* output,
                                  void* extra);
void SetCommandOverride(int cmd, CommandOverride handler);
// Puts the process-wide bridge and sequence state back as at load.
void ResetBridgeForTests();

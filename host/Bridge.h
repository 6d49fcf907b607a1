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
    bool hostAbove12_9 = false;
    bool hostAbove12_10 = false;
    bool nested = false;
    int commandResult = 0;
    int registrationId = 0;           // 0 not yet, -1 failed (never retried)
    LiveSequenceData* currentLive = nullptr;
    bool mouseEvent = false;
    bool paramsUIUpdated = false;
    bool setUpShown = false;
    char pluginFileName[256] = {0};
};
BridgeState& Bridge();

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

// The effect's entry point: per-call set-up, registration, dispatch, guards.
#include "host/Bridge.h"

#include <cstdio>
#include <cstring>

#include "core/errors.h"
#include "host/ChangedParams.h"
#include "host/EffectServices.h"
#include "host/FrameRender.h"
#include "host/Params.h"
#include "host/PiPL.h"
#include "host/SequenceData.h"
#include "platform/win/win32.h"

namespace {

BridgeState bridge;
EffectInstanceServices* services = nullptr;
CommandOverride overrides[32] = {};


void Register(PF_InData*)
{
    try {
        const AEGP_UtilitySuite3* suite = UtilitySuite();
        if (suite && suite->RegisterWithAEGP)
            suite->RegisterWithAEGP(nullptr, kPluginPropertyList.matchName, &bridge.registrationId);
    } catch (...) {
        bridge.registrationId = -1;
    }
}

// A command's own guard: anything thrown becomes the fixed text and 4.
template <class F>
PF_Err Guarded(PF_OutData* out, const char* text, F&& f)
{
    try {
        return f();
    } catch (...) {
        SetReturnMessage(out, text);
        return PF_Err_GENERAL;
    }
}

CommandOverride OverrideOf(int cmd)
{
    return cmd >= 0 && cmd < 32 ? overrides[cmd] : nullptr;
}

PF_Err Run(int cmd, PF_InData* in, PF_OutData* out, PF_ParamDef* params[], PF_LayerDef* output, void* extra,
           PF_Err (*handler)(PF_InData*, PF_OutData*, PF_ParamDef**, PF_LayerDef*))
{
    if (CommandOverride o = OverrideOf(cmd))
        return o(in, out, params, output, extra);
    return handler(in, out, params, output);
}

void Dispatch(int cmd, PF_InData* in, PF_OutData* out, PF_ParamDef* params[], PF_LayerDef* output, void* extra,
              SequenceHandle& holder)
{
    int& result = bridge.commandResult;
    switch (cmd) {
    case PF_Cmd_ABOUT:
        result = Run(cmd, in, out, params, output, extra, ShowAbout);
        break;
    case PF_Cmd_GLOBAL_SETUP:
        result = Guarded(out, "Failure during Global Setup",
                         [&]() -> PF_Err { return Run(cmd, in, out, params, output, extra, GlobalSetup); });
        break;
    case PF_Cmd_GLOBAL_SETDOWN:
        result = 0;
        break;
    case PF_Cmd_PARAMS_SETUP:
        result = Guarded(out, "Failure during Param Setup",
                         [&]() -> PF_Err { return Run(cmd, in, out, params, output, extra, ParamsSetup); });
        break;
    case PF_Cmd_SEQUENCE_SETUP:
    case PF_Cmd_SEQUENCE_RESETUP: {
        if (IsProjectCorrupt()) {
            SetReturnMessage(out, "A Quorvane project in this file is corrupt. Please use a backup instead.");
            result = 0;
        } else {
            AllowLiveSequenceData(true);
            if (cmd == PF_Cmd_SEQUENCE_SETUP)
                result = Guarded(out, "Failure during Sequence Setup - Main", [&]() -> PF_Err {
                    if (CommandOverride o = OverrideOf(cmd))
                        return o(in, out, params, output, extra);
                    return SequenceSetup(in, out, params, output, true);
                });
            else
                result = Guarded(out, "Failure during Sequence Resetup", [&]() -> PF_Err {
                    if (CommandOverride o = OverrideOf(cmd))
                        return o(in, out, params, output, extra);
                    return SequenceResetup(in, out, params, output, &holder);
                });
        }
        if (cmd == PF_Cmd_SEQUENCE_SETUP && result == 0)
            result = Guarded(out, "Failure during Sequence Setup - Reset", [&]() -> PF_Err {
                holder.reset(out->sequence_data, true);
                return PF_Err_NONE;
            });
        break;
    }
    case PF_Cmd_SEQUENCE_FLATTEN: {
        result = Guarded(out, "Failure during Sequence Flatten", [&]() -> PF_Err {
            try {
                if (CommandOverride o = OverrideOf(cmd))
                    return o(in, out, params, output, extra);
                return SequenceFlatten(in, out, params, output, &holder);
            } catch (...) {
                if (!(services && services->isSilent()))
                    MessageBoxA(nullptr,
                                "An Dimensiator save error has occurred.\rThis file is now corrupt. Do NOT "
                                "save this file over an existing file..",
                                "Attention !", MB_OK);
                throw;
            }
        });
        // The host must get flat data, or nothing.
        PF_Handle h = out->sequence_data;
        bool flat = false;
        if (h) {
            const char* p = static_cast<const char*>(HostLockHandle(h));
            flat = p && HostHandleSize(h) >= 4 && std::memcmp(p, "FLAT", 4) == 0;
            if (p)
                HostUnlockHandle(h);
        }
        if (!flat) {
            if (!(services && services->isSilent()))
                MessageBoxA(nullptr,
                            "An Dimensiator save error has occurred (not FLAT).\rThis file is now corrupt. Do "
                            "NOT save this file over an existing file.",
                            "Attention !", MB_OK);
            out->sequence_data = nullptr;
            result = PF_Err_INTERNAL_STRUCT_DAMAGED;
        }
        break;
    }
    case PF_Cmd_SEQUENCE_SETDOWN:
        result = Guarded(out, "Failure during Sequence Setdown", [&]() -> PF_Err {
            if (CommandOverride o = OverrideOf(cmd))
                return o(in, out, params, output, extra);
            SequenceSetdown(&holder);
            out->sequence_data = nullptr;
            in->sequence_data = nullptr;
            return PF_Err_NONE;
        });
        break;
    case PF_Cmd_RENDER:
        if (holder.isLive())
            result = Guarded(out, "Failure during Render", [&]() -> PF_Err {
                if (CommandOverride o = OverrideOf(cmd))
                    return o(in, out, params, output, extra);
                return RenderCommand(in, out, params, output);
            });
        break;
    case PF_Cmd_DO_DIALOG:
    case PF_Cmd_EVENT:
    case PF_Cmd_UPDATE_PARAMS_UI:
        if (holder.isLive()) {
            if (CommandOverride o = OverrideOf(cmd))
                result = o(in, out, params, output, extra);
            else if (cmd == PF_Cmd_EVENT && services)
                services->setSetUpShown(bridge.setUpShown);
            else if (cmd == PF_Cmd_UPDATE_PARAMS_UI) {
                int changed = FullParamIndex(holder.liveRecord()->changedParam);
                holder.liveRecord()->changedParam = 0;
                result = UpdateParamsUICommand(in, out, params, output, changed > 0 ? changed : 0);
            }
        }
        break;
    case PF_Cmd_USER_CHANGED_PARAM:
        if (holder.isLive() && extra)
            holder.liveRecord()->changedParam = static_cast<PF_UserChangedParamExtra*>(extra)->param_index;
        break;
    case PF_Cmd_QUERY_DYNAMIC_FLAGS:
        if (bridge.hostAbove12_9) {
            if (CommandOverride o = OverrideOf(cmd))
                result = o(in, out, params, output, extra);
            else
                result = QueryDynamicFlags(in, out, params);
        }
        break;
    default:
        break;
    }
}

} // namespace

BridgeState& Bridge()
{
    return bridge;
}

void InstallEffectInstanceServices(EffectInstanceServices* s)
{
    services = s;
}

EffectInstanceServices* Services()
{
    return services;
}

void SetCommandOverride(int cmd, CommandOverride handler)
{
    if (cmd >= 0 && cmd < 32)
        overrides[cmd] = handler;
}

void ResetBridgeForTests()
{
    bridge = BridgeState();
    for (CommandOverride& o : overrides)
        o = nullptr;
    ResetSequenceStateForTests();
}

void ThrowMissingSuite()
{
    bridge.commandResult = PF_Err_MISSING_SUITE;
    throw static_cast<long>(PF_Err_MISSING_SUITE);
}

const AEGP_UtilitySuite3* UtilitySuite()
{
    const void* suite = nullptr;
    PF_InData* in = currentInData;
    if (!in || !in->pica_basicP || !in->pica_basicP->AcquireSuite ||
        in->pica_basicP->AcquireSuite("AEGP Utility Suite", 3, &suite) != 0 || !suite)
        ThrowMissingSuite();
    return static_cast<const AEGP_UtilitySuite3*>(suite);
}

void* HostMainWindow()
{
    const AEGP_UtilitySuite3* suite = UtilitySuite();
    void* window = nullptr;
    if (suite->GetMainHWND)
        suite->GetMainHWND(&window);
    if (currentInData && currentInData->pica_basicP && currentInData->pica_basicP->ReleaseSuite)
        currentInData->pica_basicP->ReleaseSuite("AEGP Utility Suite", 3);
    return window;
}

bool HostIs(const PF_InData* in, const char code[4])
{
    return in && in->appl_id == PF_FourCC(code[0], code[1], code[2], code[3]);
}

void SetReturnMessage(PF_OutData* out, const char* text)
{
    if (!out)
        return;
    std::snprintf(out->return_msg, sizeof out->return_msg, "%s", text ? text : "");
}

extern "C" PF_Err DimensiatorEntry(int cmd, PF_InData* in, PF_OutData* out, PF_ParamDef* params[],
                                   PF_LayerDef* output, void* extra)
{
    bridge.commandResult = 0;
    if (bridge.nested)
        return 0;
    currentInData = in ? in : HostDefaultInData();
    if (in) {
        short major = in->version.major, minor = in->version.minor;
        bridge.hostAbove12_9 = major > 12 || (major == 12 && minor >= 10);
        bridge.hostAbove12_10 = major > 12 || (major == 12 && minor >= 11);
    }
    bridge.nested = true;
    try {
        SequenceHandle holder(in);
        bridge.currentLive = holder.liveRecord();
        if (bridge.registrationId == 0)
            Register(in);
        try {
            Dispatch(cmd, in, out, params, output, extra, holder);
        } catch (eBaseError) {
            SetReturnMessage(out, "Unable to complete the operation. (*1)");
            if (out)
                out->out_flags |= PF_OutFlag_DISPLAY_ERROR_MESSAGE;
            bridge.commandResult = PF_Err_GENERAL;
        } catch (eDimenError e) {
            char text[PF_RETURN_MSG_SIZE];
            std::snprintf(text, sizeof text, "Fatal Dimensiator error (%d) occurred during operation.",
                          static_cast<int>(e));
            SetReturnMessage(out, text);
            if (out)
                out->out_flags |= PF_OutFlag_DISPLAY_ERROR_MESSAGE;
            bridge.commandResult = PF_Err_INTERNAL_STRUCT_DAMAGED;
        } catch (...) {
            if (bridge.commandResult != 0) {
                SetReturnMessage(out, "After Effects Plugin error occurred during operation.");
            } else {
                SetReturnMessage(out, "Unable to complete the operation. (*2)");
                bridge.commandResult = PF_Err_GENERAL;
            }
            if (out)
                out->out_flags |= PF_OutFlag_DISPLAY_ERROR_MESSAGE;
        }
        bridge.currentLive = nullptr;
    } catch (...) {
        // Nothing escapes to the host.
        bridge.commandResult = PF_Err_GENERAL;
    }
    bridge.nested = false;
    return bridge.commandResult;
}

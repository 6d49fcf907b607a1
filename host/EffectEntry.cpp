// The effect's entry point: per-call set-up, registration, dispatch, guards.
#include "host/Bridge.h"

#include <cstdio>
#include <cstring>

#include "core/errors.h"
#include "host/ChangedParams.h"
#include "host/DoDialog.h"
#include "host/EffectServices.h"
#include "host/CompCameraLights.h"
#include "host/FrameRender.h"
#include "host/LayerMaps.h"
#include "host/PanelEvents.h"
#include "host/ParamExchange.h"
#include "host/Params.h"
#include "host/PiPL.h"
#include "host/SequenceData.h"
#include "platform/win/win32.h"

namespace {

// Receives each host command, runs it and turns errors into a code and a message for the host.
// DimensiatorEntry prepares the shared bridge state and the sequence holder, registers the plug-in
// if that hasn't been tried, and calls Dispatch. Dispatch decides which guard applies and whether
// the command may run, and Handle picks an override or the normal handler. The result travels in
// bridge.commandResult, which throwing helpers also set, so that the entry point's last catch can
// tell a reported host error from an unexpected one.
BridgeState bridge;
EffectInstanceServices* services = nullptr;
CommandOverride overrides[32] = {};

// Registers with the host's plug-in registry.  A failure (a missing suite, a
// throwing host) marks the registration as failed and leaves the command's
// result as it was: the command being served has not run yet.
void Register()
{
    const int result = bridge.commandResult;
    try {
        const AEGP_UtilitySuite3* suite = UtilitySuite();
        if (suite && suite->RegisterWithAEGP)
            suite->RegisterWithAEGP(nullptr, kPluginPropertyList.matchName, &bridge.registrationId);
    } catch (...) {
        // Being other than 0, this value stops the entry point from trying again on each call,
        // while tests for a positive id still fail.
        bridge.registrationId = -1;
    }
    bridge.commandResult = result;
}

// A command's own guard: anything thrown becomes the fixed text and 4.
template <class F>
PF_Err Guarded(PF_OutData* out, const char* text, F&& f)
{
    try {
        // An eBaseError or eDimenError thrown in here never reaches the entry point's own
        // handlers, and a code left in the bridge by the thrower is replaced when Dispatch stores
        // the returned one.
        return f();
    } catch (...) {
        SetReturnMessage(out, text);
        return PF_Err_GENERAL;
    }
}

// The arguments of the call being served.
struct Call {
    int cmd;
    PF_InData* in;
    PF_OutData* out;
    PF_ParamDef** params;
    PF_LayerDef* output;
    void* extra;
    // A reference to the entry point's object, so the reset after Sequence Setup is seen by the
    // rest of the call.
    SequenceHandle& holder;
};

// Event: the panel's first draw reads the composition switches and the parameters once per
// instance, a click lists the layer maps; then the event itself.
PF_Err EventCommand(const Call& c)
{
    PF_EventExtra* event = static_cast<PF_EventExtra*>(c.extra);
    LiveSequenceData* live = c.holder.liveRecord();
    const int32_t kind = event ? event->e_type : 0;
    if (kind == PF_Event_DRAW && live && !live->panelPrepared) {
        // Set before the three calls, so a throw from one of them doesn't make each later draw try
        // again.
        live->panelPrepared = 1;
        InitHostCameraUI(c.in, c.params);
        InitHostLightsUI(c.in, c.params);
        UpdateDimenWithParams(c.in, c.out, c.params, c.output, 0);
    }
    if (kind == PF_Event_DO_CLICK)
        ImportLayerMaps(c.in, c.params, true, false);
    bridge.mouseEvent = kind == PF_Event_DO_CLICK || kind == PF_Event_DRAG;
    if (services)
        services->setSetUpShown(bridge.setUpShown);
    return HandleEvent(c.in, c.out, c.params, c.output, event, live);
}

// The command's handler: the test override when one is set, else the
// bridge's own.  The dispatcher runs it inside the command's guard.
PF_Err Handle(const Call& c)
{
    if (c.cmd >= 0 && c.cmd < 32 && overrides[c.cmd])
        return overrides[c.cmd](c.in, c.out, c.params, c.output, c.extra);
    switch (c.cmd) {
    case PF_Cmd_ABOUT: return ShowAbout(c.in, c.out, c.params, c.output);
    case PF_Cmd_GLOBAL_SETUP: return GlobalSetup(c.in, c.out, c.params, c.output);
    case PF_Cmd_PARAMS_SETUP: return ParamsSetup(c.in, c.out, c.params, c.output);
    case PF_Cmd_SEQUENCE_SETUP: return SequenceSetup(c.in, c.out, c.params, c.output, true);
    case PF_Cmd_SEQUENCE_RESETUP: return SequenceResetup(c.in, c.out, c.params, c.output, &c.holder);
    case PF_Cmd_SEQUENCE_FLATTEN: return SequenceFlatten(c.in, c.out, c.params, c.output, &c.holder);
    case PF_Cmd_SEQUENCE_SETDOWN:
        // Both blocks lose their handle afterwards, so neither still names the sequence data once
        // it has been torn down.
        SequenceSetdown(&c.holder);
        c.out->sequence_data = nullptr;
        c.in->sequence_data = nullptr;
        return PF_Err_NONE;
    case PF_Cmd_RENDER: return RenderCommand(c.in, c.out, c.params, c.output);
    case PF_Cmd_DO_DIALOG:
        return DoDialog(c.in, c.out, c.params, c.output, services ? services->setUpWindowOps() : nullptr);
    case PF_Cmd_EVENT: return EventCommand(c);
    case PF_Cmd_USER_CHANGED_PARAM:
        if (c.extra)
            c.holder.liveRecord()->changedParam = static_cast<PF_UserChangedParamExtra*>(c.extra)->param_index;
        return PF_Err_NONE;
    case PF_Cmd_UPDATE_PARAMS_UI: {
        // Picks up the index stored by User Changed Param. The stored value goes back to 0 before
        // the update runs, so one change is handled once, even if the update throws.
        int changed = FullParamIndex(c.holder.liveRecord()->changedParam);
        c.holder.liveRecord()->changedParam = 0;
        return UpdateParamsUICommand(c.in, c.out, c.params, c.output, changed > 0 ? changed : 0);
    }
    case PF_Cmd_QUERY_DYNAMIC_FLAGS: return QueryDynamicFlags(c.in, c.out, c.params);
    default:
        // Global Setdown releases nothing; unknown commands do nothing.
        return PF_Err_NONE;
    }
}

// Flatten's handler: a failure shows the save-error box before its guard
// reports it.
PF_Err FlattenWithSaveError(const Call& c)
{
    try {
        return Handle(c);
    } catch (...) {
        if (!(services && services->isSilent()))
            MessageBoxA(nullptr,
                        "An Dimensiator save error has occurred.\rThis file is now corrupt. Do NOT "
                        "save this file over an existing file..",
                        "Attention !", MB_OK);
        // Rethrown so that Guarded still writes its message and returns its code.
        throw;
    }
}

// The host must get flat data from Flatten, or nothing: true when the
// output's sequence data starts with "FLAT".
bool OutputIsFlat(const PF_OutData* out)
{
    PF_Handle h = out->sequence_data;
    if (!h)
        return false;
    const char* p = static_cast<const char*>(HostLockHandle(h));
    // The size is checked before the comparison so that a handle shorter than four bytes isn't
    // read past its end.
    bool flat = p && HostHandleSize(h) >= 4 && std::memcmp(p, "FLAT", 4) == 0;
    if (p)
        HostUnlockHandle(h);
    return flat;
}

void Dispatch(const Call& c)
{
    int& result = bridge.commandResult;
    PF_OutData* out = c.out;
    switch (c.cmd) {
    case PF_Cmd_GLOBAL_SETUP:
        result = Guarded(out, "Failure during Global Setup", [&] { return Handle(c); });
        break;
    case PF_Cmd_PARAMS_SETUP:
        result = Guarded(out, "Failure during Param Setup", [&] { return Handle(c); });
        break;
    case PF_Cmd_SEQUENCE_SETUP:
    case PF_Cmd_SEQUENCE_RESETUP:
        if (IsProjectCorrupt()) {
            SetReturnMessage(out, "A Quorvane project in this file is corrupt. Please use a backup instead.");
            result = 0;
        } else {
            AllowLiveSequenceData(true);
            result = Guarded(out,
                             c.cmd == PF_Cmd_SEQUENCE_SETUP ? "Failure during Sequence Setup - Main"
                                                            : "Failure during Sequence Resetup",
                             [&] { return Handle(c); });
        }
        // The rest of the call sees the new live instance.
        if (c.cmd == PF_Cmd_SEQUENCE_SETUP && result == 0)
            result = Guarded(out, "Failure during Sequence Setup - Reset", [&] {
                c.holder.reset(out->sequence_data, true);
                return PF_Err_NONE;
            });
        break;
    case PF_Cmd_SEQUENCE_FLATTEN:
        result = Guarded(out, "Failure during Sequence Flatten", [&] { return FlattenWithSaveError(c); });
        // Runs even when the guard above caught a failure. Data that isn't flat is taken out of
        // the output so that the host isn't handed it, and the result becomes the structure error
        // in place of the guard's code.
        if (!OutputIsFlat(out)) {
            if (!(services && services->isSilent()))
                MessageBoxA(nullptr,
                            "An Dimensiator save error has occurred (not FLAT).\rThis file is now corrupt. Do "
                            "NOT save this file over an existing file.",
                            "Attention !", MB_OK);
            out->sequence_data = nullptr;
            result = PF_Err_INTERNAL_STRUCT_DAMAGED;
        }
        break;
    case PF_Cmd_SEQUENCE_SETDOWN:
        result = Guarded(out, "Failure during Sequence Setdown", [&] { return Handle(c); });
        break;
    case PF_Cmd_RENDER:
        if (c.holder.isLive())
            result = Guarded(out, "Failure during Render", [&] { return Handle(c); });
        break;
    // These run without Guarded, so what they throw goes to the entry point's catch clauses, which
    // choose the message by exception type.
    case PF_Cmd_DO_DIALOG:
    case PF_Cmd_EVENT:
    case PF_Cmd_USER_CHANGED_PARAM:
    case PF_Cmd_UPDATE_PARAMS_UI:
        // Commands of live instances only.
        if (c.holder.isLive())
            result = Handle(c);
        break;
    case PF_Cmd_QUERY_DYNAMIC_FLAGS:
        if (FloatHost())
            result = Handle(c);
        break;
    default: result = Handle(c); break;
    }
}

}  // namespace

BridgeState& Bridge()
{
    return bridge;
}

bool FloatHost()
{
    // True from version 12.10 on: 12.9 fails, 12.10 and 13.0 pass. The minor number counts only
    // when the major is exactly 12.
    return bridge.hostMajor > 12 || (bridge.hostMajor == 12 && bridge.hostMinor >= 10);
}

bool HostAbove12_10()
{
    return bridge.hostMajor > 12 || (bridge.hostMajor == 12 && bridge.hostMinor >= 11);
}

// Stores the pointer and never deletes it, so the object has to outlive its use here. Null is
// allowed and means that no services are installed.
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
    // The installed services are not part of this reset and stay in place.
    bridge = BridgeState();
    for (CommandOverride& o : overrides)
        o = nullptr;
    ResetSequenceStateForTests();
}

void ThrowMissingSuite()
{
    // Stored before the throw because the entry point's last catch looks at it: a code other than
    // 0 is kept and gets the host error message.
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
    // Balances the acquisition made by UtilitySuite, after the last use of the suite pointer.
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
    // The fixed format keeps percent signs in the text from being read as conversions. Text that
    // is too long is cut to fit and still ends in a null byte.
    std::snprintf(out->return_msg, sizeof out->return_msg, "%s", text ? text : "");
}

extern "C" PF_Err DimensiatorEntry(int cmd, PF_InData* in, PF_OutData* out, PF_ParamDef* params[],
                                   PF_LayerDef* output, void* extra)
{
    bridge.commandResult = 0;
    // A call that arrives while another is being served ends here, before it can replace the outer
    // call's currentInData or live record.
    if (bridge.nested)
        return 0;
    currentInData = in ? in : HostDefaultInData();
    // Without an input block, the host version from an earlier call stays in force.
    if (in) {
        bridge.hostMajor = in->version.major;
        bridge.hostMinor = in->version.minor;
    }
    bridge.nested = true;
    try {
        // Built inside the outer try so that a throwing constructor is caught too. It is destroyed
        // at the end of that block, before nested is cleared.
        SequenceHandle holder(in);
        bridge.currentLive = holder.liveRecord();
        if (bridge.registrationId == 0)
            Register();
        try {
            Dispatch(Call{cmd, in, out, params, output, extra, holder});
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
            // A code other than 0 was left by a helper such as ThrowMissingSuite and is passed on.
            // With 0 the host would see success, so the general error is set instead.
            if (bridge.commandResult != 0) {
                SetReturnMessage(out, "After Effects Plugin error occurred during operation.");
            } else {
                SetReturnMessage(out, "Unable to complete the operation. (*2)");
                bridge.commandResult = PF_Err_GENERAL;
            }
            if (out)
                out->out_flags |= PF_OutFlag_DISPLAY_ERROR_MESSAGE;
        }
        // The record was obtained from holder, which is about to be destroyed.
        bridge.currentLive = nullptr;
    } catch (...) {
        // Nothing escapes to the host.
        bridge.commandResult = PF_Err_GENERAL;
    }
    // Reached after a throw as well, since the outer catch absorbs it. If the flag stayed true,
    // each later call would return 0 without doing anything.
    bridge.nested = false;
    return bridge.commandResult;
}

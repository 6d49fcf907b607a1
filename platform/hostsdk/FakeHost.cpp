// The in-memory host.
#include "platform/hostsdk/FakeHost.h"

#include <cstring>

namespace {
// The host being served (suite functions carry no effect reference).
FakeHost* servingHost = nullptr;
}

// The callbacks are plain function pointers, so the host's own address travels in effect_ref and
// the records point back into this object (utils_, suites_). A copied or moved host would still
// hand out pointers to the old one, so the object must stay where it was built.
FakeHost::FakeHost(PF_EntryPoint entry) : entry_(entry)
{
    // The built-in host's table is copied by value, so the two callbacks replaced below change
    // this host alone and the others still reach the built-in ones.
    utils_ = *HostDefaultInData()->utils;
    utils_.get_platform_data = &FakeHost::PlatformData;
    utils_.get_drawing_dc = &FakeHost::DrawingDC;
    suites_.AcquireSuite = &FakeHost::AcquireSuite;
    suites_.ReleaseSuite = &FakeHost::ReleaseSuite;
    in_.version.major = 13;
    in_.version.minor = 0;
    in_.effect_ref = reinterpret_cast<PF_ProgPtr>(this);
    in_.utils = &utils_;
    in_.appl_id = PF_FourCC('F', 'X', 'T', 'C');
    in_.quality = 1;
    in_.time_step = 1;
    // With a step of 1 and a scale of 30, a total of 30 is one second of 30 frames.
    in_.total_time = 30;
    in_.time_scale = 30;
    in_.width = 640;
    in_.height = 480;
    in_.pixel_aspect_ratio.num = 1;
    in_.pixel_aspect_ratio.den = 1;
    in_.inter.add_param = &FakeHost::AddParam;
    in_.inter.checkout_param = &FakeHost::Checkout;
    in_.inter.checkin_param = &FakeHost::Checkin;
    in_.inter.register_ui = &FakeHost::RegisterUI;
    in_.inter.progress = &FakeHost::Progress;
    in_.inter.abort = &FakeHost::Abort;
    in_.pica_basicP = &suites_;
    // The input layer is always there.
    PF_ParamDef layer{};
    layer.param_type = PF_Param_LAYER;
    // values_ must never be empty: call() reads values_.front() when it rebuilds the list, and
    // index 0 stays the input layer.
    values_.push_back(layer);
}

FakeHost::~FakeHost()
{
    // Callbacks without an effect reference find their host through servingHost, so a dead host
    // must not stay there.
    if (servingHost == this)
        servingHost = nullptr;
    // The effect keeps the last input record it was given: not this one once it is gone.
    if (currentInData == &in_)
        currentInData = HostDefaultInData();
}

// A bare cast without a check: ref must be the effect_ref of a living host. A null ref stays null,
// which the callbacks test for.
FakeHost* FakeHost::From(PF_ProgPtr ref)
{
    return reinterpret_cast<FakeHost*>(ref);
}

// in_ is passed by address on every call, so a new version is seen from the next command on.
void FakeHost::setVersion(short major, short minor)
{
    in_.version.major = major;
    in_.version.minor = minor;
}

// Reads exactly four characters; code needs no terminating zero.
void FakeHost::setApplId(const char code[4])
{
    in_.appl_id = PF_FourCC(code[0], code[1], code[2], code[3]);
}

void FakeHost::setLayerSize(int width, int height)
{
    in_.width = width;
    in_.height = height;
}

void FakeHost::setPixelAspect(int num, unsigned den)
{
    in_.pixel_aspect_ratio.num = num;
    in_.pixel_aspect_ratio.den = den;
}

// Sends one command to the effect and carries its state to the next: the sequence data comes back
// through out_, and a parameter setup replaces the values later commands see.
PF_Err FakeHost::call(int cmd, void* extra)
{
    // Calls can nest, for example when a hook calls into another host, so the previous host is
    // kept and put back at the end.
    FakeHost* outer = servingHost;
    servingHost = this;
    in_.sequence_data = sequence_;
    // Flags and message are cleared so that what is read after the call was set by this command
    // and not an earlier one.
    out_.out_flags = 0;
    out_.out_flags2 = 0;
    std::memset(out_.return_msg, 0, sizeof out_.return_msg);
    // Seeded with the current handle, so an effect that leaves the field alone keeps its sequence
    // data, while one that writes a new handle or null replaces it.
    out_.sequence_data = sequence_;
    // A repeated setup starts from nothing; otherwise AddParam would append to the previous
    // declarations.
    if (cmd == PF_Cmd_PARAMS_SETUP) {
        declared_.clear();
        paramCountSet = 0;
    }
    pointers_.clear();
    // The pointers are rebuilt on each call because replacing values_ may move its elements. They
    // address the stored values themselves, so what the effect writes to a parameter is still
    // there at the next command.
    for (PF_ParamDef& p : values_)
        pointers_.push_back(&p);
    // A null entry ends the array: with the layer and three parameters it holds five pointers.
    pointers_.push_back(nullptr);
    PF_Err err = entry_(cmd, &in_, &out_, pointers_.data(), &output_, extra);
    // Taken over whatever err says, so a failed command can change the sequence data too.
    sequence_ = out_.sequence_data;
    if (cmd == PF_Cmd_PARAMS_SETUP) {
        paramCountSet = out_.num_params;
        // The layer is copied out first, since assign() must not be given a reference into the
        // vector it overwrites. The declared parameters follow it, so the first one declared has
        // index 1. This also happens when setup failed, with the parameters accepted until then.
        PF_ParamDef layer = values_.front();
        values_.assign(1, layer);
        values_.insert(values_.end(), declared_.begin(), declared_.end());
    }
    servingHost = outer;
    return err;
}

// Gives a new handle that the caller owns, or null when none could be made.
PF_Handle FakeHost::HandleFromBytes(const std::string& bytes)
{
    PF_Handle h = HostNewHandle(static_cast<int>(bytes.size()));
    if (!h)
        return nullptr;
    void* p = HostLockHandle(h);
    if (p && !bytes.empty())
        std::memcpy(p, bytes.data(), bytes.size());
    HostUnlockHandle(h);
    return h;
}

// Copies by the handle's size, so zero bytes inside the data survive. A null handle and an empty
// one both give an empty string.
std::string FakeHost::HandleBytes(PF_Handle handle)
{
    if (!handle)
        return std::string();
    int n = HostHandleSize(handle);
    const char* p = static_cast<const char*>(HostLockHandle(handle));
    std::string bytes = p && n > 0 ? std::string(p, static_cast<size_t>(n)) : std::string();
    HostUnlockHandle(handle);
    return bytes;
}

// The index argument is ignored: parameters are numbered by the order of the calls.
PF_Err FakeHost::AddParam(PF_ProgPtr ref, int32_t, PF_ParamDef* def)
{
    FakeHost* host = From(ref);
    if (!host || !def)
        return PF_Err_BAD_CALLBACK_PARAM;
    // Compares with the number accepted so far. With addParamFailAt at 2 the first two calls
    // succeed and the third fails, as does each later one in that setup, because the count stays
    // at 2. A negative value turns this off.
    if (host->addParamFailAt >= 0 && static_cast<int>(host->declared_.size()) == host->addParamFailAt)
        return host->addParamFailure;
    host->declared_.push_back(*def);
    return PF_Err_NONE;
}

PF_Err FakeHost::Checkout(PF_ProgPtr ref, int32_t index, int32_t t, int32_t, uint32_t, PF_ParamDef* p)
{
    FakeHost* host = From(ref);
    if (!host || !p)
        return PF_Err_BAD_CALLBACK_PARAM;
    // Counted before the index is checked, so checkouts includes requests for an index out of
    // range.
    ++host->checkouts;
    if (index < 0 || index >= static_cast<int32_t>(host->values_.size()))
        return PF_Err_BAD_CALLBACK_PARAM;
    *p = host->values_[static_cast<size_t>(index)];
    // The hook runs after the copy, so it is handed a filled record. The time asked for matters
    // only here; the stored value is the same at each time.
    if (host->onCheckout)
        host->onCheckout(index, t, p);
    return PF_Err_NONE;
}

PF_Err FakeHost::Checkin(PF_ProgPtr ref, PF_ParamDef*)
{
    FakeHost* host = From(ref);
    if (host)
        ++host->checkins;
    return PF_Err_NONE;
}

PF_Err FakeHost::RegisterUI(PF_ProgPtr ref, const PF_CustomUIInfo* info)
{
    FakeHost* host = From(ref);
    if (!host || !info)
        return PF_Err_BAD_CALLBACK_PARAM;
    // Recorded before the configured result is returned, so a registration that is refused is
    // still counted and kept.
    ++host->customUIRegistrations;
    host->lastCustomUI = *info;
    return host->registerUIResult;
}

PF_Err FakeHost::Progress(PF_ProgPtr ref, int32_t count, int32_t max)
{
    FakeHost* host = From(ref);
    // Without a hook the answer is no error, so the effect carries on.
    return host && host->onProgress ? host->onProgress(count, max) : PF_Err_NONE;
}

PF_Err FakeHost::Abort(PF_ProgPtr ref)
{
    FakeHost* host = From(ref);
    return host && host->onAbort ? host->onAbort() : PF_Err_NONE;
}

PF_Err FakeHost::PlatformData(PF_ProgPtr ref, int selector, void* data)
{
    FakeHost* host = From(ref);
    // Without a plug-in path of its own the host leaves the request to the built-in one, for each
    // selector.
    if (!host || host->pluginPath_.empty())
        return HostBuiltinGetPlatformData(ref, selector, data);
    if (!data || selector != PF_PlatData_EXE_FILE_PATH)
        return PF_Err_BAD_CALLBACK_PARAM;
    // Longer paths are cut. With the closing zero, data must have room for PF_MAX_PATH_CHARS + 1
    // bytes.
    size_t n = host->pluginPath_.size();
    if (n > PF_MAX_PATH_CHARS)
        n = PF_MAX_PATH_CHARS;
    std::memcpy(data, host->pluginPath_.data(), n);
    static_cast<char*>(data)[n] = 0;
    return PF_Err_NONE;
}

PF_Err FakeHost::Register(void*, const char* name, int32_t* id)
{
    // This signature has no effect reference, so it works only while call() is running and fails
    // otherwise.
    FakeHost* host = servingHost;
    if (!host)
        return PF_Err_GENERAL;
    // Counted before the throw and the argument check, so failed attempts show up as well.
    ++host->registrations;
    if (host->registrationThrows)
        throw static_cast<long>(PF_Err_GENERAL);
    if (!name || !id)
        return PF_Err_BAD_CALLBACK_PARAM;
    *id = host->pluginIdToGive;
    return PF_Err_NONE;
}

PF_Err FakeHost::MainWindow(void* hwnd)
{
    // hwnd is the address of a window handle; null is written there, and the call still succeeds.
    if (hwnd)
        *static_cast<void**>(hwnd) = nullptr;
    return PF_Err_NONE;
}

PF_Err FakeHost::DrawingDC(PF_ProgPtr ref, void* windowRef, void** dc)
{
    FakeHost* host = From(ref);
    if (!dc)
        return PF_Err_BAD_CALLBACK_PARAM;
    *dc = nullptr;
    // The out value is already null here, so a refusal never leaves a stale device context. The
    // window must be the one makeEvent() puts in window_ref.
    if (!host || host->dcMissing || !windowRef || windowRef != host->hostWindow_)
        return PF_Err_BAD_CALLBACK_PARAM;
    *dc = host->hostDC_;
    return PF_Err_NONE;
}

PF_Err FakeHost::AppBackgroundColour(PF_App_Color* colour)
{
    FakeHost* host = servingHost;
    if (!colour || !host)
        return PF_Err_BAD_CALLBACK_PARAM;
    *colour = host->appColour;
    return PF_Err_NONE;
}

// x and y are relative to the event area, whose four numbers are top, left, bottom, right. With a
// left edge of 100, x = 5 gives point_h = 105. The sums must fit in 16 bits.
PF_EventExtra FakeHost::makeEvent(int32_t kind, int x, int y, bool shift, bool lastDrag) const
{
    PF_EventExtra e{};
    e.e_type = kind;
    e.frame_top = eventArea[0];
    e.frame_left = eventArea[1];
    e.frame_bottom = eventArea[2];
    e.frame_right = eventArea[3];
    e.point_h = static_cast<int16_t>(x + eventArea[1]);
    e.point_v = static_cast<int16_t>(y + eventArea[0]);
    e.modifiers = shift ? PF_Mod_SHIFT_KEY : 0;
    e.last_time = lastDrag ? 1 : 0;
    e.window_ref = hostWindow_;
    return e;
}

PF_Err FakeHost::AcquireSuite(const char* name, int32_t version, const void** suite)
{
    // The suite tables are static because the effect gets their address and may use it after this
    // function returns.
    static const AEGP_UtilitySuite3 utility = {&FakeHost::Register, &FakeHost::MainWindow};
    if (!suite)
        return PF_Err_BAD_CALLBACK_PARAM;
    *suite = nullptr;
    FakeHost* host = servingHost;
    // Tested before compSuitesMissing, so the utility suite has its own switch. With no host being
    // served the switches don't apply and the suite is given out.
    if (name && std::strcmp(name, "AEGP Utility Suite") == 0 && version == 3 &&
        !(host && host->utilitySuiteMissing)) {
        *suite = &utility;
        return PF_Err_NONE;
    }
    static const AEGP_PFInterfaceSuite1 pfInterface = {
        &FakeHost::GetEffectLayer, &FakeHost::ConvertEffectToCompTime, &FakeHost::GetEffectCamera,
        &FakeHost::GetEffectCameraMatrix};
    static const AEGP_LayerSuite5 layers = {&FakeHost::GetLayerParentComp,  &FakeHost::GetCompNumLayers,
                                            &FakeHost::GetCompLayerByIndex, &FakeHost::GetLayerObjectType,
                                            &FakeHost::IsVideoActive,       &FakeHost::GetLayerToWorldXform,
                                            &FakeHost::GetLayerDuration};
    static const AEGP_StreamSuite4 streams = {&FakeHost::GetLayerStreamValue};
    static const AEGP_LightSuite1 lights = {&FakeHost::GetLightType};
    static const PF_ParamUtilsSuite1 paramUtils = {&FakeHost::UpdateParamUI};
    static const PF_AppSuite1 app = {&FakeHost::AppBackgroundColour};
    if (name && std::strcmp(name, "PF AE App Suite") == 0 && version == 1) {
        if (host && host->appSuiteMissing)
            return PF_Err_MISSING_SUITE;
        *suite = &app;
        return PF_Err_NONE;
    }
    // From here on one switch hides all the remaining suites, the parameter utilities included.
    if (!name || (host && host->compSuitesMissing))
        return PF_Err_MISSING_SUITE;
    struct Entry {
        const char* name;
        int32_t version;
        const void* table;
    } entries[] = {{"AEGP PF Interface Suite", 1, &pfInterface},
                   {"AEGP Layer Suite", 5, &layers},
                   {"AEGP Stream Suite", 4, &streams},
                   {"AEGP Light Suite", 1, &lights},
                   {"PF Param Utils Suite", 1, &paramUtils}};
    // Name and version must both match: the layer suite asked for as version 4 is reported
    // missing, and *suite stays null.
    for (const Entry& e : entries)
        if (std::strcmp(name, e.name) == 0 && version == e.version) {
            *suite = e.table;
            return PF_Err_NONE;
        }
    return PF_Err_MISSING_SUITE;
}

// Layer handles are index + 1; the effect's own layer is -1 (an AV layer), the
// composition handle the host itself.
const FakeHost::CompLayer* FakeHost::CompLayerOf(AEGP_LayerH layer, const A_Time* time)
{
    FakeHost* host = servingHost;
    // Handle 1 gives index 0. A null handle gives -1 and the effect's own layer -2, so both are
    // refused below.
    intptr_t i = reinterpret_cast<intptr_t>(layer) - 1;
    if (!host || i < 0 || i >= static_cast<intptr_t>(host->compLayers.size()))
        return nullptr;
    // The hook gets seconds, so 15 at scale 30 arrives as 0.5. A zero scale is skipped to avoid
    // dividing by it.
    if (time && host->onCompTime && time->scale)
        host->onCompTime(static_cast<double>(time->value) / time->scale);
    // Points into compLayers, so it holds only until that vector changes.
    return &host->compLayers[static_cast<size_t>(i)];
}

PF_Err FakeHost::GetEffectLayer(PF_ProgPtr, AEGP_LayerH* layer)
{
    if (!layer)
        return PF_Err_BAD_CALLBACK_PARAM;
    *layer = reinterpret_cast<AEGP_LayerH>(static_cast<intptr_t>(-1));
    return PF_Err_NONE;
}

PF_Err FakeHost::ConvertEffectToCompTime(PF_ProgPtr ref, int32_t t, uint32_t scale, A_Time* out)
{
    FakeHost* host = From(ref);
    if (!host || !out || host->compTimeError)
        return PF_Err_BAD_CALLBACK_PARAM;
    // Effect time and composition time are the same here: value and scale pass through without an
    // offset.
    out->value = t;
    out->scale = scale;
    return PF_Err_NONE;
}

PF_Err FakeHost::GetEffectCamera(PF_ProgPtr ref, const A_Time* t, AEGP_LayerH* camera)
{
    FakeHost* host = From(ref);
    if (!host || !camera || !t)
        return PF_Err_BAD_CALLBACK_PARAM;
    // Reported here directly, since this function does not go through CompLayerOf().
    if (host->onCompTime && t->scale)
        host->onCompTime(static_cast<double>(t->value) / t->scale);
    *camera = host->effectCamera >= 0 && host->effectCamera < static_cast<int>(host->compLayers.size())
                  ? reinterpret_cast<AEGP_LayerH>(static_cast<intptr_t>(host->effectCamera + 1))
                  : nullptr;
    // An effectCamera out of range is a success with a null camera, whereas
    // GetEffectCameraMatrix() answers it with an error.
    return PF_Err_NONE;
}

PF_Err FakeHost::GetEffectCameraMatrix(PF_ProgPtr ref, const A_Time* t, A_Matrix4* m, double* d, short*, short*)
{
    FakeHost* host = From(ref);
    if (!host || !t || !m)
        return PF_Err_BAD_CALLBACK_PARAM;
    // With effectCamera at -1 the handle becomes null, which CompLayerOf() refuses. The lookup
    // also reports the time to onCompTime.
    const CompLayer* c = CompLayerOf(reinterpret_cast<AEGP_LayerH>(static_cast<intptr_t>(host->effectCamera + 1)),
                                     t);
    if (!c)
        return PF_Err_BAD_CALLBACK_PARAM;
    *m = c->matrix;
    if (d)
        *d = 0;
    return PF_Err_NONE;
}

PF_Err FakeHost::GetLayerParentComp(AEGP_LayerH layer, AEGP_CompH* comp)
{
    // Only the effect's own layer, -1, is accepted; handles from GetCompLayerByIndex() are
    // refused.
    if (!comp || !servingHost || reinterpret_cast<intptr_t>(layer) != -1)
        return PF_Err_BAD_CALLBACK_PARAM;
    *comp = reinterpret_cast<AEGP_CompH>(servingHost);
    return PF_Err_NONE;
}

PF_Err FakeHost::GetCompNumLayers(AEGP_CompH comp, int32_t* count)
{
    if (!count || !comp || reinterpret_cast<FakeHost*>(comp) != servingHost)
        return PF_Err_BAD_CALLBACK_PARAM;
    *count = static_cast<int32_t>(servingHost->compLayers.size());
    return PF_Err_NONE;
}

PF_Err FakeHost::GetCompLayerByIndex(AEGP_CompH comp, int32_t index, AEGP_LayerH* layer)
{
    if (!layer || !comp || reinterpret_cast<FakeHost*>(comp) != servingHost || index < 0 ||
        index >= static_cast<int32_t>(servingHost->compLayers.size()))
        return PF_Err_BAD_CALLBACK_PARAM;
    *layer = reinterpret_cast<AEGP_LayerH>(static_cast<intptr_t>(index + 1));
    return PF_Err_NONE;
}

PF_Err FakeHost::GetLayerObjectType(AEGP_LayerH layer, int32_t* type)
{
    const CompLayer* c = CompLayerOf(layer, nullptr);
    if (!c || !type)
        return PF_Err_BAD_CALLBACK_PARAM;
    *type = c->objectType;
    return PF_Err_NONE;
}

PF_Err FakeHost::IsVideoActive(AEGP_LayerH layer, int32_t, const A_Time* t, int32_t* active)
{
    const CompLayer* c = CompLayerOf(layer, t);
    if (!c || !active)
        return PF_Err_BAD_CALLBACK_PARAM;
    *active = c->active ? 1 : 0;
    return PF_Err_NONE;
}

PF_Err FakeHost::GetLayerToWorldXform(AEGP_LayerH layer, const A_Time* t, A_Matrix4* m)
{
    const CompLayer* c = CompLayerOf(layer, t);
    if (!c || !m)
        return PF_Err_BAD_CALLBACK_PARAM;
    *m = c->matrix;
    return PF_Err_NONE;
}

PF_Err FakeHost::GetLayerDuration(AEGP_LayerH layer, int32_t, A_Time* duration)
{
    const CompLayer* c = CompLayerOf(layer, nullptr);
    if (!c || !duration)
        return PF_Err_BAD_CALLBACK_PARAM;
    // Durations are given in milliseconds: 2.5 seconds becomes 2500 at scale 1000, and fractions
    // of a millisecond are dropped.
    duration->scale = 1000;
    double v = c->durationSeconds * 1000.0;
    // Capped before the cast, because a double beyond the int32 range can't be converted;
    // 2000000000 lies just below that limit.
    duration->value = v > 2e9 ? 2000000000 : static_cast<int32_t>(v);
    return PF_Err_NONE;
}

PF_Err FakeHost::GetLayerStreamValue(AEGP_LayerH layer, int32_t stream, int32_t, const A_Time* t, int32_t,
                                     AEGP_StreamVal* value, int32_t* type)
{
    const CompLayer* c = CompLayerOf(layer, t);
    if (!c || !value)
        return PF_Err_BAD_CALLBACK_PARAM;
    auto it = c->streams.find(stream);
    // A stream the layer wasn't given is an error, not a default value, and *value is left
    // untouched.
    if (it == c->streams.end())
        return PF_Err_BAD_CALLBACK_PARAM;
    *value = it->second;
    if (type)
        *type = stream == AEGP_LayerStream_COLOR ? 2 : 1;
    return PF_Err_NONE;
}

PF_Err FakeHost::GetLightType(AEGP_LayerH light, int32_t* type)
{
    const CompLayer* c = CompLayerOf(light, nullptr);
    if (!c || !type || c->objectType != AEGP_ObjectType_LIGHT)
        return PF_Err_BAD_CALLBACK_PARAM;
    *type = c->lightType;
    return PF_Err_NONE;
}

PF_Err FakeHost::UpdateParamUI(PF_ProgPtr ref, int32_t index, const PF_ParamDef* def)
{
    FakeHost* host = From(ref);
    if (!host || !def || index < 0 || index >= static_cast<int32_t>(host->values_.size()))
        return PF_Err_BAD_CALLBACK_PARAM;
    // The whole definition is recorded for inspection, but only its two flag fields reach values_;
    // a changed value in def does not. The next parameter setup replaces these flags with the
    // declared ones.
    host->updatedParamUI.push_back(std::make_pair(index, *def));
    // The host keeps the new flags for later commands.
    host->values_[static_cast<size_t>(index)].ui_flags = def->ui_flags;
    host->values_[static_cast<size_t>(index)].flags = def->flags;
    return PF_Err_NONE;
}

PF_Err FakeHost::ReleaseSuite(const char*, int32_t)
{
    // The suite tables are static, so there is nothing to free or count.
    return PF_Err_NONE;
}

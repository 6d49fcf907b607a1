// An in-memory host: owns the input and output records, the parameter array
// and the callbacks, keeps the instance's sequence data between commands as a
// host does, and records what the effect declares.  Tests and the command-line
// host drive the effect's entry point through it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/hostsdk/hostsdk.h"

class FakeHost {
public:
    explicit FakeHost(PF_EntryPoint entry);
    ~FakeHost();

    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    // Runs one command: the records are prepared as a host prepares them (the
    // instance's sequence data in both records, an empty return message, zero
    // flags), the entry point is called, and the sequence data the effect
    // leaves in the output record becomes the instance's.  After Params Setup
    // the declared parameters become the parameter array of later commands.
    PF_Err call(int cmd, void* extra = nullptr);

    void setVersion(short major, short minor);
    void setApplId(const char code[4]);
    void setLayerSize(int width, int height);
    void setPixelAspect(int num, unsigned den);
    // The path get_platform_data answers; empty: the built-in answer.
    void setPluginPath(const std::string& path) { pluginPath_ = path; }

    PF_InData& in() { return in_; }
    PF_OutData& out() { return out_; }

    // The instance's sequence data as the host keeps it.
    PF_Handle sequenceData() const { return sequence_; }
    void setSequenceData(PF_Handle handle) { sequence_ = handle; }
    // Copies bytes into a new handle (as a host loading a project would).
    static PF_Handle HandleFromBytes(const std::string& bytes);
    // The whole data of a handle.
    static std::string HandleBytes(PF_Handle handle);

    // What add_param received, in order.
    const std::vector<PF_ParamDef>& declared() const { return declared_; }
    // The parameter array of the commands (index 0 the input layer).
    std::vector<PF_ParamDef>& params() { return values_; }

    // The output world Render writes into (the caller's pixels).
    void setOutputWorld(const PF_LayerDef& world) { output_ = world; }
    PF_LayerDef& outputWorld() { return output_; }
    // Called after each checkout with the array index, the time asked and the
    // copy handed out (time-varying values, layer worlds).
    std::function<void(int32_t index, int32_t time, PF_ParamDef* param)> onCheckout;
    // The answers of the progress and abort callbacks (0 when unset).
    std::function<PF_Err(int32_t count, int32_t max)> onProgress;
    std::function<PF_Err()> onAbort;

    // The composition the effect's layer sits in: its layers (cameras and
    // lights), the camera the effect sees, and the errors to answer.
    struct CompLayer {
        int32_t objectType = AEGP_ObjectType_LIGHT;
        int32_t lightType = AEGP_LightType_POINT;
        A_Matrix4 matrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
        bool active = true;
        double durationSeconds = 1e6;
        std::map<int32_t, AEGP_StreamVal> streams;  // a missing stream answers an error
    };
    std::vector<CompLayer> compLayers;
    int effectCamera = -1;  // index into compLayers, -1 none
    bool compSuitesMissing = false;
    bool compTimeError = false;  // AEGP_ConvertEffectToCompTime fails
    // Changes the composition at a composition time (seconds) before each query.
    std::function<void(double seconds)> onCompTime;
    // PF_UpdateParamUI calls: host index and the definition handed over.
    std::vector<std::pair<int32_t, PF_ParamDef>> updatedParamUI;

    // The host's effect-controls window: the caller makes the window and its device context
    // (the host interface knows neither) and hands them over; the effect's custom area sits in it
    // at eventArea (top, left, bottom, right).
    void setHostWindow(void* window, void* dc)
    {
        hostWindow_ = window;
        hostDC_ = dc;
    }
    void* hostWindow() const { return hostWindow_; }
    int16_t eventArea[4] = {40, 24, 300, 384};
    bool dcMissing = false;        // the device-context utility answers none
    bool appSuiteMissing = false;  // "PF AE App Suite" is not served
    PF_App_Color appColour{0x8000, 0x4000, 0xC000};
    // An Event record of a kind at a point of the custom area (in the area's pixels), the drawing
    // context the host window's.
    PF_EventExtra makeEvent(int32_t kind, int x, int y, bool shift = false, bool lastDrag = false) const;

    // Behaviour switches.
    bool utilitySuiteMissing = false;
    bool registrationThrows = false;  // RegisterWithAEGP throws a host error
    int addParamFailAt = -1;          // the declaration (0-based) that answers an error
    PF_Err addParamFailure = 7;
    PF_Err registerUIResult = 0;
    int32_t pluginIdToGive = 42;

    // What happened.
    int registrations = 0;
    int customUIRegistrations = 0;
    PF_CustomUIInfo lastCustomUI{};
    int checkouts = 0;
    int checkins = 0;
    int32_t paramCountSet = 0;

private:
    static FakeHost* From(PF_ProgPtr ref);
    static PF_Err AddParam(PF_ProgPtr ref, int32_t index, PF_ParamDef* def);
    static PF_Err Checkout(PF_ProgPtr ref, int32_t index, int32_t t, int32_t step, uint32_t scale, PF_ParamDef* p);
    static PF_Err Checkin(PF_ProgPtr ref, PF_ParamDef* p);
    static PF_Err RegisterUI(PF_ProgPtr ref, const PF_CustomUIInfo* info);
    static PF_Err Progress(PF_ProgPtr ref, int32_t count, int32_t max);
    static PF_Err Abort(PF_ProgPtr ref);
    static PF_Err PlatformData(PF_ProgPtr ref, int selector, void* data);
    static PF_Err AcquireSuite(const char* name, int32_t version, const void** suite);
    static const CompLayer* CompLayerOf(AEGP_LayerH layer, const A_Time* time);
    static PF_Err GetEffectLayer(PF_ProgPtr ref, AEGP_LayerH* layer);
    static PF_Err ConvertEffectToCompTime(PF_ProgPtr ref, int32_t t, uint32_t scale, A_Time* out);
    static PF_Err GetEffectCamera(PF_ProgPtr ref, const A_Time* t, AEGP_LayerH* camera);
    static PF_Err GetEffectCameraMatrix(PF_ProgPtr ref, const A_Time* t, A_Matrix4* m, double* d, short* w,
                                        short* h);
    static PF_Err GetLayerParentComp(AEGP_LayerH layer, AEGP_CompH* comp);
    static PF_Err GetCompNumLayers(AEGP_CompH comp, int32_t* count);
    static PF_Err GetCompLayerByIndex(AEGP_CompH comp, int32_t index, AEGP_LayerH* layer);
    static PF_Err GetLayerObjectType(AEGP_LayerH layer, int32_t* type);
    static PF_Err IsVideoActive(AEGP_LayerH layer, int32_t mode, const A_Time* t, int32_t* active);
    static PF_Err GetLayerToWorldXform(AEGP_LayerH layer, const A_Time* t, A_Matrix4* m);
    static PF_Err GetLayerDuration(AEGP_LayerH layer, int32_t mode, A_Time* duration);
    static PF_Err GetLayerStreamValue(AEGP_LayerH layer, int32_t stream, int32_t mode, const A_Time* t,
                                      int32_t pre, AEGP_StreamVal* value, int32_t* type);
    static PF_Err GetLightType(AEGP_LayerH light, int32_t* type);
    static PF_Err UpdateParamUI(PF_ProgPtr ref, int32_t index, const PF_ParamDef* def);
    static PF_Err ReleaseSuite(const char* name, int32_t version);
    static PF_Err Register(void* global, const char* name, int32_t* id);
    static PF_Err MainWindow(void* hwnd);
    static PF_Err DrawingDC(PF_ProgPtr ref, void* windowRef, void** dc);
    static PF_Err AppBackgroundColour(PF_App_Color* colour);

    PF_EntryPoint entry_;
    PF_InData in_{};
    PF_OutData out_{};
    PF_UtilCallbacks utils_{};
    PF_SuiteProvider suites_{};
    PF_Handle sequence_ = nullptr;
    std::string pluginPath_;
    std::vector<PF_ParamDef> declared_;
    std::vector<PF_ParamDef> values_;
    std::vector<PF_ParamDef*> pointers_;
    PF_LayerDef output_{};
    void* hostWindow_ = nullptr;
    void* hostDC_ = nullptr;
};

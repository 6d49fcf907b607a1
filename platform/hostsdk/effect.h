// The host's effect interface as the plug-in sees it: command codes, the input
// and output records, parameter definitions, the frame record, the callbacks
// and the suites.  Written from what the plug-in uses; layouts and values that
// the plug-in does not rely on are ours.
#pragma once

#include <cstdint>

struct PF_HandleRecord;
typedef PF_HandleRecord* PF_Handle;
struct PF_ProgressInfo;
typedef PF_ProgressInfo* PF_ProgPtr;
typedef int PF_Err;

// ---- Commands ---------------------------------------------------------------------------
enum PF_Cmd {
    PF_Cmd_ABOUT = 0,
    PF_Cmd_GLOBAL_SETUP = 1,
    PF_Cmd_UNUSED_2 = 2,
    PF_Cmd_GLOBAL_SETDOWN = 3,
    PF_Cmd_PARAMS_SETUP = 4,
    PF_Cmd_SEQUENCE_SETUP = 5,
    PF_Cmd_SEQUENCE_RESETUP = 6,
    PF_Cmd_SEQUENCE_FLATTEN = 7,
    PF_Cmd_SEQUENCE_SETDOWN = 8,
    PF_Cmd_DO_DIALOG = 9,
    PF_Cmd_FRAME_SETUP = 10,
    PF_Cmd_RENDER = 11,
    PF_Cmd_FRAME_SETDOWN = 12,
    PF_Cmd_USER_CHANGED_PARAM = 13,
    PF_Cmd_UPDATE_PARAMS_UI = 14,
    PF_Cmd_EVENT = 15,
    PF_Cmd_GET_EXTERNAL_DEPENDENCIES = 16,
    PF_Cmd_COMPLETELY_GENERAL = 17,
    PF_Cmd_QUERY_DYNAMIC_FLAGS = 18,
    PF_Cmd_AUDIO_RENDER = 19
};

// ---- Result codes -----------------------------------------------------------------------
enum {
    PF_Err_GENERAL = 4,  // any command-level failure (also out of memory)
    PF_Err_INTERNAL_STRUCT_DAMAGED = 512,
    PF_Err_MISSING_SUITE = 516,    // a host suite cannot be acquired
    PF_Err_INTERRUPT_CANCEL = 517  // an aborted render
};

// ---- Output flags -----------------------------------------------------------------------
enum { PF_OutFlag_DISPLAY_ERROR_MESSAGE = 0x100, PF_OutFlag_REFRESH_UI = 0x20000 };
enum { PF_OutFlag2_USES_COMP_CAMERA = 2, PF_OutFlag2_USES_COMP_LIGHTS = 4 };

// The host's path limit for get_platform_data answers (without the terminator).
enum { PF_MAX_PATH_CHARS = 259 };
// The return message buffer.
enum { PF_RETURN_MSG_SIZE = 256 };
// Parameter names (without the terminator).
enum { PF_MAX_PARAM_NAME_CHARS = 31 };

// Four-character codes of host applications.
constexpr int32_t PF_FourCC(char a, char b, char c, char d)
{
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8) |
                                static_cast<uint32_t>(static_cast<unsigned char>(d)));
}

struct PF_RationalScale {
    int32_t num;
    uint32_t den;
};

struct PF_SpecVersion {
    short major;
    short minor;
};

// ---- Pixels and frames ---------------------------------------------------------------
struct PF_Pixel {
    unsigned char alpha, red, green, blue;
};

// A frame ("world"): rows of alpha-red-green-blue bytes, top row first.
struct PF_LayerDef {
    int32_t width;
    int32_t height;
    int32_t rowbytes;
    PF_Pixel* data;
};

// ---- Parameters -------------------------------------------------------------------------
enum PF_ParamType {
    PF_Param_LAYER = 0,
    PF_Param_SLIDER = 1,  // 16.16 fixed-point slider
    PF_Param_COLOR = 5,
    PF_Param_CHECKBOX = 4,
    PF_Param_POPUP = 7,
    PF_Param_CUSTOM_AREA = 9,  // a custom area without data ("arbitrary-free")
    PF_Param_FLOAT_SLIDER = 10,
    PF_Param_GROUP_START = 13,
    PF_Param_GROUP_END = 14
};

enum { PF_ParamFlag_CANNOT_TIME_VARY = 0x02, PF_ParamFlag_COLLAPSE = 0x20, PF_ParamFlag_SUPERVISE = 0x40 };
enum { PF_PUI_CONTROL = 0x02, PF_PUI_DONT_ERASE_CONTROL = 0x80 };

typedef int32_t PF_Fixed;

struct PF_SliderDef {
    PF_Fixed value;
    PF_Fixed valid_min, valid_max;
    PF_Fixed slider_min, slider_max;
    PF_Fixed dephault;
    short precision;
    short display_flags;
};

struct PF_FloatSliderDef {
    double value;
    double valid_min, valid_max;
    double slider_min, slider_max;
    double dephault;
    short precision;
    short display_flags;
    int32_t fs_flags;
    float curve_tolerance;
};

struct PF_CheckboxDef {
    int32_t value;
    int32_t dephault;
    const char* label;
};

struct PF_ColorDef {
    PF_Pixel value;
    PF_Pixel dephault;
};

struct PF_PopupDef {
    int32_t value;
    int32_t num_choices;
    int32_t dephault;
    const char* choices;  // "a|b|c"
};

struct PF_LayerParamDef {
    int32_t dephault_none;  // 1: no default layer
    PF_LayerDef* world;     // the layer's pixels when checked out (null: none)
};

struct PF_ParamDef {
    int32_t param_type;
    char name[PF_MAX_PARAM_NAME_CHARS + 1];
    int32_t ui_flags;
    short ui_width;
    short ui_height;
    int32_t flags;
    int32_t id;  // disk id
    int32_t change_flags;
    union {
        PF_SliderDef sd;
        PF_FloatSliderDef fs_d;
        PF_CheckboxDef bd;
        PF_ColorDef cd;
        PF_PopupDef pd;
        PF_LayerParamDef ld;
    } u;
};

// The changed-parameter record of User Changed Param.
struct PF_UserChangedParamExtra {
    int32_t param_index;
};

// Custom interface registration.
enum { PF_CustomEFlag_EFFECT = 4 };
struct PF_CustomUIInfo {
    int32_t events;
    int32_t comp_ui_width, comp_ui_height;
    int32_t layer_ui_width, layer_ui_height;
    int32_t preview_ui_width, preview_ui_height;
};

// ---- Suites -------------------------------------------------------------------------------
// "AEGP Utility Suite" version 3 (the functions the plug-in calls).
struct AEGP_UtilitySuite3 {
    PF_Err (*RegisterWithAEGP)(void* global_refcon, const char* plugin_name, int32_t* plugin_id);
    PF_Err (*GetMainHWND)(void* main_hwnd);
};

// ---- Composition suites (the composition camera and lights) -----------------------------
typedef struct AEGP_LayerRec* AEGP_LayerH;
typedef struct AEGP_CompRec* AEGP_CompH;

struct A_Time {
    int32_t value;
    uint32_t scale;
};

// Row vectors, translation in the last row.
struct A_Matrix4 {
    double mat[4][4];
};

union AEGP_StreamVal {
    double one_d;
    struct {
        double alpha, red, green, blue;
    } color;
};

enum { AEGP_ObjectType_AV = 0, AEGP_ObjectType_LIGHT = 1, AEGP_ObjectType_CAMERA = 2 };
enum {
    AEGP_LightType_PARALLEL = 0,
    AEGP_LightType_SPOT = 1,
    AEGP_LightType_POINT = 2,
    AEGP_LightType_AMBIENT = 3
};
enum { AEGP_LTimeMode_LayerTime = 0, AEGP_LTimeMode_CompTime = 1 };
// Layer streams the effect reads.
enum {
    AEGP_LayerStream_ZOOM = 11,
    AEGP_LayerStream_INTENSITY = 16,
    AEGP_LayerStream_COLOR = 17,
    AEGP_LayerStream_CONE_ANGLE = 18,
    AEGP_LayerStream_CONE_FEATHER = 19,
    AEGP_LayerStream_SHADOW_DARKNESS = 20,
    AEGP_LayerStream_SHADOW_DIFFUSION = 21,
    AEGP_LayerStream_CASTS_SHADOWS = 28
};

// "AEGP PF Interface Suite" version 1.
struct AEGP_PFInterfaceSuite1 {
    PF_Err (*AEGP_GetEffectLayer)(PF_ProgPtr effect_ref, AEGP_LayerH* layer);
    PF_Err (*AEGP_ConvertEffectToCompTime)(PF_ProgPtr effect_ref, int32_t what_time, uint32_t time_scale,
                                           A_Time* comp_time);
    // Null camera when the composition has none at that time.
    PF_Err (*AEGP_GetEffectCamera)(PF_ProgPtr effect_ref, const A_Time* comp_time, AEGP_LayerH* camera);
    PF_Err (*AEGP_GetEffectCameraMatrix)(PF_ProgPtr effect_ref, const A_Time* comp_time, A_Matrix4* matrix,
                                         double* distance_to_image_plane, short* image_plane_width,
                                         short* image_plane_height);
};

// "AEGP Layer Suite" version 5.
struct AEGP_LayerSuite5 {
    PF_Err (*AEGP_GetLayerParentComp)(AEGP_LayerH layer, AEGP_CompH* comp);
    PF_Err (*AEGP_GetCompNumLayers)(AEGP_CompH comp, int32_t* count);
    PF_Err (*AEGP_GetCompLayerByIndex)(AEGP_CompH comp, int32_t index, AEGP_LayerH* layer);
    PF_Err (*AEGP_GetLayerObjectType)(AEGP_LayerH layer, int32_t* type);
    PF_Err (*AEGP_IsVideoActive)(AEGP_LayerH layer, int32_t time_mode, const A_Time* time, int32_t* active);
    PF_Err (*AEGP_GetLayerToWorldXform)(AEGP_LayerH layer, const A_Time* comp_time, A_Matrix4* matrix);
    PF_Err (*AEGP_GetLayerDuration)(AEGP_LayerH layer, int32_t time_mode, A_Time* duration);
};

// "AEGP Stream Suite" version 4.
struct AEGP_StreamSuite4 {
    PF_Err (*AEGP_GetLayerStreamValue)(AEGP_LayerH layer, int32_t stream, int32_t time_mode, const A_Time* time,
                                       int32_t pre_expression, AEGP_StreamVal* value, int32_t* value_type);
};

// "AEGP Light Suite" version 1.
struct AEGP_LightSuite1 {
    PF_Err (*AEGP_GetLightType)(AEGP_LayerH light, int32_t* type);
};

// "PF Param Utils Suite" version 1.
struct PF_ParamUtilsSuite1 {
    // Hands a changed definition (flags) of the parameter at the host index to the host.
    PF_Err (*PF_UpdateParamUI)(PF_ProgPtr effect_ref, int32_t param_index, const PF_ParamDef* def);
};

// Interface flag of a disabled (greyed) parameter.
enum { PF_PUI_DISABLED = 0x20 };

// ---- Events of the custom interface area ---------------------------------------------------
enum { PF_Event_DO_CLICK = 2, PF_Event_DRAG = 3, PF_Event_DRAW = 4 };
enum { PF_Mod_SHIFT_KEY = 0x200 };
enum { PF_EO_HANDLED_EVENT = 1 };

// The record of an Event command (its extra argument).
struct PF_EventExtra {
    int32_t e_type;
    // The frame of the effect's custom area in the host window.
    int16_t frame_top, frame_left, frame_bottom, frame_right;
    // The click point in the host window.
    int16_t point_v, point_h;
    int32_t modifiers;
    // Set by the effect after a click or a move: the host sends drag events until the button goes up.
    unsigned char send_drag;
    // Set by the host on the drag event of the button going up.
    unsigned char last_time;
    int32_t evt_out_flags;
    // The drawing context's window reference.
    void* window_ref;
};

// "PF AE App Suite" version 1 (the function the effect calls).
struct PF_App_Color {
    uint16_t red, green, blue;
};
struct PF_AppSuite1 {
    PF_Err (*PF_AppGetBgColor)(PF_App_Color* bg_colorP);
};

struct PF_SuiteProvider {
    // Answers 0 and the suite table, or an error with *suite null.
    PF_Err (*AcquireSuite)(const char* name, int32_t version, const void** suite);
    PF_Err (*ReleaseSuite)(const char* name, int32_t version);
};

// ---- Callbacks --------------------------------------------------------------------------
struct PF_InData;

struct PF_InteractCallbacks {
    // Declares a parameter (index -1 appends).
    PF_Err (*add_param)(PF_ProgPtr effect_ref, int32_t index, PF_ParamDef* def);
    PF_Err (*checkout_param)(PF_ProgPtr effect_ref, int32_t index, int32_t what_time, int32_t time_step,
                             uint32_t time_scale, PF_ParamDef* param);
    PF_Err (*checkin_param)(PF_ProgPtr effect_ref, PF_ParamDef* param);
    PF_Err (*register_ui)(PF_ProgPtr effect_ref, const PF_CustomUIInfo* info);
    // Progress report of a render (count of max); non-zero asks to stop.
    PF_Err (*progress)(PF_ProgPtr effect_ref, int32_t count, int32_t max);
    PF_Err (*abort)(PF_ProgPtr effect_ref);
};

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
    PF_Err_GENERAL = 4,             // any command-level failure (also out of memory)
    PF_Err_INTERNAL_STRUCT_DAMAGED = 512,
    PF_Err_MISSING_SUITE = 516,     // a host suite cannot be acquired
    PF_Err_INTERRUPT_CANCEL = 517   // an aborted render
};

// ---- Output flags -----------------------------------------------------------------------
enum {
    PF_OutFlag_DISPLAY_ERROR_MESSAGE = 0x100,
    PF_OutFlag_REFRESH_UI = 0x20000
};
enum {
    PF_OutFlag2_USES_COMP_CAMERA = 2,
    PF_OutFlag2_USES_COMP_LIGHTS = 4
};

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
    PF_Param_SLIDER = 1,        // 16.16 fixed-point slider
    PF_Param_COLOR = 5,
    PF_Param_CHECKBOX = 4,
    PF_Param_POPUP = 7,
    PF_Param_CUSTOM_AREA = 9,   // a custom area without data ("arbitrary-free")
    PF_Param_FLOAT_SLIDER = 10,
    PF_Param_GROUP_START = 13,
    PF_Param_GROUP_END = 14
};

enum {
    PF_ParamFlag_CANNOT_TIME_VARY = 0x02,
    PF_ParamFlag_COLLAPSE = 0x20,
    PF_ParamFlag_SUPERVISE = 0x40
};
enum {
    PF_PUI_CONTROL = 0x02,
    PF_PUI_DONT_ERASE_CONTROL = 0x80
};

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
    const char* choices;   // "a|b|c"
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
    int32_t id;             // disk id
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

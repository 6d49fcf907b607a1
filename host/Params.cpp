// Declaring the effect's parameters.
#include "host/Params.h"

#include <cstdio>
#include <cstring>

#include "document/SlotCount.h"
#include "host/Bridge.h"
#include "host/ParamExchange.h"

// Slot 0 is the camera popup's label and slot 1 its choices; slots 2 to 12 hold the camera
// sliders, 13 to 24 four names for each of three lights, and 25 to 87 seven names for each of nine
// sets.
char ParamNames[kParamNameCount][kParamNameSize];

namespace {

// Host position of each full-table index; -1: not declared.
int hostIndex[kParamFullCount];
// While false, HostParamIndex treats full-table indices as host positions; commitMap sets it once
// the array above is filled.
bool indexMapSet = false;

// Text longer than a slot is cut to 255 characters and still terminated; the "%s" keeps a percent
// sign in the text from being read as a format.
void CopyName(char* to, const char* from)
{
    std::snprintf(to, kParamNameSize, "%s", from);
}

}  // namespace

// Must run before ParamsSetup, which takes its labels and the popup's choices from this table;
// until then the slots are empty strings.
void BuildParamNames()
{
    static const char* const camera[13] = {"Camera Type",
                                           "Orbit|Look At|Hand Held",
                                           "(L,H) Camera Eye X",
                                           "(L,H) Camera Eye Y",
                                           "(L,H) Camera Eye Z",
                                           "(O,L) Camera Target X",
                                           "(O,L) Camera Target Y",
                                           "(O,L) Camera Target Z",
                                           "(O) Camera Distance",
                                           "(O,H) Camera Tumble Left",
                                           "(O,H) Camera Tumble Up",
                                           "(O,L,H) Camera Roll",
                                           "(O,L,H) Camera Ortho Size"};
    for (int i = 0; i < 13; ++i)
        CopyName(ParamNames[i], camera[i]);
    static const char* const light[4] = {"Color", "Intensity", "Direction", "Elevation"};
    for (int n = 1; n <= 3; ++n)
        for (int k = 0; k < 4; ++k)
            std::snprintf(ParamNames[13 + 4 * (n - 1) + k], kParamNameSize, "Light %d %s", n, light[k]);
    static const char* const set[7] = {"X Position", "Y Position", "Z Position", "X Rotation",
                                       "Y Rotation", "Z Rotation", "Depth Scale"};
    // Set n starts at slot 25 + 7(n-1), so "Set 2 X Position" is slot 32 and "Set 9 Depth Scale"
    // is slot 87, the last one.
    for (int n = 1; n <= 9; ++n)
        for (int k = 0; k < 7; ++k)
            std::snprintf(ParamNames[25 + 7 * (n - 1) + k], kParamNameSize, "Set %d %s", n, set[k]);
}

int HostParamIndex(int fullIndex)
{
    if (fullIndex < 0 || fullIndex >= kParamFullCount)
        return -1;
    // Before the first setup the full table stands in for the host's array, so an index in range
    // maps to itself.
    if (!indexMapSet)
        return fullIndex;
    return hostIndex[fullIndex];
}

bool ParamsDeclared()
{
    return indexMapSet;
}

// The inverse of HostParamIndex, found by a linear search. The argument hides the map array of the
// same name, so the lookup has to go through that function.
int FullParamIndex(int hostIndex)
{
    for (int i = 0; i < kParamFullCount; ++i)
        if (HostParamIndex(i) == hostIndex)
            return i;
    return -1;
}

namespace {

// One Params Setup run: declares in order and records the index map.
class Declarer {
public:
    Declarer(PF_InData* in) : in_(in)
    {
        std::memset(&def_, 0, sizeof def_);
        for (int& i : map_)
            i = -1;
        // Position 0 is the effect's input layer, which the host supplies itself, so it is mapped
        // without being declared.
        map_[0] = 0;
    }

    bool failed() const { return err_ != 0; }
    PF_Err error() const { return err_; }
    int declaredCount() const { return count_; }

    // A record cleared to zero.
    PF_ParamDef& fresh()
    {
        // One record serves every declaration: a reference returned earlier points at the same
        // storage, and its contents are gone after the next call.
        std::memset(&def_, 0, sizeof def_);
        return def_;
    }

    // Declares the record as it stands; fullIndex: its index in the full table.
    void add(int fullIndex)
    {
        // The first error sticks: later declarations do nothing, so callers can declare the whole
        // list and check failed() once at the end.
        if (err_ != 0)
            return;
        // The index -1 appends to the end of the host's list, so the order of calls decides the
        // positions. A host without the callback counts as a failure.
        PF_Err e = in_->inter.add_param ? in_->inter.add_param(in_->effect_ref, -1, &def_) : PF_Err_GENERAL;
        if (e != 0) {
            err_ = e;
            return;
        }
        ++count_;
        // The count is raised first because position 0 is taken: the first declared parameter gets
        // position 1.
        if (fullIndex >= 0 && fullIndex < kParamFullCount)
            map_[fullIndex] = count_;
    }

    void name(const char* text)
    {
        size_t n = std::strlen(text);
        if (n > sizeof def_.name - 1)
            n = sizeof def_.name - 1;
        // Only the text and its terminator are written; the rest of the field relies on fresh()
        // having cleared it.
        std::memcpy(def_.name, text, n);
        def_.name[n] = 0;
    }

    void groupStart(int fullIndex, const char* text, int id, int flags)
    {
        fresh();
        def_.param_type = PF_Param_GROUP_START;
        name(text);
        def_.id = id;
        def_.flags = flags;
        add(fullIndex);
    }

    // Declared from the record as the previous declaration left it.
    void groupEnd(int fullIndex, int id)
    {
        def_.param_type = PF_Param_GROUP_END;
        def_.id = id;
        add(fullIndex);
    }

    void slider(int fullIndex, const char* text, int id, bool floatSliders, double validMin, double validMax,
                double sliderMin, double sliderMax, double dflt)
    {
        fresh();
        name(text);
        def_.id = id;
        def_.flags = PF_ParamFlag_COLLAPSE | PF_ParamFlag_SUPERVISE;
        if (floatSliders) {
            def_.param_type = PF_Param_FLOAT_SLIDER;
            PF_FloatSliderDef& s = def_.u.fs_d;
            s.valid_min = validMin;
            s.valid_max = validMax;
            s.slider_min = sliderMin;
            s.slider_max = sliderMax;
            s.dephault = dflt;
            s.value = dflt;
            s.precision = 2;
            s.display_flags = 0;
            s.fs_flags = 0;
            s.curve_tolerance = 0.05f;
        } else {
            // The same ranges and default in 16.16; ranges beyond what 16.16
            // holds (about +-32768) end at its limits.
            def_.param_type = PF_Param_SLIDER;
            PF_SliderDef& s = def_.u.sd;
            s.valid_min = ToFixed(validMin);
            s.valid_max = ToFixed(validMax);
            s.slider_min = ToFixed(sliderMin);
            s.slider_max = ToFixed(sliderMax);
            s.dephault = ToFixed(dflt);
            s.value = s.dephault;
            s.precision = 2;
        }
        add(fullIndex);
    }

    void color(int fullIndex, const char* text, int id, int r, int g, int b)
    {
        fresh();
        def_.param_type = PF_Param_COLOR;
        name(text);
        def_.id = id;
        def_.flags = PF_ParamFlag_COLLAPSE | PF_ParamFlag_SUPERVISE;
        // The pixel's channels run alpha, red, green, blue, so the opaque 255 comes first.
        PF_Pixel p = {255, static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                      static_cast<unsigned char>(b)};
        def_.u.cd.value = p;
        def_.u.cd.dephault = p;
        add(fullIndex);
    }

    void checkbox(int fullIndex, const char* label, int id)
    {
        fresh();
        def_.param_type = PF_Param_CHECKBOX;
        def_.id = id;
        def_.flags = PF_ParamFlag_CANNOT_TIME_VARY | PF_ParamFlag_SUPERVISE;
        // The record keeps the pointer, not a copy, so the label must outlive the declaration; the
        // callers pass string literals. Value and default stay 0 from fresh(), which leaves the
        // box unticked.
        def_.u.bd.label = label;
        add(fullIndex);
    }

    void commitMap()
    {
        for (int i = 0; i < kParamFullCount; ++i)
            hostIndex[i] = map_[i];
        indexMapSet = true;
    }

private:
    PF_InData* in_;
    PF_ParamDef def_;
    PF_Err err_ = 0;
    int count_ = 0;
    int map_[kParamFullCount];
};

}  // namespace

// Declares the parameters in full-table order, leaving out what the host's tier lacks. Each
// omission moves the later ones down: with groups but no composition switches, the camera group
// has full index 4 and host position 2. Code elsewhere must therefore go through HostParamIndex.
PF_Err ParamsSetup(PF_InData* in, PF_OutData* out, PF_ParamDef*[], PF_LayerDef*)
{
    // Two separate tests shape the list: this one chooses float or 16.16 sliders and whether the
    // composition switches exist, the next one whether there are groups and how many sets.
    const bool floatSliders = HostAbove12_10();
    const bool v12 = in->version.major >= 12;
    Declarer d(in);

    // 1. The custom preview area.
    PF_ParamDef& area = d.fresh();
    area.param_type = PF_Param_CUSTOM_AREA;
    d.name("Scene Preview");
    area.id = 1;
    area.flags = PF_ParamFlag_CANNOT_TIME_VARY | PF_ParamFlag_SUPERVISE;
    area.ui_width = 319;
    area.ui_height = 260;
    bool since12_2 = in->version.major > 12 || (in->version.major == 12 && in->version.minor >= 2);
    area.ui_flags = since12_2 ? (PF_PUI_CONTROL | PF_PUI_DONT_ERASE_CONTROL) : PF_PUI_CONTROL;
    d.add(kParamScenePreview);

    // 2. The composition switches.
    if (floatSliders) {
        // Ids are separate from positions: these two come early in the list with ids 123 and 124.
        // The host matches saved values by id, so an id must stay unique and unchanged even when
        // the order changes.
        d.checkbox(kParamUseCompCamera, "Use Comp Camera", 123);
        d.checkbox(kParamUseCompLights, "Use Comp Lights", 124);
    }
    // 3-5. The camera.
    if (v12)
        d.groupStart(kParamCameraGroup, "Camera", 2, PF_ParamFlag_COLLAPSE);
    PF_ParamDef& popup = d.fresh();
    popup.param_type = PF_Param_POPUP;
    d.name(ParamNames[0]);
    popup.id = 3;
    popup.flags = PF_ParamFlag_CANNOT_TIME_VARY | PF_ParamFlag_SUPERVISE;
    popup.u.pd.num_choices = 3;
    popup.u.pd.dephault = 1;
    popup.u.pd.value = 1;
    popup.u.pd.choices = ParamNames[1];
    d.add(kParamCameraType);
    struct Slider {
        int id;
        double vmin, vmax, smin, smax, dflt;
    };
    // Row i goes with name slot 2 + i and full index 6 + i, so the rows, the names and the enum
    // must keep one order. Row 6, for instance, is the camera distance: slot 8, index 12, default
    // 907.
    static const Slider cam[11] = {{4, -500000, 500000, -3000, 3000, 300},
                                   {5, -500000, 500000, -3000, 3000, 500},
                                   {6, -500000, 500000, -3000, 3000, 500},
                                   {7, -500000, 500000, -3000, 3000, 0},
                                   {8, -500000, 500000, -3000, 3000, 0},
                                   {9, -500000, 500000, -3000, 3000, 0},
                                   {10, 0, 500000, 0, 3000, 907},
                                   {11, -500000, 500000, -1800, 1800, 30},
                                   {12, -500000, 500000, -1800, 1800, -20},
                                   {13, -500000, 500000, -360, 360, 0},
                                   {122, 0, 5000, 1, 1000, 500}};
    for (int i = 0; i < 11; ++i)
        d.slider(kParamCameraEyeX + i, ParamNames[2 + i], cam[i].id, floatSliders, cam[i].vmin, cam[i].vmax,
                 cam[i].smin, cam[i].smax, cam[i].dflt);
    // 6-7. The lights.
    if (v12) {
        d.groupEnd(kParamCameraGroupEnd, 14);
        d.groupStart(kParamLightsGroup, "Lights", 15, PF_ParamFlag_COLLAPSE);
    }
    static const int colours[3][3] = {{255, 255, 255}, {255, 222, 178}, {255, 181, 161}};
    static const double lightDefaults[3][3] = {{100, -38, -42}, {80, 94, 48}, {30, -170, 11}};
    for (int n = 1; n <= 3; ++n) {
        // For light 2 the base is 23, the ids run from 23 to 26 and the names from slot 17 to 20.
        // Ids step by 6 per light but indices by 4, so the two match only by chance.
        int base = kParamLight1Color + 4 * (n - 1);
        int id = 17 + 6 * (n - 1);
        d.color(base, ParamNames[13 + 4 * (n - 1)], id, colours[n - 1][0], colours[n - 1][1], colours[n - 1][2]);
        d.slider(base + 1, ParamNames[14 + 4 * (n - 1)], id + 1, floatSliders, 0, 300, 0, 200,
                 lightDefaults[n - 1][0]);
        d.slider(base + 2, ParamNames[15 + 4 * (n - 1)], id + 2, floatSliders, -7200, 7200, -360, 360,
                 lightDefaults[n - 1][1]);
        d.slider(base + 3, ParamNames[16 + 4 * (n - 1)], id + 3, floatSliders, -7200, 7200, -90, 90,
                 lightDefaults[n - 1][2]);
    }
    // 8-10. The object sets.
    if (v12) {
        d.groupEnd(kParamLightsGroupEnd, 34);
        d.groupStart(kParamSetsGroup, "Sets", 35, 0);
    }
    // The loop below starts at 1 and stops before this count, so it declares eight sets with
    // groups, or three without.
    SetSlotCount = v12 ? 9 : 4;
    for (int n = 1; n < SetSlotCount; ++n) {
        // For set 2 the base is 42 and the id 45: the group start is index 42, the sliders 43 to
        // 49 and the group end 50. Without groups the first and last of these stay unmapped at -1.
        int base = kParamSet1Group + 9 * (n - 1);
        int id = 36 + 9 * (n - 1);
        if (v12) {
            char setName[32];
            std::snprintf(setName, sizeof setName, "Set %d", n);
            d.groupStart(base, setName, id, 0);
        }
        for (int k = 0; k < 7; ++k) {
            const char* label = ParamNames[25 + 7 * (n - 1) + k];
            // The first six sliders are positions and rotations, defaulting to 0; the seventh is
            // the depth scale, which starts at 100 and cannot go below 1.
            if (k < 6)
                d.slider(base + 1 + k, label, id + 1 + k, floatSliders, -500000, 500000, -3000, 3000, 0);
            else
                d.slider(base + 7, label, id + 7, floatSliders, 1, 30000, 1, 500, 100);
        }
        if (v12)
            d.groupEnd(base + 8, id + 8);
    }
    // 11-13. The layer maps.
    if (v12) {
        d.groupEnd(kParamSetsGroupEnd, 108);
        d.groupStart(kParamLayerMapsGroup, "Layer Maps", 109, 0);
    }
    for (int n = 1; n <= 8; ++n) {
        PF_ParamDef& layer = d.fresh();
        layer.param_type = PF_Param_LAYER;
        char layerName[32];
        std::snprintf(layerName, sizeof layerName, "Layer Map %d", n);
        d.name(layerName);
        layer.id = 110 + (n - 1);
        // Only the first layer map asks the host to report its changes.
        layer.flags = n == 1 ? PF_ParamFlag_SUPERVISE : 0;
        layer.u.ld.dephault_none = 1;
        d.add(kParamLayerMap1 + n - 1);
    }
    if (v12)
        d.groupEnd(kParamLayerMapsGroupEnd, 120);
    // 15. The compositing switch.
    d.checkbox(kParamCompositeOnOriginal, "Composite On Original", 121);

    // The count is set after the last declaration, so that it includes it.
    out->num_params = d.declaredCount() + 1;
    // Committed before the error check, so after a failure the map holds just the parameters the
    // host accepted and the others read as -1.
    d.commitMap();
    if (d.failed())
        return d.error();
    // Registering for custom interface events is optional: a host without the callback still gets
    // a successful setup.
    if (in->inter.register_ui) {
        PF_CustomUIInfo info;
        std::memset(&info, 0, sizeof info);
        info.events = PF_CustomEFlag_EFFECT;
        return in->inter.register_ui(in->effect_ref, &info);
    }
    return PF_Err_NONE;
}

// The parameters on each host tier.
#include "HostFixture.h"

#include <cstring>

#include "document/SlotCount.h"
#include "host/Params.h"

namespace {

// Runs parameter setup on hosts of different versions and checks the declared list, its values and
// the map from full-table indices to the host's own. Find looks a parameter up by name and reports
// its index counted from 1, or returns null. It passes over group ends because these carry the
// name of the declaration before them and would give false matches. The version has to be set
// before Start, since it decides which parameters are declared and whether sliders use floating
// point or 16.16 values.
const PF_ParamDef* Find(const std::vector<PF_ParamDef>& list, const char* name, int* index = nullptr)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (std::strcmp(list[i].name, name) == 0 && list[i].param_type != PF_Param_GROUP_END) {
            if (index)
                *index = static_cast<int>(i) + 1;
            return &list[i];
        }
    return nullptr;
}

TEST_F(HostTest, AFloatHostGetsTheFullTable)
{
    Start();
    const std::vector<PF_ParamDef>& p = host->declared();
    ASSERT_EQ(p.size(), 116u);
    // One more than the declared list, because the host counts the input layer as parameter 0. For
    // the same reason a parameter's index is its list position plus one.
    EXPECT_EQ(host->paramCountSet, 117);
    EXPECT_EQ(SetSlotCount, 9);

    // Index and id are separate numbers: the index follows the order of declaration, while the id
    // need not, as with the ortho size at index 16 with id 122.
    struct Spot {
        const char* name;
        int index;
        int id;
        int type;
        int flags;
    } spots[] = {
        {"Scene Preview", 1, 1, PF_Param_CUSTOM_AREA, 0x42},
        {"Camera", 4, 2, PF_Param_GROUP_START, 0x20},
        {"Camera Type", 5, 3, PF_Param_POPUP, 0x42},
        {"(L,H) Camera Eye X", 6, 4, PF_Param_FLOAT_SLIDER, 0x60},
        {"(O,L,H) Camera Ortho Size", 16, 122, PF_Param_FLOAT_SLIDER, 0x60},
        {"Light 2 Color", 23, 23, PF_Param_COLOR, 0x60},
        {"Light 3 Elevation", 30, 32, PF_Param_FLOAT_SLIDER, 0x60},
        {"Sets", 32, 35, PF_Param_GROUP_START, 0},
        {"Set 1", 33, 36, PF_Param_GROUP_START, 0},
        {"Set 8 Depth Scale", 103, 106, PF_Param_FLOAT_SLIDER, 0x60},
        {"Layer Map 1", 107, 110, PF_Param_LAYER, 0x40},
        {"Layer Map 8", 114, 117, PF_Param_LAYER, 0},
    };
    for (const Spot& s : spots) {
        int index = 0;
        const PF_ParamDef* d = Find(p, s.name, &index);
        ASSERT_NE(d, nullptr) << s.name;
        EXPECT_EQ(index, s.index) << s.name;
        EXPECT_EQ(d->id, s.id) << s.name;
        EXPECT_EQ(d->param_type, s.type) << s.name;
        EXPECT_EQ(d->flags, s.flags) << s.name;
        // On this host nothing is left out, so the index map changes nothing.
        EXPECT_EQ(HostParamIndex(s.index), s.index);
    }
    // The checkboxes have empty names and labels; the last one comes after the count's old place.
    EXPECT_EQ(p[1].id, 123);
    EXPECT_STREQ(p[1].u.bd.label, "Use Comp Camera");
    EXPECT_EQ(p[115].id, 121);
    EXPECT_STREQ(p[115].u.bd.label, "Composite On Original");
    EXPECT_EQ(p[115].param_type, PF_Param_CHECKBOX);

    const PF_ParamDef* popup = Find(p, "Camera Type");
    EXPECT_EQ(popup->u.pd.dephault, 1);
    EXPECT_EQ(popup->u.pd.num_choices, 3);
    EXPECT_STREQ(popup->u.pd.choices, "Orbit|Look At|Hand Held");
    const PF_ParamDef* ortho = Find(p, "(O,L,H) Camera Ortho Size");
    EXPECT_EQ(ortho->u.fs_d.valid_max, 5000);
    EXPECT_EQ(ortho->u.fs_d.slider_min, 1);
    EXPECT_EQ(ortho->u.fs_d.dephault, 500);
    EXPECT_EQ(ortho->u.fs_d.value, 500);
    EXPECT_EQ(ortho->u.fs_d.precision, 2);
    EXPECT_FLOAT_EQ(ortho->u.fs_d.curve_tolerance, 0.05f);
    const PF_ParamDef* colour = Find(p, "Light 2 Color");
    EXPECT_EQ(colour->u.cd.dephault.alpha, 255);
    EXPECT_EQ(colour->u.cd.dephault.green, 222);
    const PF_ParamDef* area = Find(p, "Scene Preview");
    EXPECT_EQ(area->ui_width, 319);
    EXPECT_EQ(area->ui_height, 260);
    EXPECT_EQ(area->ui_flags, 0x82);
    // A group end keeps the record of the declaration before it.
    EXPECT_EQ(p[16].param_type, PF_Param_GROUP_END);
    EXPECT_EQ(p[16].id, 14);
    EXPECT_STREQ(p[16].name, "(O,L,H) Camera Ortho Size");
    EXPECT_EQ(host->customUIRegistrations, 1);
    EXPECT_EQ(host->lastCustomUI.events, 4);
}

TEST_F(HostTest, OlderHostsGetShorterListsAndTheIndexMap)
{
    host->setVersion(12, 5);
    Start();
    const std::vector<PF_ParamDef>& p = host->declared();
    EXPECT_EQ(p.size(), 114u);
    EXPECT_EQ(host->paramCountSet, 115);
    EXPECT_EQ(Find(p, "Scene Preview")->ui_flags, 0x82);
    for (const PF_ParamDef& d : p) {
        EXPECT_NE(d.id, 123);
        if (d.param_type == PF_Param_SLIDER) {
            EXPECT_EQ(d.u.sd.value, d.u.sd.dephault) << d.name;
            EXPECT_EQ(d.u.sd.precision, 2);
        }
        EXPECT_NE(d.param_type, PF_Param_FLOAT_SLIDER);
    }
    // The sliders carry the float table's ranges and defaults in 16.16; a
    // range beyond what 16.16 holds ends at its limit.
    struct Fixed {
        const char* name;
        double validMin, validMax, sliderMin, sliderMax, dflt;
    } fixed[] = {
        {"(O) Camera Distance", 0, 32768, 0, 3000, 907},
        {"(O,H) Camera Tumble Up", -32768, 32768, -1800, 1800, -20},
        {"(O,L,H) Camera Ortho Size", 0, 5000, 1, 1000, 500},
        {"Light 2 Intensity", 0, 300, 0, 200, 80},
        {"Light 3 Direction", -7200, 7200, -360, 360, -170},
        {"Set 8 Depth Scale", 1, 30000, 1, 500, 100},
    };
    for (const Fixed& f : fixed) {
        const PF_ParamDef* d = Find(p, f.name);
        ASSERT_NE(d, nullptr) << f.name;
        ASSERT_EQ(d->param_type, PF_Param_SLIDER) << f.name;
        // Multiplies by 65536, so a distance of 907 becomes 59441152. 32768 would give 2147483648,
        // one more than a signed 32-bit value holds, and is held at 2147483647; -32768 still fits
        // exactly.
        auto at16 = [](double v) { return v >= 32768 ? 2147483647 : static_cast<int32_t>(v * 65536); };
        EXPECT_EQ(d->u.sd.valid_min, at16(f.validMin)) << f.name;
        EXPECT_EQ(d->u.sd.valid_max, at16(f.validMax)) << f.name;
        EXPECT_EQ(d->u.sd.slider_min, at16(f.sliderMin)) << f.name;
        EXPECT_EQ(d->u.sd.slider_max, at16(f.sliderMax)) << f.name;
        EXPECT_EQ(d->u.sd.dephault, at16(f.dflt)) << f.name;
    }
    EXPECT_EQ(HostParamIndex(kParamUseCompCamera), -1);
    // Camera Type has index 5 in the full table. Two declarations ahead of it are left out here,
    // which also accounts for 114 parameters in place of 116.
    EXPECT_EQ(HostParamIndex(kParamCameraType), 3);

    host->setVersion(11, 0);
    // Setup runs again on the same host, and the version 11 list is checked afresh.
    Start();
    const std::vector<PF_ParamDef>& q = host->declared();
    // The slot count is one above the number of sets: 4 goes with sets 1 to 3, as the checks below
    // show.
    EXPECT_EQ(SetSlotCount, 4);
    int groups = 0;
    for (const PF_ParamDef& d : q)
        groups += d.param_type == PF_Param_GROUP_START || d.param_type == PF_Param_GROUP_END;
    EXPECT_EQ(groups, 0);
    EXPECT_NE(Find(q, "Set 3 Depth Scale"), nullptr);
    EXPECT_EQ(Find(q, "Set 4 X Position"), nullptr);
    EXPECT_EQ(Find(q, "Scene Preview")->ui_flags, 0x02);
    // A set takes nine entries in the full table, so 9 * 3 steps from set 1 to the group of set 4,
    // and 1 more reaches the first entry inside it. Undeclared entries map to -1.
    EXPECT_EQ(HostParamIndex(kParamSet1Group + 9 * 3 + 1), -1) << "set 4 was not declared";
    EXPECT_EQ(HostParamIndex(kParamSetsGroup), -1);
}

TEST_F(HostTest, AFailedDeclarationEndsParamsSetup)
{
    host->addParamFailAt = 5;
    // The commands are sent one by one, so the error from parameter setup comes back to the test.
    host->call(PF_Cmd_GLOBAL_SETUP);
    EXPECT_EQ(host->call(PF_Cmd_PARAMS_SETUP), 7);
    EXPECT_EQ(host->declared().size(), 5u);
    // The custom area is not registered once a declaration has failed, whereas a complete setup
    // registers it once.
    EXPECT_EQ(host->customUIRegistrations, 0);
}

}  // namespace

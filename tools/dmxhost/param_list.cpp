// The params step of dmxhost.
#include "tools/dmxhost/param_list.h"

#include <string>

namespace {

// Turns an effect's parameter list into text: one line each with index, name, kind, accepted
// values and default. Describe does the sorting by kind, and both the printed list and ParamRange
// draw on it, so a range quoted elsewhere reads the same as the one listed. PrintParams walks the
// list in order, because a group's end can only be named from the group starts seen before it.
std::string Number(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Fixed-point numbers hold 16 fraction bits, so 98304 is 1.5. Plain sliders need this before they
// are shown; float sliders hold real numbers already.
double Fixed(PF_Fixed v)
{
    return v / 65536.0;
}

std::string Colour(const PF_Pixel& c)
{
    return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
}

// The kind, the values it takes and its default, for one parameter.
void Describe(const PF_ParamDef& p, std::string* kind, std::string* range, std::string* dflt)
{
    switch (p.param_type) {
    case PF_Param_LAYER:
        *kind = "layer";
        *range = "an image (--input, --layer-map)";
        *dflt = p.u.ld.dephault_none ? "none" : "this layer";
        break;
    case PF_Param_SLIDER:
        *kind = "slider";
        *range = Number(Fixed(p.u.sd.valid_min)) + " to " + Number(Fixed(p.u.sd.valid_max));
        *dflt = Number(Fixed(p.u.sd.dephault));
        break;
    case PF_Param_FLOAT_SLIDER:
        *kind = "slider";
        *range = Number(p.u.fs_d.valid_min) + " to " + Number(p.u.fs_d.valid_max);
        *dflt = Number(p.u.fs_d.dephault);
        break;
    case PF_Param_COLOR:
        *kind = "colour";
        *range = "R,G,B 0-255";
        *dflt = Colour(p.u.cd.dephault);
        break;
    case PF_Param_CHECKBOX:
        *kind = "check box";
        *range = "on or off";
        *dflt = p.u.bd.dephault ? "on" : "off";
        break;
    case PF_Param_POPUP:
        *kind = "popup";
        *range = "1 to " + std::to_string(p.u.pd.num_choices) +
                 (p.u.pd.choices ? std::string(": ") + p.u.pd.choices : std::string());
        *dflt = std::to_string(p.u.pd.dephault);
        break;
    case PF_Param_CUSTOM_AREA:
        *kind = "custom area";
        *range = "-";
        *dflt = "-";
        break;
    case PF_Param_GROUP_START:
        *kind = "group start";
        *range = "-";
        *dflt = "-";
        break;
    case PF_Param_GROUP_END:
        *kind = "group end";
        *range = "-";
        *dflt = "-";
        break;
    // A kind with no case of its own is still listed, with its number in place of a name, so no
    // index is skipped.
    default:
        *kind = "type " + std::to_string(p.param_type);
        *range = "-";
        *dflt = "-";
        break;
    }
}

}  // namespace

std::string ParamRange(const PF_ParamDef& p)
{
    std::string kind, range, dflt;
    Describe(p, &kind, &range, &dflt);
    return range;
}

const char* ParamName(const PF_ParamDef& p)
{
    // The result points at text reached through the parameter and is not a copy, so it must not be
    // kept longer than the parameter. A check box with neither name nor label gives the empty
    // name.
    if (p.name[0] == '\0' && p.param_type == PF_Param_CHECKBOX && p.u.bd.label)
        return p.u.bd.label;
    return p.name;
}

void PrintParams(const std::vector<PF_ParamDef>& params, FILE* out)
{
    // An empty list is tested first because size() - 1 on an unsigned zero would wrap round to a
    // huge count.
    std::fprintf(out,
                 "%zu parameters after the input layer (index, name, kind, values, default); set one with "
                 "--param NAME=VALUE or --param INDEX=VALUE\n",
                 params.empty() ? 0 : params.size() - 1);
    // A group's end carries no name of its own: it is shown with the name of the group it closes.
    std::vector<std::string> open;
    for (size_t i = 0; i < params.size(); ++i) {
        std::string kind, range, dflt;
        Describe(params[i], &kind, &range, &dflt);
        std::string name = i == 0 ? "(the input layer)" : ParamName(params[i]);
        if (params[i].param_type == PF_Param_GROUP_START) {
            open.push_back(name);
        } else if (params[i].param_type == PF_Param_GROUP_END) {
            // The open groups form a stack, so with A holding B the first end is shown as B and
            // the second as A. An end without a start pops nothing, as pop_back on an empty vector
            // is undefined.
            name = open.empty() ? std::string("(a group)") : open.back();
            if (!open.empty())
                open.pop_back();
        }
        std::fprintf(out, "%4zu  %-36s %-12s %-30s %s\n", i, name.c_str(), kind.c_str(), range.c_str(),
                     dflt.c_str());
    }
}

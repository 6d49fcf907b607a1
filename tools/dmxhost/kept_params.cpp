// The parameter values dmxhost keeps beside a flat file.
#include "tools/dmxhost/kept_params.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/hostsdk/FakeHost.h"
#include "tools/dmxhost/param_list.h"
#include "tools/dmxhost/whole_file.h"

namespace {

// A kept file is a few kilobytes; anything much larger is not one.
const long long kMaxKeptBytes = 1024 * 1024;

std::string Number(double v)
{
    // The longest text this format gives, such as -1.7976931348623157e+308, is 24 characters, so
    // 40 leaves room for the terminator.
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// The value of a parameter as --param takes it; false for kinds a command line does not set.
bool ValueText(const PF_ParamDef& p, std::string* out)
{
    switch (p.param_type) {
    case PF_Param_FLOAT_SLIDER: *out = Number(p.u.fs_d.value); return true;
    // The slider holds 16.16 fixed point: 98304 is written as 1.5. Dividing by a double keeps the
    // fraction.
    case PF_Param_SLIDER: *out = Number(p.u.sd.value / 65536.0); return true;
    case PF_Param_COLOR:
        *out = std::to_string(p.u.cd.value.red) + "," + std::to_string(p.u.cd.value.green) + "," +
               std::to_string(p.u.cd.value.blue);
        return true;
    case PF_Param_CHECKBOX: *out = p.u.bd.value ? "on" : "off"; return true;
    case PF_Param_POPUP: *out = std::to_string(p.u.pd.value); return true;
    default: return false;
    }
}

}  // namespace

std::string KeptParamsPath(const std::string& flatPath)
{
    // The suffix follows the whole name, extension included, so out/logo.flat gives
    // out/logo.flat.params and files differing only in extension keep separate values.
    return flatPath + ".params";
}

bool WriteKeptParams(const std::string& path, const std::string& flatPath, const std::vector<PF_ParamDef>& params,
                     std::string* error)
{
    std::string text = "# The effect's parameter values kept with " + flatPath +
                       " (dmxhost reads them back when it takes that file up).\n"
                       "# One NAME=VALUE a line, as --param and --params take them.\n";
    // Entry 0 is the layer the effect is applied to, by the host's convention, so settings start
    // at 1; an empty list writes just the two comment lines.
    for (size_t i = 1; i < params.size(); ++i) {
        std::string value;
        const std::string name = ParamName(params[i]);
        if (!name.empty() && ValueText(params[i], &value))
            text += name + "=" + value + "\n";
    }
    return WriteWholeFile(path, text, error);
}

bool ReadKeptParams(const std::string& path, std::vector<ParamSetting>* out, std::string* error)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        *error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    // Checked before anything is opened, since a named pipe could block the read. Exactly 1048576
    // bytes still passes.
    if (!S_ISREG(st.st_mode) || st.st_size > kMaxKeptBytes) {
        *error = path + " is not a file of parameter values (" +
                 (S_ISREG(st.st_mode) ? "over 1 MB" : std::string("not a regular file")) + ")";
        return false;
    }
    return ReadParamFile(path, out, error);
}

bool TakeUpKeptParams(const std::string& path, FakeHost& host, std::string* error)
{
    std::vector<ParamSetting> settings;
    std::vector<ParamValue> values;
    if (!ReadKeptParams(path, &settings, error))
        return false;
    // Errors from here get the file's name put in front; those of ReadKeptParams name it already.
    // Values are gathered apart from the host, so a bad setting stops the function before the loop
    // below changes anything.
    if (!ResolveParams(host, settings, &values, error)) {
        *error = path + ": " + *error;
        return false;
    }
    for (const ParamValue& v : values)
        SetParamValue(host, v);
    return true;
}

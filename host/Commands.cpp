// Global Setup, About and the dynamic-flags query.
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/Bridge.h"
#include "host/Params.h"
#include "host/PiPL.h"
#include "platform/win/version_resource.h"
#include "platform/win/win32.h"

PF_Err GlobalSetup(PF_InData*, PF_OutData* out, PF_ParamDef*[], PF_LayerDef*)
{
    // The host's path limit plus the terminator.
    char path[PF_MAX_PATH_CHARS + 1];
    // Zeroed beforehand, so that if the host writes nothing the path reads as empty and the stored
    // file name is empty too.
    std::memset(path, 0, sizeof path);
    HostGetPlatformData(PF_PlatData_EXE_FILE_PATH, path);
    path[PF_MAX_PATH_CHARS] = 0;
    const char* name = std::strrchr(path, '\\');
    const char* slash = std::strrchr(path, '/');
    // Either separator may come last, so the later one wins: C:\fx/Dim.aex gives Dim.aex. With
    // neither present, the whole path is taken as the name.
    if (slash && (!name || slash > name))
        name = slash;
    name = name ? name + 1 : path;
    // The file name is kept to its first 255 characters.
    char* fileName = Bridge().pluginFileName;
    size_t n = std::strlen(name);
    if (n > sizeof Bridge().pluginFileName - 1)
        n = sizeof Bridge().pluginFileName - 1;
    std::memcpy(fileName, name, n);
    fileName[n] = 0;

    // Version and flags come from the same property list that describes the plug-in, so what is
    // reported here can't drift from it.
    out->my_version = kPluginPropertyList.effectVersion;
    out->out_flags = static_cast<int32_t>(kPluginPropertyList.globalOutFlags);
    // On a host below the float tier the second flag word is left as the host passed it.
    if (FloatHost())
        out->out_flags2 = static_cast<int32_t>(kPluginPropertyList.globalOutFlags2);
    BuildParamNames();
    return PF_Err_NONE;
}

PF_Err ShowAbout(PF_InData*, PF_OutData* out, PF_ParamDef*[], PF_LayerDef*)
{
    int major = 0, minor = 0, third = 0;
    const char* fileName = Bridge().pluginFileName;
    DWORD handle = 0;
    // Relies on the name stored by Global Setup. It is a bare file name, so Windows looks for the
    // file along its library search path. A size of 0 means no version data, and the three numbers
    // stay 0.
    DWORD size = GetFileVersionInfoSizeA(fileName, &handle);
    if (size > 0) {
        std::vector<char> block(size);
        void* fixed = nullptr;
        UINT len = 0;
        if (GetFileVersionInfoA(fileName, handle, size, block.data()) &&
            VerQueryValueA(block.data(), "\\", &fixed, &len) && fixed && len >= sizeof(VS_FIXEDFILEINFO)) {
            // Points into block, so the fields must be read before block goes out of scope.
            const VS_FIXEDFILEINFO* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
            // Each 32-bit word packs two numbers: 0x00020005 is major 2, minor 5. The fourth
            // number, the low half of dwFileVersionLS, is not shown.
            major = static_cast<int>(info->dwFileVersionMS >> 16);
            minor = static_cast<int>(info->dwFileVersionMS & 0xffff);
            third = static_cast<int>(info->dwFileVersionLS >> 16);
        }
    }
    char version[64] = "";
    // A major number above 9 leaves the version text out altogether. A failed read passes the test
    // with its zeros and shows v0.0.0.
    if (major >= 0 && major <= 9)
        std::snprintf(version, sizeof version, ", v%d.%d.%d", major, minor, third);
    char pluginName[300] = "";
    char build[64] = "";
    // The high bit says that Shift is down at this moment. Only then are the file name and build
    // number added; otherwise both strings stay empty and vanish from the text.
    if (GetAsyncKeyState(VK_SHIFT) & 0x8000) {
        std::snprintf(pluginName, sizeof pluginName, "\r\rPlug-in Name: %s", fileName);
        std::snprintf(build, sizeof build, "\r\rBuild Number: %s", "145");
    }
    char text[1024];
    std::snprintf(text, sizeof text,
                  "3D Dimensiator, Kestrin Edition, for After Effects%s\r"
                  "Copyright Quorvane. All rights reserved.\r"
                  "www.quorvane.example%s%s",
                  version, pluginName, build);
    SetReturnMessage(out, text);
    return PF_Err_NONE;
}

// Sets the two composition flags from the current values of their switches. The values are checked
// out from the host at the current time; the params array is not used.
PF_Err QueryDynamicFlags(PF_InData* in, PF_OutData* out, PF_ParamDef*[])
{
    PF_Err err = PF_Err_NONE;
    // Full-table indices, paired by position with the flag bits below; HostParamIndex turns each
    // into the index this host knows.
    static const int switches[2] = {2, 3};
    static const int bits[2] = {PF_OutFlag2_USES_COMP_CAMERA, PF_OutFlag2_USES_COMP_LIGHTS};
    for (int k = 0; k < 2; ++k) {
        int index = HostParamIndex(switches[k]);
        if (index < 0)
            continue;  // this host's tier did not declare it
        PF_ParamDef param;
        std::memset(&param, 0, sizeof param);
        PF_Err got = in->inter.checkout_param ? in->inter.checkout_param(in->effect_ref, index, in->current_time,
                                                                         in->time_step, in->time_scale, &param)
                                              : PF_Err_GENERAL;
        // Only the switch's own bit is set or cleared, so the rest of out_flags2 survives. When
        // the checkout fails, the bit keeps its previous state.
        if (got == PF_Err_NONE) {
            if (param.u.bd.value)
                out->out_flags2 |= bits[k];
            else
                out->out_flags2 &= ~bits[k];
        }
        err = in->inter.checkin_param ? in->inter.checkin_param(in->effect_ref, &param) : PF_Err_NONE;
    }
    return err;
}

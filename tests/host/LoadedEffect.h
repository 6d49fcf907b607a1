// The effect as the command-line host runs it: libdimensiator.so loaded at
// run time (its start-up installing what it installs), and instances driven
// through its entry point by in-memory hosts: Global Setup, Params Setup, a
// project given as its flat data, then frames rendered at a small size.
#pragma once

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/export/tool_hooks.h"
#include "platform/hostsdk/FakeHost.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

namespace dmxtest {

// The effect library, loaded once for the process as a host loads it.
struct EffectLibrary {
    PF_EntryPoint entry = nullptr;
    const DmxToolHooks* hooks = nullptr;
    std::string path;
    std::string error;

    static const EffectLibrary& Get()
    {
        static const EffectLibrary library = Load();
        return library;
    }

private:
    static EffectLibrary Load()
    {
        EffectLibrary l;
        l.path = DIMENSIATOR_PATH;
        void* handle = dlopen(l.path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            l.error = why ? why : "cannot load";
            return l;
        }
        l.entry = reinterpret_cast<PF_EntryPoint>(dlsym(handle, "main"));
        auto hooks = reinterpret_cast<DmxToolHooksFunc>(dlsym(handle, "DimensiatorToolHooks"));
        l.hooks = hooks ? hooks() : nullptr;
        return l;
    }
};

// One instance of the effect (one layer of a composition) with its project.
class EffectInstance {
public:
    EffectInstance(int width, int height) : width_(width), height_(height)
    {
        const EffectLibrary& library = EffectLibrary::Get();
        host_.reset(new FakeHost(library.entry));
        host_->setPluginPath(library.path);
        host_->setLayerSize(width, height);
    }
    ~EffectInstance()
    {
        if (host_->sequenceData())
            host_->call(PF_Cmd_SEQUENCE_SETDOWN);
    }
    EffectInstance(const EffectInstance&) = delete;
    EffectInstance& operator=(const EffectInstance&) = delete;

    // Global and Params Setup, then Sequence Resetup from the project's text
    // kept as a host keeps it: "FLAT", the whole size, the text, a zero byte.
    // 0, or the first failing result.
    PF_Err open(const std::string& projectText)
    {
        PF_Err err = host_->call(PF_Cmd_GLOBAL_SETUP);
        if (err == 0)
            err = host_->call(PF_Cmd_PARAMS_SETUP);
        if (err != 0)
            return err;
        std::string bytes = std::string("FLAT", 4) + std::string(4, '\0') + projectText + std::string(1, '\0');
        const uint32_t n = static_cast<uint32_t>(bytes.size());
        for (int k = 0; k < 4; ++k)
            bytes[4 + k] = static_cast<char>((n >> (8 * k)) & 0xff);
        host_->setSequenceData(FakeHost::HandleFromBytes(bytes));
        return host_->call(PF_Cmd_SEQUENCE_RESETUP);
    }

    // The frame's pixels (a, r, g, b bytes, top row first) at 30 frames a
    // second, as the command-line host renders it; empty when the render
    // failed.
    std::vector<unsigned char> render(int frame)
    {
        std::vector<unsigned char> input, output;
        renderInto(frame, input, output);
        return output;
    }

    // render with the caller's input (all zero) and output pixels, sized
    // here and kept from call to call; false, with the output emptied, when
    // the render failed.
    bool renderInto(int frame, std::vector<unsigned char>& input, std::vector<unsigned char>& output)
    {
        input.assign(static_cast<size_t>(width_) * height_ * 4, 0);
        output.assign(input.size(), 0);
        PF_LayerDef in = World(input), out = World(output);
        host_->params()[0].u.ld.world = &in;
        host_->setOutputWorld(out);
        PF_InData& data = host_->in();
        data.time_scale = 30000;
        data.time_step = 1000;
        data.current_time = frame * 1000;
        data.total_time = data.current_time + 1000;
        data.quality = 1;
        data.shutter_angle = 0;
        data.width = width_;
        data.height = height_;
        const PF_Err err = host_->call(PF_Cmd_RENDER);
        lastResult_ = err;
        host_->params()[0].u.ld.world = nullptr;
        PF_LayerDef none{};
        host_->setOutputWorld(none);
        if (err != 0)
            output.clear();
        return err == 0;
    }

    FakeHost& host() { return *host_; }
    // The result of the last render.
    PF_Err lastResult() const { return lastResult_; }

private:
    PF_LayerDef World(std::vector<unsigned char>& argb) const
    {
        PF_LayerDef world{};
        world.width = width_;
        world.height = height_;
        world.rowbytes = width_ * 4;
        world.data = reinterpret_cast<PF_Pixel*>(argb.data());
        return world;
    }

    int width_, height_;
    PF_Err lastResult_ = PF_Err_NONE;
    std::unique_ptr<FakeHost> host_;
};

// How many pixels of two frames of one size differ (every pixel when the
// sizes differ).
inline int DifferingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    if (a.size() != b.size())
        return static_cast<int>((a.size() > b.size() ? a.size() : b.size()) / 4);
    int n = 0;
    for (size_t i = 0; i + 3 < a.size(); i += 4) {
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] || a[i + 3] != b[i + 3])
            ++n;
    }
    return n;
}

}  // namespace dmxtest

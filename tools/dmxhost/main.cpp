// dmxhost: a command-line host for the 3D Dimensiator effect.
//
// Loads libdimensiator.so, finds "main" and drives the effect through the
// host's commands: Global Setup and Params Setup first, then the steps given,
// Global Setdown last.  Dialogs are answered by a scripted user.
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/export/tool_hooks.h"
#include "platform/hostsdk/FakeHost.h"
#include "tools/dmxhost/render_step.h"

namespace {

const char kUsage[] =
    "usage: dmxhost [options] step...\n"
    "\n"
    "Runs the 3D Dimensiator effect as a host would: Global Setup and Params Setup,\n"
    "then the steps in order, then Global Setdown.\n"
    "\n"
    "steps:\n"
    "  setup            Sequence Setup: a new instance (offers to import artwork)\n"
    "  resetup [FILE]   Sequence Resetup from a flat file, or from the data in hand\n"
    "  flatten [FILE]   Sequence Flatten; the flat data is written to FILE\n"
    "  setdown          Sequence Setdown\n"
    "  about            About\n"
    "  render           Render: frames into image files (see the render step below)\n"
    "\n"
    "options:\n"
    "  --lib PATH            the effect library (default: the one built with dmxhost)\n"
    "  --version MAJOR.MINOR the host's interface version (default 13.0)\n"
    "  --app CODE            the host's application id, four characters (default FXTC)\n"
    "  --size WxH            the layer size (default 640x480)\n"
    "  --aspect N/D          the layer's pixel aspect ratio (default 1/1)\n"
    "  --artwork FILE        the Illustrator artwork that answers the start-up offer\n"
    "  --answer LINE         one answer of the scripted user, as an \"answer\" line of a\n"
    "                        script without its first word: a button id, then for\n"
    "                        example file \"path\" (1 OK, 2 Cancel, 6 Yes, 7 No)\n"
    "  --script FILE         a script of the scripted user (answers and input events)\n"
    "  --flat FILE           the instance's sequence data at start: a flat file\n"
    "  --project FILE        the same, from project text (wrapped as the host holds it)\n"
    "  --help                this text\n"
    "\n"
    "Without --artwork the start-up offer is cancelled and the effect is not applied.\n"
    "Example: dmxhost --artwork logo.ai setup flatten a.flat setdown\n"
    "         dmxhost --project examples/demo.dmx render --frames 0-2 --out out/f%d.png\n";

struct Step {
    std::string name;
    std::string file;
};

bool ReadFile(const std::string& path, std::string* out, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) {
        *error = "cannot read " + path;
        return false;
    }
    *out = s.str();
    return true;
}

bool WriteFile(const std::string& path, const std::string& bytes, std::string* error)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

// A flat file as the effect writes it: "FLAT", its size, the project text.
bool CheckFlat(const std::string& bytes, const std::string& path, std::string* error)
{
    if (bytes.size() < 8 || bytes.compare(0, 4, "FLAT") != 0) {
        *error = path + " is not flat project data (it does not start with FLAT and its size)";
        return false;
    }
    return true;
}

std::string Tag(PF_Handle h)
{
    std::string bytes = FakeHost::HandleBytes(h);
    std::string tag = bytes.substr(0, bytes.size() < 4 ? bytes.size() : 4);
    for (char& c : tag)
        if (c < 32 || c > 126)
            c = '.';
    return tag;
}

std::string Printable(const char* text)
{
    std::string out;
    for (const char* p = text; p && *p; ++p) {
        if (*p == '\r')
            out += "\\r";
        else if (*p == '\n')
            out += "\\n";
        else
            out += *p;
    }
    return out;
}

bool IsStep(const std::string& word)
{
    return word == "setup" || word == "resetup" || word == "flatten" || word == "setdown" || word == "about" ||
           word == "render";
}

std::string DefaultLibrary()
{
    const char* env = std::getenv("DMXHOST_LIB");
    if (env && *env)
        return env;
#ifdef DMXHOST_DEFAULT_LIB
    if (access(DMXHOST_DEFAULT_LIB, R_OK) == 0)
        return DMXHOST_DEFAULT_LIB;
#endif
    return "libdimensiator.so";
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "dmxhost: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    std::string lib = DefaultLibrary();
    short major = 13, minor = 0;
    std::string app = "FXTC";
    int width = 640, height = 480, aspectNum = 1;
    unsigned aspectDen = 1;
    std::string artwork, flatPath, projectPath;
    std::vector<std::string> answers, scripts;
    std::vector<Step> steps;
    RenderOptions render;
    bool sizeGiven = false;

    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= argc)
                return false;
            *out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::fputs("\n", stdout);
            std::fputs(kRenderUsage, stdout);
            std::fputs("\n", stdout);
            std::fputs(kCompFileHelp, stdout);
            return 0;
        } else if (a == "--lib") {
            if (!value(&lib))
                return Fail("--lib needs a path");
        } else if (a == "--version") {
            int ma = 0, mi = 0;
            if (!value(&v) || std::sscanf(v.c_str(), "%d.%d", &ma, &mi) != 2 || ma < 0 || ma > 999 || mi < 0 ||
                mi > 999)
                return Fail("--version needs MAJOR.MINOR, for example 13.0");
            major = static_cast<short>(ma);
            minor = static_cast<short>(mi);
        } else if (a == "--app") {
            if (!value(&app) || app.size() != 4)
                return Fail("--app needs four characters, for example FXTC");
        } else if (a == "--size") {
            if (!value(&v) || std::sscanf(v.c_str(), "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0 ||
                width > 30000 || height > 30000)
                return Fail("--size needs WIDTHxHEIGHT, for example 640x480");
            sizeGiven = true;
        } else if (a == "--aspect") {
            if (!value(&v) || std::sscanf(v.c_str(), "%d/%u", &aspectNum, &aspectDen) != 2 || aspectNum <= 0 ||
                aspectDen == 0)
                return Fail("--aspect needs N/D, for example 10/11");
        } else if (a == "--artwork") {
            if (!value(&artwork))
                return Fail("--artwork needs a file");
        } else if (a == "--answer") {
            if (!value(&v))
                return Fail("--answer needs an answer, for example 1 or 2");
            answers.push_back(v);
        } else if (a == "--script") {
            if (!value(&v))
                return Fail("--script needs a file");
            scripts.push_back(v);
        } else if (a == "--flat") {
            if (!value(&flatPath))
                return Fail("--flat needs a file");
        } else if (a == "--project") {
            if (!value(&projectPath))
                return Fail("--project needs a file");
        } else if (int taken = ParseRenderOption(argc, argv, i, render, &error)) {
            if (taken < 0)
                return Fail(error);
        } else if (IsStep(a)) {
            Step step{a, ""};
            if ((a == "resetup" || a == "flatten") && i + 1 < argc && !IsStep(argv[i + 1]) &&
                std::strncmp(argv[i + 1], "--", 2) != 0)
                step.file = argv[++i];
            steps.push_back(step);
        } else {
            return Fail("unknown option or step '" + a + "' (see dmxhost --help)");
        }
    }

    // The sequence data to start from.
    std::string startBytes;
    if (!flatPath.empty()) {
        if (!ReadFile(flatPath, &startBytes, &error) || !CheckFlat(startBytes, flatPath, &error))
            return Fail(error);
    } else if (!projectPath.empty()) {
        std::string text;
        if (!ReadFile(projectPath, &text, &error))
            return Fail(error);
        startBytes = std::string("FLAT", 4) + std::string(4, '\0') + text + std::string(1, '\0');
        uint32_t n = static_cast<uint32_t>(startBytes.size());
        for (int k = 0; k < 4; ++k)
            startBytes[4 + k] = static_cast<char>((n >> (8 * k)) & 0xff);
    }
    // A render step gets its instance made before it and taken down after it.
    for (size_t k = 0; k < steps.size(); ++k) {
        if (steps[k].name != "render")
            continue;
        render.used = true;
        bool made = false;
        for (size_t j = 0; j < k; ++j)
            made = made || steps[j].name == "setup" || steps[j].name == "resetup";
        if (!made) {
            steps.insert(steps.begin() + static_cast<long>(k),
                         Step{startBytes.empty() ? "setup" : "resetup", ""});
            ++k;
        }
        bool down = false;
        for (size_t j = k + 1; j < steps.size(); ++j)
            down = down || steps[j].name == "setdown";
        if (!down)
            steps.insert(steps.begin() + static_cast<long>(k) + 1, Step{"setdown", ""});
    }
    if (render.used) {
        if (sizeGiven) {
            render.width = width;
            render.height = height;
        }
        if (!PrepareRender(render, &error))
            return Fail(error);
        RenderLayerSize(render, &width, &height);
        if (render.aspectNum > 0) {
            aspectNum = render.aspectNum;
            aspectDen = render.aspectDen;
        }
    }
    std::vector<std::string> flatFiles;
    for (Step& s : steps)
        if (s.name == "resetup" && !s.file.empty()) {
            std::string bytes;
            if (!ReadFile(s.file, &bytes, &error) || !CheckFlat(bytes, s.file, &error))
                return Fail(error);
        }

    char resolved[PATH_MAX];
    std::string libPath = realpath(lib.c_str(), resolved) ? std::string(resolved) : lib;
    void* handle = dlopen(libPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return Fail(std::string("cannot load the effect: ") + dlerror());
    PF_EntryPoint entry = reinterpret_cast<PF_EntryPoint>(dlsym(handle, "main"));
    DmxToolHooksFunc hooksFunc = reinterpret_cast<DmxToolHooksFunc>(dlsym(handle, "DimensiatorToolHooks"));
    if (!entry)
        return Fail(libPath + " exports no \"main\"");
    const DmxToolHooks* hooks = hooksFunc ? hooksFunc() : nullptr;

    // The scripted user's answers, in order: the artwork first (the start-up offer).
    auto queue = [&](const std::string& text) {
        char reason[256] = "";
        if (!hooks || hooks->queueScript(text.c_str(), reason, sizeof reason) != 0) {
            Fail("bad answer '" + text + "': " + reason);
            return false;
        }
        return true;
    };
    if (!artwork.empty()) {
        std::string escaped;
        for (char c : artwork) {
            if (c == '"' || c == '\\')
                escaped += '\\';
            escaped += c;
        }
        if (!queue("answer 1 file \"" + escaped + "\"\n"))
            return 1;
    }
    for (const std::string& a : answers)
        if (!queue("answer " + a + "\n"))
            return 1;
    for (const std::string& s : scripts) {
        char reason[256] = "";
        if (!hooks || hooks->queueScriptFile(s.c_str(), reason, sizeof reason) != 0)
            return Fail("bad script " + s + ": " + reason);
    }

    int exitCode = 0;
    {
        FakeHost host(entry);
        host.setVersion(major, minor);
        host.setApplId(app.c_str());
        host.setLayerSize(width, height);
        host.setPixelAspect(aspectNum, aspectDen);
        host.setPluginPath(libPath);
        if (!startBytes.empty())
            host.setSequenceData(FakeHost::HandleFromBytes(startBytes));
        int boxes = hooks ? hooks->messageBoxCount() : 0;

        auto run = [&](const char* label, int cmd) {
            PF_Err err = host.call(cmd);
            PF_Handle seq = host.sequenceData();
            std::printf("%s: result %d, out flags 0x%08x, out flags 2 0x%x, message \"%s\", sequence data ", label,
                        err, static_cast<unsigned>(host.out().out_flags), static_cast<unsigned>(host.out().out_flags2),
                        Printable(host.out().return_msg).c_str());
            if (seq)
                std::printf("%s %d bytes\n", Tag(seq).c_str(), HostHandleSize(seq));
            else
                std::printf("none\n");
            if (hooks && hooks->messageBoxCount() != boxes) {
                const char* text = "";
                const char* title = "";
                int answer = 0;
                hooks->lastMessageBox(&text, &title, &answer);
                std::printf("  message box \"%s\": \"%s\", answered %d\n", Printable(title).c_str(),
                            Printable(text).c_str(), answer);
                boxes = hooks->messageBoxCount();
            }
            std::fflush(stdout);
            return err;
        };

        if (run("global setup", PF_Cmd_GLOBAL_SETUP) != 0 || run("params setup", PF_Cmd_PARAMS_SETUP) != 0) {
            exitCode = Fail("the effect could not be set up");
        }
        for (size_t k = 0; exitCode == 0 && k < steps.size(); ++k) {
            const Step& s = steps[k];
            PF_Err err = 0;
            if (s.name == "setup") {
                err = run("sequence setup", PF_Cmd_SEQUENCE_SETUP);
                if (err == 512 && artwork.empty() && answers.empty() && scripts.empty()) {
                    exitCode = Fail("the effect was not applied: no artwork was chosen for the start-up offer "
                                    "(give one with --artwork FILE)");
                    break;
                }
            } else if (s.name == "resetup") {
                if (!s.file.empty()) {
                    std::string bytes;
                    if (!ReadFile(s.file, &bytes, &error) || !CheckFlat(bytes, s.file, &error)) {
                        exitCode = Fail(error);
                        break;
                    }
                    host.setSequenceData(FakeHost::HandleFromBytes(bytes));
                }
                err = run("sequence resetup", PF_Cmd_SEQUENCE_RESETUP);
            } else if (s.name == "flatten") {
                err = run("sequence flatten", PF_Cmd_SEQUENCE_FLATTEN);
                if (err == 0 && !s.file.empty()) {
                    if (!WriteFile(s.file, FakeHost::HandleBytes(host.sequenceData()), &error)) {
                        exitCode = Fail(error);
                        break;
                    }
                    std::printf("  wrote %s\n", s.file.c_str());
                }
            } else if (s.name == "setdown") {
                err = run("sequence setdown", PF_Cmd_SEQUENCE_SETDOWN);
            } else if (s.name == "about") {
                err = run("about", PF_Cmd_ABOUT);
            } else if (s.name == "render") {
                if (RunRender(host, render) != 0) {
                    exitCode = 1;
                    break;
                }
            }
            if (err != 0) {
                exitCode = Fail(s.name + " failed with result " + std::to_string(err));
                break;
            }
        }
        // A host closing the project sets down an instance it still holds,
        // also when a step above failed.
        if (host.sequenceData())
            run("sequence setdown", PF_Cmd_SEQUENCE_SETDOWN);
        run("global setdown", PF_Cmd_GLOBAL_SETDOWN);
    }
    // The library stays loaded to the end of the process (its objects may still be referenced).
    return exitCode;
}

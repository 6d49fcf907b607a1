// dmxhost: a command-line host for the 3D Dimensiator effect.
//
// Loads libdimensiator.so, finds "main" and drives the effect through the
// host's commands: Global Setup and Params Setup first, then the steps given,
// Global Setdown last.  Dialogs are answered by a scripted user.
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "core/System.h"
#include "host/export/tool_hooks.h"
#include "platform/hostsdk/FakeHost.h"
#include "tools/dmxhost/console.h"
#include "tools/dmxhost/image_files.h"
#include "tools/dmxhost/kept_params.h"
#include "tools/dmxhost/param_list.h"
#include "tools/dmxhost/render_step.h"
#include "tools/dmxhost/whole_file.h"

namespace {

const char kUsage[] = "usage: dmxhost [options] step...\n"
                      "\n"
                      "Runs the 3D Dimensiator effect as a host would: Global Setup and Params Setup,\n"
                      "then the steps in order, then Global Setdown.\n"
                      "\n"
                      "steps:\n"
                      "  setup            Sequence Setup: a new instance (offers to import artwork)\n"
                      "  resetup [FILE]   Sequence Resetup from a flat file, or from the data in hand; the\n"
                      "                   parameter values kept in FILE.params are read back first\n"
                      "  flatten [FILE]   Sequence Flatten; the flat data is written to FILE and the\n"
                      "                   parameter values to FILE.params (needs a live instance: setup or\n"
                      "                   resetup before it); after the run has failed, to NAME.failed.EXT\n"
                      "                   and its .params instead, never to FILE\n"
                      "  setdown          Sequence Setdown (setup and resetup FILE set down the instance in\n"
                      "                   hand first, as a host does when it opens another)\n"
                      "  about            About\n"
                      "  render           Render: frames into image files (see the render step below)\n"
                      "  dialog           Do Dialog: the set-up window, run by the scripted user (--script,\n"
                      "                   --answer); prints its result, where the window's client area\n"
                      "                   and viewer were on the 1024 x 768 screen, so scripts can aim, and\n"
                      "                   how it closed (\"set-up window closed: OK (its OK button)\")\n"
                      "  params           lists the parameters the effect declared for this host version\n"
                      "                   (index, name, kind, values, default): the names --param takes\n"
                      "  hooks            lists the hooks the effect installed for the whole process at its\n"
                      "                   start-up (by which its lower parts reach the higher ones), each\n"
                      "                   \"installed\" or \"missing\"; a missing one fails the run\n"
                      "  event KIND [X Y] [shift]\n"
                      "                   one Event command of the effect-controls panel (319 x 260 pixels,\n"
                      "                   X 0-318 and Y 0-259 from its top left corner): event draw draws it,\n"
                      "                   event click X Y presses the mouse, event drag X Y moves it with\n"
                      "                   the button held, event release X Y lets it go; shift holds Shift.\n"
                      "                   The panel's buttons by name (a click and a release on them):\n"
                      "                   event open-setup (the set-up window), event update-camera and\n"
                      "                   event update-lights (take the set-up window's camera or lights).\n"
                      "                   A set-up window opened from the panel runs with the scripted user.\n"
                      "\n"
                      "options:\n"
                      "  --lib PATH            the effect library (default: the one built with dmxhost)\n"
                      "  --version MAJOR.MINOR the host's interface version (default 13.0)\n"
                      "  --app CODE            the host's application id, four characters (default FXTC)\n"
                      "  --size WxH            the layer size, 1x1 to 30000x30000 (default 640x480)\n"
                      "  --aspect N/D          the layer's pixel aspect ratio (default 1/1)\n"
                      "  --artwork FILE        the Illustrator artwork that answers the start-up offer\n"
                      "  --answer LINE         one answer of the scripted user, as an \"answer\" line of a\n"
                      "                        script without its first word: a button id, then for\n"
                      "                        example file \"path\" (1 OK, 2 Cancel, 6 Yes, 7 No)\n"
                      "  --script FILE         a script of the scripted user (answers and input events); its\n"
                      "                        command screenshot \"FILE.png\" saves the active window then\n"
                      "  --screenshot FILE     a PNG of the set-up window as it is when the scripted input\n"
                      "                        runs out while it is open and nothing it started is pending\n"
                      "                        (a dialog or menu its lines opened has taken its answer),\n"
                      "                        taken at once (it then closes as Cancel); written whole, or\n"
                      "                        the run fails naming it\n"
                      "  --panel-screenshot FILE\n"
                      "                        a PNG of the effect-controls panel (319 x 260) after the last\n"
                      "                        event step\n"
                      "  --flat FILE           the instance's sequence data at start: a flat file (with the\n"
                      "                        parameter values of FILE.params)\n"
                      "  --project FILE        the same, from project text (wrapped as the host holds it)\n"
                      "  --quiet               hides the effect's console lines (standard error)\n"
                      "  --verbose             shows all of them, its progress chatter too (without it only\n"
                      "                        its warnings and errors show)\n"
                      "  --help                this text\n"
                      "\n"
                      "Without --artwork the start-up offer is cancelled and the effect is not applied.\n"
                      "A render, dialog or event step on a flattened instance (or on the data of --project\n"
                      "or --flat) first takes it up again with a resetup, as a host does.  The options of\n"
                      "the render step written after the word render apply to that render only; written\n"
                      "before it, to every render of the run.\n"
                      "\n"
                      "A host keeps the effect's parameter values with its project; dmxhost keeps them\n"
                      "beside a flat file: a flatten to FILE also writes FILE.params (one NAME=VALUE a line,\n"
                      "as --param and --params take them: the camera the start-up import framed among\n"
                      "them), and a resetup of FILE or --flat FILE reads it back before anything runs\n"
                      "(without it the parameters keep their defaults, and a note says so; a damaged one\n"
                      "stops the run).  A render's --param values are put over them.\n"
                      "\n"
                      "Results (each command's result, where each dialog and message box it showed opened\n"
                      "and what each box said, the frames written)\n"
                      "go to standard output; the effect's console lines, the progress of long renders,\n"
                      "warnings and errors to standard error.\n"
                      "Exit status: 0 when every command succeeded and showed no error message; 1 when a\n"
                      "command failed, showed an error message (an error box of the effect, a scene\n"
                      "reader's error or recovery warning) or rendered an empty scene, or a frame, a\n"
                      "screenshot or a flat file could not be written (nothing is left under its name,\n"
                      "under a file-size limit too), or a script made a mistake (a menu item, a button\n"
                      "or a folder that is not there, an answer no dialog took, a click on a window an open\n"
                      "box disables, named with its script line) or ran out with the set-up window open\n"
                      "(without --screenshot) (the last line says which command reported what); 2 when\n"
                      "nothing was run: a bad option, a --param name or value the effect does not take,\n"
                      "a file that cannot be read or an output folder that cannot be written.\n"
                      "\n"
                      "Examples (from the repository root):\n"
                      "  dmxhost --artwork examples/logo.ai setup flatten out/logo.flat setdown\n"
                      "  dmxhost --project examples/demo.qrp render --frames 0-2 --out out/f%d.png\n"
                      "  dmxhost params\n"
                      "  dmxhost --project examples/demo.qrp --script tumble.txt dialog flatten out/after.flat\n"
                      "  dmxhost --project examples/demo.qrp event draw --panel-screenshot out/panel.png\n"
                      "  dmxhost --project examples/demo.qrp --script tumble.txt event draw\n"
                      "          event click 302 248 event release 302 248 event click 254 248\n"
                      "          event release 254 248 flatten out/a.flat\n"
                      "    (the panel's set-up button, then its update-camera button; the same:\n"
                      "     event draw event open-setup event update-camera flatten out/a.flat)\n"
                      "\n"
                      "A dialog script: the set-up window opens with its client area at 13, 51 (750 x 557)\n"
                      "and its viewer at 22, 75 (416 x 321) unless the project stores another place; this\n"
                      "one drags 104 pixels right in the viewer (the camera tumbles), saves a picture and\n"
                      "clicks OK (Cancel is at 262 586):\n"
                      "  down 150 200\n"
                      "  move 254 200\n"
                      "  up 254 200\n"
                      "  screenshot \"out/setup.png\"\n"
                      "  click 343 586\n"
                      "Keys: Ctrl+Z undo, Ctrl+Y redo, Ctrl+N a new scene, Ctrl+R render the frame, Delete\n"
                      "(\"key down Control\", \"key press N\", \"key up Control\"). Without OK or Cancel the\n"
                      "window waits for the layer's idle limit (10 s; with --screenshot it is pictured at\n"
                      "once) and closes as Cancel; its close box (click 753 40) is Cancel.  An answer line is\n"
                      "taken by the next dialog that opens once the lines before it have been performed; an\n"
                      "answer still unused when the set-up window closes, or at the end of the run, fails\n"
                      "the run naming its line.  A message box or dialog takes its default button by itself\n"
                      "only when the script has run out: a click or key that falls on a window the open box\n"
                      "disables, or a click where no window is shown while a box is open (a box shown as the\n"
                      "window opens comes before the window), fails the run at once, naming its line and the\n"
                      "box.\n";

struct Step {
    std::string name;
    std::string file;
    // Event steps: the kind (PF_Event_DRAW, PF_Event_DO_CLICK, PF_Event_DRAG), the point in the
    // panel, Shift, and whether the drag is the last one (the release).
    int kind = 0;
    int x = 0, y = 0;
    bool shift = false;
    bool last = false;
    // Render steps: the render options written after the step's name (before the next step).
    std::vector<std::string> renderArgs;
    RenderOptions render;
    // A step dmxhost put in itself: why, printed as it runs.
    std::string note;
};

// The effect-controls window of dmxhost: the panel's custom area sits at (24, 40), wider than
// the panel so that the host's colour shows right of it.
const int kHostWindowWidth = 440, kHostWindowHeight = 340;
const int kPanelWidth = 319, kPanelHeight = 260;

// Reads a whole number of at most nine digits, with an optional sign, at *p and moves *p past
// it; false when there is none or it is longer (so no value can overflow an int).
bool ReadWholeNumber(const char** p, int* out)
{
    const char* s = *p;
    const bool negative = *s == '-';
    if (*s == '-' || *s == '+')
        ++s;
    int digits = 0;
    int value = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        if (++digits > 9)
            return false;
        value = value * 10 + (*s - '0');
    }
    if (digits == 0)
        return false;
    *out = negative ? -value : value;
    *p = s;
    return true;
}

// Two whole numbers with one separator character between them and nothing after, as in
// "640x480" or "13.0".
bool ReadNumberPair(const std::string& text, char separator, int* first, int* second)
{
    const char* p = text.c_str();
    if (!ReadWholeNumber(&p, first) || *p != separator)
        return false;
    ++p;
    return ReadWholeNumber(&p, second) && *p == '\0';
}

// One whole number and nothing else.
bool ReadOneNumber(const char* text, int* out)
{
    return ReadWholeNumber(&text, out) && *text == '\0';
}

// The panel's buttons that scripts reach by name: a click and a release at the button.
struct PanelButton {
    const char* name;
    int x, y;
};
const PanelButton kPanelButtons[] = {
    {"open-setup", 302, 248}, {"update-camera", 254, 248}, {"update-lights", 278, 248}};

// "event KIND [X Y] [shift]" or "event BUTTON" from argv at i (the word "event"): the steps, and
// the words taken after it, or -1 with the reason.
int ParseEventStep(int argc, char** argv, int i, std::vector<Step>* steps, std::string* error)
{
    if (i + 1 >= argc) {
        *error = "event needs a kind: draw, click X Y, drag X Y, release X Y, open-setup, update-camera or "
                 "update-lights";
        return -1;
    }
    const std::string kind = argv[i + 1];
    for (const PanelButton& b : kPanelButtons) {
        if (kind != b.name)
            continue;
        Step press;
        press.name = "event";
        press.kind = PF_Event_DO_CLICK;
        press.x = b.x;
        press.y = b.y;
        Step release = press;
        release.kind = PF_Event_DRAG;
        release.last = true;
        steps->push_back(press);
        steps->push_back(release);
        return 1;
    }
    Step step;
    step.name = "event";
    int taken = 1;
    if (kind == "draw") {
        step.kind = PF_Event_DRAW;
    } else if (kind == "click" || kind == "drag" || kind == "release") {
        step.kind = kind == "click" ? PF_Event_DO_CLICK : PF_Event_DRAG;
        step.last = kind == "release";
        if (i + 3 >= argc || !ReadOneNumber(argv[i + 2], &step.x) || !ReadOneNumber(argv[i + 3], &step.y)) {
            *error = "event " + kind + " needs X and Y, whole numbers in the panel's pixels (0-318, 0-259)";
            return -1;
        }
        if (step.x < 0 || step.x >= kPanelWidth || step.y < 0 || step.y >= kPanelHeight) {
            *error = "event " + kind + " " + argv[i + 2] + " " + argv[i + 3] +
                     ": X must be 0-318 and Y 0-259 (the panel's pixels)";
            return -1;
        }
        taken = 3;
    } else {
        *error = "unknown event kind '" + kind +
                 "': draw, click, drag, release, open-setup, update-camera or update-lights";
        return -1;
    }
    if (i + taken + 1 < argc && std::strcmp(argv[i + taken + 1], "shift") == 0) {
        step.shift = true;
        ++taken;
    }
    steps->push_back(step);
    return taken;
}

// What dmxhost's effect-controls window needs to draw the panel when it is painted.
struct PanelHost {
    FakeHost* host = nullptr;
    bool busy = false;  // a command is being served: the paint waits for the next draw event
};

void PaintPanel(void* context)
{
    PanelHost* p = static_cast<PanelHost*>(context);
    if (!p || !p->host || p->busy || !p->host->sequenceData())
        return;
    p->busy = true;
    PF_EventExtra draw = p->host->makeEvent(PF_Event_DRAW, 0, 0);
    p->host->call(PF_Cmd_EVENT, &draw);
    p->busy = false;
}

// A flat file as the effect writes it: "FLAT", its size (little-endian), the project text.
bool CheckFlat(const std::string& bytes, const std::string& path, std::string* error)
{
    if (bytes.size() < 8 || bytes.compare(0, 4, "FLAT") != 0) {
        *error = path + " is not flat project data (it does not start with FLAT and its size)";
        return false;
    }
    uint32_t size = 0;
    for (int k = 0; k < 4; ++k)
        size |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[4 + k])) << (8 * k);
    if (size != bytes.size()) {
        *error = path + " is damaged: its header gives " + std::to_string(size) + " bytes, the file holds " +
                 std::to_string(bytes.size());
        return false;
    }
    return true;
}

// The parameter values kept beside a flat file, when there are any, can be read (their names and
// ranges are checked against the effect's parameters when the file is taken up).
bool CheckKeptParams(const std::string& flatPath, std::string* error)
{
    const std::string path = KeptParamsPath(flatPath);
    std::vector<ParamSetting> settings;
    return access(path.c_str(), F_OK) != 0 || ReadKeptParams(path, &settings, error);
}

// Illustrator files are PostScript-based ("%!PS") or PDF-based ("%PDF"); a
// PostScript file may sit behind a DOS EPS header (C5 D0 D3 C6).  Illustrator
// ends both with "%%EOF" (PostScript files with a trailer before it); a file
// with neither near its end was cut off, and warning says so.
bool CheckArtwork(const std::string& path, std::string* error, std::string* warning)
{
    std::string bytes;
    if (!ReadWholeFile(path, &bytes, error))
        return false;
    if (bytes.empty()) {
        *error = path + " is empty";
        return false;
    }
    std::string start = bytes.substr(0, 1024);
    size_t at = start.find_first_not_of(" \t\r\n");
    bool ps = at != std::string::npos && start.compare(at, 2, "%!") == 0;
    bool pdf = start.find("%PDF") != std::string::npos;
    bool eps = start.size() >= 4 && start.compare(0, 4, "\xC5\xD0\xD3\xC6") == 0;
    if (!ps && !pdf && !eps) {
        *error = path + " is not Illustrator artwork: it starts neither as PostScript (%!PS) nor as PDF (%PDF)";
        return false;
    }
    std::string end = bytes.substr(bytes.size() > 1024 ? bytes.size() - 1024 : 0);
    bool ended = false;
    for (const char* mark : {"%%EOF", "%%Trailer", "%%PageTrailer", "%%EndDocument"})
        ended = ended || end.find(mark) != std::string::npos;
    if (!ended)
        *warning = path + " ends without %%EOF or a trailer: the file seems cut off, and only the artwork "
                          "before the cut is read";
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

// A message's text with its line ends (CR, LF or both) as breaks.
std::string Lines(const char* text, const char* lineBreak)
{
    std::string out;
    for (const char* p = text; p && *p; ++p) {
        if (*p == '\r' || *p == '\n') {
            if (*p == '\r' && p[1] == '\n')
                ++p;
            out += lineBreak;
        } else {
            out += *p;
        }
    }
    return out;
}

bool IsStep(const std::string& word)
{
    return word == "setup" || word == "resetup" || word == "flatten" || word == "setdown" || word == "about" ||
           word == "render" || word == "params" || word == "dialog" || word == "event" || word == "hooks";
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

// Nothing was run: a bad command line, or a file that cannot be used.
int Refuse(const std::string& message)
{
    std::fprintf(stderr, "dmxhost: %s\n", message.c_str());
    return 2;
}

// What a command reported: its label and the message.
struct Problem {
    std::string command;
    std::string message;
};

// The scene a run works on, for messages.
std::string SceneName(const std::string& artwork, const std::string& project, const std::string& flat,
                      const std::vector<Step>& steps)
{
    std::string name;
    for (const Step& s : steps)
        if (s.name == "resetup" && !s.file.empty())
            name = s.file;
    if (!name.empty())
        return name;
    if (!project.empty())
        return project;
    if (!flat.empty())
        return flat;
    if (!artwork.empty())
        return "the new document of " + artwork;
    return "the instance";
}

// What the last set-up window did: the scripted input ran out while it was open (it closed as
// Cancel), and why its --screenshot could not be written.
struct DialogReport {
    bool ranOut = false;
    std::string screenshotFailure;
};

// How the set-up window closed, in the words of its own line (see the README).
std::string ClosedBy(const DmxToolHooks* hooks, bool unfinished, bool mistaken)
{
    if (unfinished)
        return mistaken ? "Cancel (a mistake of the script ended it)" : "Cancel (the scripted input ran out)";
    int ok = 0, by = 0;
    if (!hooks->lastDialogClose || hooks->lastDialogClose(&ok, &by) != 0)
        return "unknown";
    std::string how = ok ? "OK" : "Cancel";
    switch (by) {
    case 1: return how + (ok ? " (its OK button)" : " (its Cancel button)");
    case 2: return how + " (its close box)";
    case 3: return how + " (the window was destroyed while open)";
    default: return how;
    }
}

// Where the set-up window was, how it closed and whether its screenshot was saved; mistaken: the
// scripts made a mistake while it was open (which ends it).
DialogReport ReportDialog(const DmxToolHooks* hooks, const std::string& screenshot, bool mistaken, FILE* out)
{
    DialogReport report;
    int r[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int unfinished = 0, saved = 0;
    const char* why = "";
    if (!hooks || !hooks->lastDialog || hooks->lastDialog(r, &unfinished, &saved, &why) != 0) {
        std::fprintf(out, "  the set-up window was not shown\n");
        if (!screenshot.empty())
            Say("dmxhost: warning: --screenshot saved nothing: the set-up window was not shown");
        std::fflush(out);
        return report;
    }
    std::fprintf(out, "  set-up window: client area at %d, %d, %d x %d; viewer at %d, %d, %d x %d\n", r[0], r[1],
                 r[2], r[3], r[4], r[5], r[6], r[7]);
    std::fprintf(out, "  set-up window closed: %s\n", ClosedBy(hooks, unfinished != 0, mistaken).c_str());
    report.ranOut = unfinished && !mistaken;
    if (saved) {
        std::fprintf(out, "  wrote %s\n", screenshot.c_str());
    } else if (!screenshot.empty() && unfinished) {
        report.screenshotFailure = std::string("--screenshot ") + screenshot +
                                   " was not written: " + (why && *why ? why : "the window could not be saved");
    } else if (!screenshot.empty()) {
        Say("dmxhost: warning: --screenshot saved nothing: the set-up window was closed before the scripted input "
            "ran out");
    }
    std::fflush(out);
    return report;
}

// The library's pictures of windows (the scripts' screenshots and --screenshot) are written as
// frames are: whole, or nothing under their name.
int WritePicture(const char* path, int width, int height, const unsigned char* rgba, char* error, int capacity)
{
    FrameRows rows;
    rows.width = width;
    rows.height = height;
    rows.row = [rgba, width](int y, unsigned char* line) {
        const size_t bytes = static_cast<size_t>(width) * 4;
        std::memcpy(line, rgba + static_cast<size_t>(y) * bytes, bytes);
    };
    std::string reason;
    try {
        if (WriteFrameFileWhole(path, rows, &reason))
            return 0;
    } catch (const std::bad_alloc&) {
        reason = std::string("cannot write ") + path + ": out of memory";
    }
    std::snprintf(error, static_cast<size_t>(capacity), "%s", reason.c_str());
    return -1;
}

// Makes the steps a host's: a step that needs an instance gets one made before it (a setup, or a
// resetup of the data in hand when that is flat: the start data, or what a flatten left, as a
// host takes a flattened instance up again before it renders), a render's instance is set down
// before a later step makes a new one, and a flatten needs a live instance.  False with the
// reason when the steps cannot run.
bool PlanInstances(std::vector<Step>* steps, bool startData, std::string* error)
{
    enum State { None, Flat, Live };
    State state = startData ? Flat : None;
    bool made = false;  // an instance was made by an earlier step
    for (size_t k = 0; k < steps->size(); ++k) {
        const std::string name = (*steps)[k].name;
        if (name == "setup" || name == "resetup") {
            state = Live;
            made = true;
        } else if (name == "setdown") {
            state = None;
        } else if (name == "flatten") {
            if (state != Live) {
                *error = std::string("flatten needs a live instance: put setup or resetup before it (") +
                         (state == Flat ? "the data in hand is flat project data until a resetup takes it up"
                                        : "no instance is open at that point") +
                         "); no file was written";
                return false;
            }
            state = Flat;
        } else if (name == "render" || name == "dialog" || name == "event") {
            if (state == Live)
                continue;
            if (state == None && made)
                continue;  // set down by the steps: the effect says there is no instance
            Step make;
            make.name = state == Flat ? "resetup" : "setup";
            if (state == Flat && made)
                make.note = "the instance was flattened: it is taken up again from its flat data, as a host does "
                            "before it renders or opens it again";
            steps->insert(steps->begin() + static_cast<long>(k), make);
            ++k;
            state = Live;
            made = true;
        }
    }
    // A render's instance stays for the steps after it (flatten, event, another render) and is
    // set down before a later step makes a new one; the end of the run sets down what is left.
    for (size_t k = 0; k < steps->size(); ++k) {
        if ((*steps)[k].name != "render")
            continue;
        // A resetup without a file takes up the data in hand, so it keeps the instance's.
        const auto makesNew = [&](const Step& s) {
            return s.name == "setup" || (s.name == "resetup" && !s.file.empty());
        };
        size_t next = k + 1;
        while (next < steps->size() && (*steps)[next].name != "setdown" && !makesNew((*steps)[next]))
            ++next;
        if (next < steps->size() && (*steps)[next].name != "setdown") {
            Step setdown;
            setdown.name = "setdown";
            steps->insert(steps->begin() + static_cast<long>(next), setdown);
        }
    }
    return true;
}

}  // namespace

int RunHost(int argc, char** argv)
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
    std::vector<std::string> globalRenderArgs;  // render options not written after a render step
    bool sizeGiven = false, quiet = false, verbose = false;
    std::string screenshot, panelScreenshot;

    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const int at = i;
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
                return Refuse("--lib needs a path");
        } else if (a == "--version") {
            int ma = 0, mi = 0;
            if (!value(&v) || !ReadNumberPair(v, '.', &ma, &mi) || ma < 0 || ma > 999 || mi < 0 || mi > 999)
                return Refuse("--version needs MAJOR.MINOR, for example 13.0");
            major = static_cast<short>(ma);
            minor = static_cast<short>(mi);
        } else if (a == "--app") {
            if (!value(&app) || app.size() != 4)
                return Refuse("--app needs four characters, for example FXTC");
        } else if (a == "--size") {
            if (!value(&v) || !ReadNumberPair(v, 'x', &width, &height) || width < 1 || height < 1 ||
                width > kMaxFrameSide || height > kMaxFrameSide)
                return Refuse("--size needs WIDTHxHEIGHT from 1x1 to " + std::to_string(kMaxFrameSide) + "x" +
                              std::to_string(kMaxFrameSide) + ", for example 640x480, not '" + v + "'");
            sizeGiven = true;
        } else if (a == "--aspect") {
            int den = 0;
            if (!value(&v) || !ReadNumberPair(v, '/', &aspectNum, &den) || aspectNum <= 0 || den <= 0)
                return Refuse("--aspect needs N/D, for example 10/11");
            aspectDen = static_cast<unsigned>(den);
        } else if (a == "--artwork") {
            if (!value(&artwork))
                return Refuse("--artwork needs a file");
        } else if (a == "--answer") {
            if (!value(&v))
                return Refuse("--answer needs an answer, for example 1 or 2");
            answers.push_back(v);
        } else if (a == "--script") {
            if (!value(&v))
                return Refuse("--script needs a file");
            scripts.push_back(v);
        } else if (a == "--screenshot") {
            if (++i >= argc || !*argv[i])
                return Refuse("--screenshot needs a PNG file");
            screenshot = argv[i];
        } else if (a == "--panel-screenshot") {
            if (++i >= argc || !*argv[i])
                return Refuse("--panel-screenshot needs a PNG file");
            panelScreenshot = argv[i];
        } else if (a == "--flat") {
            if (!value(&flatPath))
                return Refuse("--flat needs a file");
        } else if (a == "--project") {
            if (!value(&projectPath))
                return Refuse("--project needs a file");
        } else if (a == "--quiet") {
            quiet = true;
        } else if (a == "--verbose") {
            verbose = true;
        } else if (RenderOptions scratch; int taken = ParseRenderOption(argc, argv, i, scratch, &error)) {
            if (taken < 0)
                return Refuse(error);
            // Written after a render step: that step's; else every render step's.
            std::vector<std::string>& to = !steps.empty() && steps.back().name == "render"
                                               ? steps.back().renderArgs
                                               : globalRenderArgs;
            for (int k = at; k <= i; ++k)
                to.push_back(argv[k]);
        } else if (a == "event") {
            const int taken = ParseEventStep(argc, argv, i, &steps, &error);
            if (taken < 0)
                return Refuse(error);
            i += taken;
        } else if (IsStep(a)) {
            Step step;
            step.name = a;
            if ((a == "resetup" || a == "flatten") && i + 1 < argc && !IsStep(argv[i + 1]) &&
                std::strncmp(argv[i + 1], "--", 2) != 0)
                step.file = argv[++i];
            steps.push_back(step);
        } else {
            return Refuse("unknown option or step '" + a + "' (see dmxhost --help)");
        }
    }

    // Every file named is read, and every output folder checked, before any command runs.
    std::string startBytes;
    std::string artworkWarning;
    if (!artwork.empty() && !CheckArtwork(artwork, &error, &artworkWarning))
        return Refuse(error);
    if (!flatPath.empty()) {
        if (!ReadWholeFile(flatPath, &startBytes, &error) || !CheckFlat(startBytes, flatPath, &error) ||
            !CheckKeptParams(flatPath, &error))
            return Refuse(error);
    } else if (!projectPath.empty()) {
        std::string text;
        if (!ReadWholeFile(projectPath, &text, &error))
            return Refuse(error);
        if (text.find_first_not_of(" \t\r\n") == std::string::npos)
            return Refuse(projectPath + " is empty: it holds no project text");
        if (text.compare(0, 2, "%!") == 0 || text.compare(0, 4, "%PDF") == 0)
            return Refuse(projectPath + " is Illustrator artwork, not project text (give it with --artwork)");
        startBytes = std::string("FLAT", 4) + std::string(4, '\0') + text + std::string(1, '\0');
        uint32_t n = static_cast<uint32_t>(startBytes.size());
        for (int k = 0; k < 4; ++k)
            startBytes[4 + k] = static_cast<char>((n >> (8 * k)) & 0xff);
    }
    for (const std::string& s : scripts) {
        std::string text;
        if (!ReadWholeFile(s, &text, &error))
            return Refuse(error);
    }
    for (size_t k = 0; k < steps.size(); ++k) {
        const Step& s = steps[k];
        // A flat file an earlier step of the run writes is read when its resetup runs.
        bool writtenBefore = false;
        for (size_t j = 0; j < k; ++j)
            writtenBefore = writtenBefore || (steps[j].name == "flatten" && steps[j].file == s.file);
        std::string bytes;
        if (s.name == "resetup" && !s.file.empty() && !writtenBefore &&
            (!ReadWholeFile(s.file, &bytes, &error) || !CheckFlat(bytes, s.file, &error) ||
             !CheckKeptParams(s.file, &error)))
            return Refuse(error);
        if (s.name == "flatten" && !s.file.empty() && !CheckOutputFolder(s.file, &error))
            return Refuse(error);
    }
    if (!PlanInstances(&steps, !startBytes.empty(), &error))
        return Refuse(error);
    if (!screenshot.empty() && !CheckOutputFolder(screenshot, &error))
        return Refuse(error);
    bool anyEvent = false;
    for (const Step& s : steps)
        anyEvent = anyEvent || s.name == "event";
    if (!panelScreenshot.empty() && !anyEvent)
        return Refuse("--panel-screenshot needs an event step (for example: event draw)");
    if (!panelScreenshot.empty() && !CheckOutputFolder(panelScreenshot, &error))
        return Refuse(error);
    // Each render step's options: those written for every render step, then its own.
    bool firstRender = true;
    const std::string sceneName = SceneName(artwork, projectPath, flatPath, steps);
    for (Step& s : steps) {
        if (s.name != "render")
            continue;
        std::vector<std::string> words{"render"};
        words.insert(words.end(), globalRenderArgs.begin(), globalRenderArgs.end());
        words.insert(words.end(), s.renderArgs.begin(), s.renderArgs.end());
        std::vector<char*> args;
        for (std::string& w : words)
            args.push_back(&w[0]);
        RenderOptions& o = s.render;
        for (int i = 1; i < static_cast<int>(args.size()); ++i)
            if (ParseRenderOption(static_cast<int>(args.size()), args.data(), i, o, &error) != 1)
                return Refuse(error);
        o.used = true;
        if (sizeGiven) {
            o.width = width;
            o.height = height;
        }
        if (!PrepareRender(o, &error))
            return Refuse(error);
        o.sceneName = sceneName;
        // The host's layer is the first render's.
        if (firstRender) {
            RenderLayerSize(o, &width, &height);
            if (o.aspectNum > 0) {
                aspectNum = o.aspectNum;
                aspectDen = o.aspectDen;
            }
        }
        firstRender = false;
    }

    char resolved[PATH_MAX];
    std::string libPath = realpath(lib.c_str(), resolved) ? std::string(resolved) : lib;
    void* handle = dlopen(libPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return Refuse(std::string("cannot load the effect: ") + dlerror());
    PF_EntryPoint entry = reinterpret_cast<PF_EntryPoint>(dlsym(handle, "main"));
    DmxToolHooksFunc hooksFunc = reinterpret_cast<DmxToolHooksFunc>(dlsym(handle, "DimensiatorToolHooks"));
    if (!entry)
        return Refuse(libPath + " exports no \"main\"");
    const DmxToolHooks* hooks = hooksFunc ? hooksFunc() : nullptr;
    if (hooks && hooks->setPictureWriter)
        hooks->setPictureWriter(&WritePicture);
    // A window the script leaves open is pictured at once, without the idle wait.
    if (hooks && hooks->setQuitWhenInputRunsOut)
        hooks->setQuitWhenInputRunsOut(screenshot.empty() ? 0 : 1);

    // The scripted user's answers, in order: the artwork first (the start-up offer).
    auto queue = [&](const std::string& text) {
        char reason[256] = "";
        if (!hooks || hooks->queueScript(text.c_str(), reason, sizeof reason) != 0) {
            Refuse("bad answer '" + text + "': " + reason);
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
            return 2;
    }
    for (const std::string& a : answers)
        if (!queue("answer " + a + "\n"))
            return 2;
    for (const std::string& s : scripts) {
        char reason[256] = "";
        if (!hooks || hooks->queueScriptFile(s.c_str(), reason, sizeof reason) != 0)
            return Refuse("bad script " + s + ": " + reason);
    }

    std::vector<Problem> problems;
    bool failed = false, refused = false;
    if (!artworkWarning.empty()) {
        std::fprintf(stderr, "dmxhost: warning: %s\n", artworkWarning.c_str());
        problems.push_back(Problem{"the artwork check", artworkWarning});
    }
    {
        EffectConsole console(quiet, verbose);
        FakeHost host(entry);
        host.setVersion(major, minor);
        host.setApplId(app.c_str());
        host.setLayerSize(width, height);
        host.setPixelAspect(aspectNum, aspectDen);
        host.setPluginPath(libPath);
        if (!startBytes.empty())
            host.setSequenceData(FakeHost::HandleFromBytes(startBytes));
        int boxes = hooks ? hooks->messageBoxCount() : 0;
        int dialogsShown = hooks && hooks->dialogsShown ? hooks->dialogsShown() : 0;
        FILE* out = Results();
        // The effect-controls window, made for the first event step.
        PanelHost panelHost;
        panelHost.host = &host;
        void* hostWindow = nullptr;
        void* hostDC = nullptr;
        size_t lastEvent = steps.size();
        for (size_t k = 0; k < steps.size(); ++k)
            if (steps[k].name == "event")
                lastEvent = k;

        // Every message box shown since the last look, in order; the effect's
        // error and warning boxes are titled "Attention !".
        auto reportBoxes = [&](const std::string& label) {
            // Where each dialog and box opened, for scripts to aim at: as the set-up window's line.
            const int shown = hooks && hooks->dialogsShown ? hooks->dialogsShown() : dialogsShown;
            for (int n = dialogsShown + 1; n <= shown; ++n) {
                const char* kind = "dialog";
                const char* title = "";
                int c[4] = {0, 0, 0, 0}, b[4] = {0, 0, 0, 0};
                if (hooks->shownDialog(n, &kind, &title, c, b) != 0)
                    continue;
                std::fprintf(out, "  %s \"%s\" opened: client area at %d, %d, %d x %d; ", kind,
                             Printable(title).c_str(), c[0], c[1], c[2], c[3]);
                if (b[2] > 0)
                    std::fprintf(out, "close box at %d, %d, %d x %d\n", b[0], b[1], b[2], b[3]);
                else
                    std::fprintf(out, "no close box\n");
            }
            dialogsShown = shown;
            int count = hooks ? hooks->messageBoxCount() : boxes;
            for (int n = boxes + 1; n <= count; ++n) {
                const char* text = "";
                const char* title = "";
                int answer = 0;
                bool kept = hooks->messageBox && hooks->messageBox(n, &text, &title, &answer) == 0;
                if (!kept && n == count) {
                    hooks->lastMessageBox(&text, &title, &answer);
                    kept = true;
                }
                if (!kept) {
                    std::fprintf(out, "  message box %d: no longer kept\n", n);
                    continue;
                }
                std::fprintf(out, "  message box \"%s\": \"%s\", answered %d\n", Printable(title).c_str(),
                             Lines(text, "\n    ").c_str(), answer);
                if (std::strcmp(title, "Attention !") == 0)
                    problems.push_back(Problem{label, Lines(text, " ")});
                const std::string plain = PlainWords(text);
                if (!plain.empty())
                    Say("dmxhost: " + plain);
            }
            boxes = count;
            std::fflush(out);
        };
        auto run = [&](const char* label, int cmd) {
            PF_Err err = host.call(cmd);
            console.sync();
            PF_Handle seq = host.sequenceData();
            std::fprintf(out, "%s: result %d, out flags 0x%08x, out flags 2 0x%x, message \"%s\", sequence data ",
                         label, err, static_cast<unsigned>(host.out().out_flags),
                         static_cast<unsigned>(host.out().out_flags2), Printable(host.out().return_msg).c_str());
            if (seq)
                std::fprintf(out, "%s %d bytes\n", Tag(seq).c_str(), HostHandleSize(seq));
            else
                std::fprintf(out, "none\n");
            reportBoxes(label);
            return err;
        };
        auto fail = [&](const std::string& command, const std::string& message) {
            Say("dmxhost: " + message);
            problems.push_back(Problem{command, message});
            failed = true;
        };
        // The scripts' mistakes met by a step, and a set-up window the script left open: each
        // ends the run (the window closed as Cancel, so nothing of it was kept).
        int scriptErrorsSeen = 0;
        auto reportScriptErrors = [&](const std::string& command, const std::string& after) {
            const int count = hooks && hooks->scriptErrorCount ? hooks->scriptErrorCount() : 0;
            const bool mistakes = count > scriptErrorsSeen;
            for (; scriptErrorsSeen < count; ++scriptErrorsSeen) {
                const char* text = hooks->scriptError(scriptErrorsSeen);
                fail(command, std::string("the script: ") + (text ? text : "a mistake") + after);
            }
            return mistakes;
        };
        // Answers no dialog took once the window they were meant for has closed (readyOnly), or
        // at the end of the run: each names its line and ends the run.
        auto checkAnswers = [&](const std::string& command, bool readyOnly) {
            if (hooks && hooks->dropUnusedAnswers && hooks->dropUnusedAnswers(readyOnly ? 1 : 0) > 0)
                reportScriptErrors(command, "");
        };
        // The set-up window's report once it closed (none when not shown): the mistakes met while it
        // was open, its place and how it closed, then a script that ran out with it open (without
        // --screenshot) or a screenshot not written fail the run.
        auto reportDialog = [&](const std::string& command) {
            const int count = hooks && hooks->scriptErrorCount ? hooks->scriptErrorCount() : 0;
            const DialogReport report = ReportDialog(hooks, screenshot, count > scriptErrorsSeen, out);
            if (!report.screenshotFailure.empty())
                fail(command, report.screenshotFailure);
            return report.ranOut;
        };
        auto checkScript = [&](const std::string& command, bool ranOut) {
            const bool mistakes = reportScriptErrors(
                command, " (the set-up window closed as Cancel: nothing of it was kept)");
            if (ranOut && !mistakes && screenshot.empty()) {
                const int line = hooks && hooks->scriptLine ? hooks->scriptLine() : 0;
                fail(command, "the script ran out" +
                                  (line > 0 ? " after its line " + std::to_string(line) : std::string()) +
                                  " while the set-up window was open: it waited for the idle limit and closed as "
                                  "Cancel, so nothing of it was kept (end the script with a click on OK or "
                                  "Cancel, or give --screenshot to keep a picture of the open window)");
            }
        };

        // The parameter values kept with a flat file go back into the host's parameters before the
        // instance is taken up from it, as a host opens a project; without them the parameters
        // keep their defaults.
        auto takeUpParams = [&](const std::string& flat) {
            const std::string kept = KeptParamsPath(flat);
            if (access(kept.c_str(), F_OK) != 0) {
                Say("dmxhost: note: no " + kept + " beside " + flat +
                    ": the parameters keep the values they have (in a new run their defaults, so the camera "
                    "is not the view the artwork was framed in)");
                return true;
            }
            if (!TakeUpKeptParams(kept, host, &error)) {
                fail("sequence resetup", error + " (the parameter values kept with " + flat +
                                             " are damaged or are another host version's), so " + flat +
                                             " was not taken up");
                return false;
            }
            std::fprintf(out, "  read %s (the parameter values)\n", kept.c_str());
            return true;
        };
        if (run("global setup", PF_Cmd_GLOBAL_SETUP) != 0 || run("params setup", PF_Cmd_PARAMS_SETUP) != 0)
            fail("set-up", "the effect could not be set up");
        else if (!flatPath.empty())
            takeUpParams(flatPath);
        // Each --param is found and its value checked against the parameter's range before any step runs.
        for (const Step& s : steps) {
            std::vector<ParamValue> values;
            if (!failed && s.name == "render" && !ResolveParams(host, s.render.params, &values, &error)) {
                Say("dmxhost: " + error);
                refused = true;
                failed = true;
            }
        }
        // The flat files this run wrote under another name than the one asked for (a failed run's).
        std::map<std::string, std::string> writtenAs;
        for (size_t k = 0; !failed && k < steps.size(); ++k) {
            const Step& s = steps[k];
            PF_Err err = 0;
            // A host opening another instance first sets down the one it holds (live, or flat data
            // it was given or a flatten left), as it does when it closes a project.
            if ((s.name == "setup" || (s.name == "resetup" && !s.file.empty())) && host.sequenceData()) {
                err = run("sequence setdown", PF_Cmd_SEQUENCE_SETDOWN);
                if (err != 0) {
                    fail(s.name, "the instance in hand could not be set down before another was made (" +
                                     ResultInWords(err) + ")");
                    break;
                }
            }
            if (s.name == "setup") {
                err = run("sequence setup", PF_Cmd_SEQUENCE_SETUP);
                if (err == 512 && artwork.empty() && answers.empty() && scripts.empty()) {
                    fail("sequence setup", "the effect was not applied: no artwork was chosen for the start-up "
                                           "offer (give one with --artwork FILE)");
                    break;
                }
                // The start-up offer took the artwork, and the effect could not import it.
                if (err == PF_Err_INTERNAL_STRUCT_DAMAGED && !artwork.empty()) {
                    fail(s.name, "setup failed: the artwork " + artwork +
                                     " could not be read (nothing of it was imported), so the effect was not "
                                     "applied (result " +
                                     std::to_string(err) + ")");
                    break;
                }
            } else if (s.name == "resetup") {
                if (!s.note.empty())
                    std::fprintf(out, "(%s)\n", s.note.c_str());
                if (!s.file.empty()) {
                    // A flat file this run wrote after it had failed is taken up from where it went.
                    const auto moved = writtenAs.find(s.file);
                    const std::string from = moved == writtenAs.end() ? s.file : moved->second;
                    if (from != s.file)
                        std::fprintf(out, "(%s is taken up from %s, where the flatten above wrote it)\n",
                                     s.file.c_str(), from.c_str());
                    std::string bytes;
                    if (!ReadWholeFile(from, &bytes, &error) || !CheckFlat(bytes, from, &error)) {
                        fail("sequence resetup", error);
                        break;
                    }
                    if (!takeUpParams(from))
                        break;
                    host.setSequenceData(FakeHost::HandleFromBytes(bytes));
                }
                err = run("sequence resetup", PF_Cmd_SEQUENCE_RESETUP);
            } else if (s.name == "flatten") {
                err = run("sequence flatten", PF_Cmd_SEQUENCE_FLATTEN);
                if (err == 0 && !s.file.empty()) {
                    // Once the run has failed (a step before, or the flatten itself, reported a
                    // problem: a cut artwork, a damaged project, an error box), the flat data may
                    // hold only part of the scene: it is kept under a name that says so, as a
                    // frame is, never under the name asked for.
                    const std::string written = problems.empty() ? s.file : FailedRunName(s.file);
                    const std::string kept = KeptParamsPath(written);
                    // The values first: a flat file under its name always has its values beside it.
                    if (!WriteKeptParams(kept, written, host.params(), &error)) {
                        fail("sequence flatten", error);
                        break;
                    }
                    if (!WriteWholeFile(written, FakeHost::HandleBytes(host.sequenceData()), &error)) {
                        unlink(kept.c_str());
                        fail("sequence flatten", error + " (nothing was kept: " + kept + " was removed)");
                        break;
                    }
                    std::fprintf(out, "  wrote %s\n", written.c_str());
                    std::fprintf(out, "  wrote %s (the parameter values)\n", kept.c_str());
                    std::fflush(out);
                    if (written != s.file) {
                        writtenAs[s.file] = written;
                        Say("dmxhost: the flat data was written to " + written + " (its parameter values to " +
                            kept + "), not " + s.file + ": the run had failed before it (as told above)");
                    }
                }
            } else if (s.name == "setdown") {
                err = run("sequence setdown", PF_Cmd_SEQUENCE_SETDOWN);
            } else if (s.name == "about") {
                err = run("about", PF_Cmd_ABOUT);
            } else if (s.name == "dialog") {
                if (hooks && hooks->setDialogScreenshot)
                    hooks->setDialogScreenshot(screenshot.c_str());
                err = run("do dialog", PF_Cmd_DO_DIALOG);
                checkScript("do dialog", reportDialog("do dialog"));
                checkAnswers("do dialog", true);
                if (err == 0 && !host.sequenceData())
                    fail("do dialog", "no instance to show the set-up window of");
            } else if (s.name == "event") {
                if (!hostWindow && hooks && hooks->openHostWindow &&
                    hooks->openHostWindow(kHostWindowWidth, kHostWindowHeight, &PaintPanel, &panelHost,
                                          &hostWindow, &hostDC) == 0)
                    host.setHostWindow(hostWindow, hostDC);
                if (!hostWindow) {
                    fail("event", "the effect library cannot make the effect-controls window");
                    break;
                }
                int before[8] = {0, 0, 0, 0, 0, 0, 0, 0}, after[8] = {0, 0, 0, 0, 0, 0, 0, 0};
                int unfinished = 0, saved = 0;
                const char* why = "";
                const bool shownBefore = hooks->lastDialog &&
                                         hooks->lastDialog(before, &unfinished, &saved, &why) == 0;
                PF_EventExtra e = host.makeEvent(s.kind, s.x, s.y, s.shift, s.last);
                panelHost.busy = true;
                if (hooks->setDialogScreenshot)
                    hooks->setDialogScreenshot(screenshot.c_str());
                err = host.call(PF_Cmd_EVENT, &e);
                panelHost.busy = false;
                console.sync();
                static const char* kKinds[] = {"", "", "click", "drag", "draw"};
                std::fprintf(out, "event %s", s.last ? "release" : kKinds[s.kind]);
                if (s.kind != PF_Event_DRAW)
                    std::fprintf(out, " %d %d%s", s.x, s.y, s.shift ? " shift" : "");
                std::fprintf(out, ": result %d, handled %d, send drag %d\n", err, e.evt_out_flags & 1,
                             static_cast<int>(e.send_drag));
                reportBoxes("event");
                const bool shownAfter = hooks->lastDialog &&
                                        hooks->lastDialog(after, &unfinished, &saved, &why) == 0;
                const bool newDialog = shownAfter &&
                                       (!shownBefore || std::memcmp(before, after, sizeof before) != 0);
                checkScript("event", newDialog && reportDialog("event"));
                if (newDialog)
                    checkAnswers("event", true);
                if (failed)
                    break;
                if (k == lastEvent && !panelScreenshot.empty()) {
                    std::vector<unsigned char> shot(static_cast<size_t>(kPanelWidth) * kPanelHeight * 4);
                    char reason[512] = "";
                    if (!hooks->hostWindowPixels ||
                        hooks->hostWindowPixels(hostWindow, host.eventArea[1], host.eventArea[0], kPanelWidth,
                                                kPanelHeight, shot.data()) != 0 ||
                        WritePicture(panelScreenshot.c_str(), kPanelWidth, kPanelHeight, shot.data(), reason,
                                     sizeof reason) != 0) {
                        error = reason;
                        fail("event", error.empty() ? "the panel could not be saved" : error);
                        break;
                    }
                    std::fprintf(out, "  wrote %s\n", panelScreenshot.c_str());
                }
            } else if (s.name == "params") {
                PrintParams(host.params(), out);
                std::fflush(out);
            } else if (s.name == "hooks") {
                if (!hooks || !hooks->hookInstalled) {
                    fail("hooks", "the effect library does not list its hooks");
                    break;
                }
                const char* name = nullptr;
                int state = 0;
                for (int i = 0; (state = hooks->hookInstalled(i, &name)) >= 0; ++i) {
                    std::fprintf(out, "hook %s: %s\n", name ? name : "?", state ? "installed" : "missing");
                    if (!state)
                        fail("hooks", std::string("the effect did not install ") + (name ? name : "a hook"));
                }
                std::fflush(out);
            } else if (s.name == "render") {
                RenderReport report;
                RunRender(host, s.render, console, problems.empty() ? std::string() : problems[0].message,
                          &report);
                reportBoxes("render");
                for (const std::string& m : report.problems)
                    problems.push_back(Problem{"render", m});
                if (report.failed) {
                    failed = true;
                    break;
                }
            }
            if (!failed)
                checkScript(s.name, false);
            if (err != 0 && !failed) {
                fail(s.name, s.name + " failed: " + ResultInWords(err));
                break;
            }
        }
        if (!failed)
            checkAnswers("the script", false);
        // A host closing the project sets down an instance it still holds,
        // also when a step above failed.
        if (host.sequenceData())
            run("sequence setdown", PF_Cmd_SEQUENCE_SETDOWN);
        if (hostWindow && hooks->closeHostWindow)
            hooks->closeHostWindow(hostWindow, hostDC);
        host.setHostWindow(nullptr, nullptr);
        run("global setdown", PF_Cmd_GLOBAL_SETDOWN);
        std::fflush(out);
    }
    // The library stays loaded to the end of the process (its objects may still be referenced).
    if (refused)
        return 2;
    if (problems.empty())
        return 0;
    std::string more;
    if (problems.size() > 1)
        more = " (and " + std::to_string(problems.size() - 1) + " more above)";
    std::fprintf(stderr, "dmxhost: exit status 1: %s reported \"%s\"%s\n", problems[0].command.c_str(),
                 PrintableLine(problems[0].message).c_str(), more.c_str());
    return 1;
}

int main(int argc, char** argv)
{
    EscapeOutput();
    // A file-size limit (ulimit -f) would end the process at the write that passes it, leaving a
    // half-written NAME.part behind and saying nothing: with the signal ignored, that write fails
    // with EFBIG instead, and the writer removes its part file and names the failure.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        return RunHost(argc, argv);
    } catch (const std::bad_alloc&) {
        // What a step could not get memory for ends the run with a message, never an abort.
        std::fprintf(stderr,
                     "dmxhost: exit status 1: out of memory: a step could not get the memory it needs (%s "
                     "is available to this process)\n",
                     MemoryInWords(static_cast<double>(ProcessMemoryAvailable())).c_str());
        return 1;
    }
}

// The render step of dmxhost.
#include "tools/dmxhost/render_step.h"

#include <chrono>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <sstream>

#include <set>
#include <unistd.h>

#include "core/System.h"
#include "platform/hostsdk/FakeHost.h"
#include "tools/dmxhost/console.h"
#include "tools/dmxhost/image_files.h"
#include "tools/dmxhost/param_list.h"
#include "tools/dmxhost/whole_file.h"

// Reads the options of a render step, checks them, and renders the frames through the host into
// image files. ParseRenderOption fills a RenderOptions one option at a time; PrepareRender then
// loads the images, settles the frame size and refuses what cannot fit or be written. RunRender
// comes last and relies on that work: RenderFrames uses the loaded layer map images and the final
// width and height without checking them again. Before the render, problems come back as a false
// result with an error text; during it they are gathered in the RenderReport.
const char kRenderUsage[] =
    "render step (render [options]):\n"
    "  Renders frames of the instance into image files.  Before it, without a setup or\n"
    "  resetup step, the instance is made by Sequence Resetup from --flat/--project, else\n"
    "  by Sequence Setup (which needs --artwork FILE).  The instance stays for the\n"
    "  steps after it (flatten, another render); Sequence Setdown runs before a later\n"
    "  setup or resetup step, or at the end.\n"
    "  --frames A-B          frames A to B (default 0-0) at the frame rate\n"
    "  --rate R              frames a second (default 30)\n"
    "  --times T1,T2,...     times in seconds instead of frames (files numbered 0, 1, ...)\n"
    "  --size WxH            the output frame, 1x1 to 30000x30000 and at most 536 million\n"
    "                        pixels (default: the input image's size, else 640x480).  A\n"
    "                        size whose host frames (the layer, the output, the picture\n"
    "                        written) need more memory than the process can get (the\n"
    "                        machine's available memory, or less under ulimit -v or -d)\n"
    "                        is refused before rendering; the effect refuses a frame\n"
    "                        whose render (its image, anti-aliasing's softening, motion\n"
    "                        blur's sums) does not fit in what is left, before rendering\n"
    "                        it; both messages name the memory needed and available\n"
    "  --pixel-aspect N:D    the layer's pixel aspect ratio (default 1:1)\n"
    "  --quality full|draft  (default full)\n"
    "  --shutter A[,P]       shutter angle and phase in fractions of a frame (default 0,0),\n"
    "                        or in degrees with a deg suffix (180deg is 0.5); with an open\n"
    "                        shutter and motion, the project's motion-blur passes are\n"
    "                        rendered (its \"MotionBlurPasses\", 1 in a new document)\n"
    "  --param NAME=VALUE    a parameter by its name or its index (dmxhost params lists them):\n"
    "                        a number for sliders, R,G,B (0-255) for colours, on or off for\n"
    "                        check boxes, the item number (from 1) for popups; a slider may\n"
    "                        change over time as V@T;V@T;... (T in seconds, linear between,\n"
    "                        held before the first and after the last)\n"
    "  --params FILE         one NAME=VALUE a line, as --param; lines starting # are comments\n"
    "  --input FILE          the input layer from a PNG, Targa (.tga) or JPEG (.jpg) image;\n"
    "                        the layer takes the image's size\n"
    "  --input-colour R,G,B,A  the input layer in one colour (0-255), the output's size\n"
    "                        (default 0,0,0,0)\n"
    "  --layer-map N=FILE    layer map N (1-8) from an image file\n"
    "  --out PATTERN         the frame files, a printf pattern of the frame number\n"
    "                        (default frame%04d.png); .png (with alpha), .tga (with alpha)\n"
    "                        or .jpg.  Without a conversion, frames after the first get\n"
    "                        -N before the extension.\n"
    "  --comp FILE           the composition's camera and light layers (see below)\n"
    "  Options written after the word render apply to that render step; written before\n"
    "  it, to every render step of the run.  A --param outside the range dmxhost params\n"
    "  lists is refused before anything runs.\n"
    "  One line a frame on standard output: frame, time, passes, the progress reached,\n"
    "  seconds, the file.  A frame taking longer than a second shows its progress on\n"
    "  standard error (frame i of n, pass, per cent of the tiles), rewritten in place on\n"
    "  a terminal, else a line every 5 s; DMXHOST_PROGRESS_AFTER=S in the environment\n"
    "  shows it after S seconds instead (a line every 5 x S s).  A frame of a scene\n"
    "  with no triangles, or one the effect wrote nothing into, is not written and is\n"
    "  warned about; the exit status is then 1, as when a frame's result is not 0 or its\n"
    "  file cannot be written.  A frame rendered after the run has failed (a cut artwork\n"
    "  file, an error box of the effect, an image map whose file is missing or cannot be\n"
    "  read, each file told once) is written as NAME.failed.EXT, never under the\n"
    "  requested name; files are written whole or not at all.\n";

namespace {

// The whole text has to be one finite number: strtod stops at the first character it cannot use,
// so "12x" leaves end on the x and is refused, as are "inf" and "nan". On failure *out keeps its
// old value.
bool ParseDouble(const std::string& s, double* out)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (!end || *end || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

// Both bounds are allowed values. A number too large for a long is clamped by strtol to the
// largest one, which lies beyond the bounds used here, so the range test refuses it without a look
// at errno.
bool ParseInt(const std::string& s, long* out, long lo, long hi)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (!end || *end || v < lo || v > hi)
        return false;
    *out = v;
    return true;
}

// A shutter angle or phase: fractions of a frame, or degrees with a "deg" suffix.
bool ParseShutter(const std::string& s, double* out)
{
    // "180deg" is cut to "180" and gives 0.5. The text must be longer than the suffix, so a bare
    // "deg" goes on to ParseDouble and is refused there.
    const std::string deg = "deg";
    if (s.size() > deg.size() && s.compare(s.size() - deg.size(), deg.size(), deg) == 0) {
        double d = 0;
        if (!ParseDouble(s.substr(0, s.size() - deg.size()), &d))
            return false;
        *out = d / 360.0;
        return true;
    }
    return ParseDouble(s, out);
}

// There is one part more than there are separators, empty parts included: "1," gives "1" and "",
// and an empty text gives one empty part. Callers rely on this when they read the first part
// without checking the count.
std::vector<std::string> Split(const std::string& s, char sep)
{
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

std::string Trim(const std::string& s)
{
    // A text of nothing but white space has no first character to keep and returns early; substr
    // would throw if it were given npos as its start.
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

bool SplitSetting(const std::string& text, ParamSetting* out)
{
    // The cut is at the last '=', so a parameter name may hold one but a value may not: "A=B=3"
    // sets "A=B" to "3". Spaces round both halves are dropped, and either half being empty is a
    // failure.
    size_t eq = text.rfind('=');
    if (eq == std::string::npos || eq == 0)
        return false;
    out->name = Trim(text.substr(0, eq));
    out->value = Trim(text.substr(eq + 1));
    return !out->name.empty() && !out->value.empty();
}

using Key = ParamKey;

// Needs at least one key, with the keys in time order, which ResolveParams sees to. Keys 0@0 and
// 10@2 give 2.5 at 0.5 s, and outside the keys the nearest end's value holds.
double KeyValue(const std::vector<Key>& keys, double t)
{
    if (t <= keys.front().time)
        return keys.front().value;
    // The first key at or after t ends the span that t lies in. Two keys at one time therefore
    // make a step: with 0@0;1@2;5@2;5@4 the value is 1 at exactly 2 s and 5 just after it.
    for (size_t k = 1; k < keys.size(); ++k)
        if (t <= keys[k].time) {
            const Key& a = keys[k - 1];
            const Key& b = keys[k];
            double span = b.time - a.time;
            return span > 0 ? a.value + (b.value - a.value) * (t - a.time) / span : b.value;
        }
    return keys.back().value;
}

// Writes the value in the form its kind of slider stores: a float slider takes it as it is, and
// the other kind takes 16.16 fixed point.
void SetSlider(PF_ParamDef* p, double v)
{
    if (p->param_type == PF_Param_FLOAT_SLIDER) {
        p->u.fs_d.value = v;
    } else {
        // 1.5 becomes 98304. Values are clamped before the cast because casting a double beyond
        // the 32-bit range is undefined: 40000 would be 2621440000 and is stored as 2147483647.
        double f = v * 65536.0;
        p->u.sd.value = f >= 2147483647.0    ? 2147483647
                        : f <= -2147483648.0 ? (-2147483647 - 1)
                                             : static_cast<int32_t>(f);
    }
}

// Gives the index of a parameter, or -1 when there is none. A text that reads as a whole number
// from 0 to 100000 is taken as an index and is not tried as a name. When several parameters share
// a name, the first one is found.
int FindParam(FakeHost& host, const std::string& name)
{
    long index = 0;
    std::vector<PF_ParamDef>& params = host.params();
    if (ParseInt(name, &index, 0, 100000))
        return index < static_cast<long>(params.size()) ? static_cast<int>(index) : -1;
    // The search by name starts at 1, so the input layer at index 0 can be reached by its number
    // only.
    for (size_t i = 1; i < params.size(); ++i) {
        if (name == params[i].name || name == ParamName(params[i]))
            return static_cast<int>(i);
        // Check boxes show their label beside their name.
        if (params[i].param_type == PF_Param_CHECKBOX && params[i].u.bd.label && name == params[i].u.bd.label)
            return static_cast<int>(i);
    }
    return -1;
}

// The returned world borrows the pixels: the vector has to outlive it and must not be resized
// meanwhile. It has to hold w * h * 4 bytes, since rows follow each other without padding.
PF_LayerDef WorldOf(std::vector<unsigned char>& argb, int w, int h)
{
    PF_LayerDef world{};
    world.width = w;
    world.height = h;
    world.rowbytes = w * 4;
    world.data = reinterpret_cast<PF_Pixel*>(argb.data());
    return world;
}

std::vector<unsigned char> ToARGB(const FrameImage& f)
{
    std::vector<unsigned char> out(f.rgba.size());
    // Image files give R,G,B,A and the host takes A,R,G,B, so 10,20,30,255 becomes 255,10,20,30.
    // The i + 3 bound keeps the loop from reading past the end should the byte count not be a
    // multiple of four.
    for (size_t i = 0; i + 3 < f.rgba.size(); i += 4) {
        out[i] = f.rgba[i + 3];
        out[i + 1] = f.rgba[i];
        out[i + 2] = f.rgba[i + 1];
        out[i + 3] = f.rgba[i + 2];
    }
    return out;
}

// The file number and time in seconds of every frame of the step.
std::vector<std::pair<int, double>> FrameList(const RenderOptions& o)
{
    std::vector<std::pair<int, double>> frames;
    // A list of times takes precedence over a frame range, and its files are numbered from 0 by
    // position, not by time.
    if (!o.times.empty()) {
        for (size_t k = 0; k < o.times.size(); ++k)
            frames.push_back(std::make_pair(static_cast<int>(k), o.times[k]));
    } else {
        // Times count from frame 0 and not from the first frame rendered: frame 45 at 30 a second
        // is at 1.5 s even when the range starts at 45.
        for (int f = o.firstFrame; f <= o.lastFrame; ++f)
            frames.push_back(std::make_pair(f, f / o.rate));
    }
    return frames;
}

// The number of passes of a frame from its groups of progress reports.  The
// last group is the image's own, and each pass renders the image in as many
// tiles (shadow maps before it take as many tiles as their view of the scene
// needs, so a map may now and then be counted as a pass of its own).
int PassCount(const std::vector<int>& groups)
{
    if (groups.empty())
        return 0;
    // With groups 12, 20, 20 the image takes 20 tiles, so two passes are counted and the 12 is
    // left out as a shadow map.
    int image = groups.back();
    int passes = 0;
    for (int g : groups)
        passes += g == image ? 1 : 0;
    // A group that has just been opened has no tile count yet and stands at 0. Counting the zeros
    // would mean nothing, so the answer is 1 until a tile report fills the group in.
    return image > 0 ? passes : 1;
}

// How long a frame renders before its progress shows, in seconds: DMXHOST_PROGRESS_AFTER when it
// holds a number from 0 to 3600, else 1.
double ProgressAfter()
{
    const char* text = std::getenv("DMXHOST_PROGRESS_AFTER");
    // A variable that is set but empty counts as unset and gives the default without a warning.
    if (!text || !*text)
        return 1.0;
    double seconds = 0;
    if (!ParseDouble(text, &seconds) || seconds < 0 || seconds > 3600) {
        Say(std::string("dmxhost: warning: DMXHOST_PROGRESS_AFTER='") + text +
            "' is not a number of seconds from 0 to 3600: progress shows after 1 s");
        return 1.0;
    }
    return seconds;
}

}  // namespace

// The number is added whichever words are chosen, so a result without words of its own can still
// be told apart.
std::string ResultInWords(int err)
{
    std::string words;
    switch (err) {
    case PF_Err_GENERAL: words = "the effect failed (it ran out of memory, or could not do it)"; break;
    case PF_Err_INTERNAL_STRUCT_DAMAGED: words = "the instance's data is damaged or missing"; break;
    case PF_Err_MISSING_SUITE: words = "a host service the effect needs is missing"; break;
    case PF_Err_INTERRUPT_CANCEL: words = "the render was cancelled"; break;
    default: words = "the effect reported an error"; break;
    }
    return words + " (result " + std::to_string(err) + ")";
}

// Returns 0 when argv[i] is not one of the options listed here, leaving i alone; 1 when the option
// and its value were taken, with i left on the value and not past it; and -1 with *error set when
// the value is missing or refused. Fields may already be partly changed after a -1, so the options
// should not be used then.
int ParseRenderOption(int argc, char** argv, int& i, RenderOptions& o, std::string* error)
{
    std::string a = argv[i];
    // A new option has to be entered both here and in the chain below. One that is only in this
    // list would swallow its value and report success without doing anything.
    static const char* const names[] = {"--frames",    "--rate",  "--times",  "--pixel-aspect", "--quality",
                                        "--shutter",   "--param", "--params", "--input",        "--input-colour",
                                        "--layer-map", "--out",   "--comp"};
    bool known = false;
    for (const char* n : names)
        known = known || a == n;
    if (!known)
        return 0;
    if (i + 1 >= argc) {
        *error = a + " needs a value (see dmxhost --help)";
        return -1;
    }
    // The next argument is the value whatever it looks like, even when it starts with dashes.
    std::string v = argv[++i];
    // Builds the message from the option and value at hand and returns -1, so each branch can
    // report and leave in one statement.
    auto bad = [&](const char* what) {
        *error = a + " needs " + what + ", not '" + v + "'";
        return -1;
    };
    if (a == "--frames") {
        // "7" is one frame, 7 to 7. A negative number is refused by the split itself: "-5" becomes
        // an empty part and "5", and the empty part is no number.
        std::vector<std::string> p = Split(v, '-');
        long f0 = 0, f1 = 0;
        if (p.size() == 1 && ParseInt(p[0], &f0, 0, 1000000))
            f1 = f0;
        else if (p.size() != 2 || !ParseInt(p[0], &f0, 0, 1000000) || !ParseInt(p[1], &f1, 0, 1000000) || f1 < f0)
            return bad("A-B with 0 <= A <= B <= 1000000");
        o.firstFrame = static_cast<int>(f0);
        o.lastFrame = static_cast<int>(f1);
        o.framesGiven = true;
    } else if (a == "--rate") {
        // FrameList divides by the rate, so zero must not get through.
        if (!ParseDouble(v, &o.rate) || o.rate < 1 || o.rate > 1000)
            return bad("frames a second from 1 to 1000");
    } else if (a == "--times") {
        // A later --times replaces an earlier one, whereas --param, --params and --layer-map add
        // to what is there.
        o.times.clear();
        for (const std::string& t : Split(v, ',')) {
            double s = 0;
            if (!ParseDouble(t, &s) || s < 0 || s > 100000)
                return bad("seconds from 0 to 100000, separated by commas");
            o.times.push_back(s);
        }
    } else if (a == "--pixel-aspect") {
        std::vector<std::string> p = Split(v, ':');
        long n = 0, d = 0;
        if (p.size() != 2 || !ParseInt(p[0], &n, 1, 100000) || !ParseInt(p[1], &d, 1, 100000))
            return bad("N:D, for example 10:11");
        o.aspectNum = static_cast<int>(n);
        o.aspectDen = static_cast<unsigned>(d);
    } else if (a == "--quality") {
        if (v != "full" && v != "draft")
            return bad("full or draft");
        o.draft = v == "draft";
    } else if (a == "--shutter") {
        std::vector<std::string> p = Split(v, ',');
        // The phase goes back to 0 first, so that a --shutter without a phase does not keep the
        // phase of an earlier one.
        o.phase = 0;
        if (p.size() > 2 || !ParseShutter(p[0], &o.shutter) || o.shutter < 0 || o.shutter > 100 ||
            (p.size() == 2 && (!ParseShutter(p[1], &o.phase) || std::fabs(o.phase) > 100)))
            return bad("ANGLE[,PHASE] in fractions of a frame or in degrees, for example 0.5, 0.5,0.25 or "
                       "180deg");
    } else if (a == "--param") {
        ParamSetting s;
        if (!SplitSetting(v, &s))
            return bad("NAME=VALUE");
        o.params.push_back(s);
    } else if (a == "--params") {
        // The file's settings are appended at this point, so they keep their place among the
        // --param options before and after it.
        if (!ReadParamFile(v, &o.params, error))
            return -1;
    } else if (a == "--input") {
        o.inputPath = v;
    } else if (a == "--input-colour") {
        std::vector<std::string> p = Split(v, ',');
        if (p.size() != 4)
            return bad("R,G,B,A from 0 to 255");
        for (int k = 0; k < 4; ++k) {
            long c = 0;
            if (!ParseInt(Trim(p[k]), &c, 0, 255))
                return bad("R,G,B,A from 0 to 255");
            o.inputColour[k] = static_cast<unsigned char>(c);
        }
        o.inputColourGiven = true;
    } else if (a == "--layer-map") {
        // The cut is at the first '=' here, unlike in SplitSetting, because the number comes first
        // and a file name may itself hold an '='.
        size_t eq = v.find('=');
        long n = 0;
        if (eq == std::string::npos || !ParseInt(v.substr(0, eq), &n, 1, 8) || eq + 1 >= v.size())
            return bad("N=FILE with N from 1 to 8");
        o.layerMaps.push_back(std::make_pair(static_cast<int>(n), v.substr(eq + 1)));
    } else if (a == "--comp") {
        // Reading starts from a fresh description, so a second --comp does not mix with the layers
        // and camera of the first.
        o.comp = CompDescription();
        if (!ReadCompFile(v, &o.comp, error))
            return -1;
        o.compGiven = true;
    } else if (a == "--out") {
        // The pattern is tried on frame 0 only to find mistakes in it early. The pattern itself is
        // kept, since each frame makes its own path from it.
        std::string probe;
        if (!FramePath(v, 0, &probe, error))
            return -1;
        o.outPattern = v;
    }
    return 1;
}

bool ReadParamFile(const std::string& path, std::vector<ParamSetting>* out, std::string* error)
{
    std::string text;
    // ReadWholeFile's message has to start with "cannot read " and the path: that many characters
    // are cut off and the reason after them is kept. If that wording changes, this has to change
    // too, as substr throws when the start lies past the end.
    if (!ReadWholeFile(path, &text, error)) {
        *error = "cannot read the parameter file " + path + error->substr(("cannot read " + path).size());
        return false;
    }
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the number in a message matches the line in
        // the file. The two limits stop the reading when the file is plainly something else.
        ++number;
        if (number > 100000 || line.size() > 10000) {
            *error = path + ": too long for a parameter file";
            return false;
        }
        // Trimming also takes off the carriage return that getline leaves on files with CR LF line
        // ends.
        std::string t = Trim(line);
        if (t.empty() || t[0] == '#')
            continue;
        ParamSetting s;
        if (!SplitSetting(t, &s)) {
            *error = path + " line " + std::to_string(number) + ": expected NAME=VALUE";
            return false;
        }
        // Settings go to *out as they are read, so those before a bad line are still there when
        // the function fails.
        out->push_back(s);
    }
    return true;
}

bool FramePath(const std::string& pattern, int frame, std::string* out, std::string* error)
{
    // At most one conversion, of the forms %d, %0Nd, %Nd; %% stands for %.
    int conversions = 0;
    std::string text;
    for (size_t k = 0; k < pattern.size(); ++k) {
        if (pattern[k] != '%') {
            text += pattern[k];
            continue;
        }
        if (k + 1 < pattern.size() && pattern[k + 1] == '%') {
            text += '%';
            ++k;
            continue;
        }
        size_t j = k + 1;
        std::string width;
        // At most two digits are taken as the width. A third one is then found where the 'd'
        // should be, and the pattern is refused.
        while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j])) && width.size() < 2)
            width += pattern[j++];
        if (j >= pattern.size() || pattern[j] != 'd' || ++conversions > 1) {
            *error = "--out takes one frame-number conversion such as %d or %04d: '" + pattern + "'";
            return false;
        }
        char buf[64];
        // The format given to snprintf is put together from '%', the digits and 'd' alone, so no
        // other text of the pattern is read as a format. A width of "04" turns frame 7 into
        // "0007".
        std::snprintf(buf, sizeof buf, ("%" + width + "d").c_str(), frame);
        text += buf;
        // k moves to the 'd', and the loop's own step then goes past it.
        k = j;
    }
    // It is the frame number 0 that keeps the plain name, not the first frame of the range:
    // "out.png" with frames 5 to 6 gives out-5.png and out-6.png. Without the suffix the frames
    // would overwrite each other.
    if (conversions == 0 && frame != 0) {
        size_t dot = text.rfind('.');
        size_t slash = text.rfind('/');
        // A dot before the last slash belongs to a folder, as in "v1.2/out", and must not be taken
        // for the start of an extension.
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
            dot = text.size();
        text.insert(dot, "-" + std::to_string(frame));
    }
    // Four characters are compared, so ".jpeg" is recognised by "jpeg". Only this copy is put in
    // lower case; the path keeps its own.
    std::string ext = text.size() >= 4 ? text.substr(text.size() - 4) : "";
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".png" && ext != ".tga" && ext != ".jpg" && ext != "jpeg") {
        *error = "--out must end in .png, .tga or .jpg: '" + pattern + "'";
        return false;
    }
    *out = text;
    return true;
}

// Adds up what the host's own pictures take and compares it with the memory the process can still
// get. PrepareRender asks before anything renders, and RenderFrames asks again. It needs the final
// width and height and the loaded layer maps.
bool HostFramesFit(const RenderOptions& o, std::string* error)
{
    int layerW = 0, layerH = 0;
    RenderLayerSize(o, &layerW, &layerH);
    // The input layer in the host's order, the output frame, and what the writer takes beside it
    // (a row for a PNG; the Targa and JPEG writers copy the frame into their own image).
    std::string first;
    FramePath(o.outPattern, 0, &first, error);
    // The sum is made in doubles because 4 * 30000 * 30000 is 3.6 billion, more than an int holds.
    // A 640 x 480 frame with a layer of the same size comes to 2457600 bytes before the writer's
    // share.
    double need = 4.0 * layerW * layerH + 4.0 * o.width * o.height + FrameWriterMemory(first, o.width, o.height);
    // The layer maps' pixels in the host's order.
    for (const FrameImage& map : o.layerMapImages)
        need += 4.0 * map.width * map.height;
    const long long have = ProcessMemoryAvailable();
    // With a figure of zero or less there is nothing to compare against, and the frames are let
    // through.
    if (have <= 0 || need <= static_cast<double>(have))
        return true;
    *error = "a " + std::to_string(o.width) + " x " + std::to_string(o.height) + " frame needs about " +
             MemoryInWords(need) + " of memory for the host's frames (the layer, the output and what writing " +
             "the picture takes), and only " + MemoryInWords(static_cast<double>(have)) +
             " is available to this process (give a smaller --size)";
    return false;
}

// Completes the options in place, and the order matters: the input image is read first because the
// frame size may come from it, the layer size follows from both, and the memory check counts the
// layer maps already loaded. False means *error is set and the step must not run.
bool PrepareRender(RenderOptions& o, std::string* error)
{
    if (!o.inputPath.empty()) {
        if (o.inputColourGiven) {
            *error = "give either --input or --input-colour";
            return false;
        }
        if (!ReadFrameImage(o.inputPath, &o.input, error))
            return false;
    }
    // Image k belongs to layerMaps[k]; RenderFrames walks the two lists by the same index.
    o.layerMapImages.assign(o.layerMaps.size(), FrameImage());
    for (size_t k = 0; k < o.layerMaps.size(); ++k)
        if (!ReadFrameImage(o.layerMaps[k].second, &o.layerMapImages[k], error))
            return false;
    // Width and height are replaced together, even when only one of them is not set.
    if (o.width <= 0 || o.height <= 0) {
        o.width = o.inputPath.empty() ? 640 : o.input.width;
        o.height = o.inputPath.empty() ? 480 : o.input.height;
    }
    int layerW = 0, layerH = 0;
    RenderLayerSize(o, &layerW, &layerH);
    // The host's frames are addressed with 32-bit offsets: one frame's RGBA bytes stay under 2 GB.
    if (4.0 * o.width * o.height >= 2147483648.0 || 4.0 * layerW * layerH >= 2147483648.0) {
        *error = "a " + std::to_string(o.width) + " x " + std::to_string(o.height) + " frame holds " +
                 MemoryInWords(4.0 * o.width * o.height) +
                 " of pixels; a frame holds at most 2 GB (536 million pixels, for example 23170 x 23170): give a "
                 "smaller --size";
        return false;
    }
    if (!HostFramesFit(o, error))
        return false;
    // Every frame file's folder is there and writable before the first frame renders.
    std::set<std::string> checked;
    // The frame number may stand in a folder's name: "take%d/a.png" needs take0, take1 and so on.
    // So the path of each frame is made, but a folder is checked only the first time it turns up.
    for (const auto& fr : FrameList(o)) {
        std::string path;
        if (!FramePath(o.outPattern, fr.first, &path, error))
            return false;
        size_t slash = path.rfind('/');
        if (checked.insert(slash == std::string::npos ? "" : path.substr(0, slash)).second &&
            !CheckOutputFolder(path, error))
            return false;
    }
    return true;
}

bool CheckOutputFolder(const std::string& path, std::string* error)
{
    size_t slash = path.rfind('/');
    // "out.png" gives ".", "/out.png" gives "/" and "a/b/out.png" gives "a/b".
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    // Making a file in a folder takes both write and search permission on it, hence the two flags.
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        *error = "cannot write " + path + ": the folder " + folder + " " +
                 (errno == ENOENT ? "does not exist" : std::string("is not writable: ") + std::strerror(errno));
        return false;
    }
    return true;
}

// With an input image the layer has the image's size, which may differ from the output's. The size
// checks and the render both ask here, so they agree. Without an image it repeats the output size,
// so that has to be settled first.
void RenderLayerSize(const RenderOptions& o, int* width, int* height)
{
    *width = o.inputPath.empty() ? o.width : o.input.width;
    *height = o.inputPath.empty() ? o.height : o.input.height;
}

// Turns setting texts into typed values, checked against the host's parameters, and changes
// nothing in the host; SetParamValue does that. The values keep the order of the settings, and a
// parameter named twice gets two of them. On failure *out holds the values before the refused one.
bool ResolveParams(FakeHost& host, const std::vector<ParamSetting>& settings, std::vector<ParamValue>* out,
                   std::string* error)
{
    out->clear();
    for (const ParamSetting& s : settings) {
        const int index = FindParam(host, s.name);
        // Index 0 is refused along with -1: the input layer comes from the input options, not from
        // a setting.
        if (index <= 0) {
            *error = "no parameter named or numbered \"" + s.name +
                     "\" (dmxhost params lists the names and numbers this host version has)";
            return false;
        }
        const PF_ParamDef& p = host.params()[static_cast<size_t>(index)];
        auto bad = [&](const std::string& what) {
            *error = "parameter \"" + s.name + "\" needs " + what + ", not '" + s.value + "'";
            return false;
        };
        ParamValue v;
        v.index = index;
        switch (p.param_type) {
        case PF_Param_FLOAT_SLIDER:
        case PF_Param_SLIDER: {
            const bool fl = p.param_type == PF_Param_FLOAT_SLIDER;
            // A plain slider keeps its limits in 16.16 fixed point. They are brought to the units
            // the user types, so both kinds are compared in the same way.
            const double lo = fl ? p.u.fs_d.valid_min : p.u.sd.valid_min / 65536.0;
            const double hi = fl ? p.u.fs_d.valid_max : p.u.sd.valid_max / 65536.0;
            // "0@0;10@2" gives two keys, while a plain "5" gives a single key at time 0, which
            // stands for a constant. As values between keys are linear, checking each key against
            // the range covers the whole curve.
            for (const std::string& part : Split(s.value, ';')) {
                std::vector<std::string> vt = Split(part, '@');
                Key key{0, 0};
                if (vt.size() > 2 || !ParseDouble(Trim(vt[0]), &key.value) ||
                    (vt.size() == 2 && !ParseDouble(Trim(vt[1]), &key.time)))
                    return bad("a number, or V@T;V@T;... with T in seconds");
                if (key.value < lo || key.value > hi)
                    return bad("a value from " + ParamRange(p) + " (dmxhost params lists the ranges)");
                v.keys.push_back(key);
            }
            // KeyValue searches forward and needs the keys in order. Equal times are let through,
            // as they make a step.
            for (size_t k = 1; k < v.keys.size(); ++k)
                if (v.keys[k].time < v.keys[k - 1].time)
                    return bad("keys in time order");
            break;
        }
        case PF_Param_COLOR: {
            std::vector<std::string> c = Split(s.value, ',');
            long r = 0, g = 0, b = 0;
            if (c.size() != 3 || !ParseInt(Trim(c[0]), &r, 0, 255) || !ParseInt(Trim(c[1]), &g, 0, 255) ||
                !ParseInt(Trim(c[2]), &b, 0, 255))
                return bad("R,G,B from 0 to 255");
            // The range check above keeps each part within 0 to 255, so the later cast to unsigned
            // char loses nothing.
            v.whole[0] = r;
            v.whole[1] = g;
            v.whole[2] = b;
            break;
        }
        case PF_Param_CHECKBOX:
            // The words are compared exactly, so "On" is refused.
            if (s.value == "on" || s.value == "1")
                v.whole[0] = 1;
            else if (s.value == "off" || s.value == "0")
                v.whole[0] = 0;
            else
                return bad("on or off");
            break;
        case PF_Param_POPUP: {
            // A popup that gives no item count still gets an upper limit, of 1000.
            const int count = p.u.pd.num_choices > 0 ? p.u.pd.num_choices : 1000;
            if (!ParseInt(s.value, &v.whole[0], 1, count))
                return bad("an item number from 1 to " + std::to_string(count));
            break;
        }
        default: *error = "parameter \"" + s.name + "\" cannot be set from the command line"; return false;
        }
        out->push_back(v);
    }
    return true;
}

// Takes a value made by ResolveParams for this same host: the index and the kind are not checked
// again, and a slider must have at least one key. A slider with several keys gets the first one's
// value here; RenderFrames moves it on for each frame.
void SetParamValue(FakeHost& host, const ParamValue& v)
{
    PF_ParamDef& p = host.params()[static_cast<size_t>(v.index)];
    switch (p.param_type) {
    case PF_Param_FLOAT_SLIDER:
    case PF_Param_SLIDER: SetSlider(&p, v.keys.front().value); break;
    case PF_Param_COLOR:
        p.u.cd.value.red = static_cast<unsigned char>(v.whole[0]);
        p.u.cd.value.green = static_cast<unsigned char>(v.whole[1]);
        p.u.cd.value.blue = static_cast<unsigned char>(v.whole[2]);
        break;
    case PF_Param_CHECKBOX: p.u.bd.value = v.whole[0] != 0; break;
    case PF_Param_POPUP: p.u.pd.value = static_cast<int32_t>(v.whole[0]); break;
    default: break;
    }
}

namespace {

// Sets the host up, renders the frames one after the other and puts the host back. A failure
// during the setup returns at once; in the loop, an effect error or a failed write ends the step,
// while an empty frame is only passed over. Files written before a failure stay.
void RenderFrames(FakeHost& host, const RenderOptions& o, EffectConsole& console, const std::string& runProblem,
                  RenderReport* report)
{
    FILE* out = Results();
    // A warning is told and kept in the report but leaves its failed flag alone; fail does the
    // same and sets the flag.
    auto warn = [&](const std::string& m) {
        Say("dmxhost: " + m);
        report->problems.push_back(m);
    };
    auto fail = [&](const std::string& m) {
        warn(m);
        report->failed = true;
    };
    std::string error;
    int layerW = 0, layerH = 0;
    RenderLayerSize(o, &layerW, &layerH);
    // The effect is loaded now, and earlier steps may have taken memory: the frames are checked
    // again before they are made.
    if (!HostFramesFit(o, &error))
        return fail(error);

    // The input layer.
    std::vector<unsigned char> inputPixels;
    if (!o.inputPath.empty()) {
        inputPixels = ToARGB(o.input);
    } else {
        // The cast comes first so that the whole product is worked out in size_t and not in int.
        inputPixels.resize(static_cast<size_t>(layerW) * layerH * 4);
        for (size_t i = 0; i < inputPixels.size(); i += 4) {
            // The colour option is in R,G,B,A order while the host's pixels begin with alpha,
            // hence the shifted indexes.
            inputPixels[i] = o.inputColour[3];
            inputPixels[i + 1] = o.inputColour[0];
            inputPixels[i + 2] = o.inputColour[1];
            inputPixels[i + 3] = o.inputColour[2];
        }
    }
    PF_LayerDef inputWorld = WorldOf(inputPixels, layerW, layerH);
    // The host now holds a pointer to a local variable; the undo step below takes it away again
    // before that variable goes.
    host.params()[0].u.ld.world = &inputWorld;
    // The parameters this step's --param values are put over, as they were before it.
    std::vector<std::pair<size_t, PF_ParamDef>> overridden;
    // However the step ends, the host keeps no pointer to this step's pixels or callbacks, and its
    // --param values go with it.
    struct Restore {
        std::function<void()> undo;
        // The destructor runs on the early returns and on a thrown exception as well as at the
        // end. Locals declared before restore are still alive at that moment, but those declared
        // after it, such as the map worlds and the keys, are already gone: undo may clear pointers
        // to them but must not read them.
        ~Restore() { undo(); }
    } restore{[&] {
        host.onCheckout = nullptr;
        host.onProgress = nullptr;
        host.params()[0].u.ld.world = nullptr;
        for (const auto& m : o.layerMaps) {
            int index = FindParam(host, "Layer Map " + std::to_string(m.first));
            if (index >= 0)
                host.params()[static_cast<size_t>(index)].u.ld.world = nullptr;
        }
        PF_LayerDef none{};
        host.setOutputWorld(none);
        // Going backwards matters when a parameter is set twice. If it held 1 and was set to 2 and
        // then 3, the saved copies are 1 and 2; putting back 2 and then 1 ends at the value from
        // before the step.
        for (auto it = overridden.rbegin(); it != overridden.rend(); ++it)
            host.params()[it->first] = it->second;
    }};

    // Layer maps.
    std::vector<std::vector<unsigned char>> mapPixels(o.layerMaps.size());
    // The host gets pointers to these elements, so the vector has its full size from the start and
    // must not grow afterwards.
    std::vector<PF_LayerDef> mapWorlds(o.layerMaps.size());
    for (size_t k = 0; k < o.layerMaps.size(); ++k) {
        const FrameImage& image = o.layerMapImages[k];
        int index = FindParam(host, "Layer Map " + std::to_string(o.layerMaps[k].first));
        if (index < 0)
            return fail("this host has no parameter \"Layer Map " + std::to_string(o.layerMaps[k].first) +
                        "\" (dmxhost params lists them)");
        mapPixels[k] = ToARGB(image);
        mapWorlds[k] = WorldOf(mapPixels[k], image.width, image.height);
        host.params()[static_cast<size_t>(index)].u.ld.world = &mapWorlds[k];
    }

    // Parameter values; sliders with keys vary over time.
    std::vector<ParamValue> values;
    if (!ResolveParams(host, o.params, &values, &error))
        return fail(error);
    std::map<int, std::vector<Key>> keyed;
    for (const ParamValue& v : values) {
        // The copy has to be taken before SetParamValue changes the parameter.
        overridden.emplace_back(static_cast<size_t>(v.index), host.params()[static_cast<size_t>(v.index)]);
        SetParamValue(host, v);
        // A single key is a constant, which has just been set; only sliders with two or more keys
        // need a new value for each frame.
        if (v.keys.size() > 1)
            keyed[v.index] = v.keys;
    }

    if (o.compGiven) {
        host.compLayers = o.comp.layers;
        host.effectCamera = o.comp.camera;
    }

    PF_InData& in = host.in();
    const int32_t step = 1000;
    // One frame is 1000 ticks and a second is the rate times 1000, rounded, so fractional rates
    // get whole ticks: 29.97 gives 29970 a second, and frame 10 falls on tick 10000.
    const double scaleD = std::floor(o.rate * 1000.0 + 0.5);
    in.time_scale = static_cast<uint32_t>(scaleD);
    in.time_step = step;
    in.quality = o.draft ? 0 : 1;
    // Angle and phase go over as 16.16 fixed point: half a frame, or 180deg, is 32768.
    in.shutter_angle = static_cast<PF_Fixed>(o.shutter * 65536.0);
    in.shutter_phase = static_cast<PF_Fixed>(o.phase * 65536.0);
    in.width = layerW;
    in.height = layerH;
    // Without an aspect of its own the step leaves the host's ratio as it is.
    if (o.aspectNum > 0) {
        in.pixel_aspect_ratio.num = o.aspectNum;
        in.pixel_aspect_ratio.den = o.aspectDen;
    }
    // A keyed slider is worked out for the time being asked for, which need not be the current
    // frame's, so a request for another moment gets the value of that moment. Ticks are divided by
    // the same scale that made them.
    host.onCheckout = [&](int32_t index, int32_t time, PF_ParamDef* p) {
        auto it = keyed.find(index);
        if (it != keyed.end())
            SetSlider(p, KeyValue(it->second, static_cast<double>(time) / scaleD));
    };
    // Each pass of a frame reports (0, 0) as it starts and after each light,
    // and (i, tiles) for the tiles of each shadow map and of the image: the
    // reports between two (0, 0) make a group.
    std::vector<int> groups;  // the tile count of each group
    int passes = 0, lastPercent = 0;
    bool atStart = false;
    std::vector<std::pair<int, double>> frames = FrameList(o);
    size_t frameIndex = 0;
    const double progressAfter = ProgressAfter();
    // A log gets a progress line every five times that (every 5 s by default).
    ProgressLine progress(5.0 * progressAfter);
    auto frameStart = std::chrono::steady_clock::now();
    host.onProgress = [&](int32_t done, int32_t total) -> PF_Err {
        if (total == 0 && done == 0) {
            // Several (0, 0) reports in a row open only one group. The reports (0, 0), (0, 0), (0,
            // 12), (0, 0), (0, 20) thus give the groups 12 and 20.
            if (!atStart)
                groups.push_back(0);
            atStart = true;
        } else {
            // A tile report that no (0, 0) came before still needs a group to go into, as back()
            // on an empty vector is undefined.
            if (groups.empty())
                groups.push_back(0);
            groups.back() = total;
            atStart = false;
        }
        passes = PassCount(groups);
        if (total > 0) {
            // Tiles count from 0, so one is added: tile 19 of 20 is 100 per cent. The cap takes
            // care of a report whose count already equals the total.
            lastPercent = static_cast<int>(100.0 * (done + 1) / total);
            if (lastPercent > 100)
                lastPercent = 100;
        }
        // The time runs from the start of this frame, so quick frames show no progress line
        // however many there are.
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count() >=
            progressAfter) {
            char line[160];
            std::snprintf(line, sizeof line, "frame %d (%zu of %zu): pass %d, %d%% of the tiles",
                          frames[frameIndex].first, frameIndex + 1, frames.size(), passes > 0 ? passes : 1,
                          lastPercent);
            progress.show(line);
        }
        return PF_Err_NONE;
    };

    std::vector<unsigned char> outPixels(static_cast<size_t>(o.width) * o.height * 4);
    PF_LayerDef outWorld = WorldOf(outPixels, o.width, o.height);
    host.setOutputWorld(outWorld);

    // The count so far is noted first, so that empty scenes from earlier steps are not laid to
    // this step's first frame.
    int emptyBefore = console.emptyScenes();
    bool onePassSaid = false;
    // A file the effect could not read (an image map's) makes every frame after it a failed one.
    std::string problem = runProblem;
    // Files already on the list when the step starts are skipped below; only entries added from
    // here on are looked at.
    size_t unreadableSeen = console.unreadableFiles().size();
    std::vector<std::string> told;
    std::string firstPath;
    FramePath(o.outPattern, frames.empty() ? 0 : frames[0].first, &firstPath, &error);
    // The first frame's path can stand for the others, because the memory depends on the kind of
    // file and the size, which stay the same through the step.
    const double writerBytes = FrameWriterMemory(firstPath, o.width, o.height);
    for (frameIndex = 0; frameIndex < frames.size(); ++frameIndex) {
        const auto& fr = frames[frameIndex];
        // Rounding to the nearest tick keeps a frame from falling one tick early when its time in
        // seconds is not exact in binary.
        double t = std::floor(fr.second * scaleD + 0.5);
        // The limit leaves room for adding the step to the current time within 32 bits. At 30
        // frames a second it lies near 71582 s.
        if (t > 2147483647.0 - 2.0 * step)
            return fail("the time " + std::to_string(fr.second) + " s is past the host's time range at this rate");
        in.current_time = static_cast<int32_t>(t);
        in.total_time = in.current_time + step;
        // The host's own copy is moved on as well, so the value is right for the frame without a
        // checkout.
        for (auto& k : keyed)
            SetSlider(&host.params()[static_cast<size_t>(k.first)], KeyValue(k.second, fr.second));
        std::string path;
        if (!FramePath(o.outPattern, fr.first, &path, &error))
            return fail(error);
        // The progress callback adds to these, so anything left from the previous frame would be
        // counted in this one.
        passes = 0;
        groups.clear();
        lastPercent = 0;
        atStart = false;
        // The picture is reused for every frame. Without clearing it, a frame the effect leaves
        // alone would show the one before, and the test for an untouched picture would miss it.
        std::fill(outPixels.begin(), outPixels.end(), 0);
        frameStart = std::chrono::steady_clock::now();
        // The memory the writer takes after the render is held while the effect renders, so that
        // the effect's own memory check counts it.
        std::unique_ptr<unsigned char[]> writerRoom(new unsigned char[static_cast<size_t>(writerBytes)]);
        console.restateUnreadable(true);
        PF_Err err = host.call(PF_Cmd_RENDER);
        // The held memory is given back before the file is written, since the writer now needs
        // that room itself.
        writerRoom.reset();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count();
        progress.end();
        console.sync();
        console.restateUnreadable(false);
        const std::vector<std::string> unreadable = console.unreadableFiles();
        // The position carries over from frame to frame, so each entry of the list is handled
        // once. The first one becomes the reason for the failed names, unless the run already had
        // one.
        for (; unreadableSeen < unreadable.size(); ++unreadableSeen) {
            const std::string& line = unreadable[unreadableSeen];
            if (problem.empty())
                problem = line;
            // Each file is told once, at the first frame rendered without it.
            if (std::find(told.begin(), told.end(), line) != told.end())
                continue;
            told.push_back(line);
            warn("frame " + std::to_string(fr.first) + " was rendered without a map: " + line);
        }
        if (passes == 0 && err == 0) {
            passes = 1;  // a draft frame reports no progress: it is done when it returns
            lastPercent = 100;
        }
        std::fprintf(out, "frame %d: time %.3f s, %d pass%s, progress %d%%, %.2f s", fr.first, fr.second, passes,
                     passes == 1 ? "" : "es", lastPercent, seconds);
        if (err != 0) {
            std::fprintf(out, "\n");
            std::fflush(out);
            std::string message = host.out().return_msg;
            fail("frame " + std::to_string(fr.first) + " (" + std::to_string(o.width) + " x " +
                 std::to_string(o.height) + ") failed: " + ResultInWords(err) +
                 (message.empty() ? std::string() : " (\"" + message + "\")") + "; nothing was written to " +
                 path);
            // An effect error ends the step: the remaining frames are not tried.
            break;
        }
        // The software renderer says when a scene has no triangles; a scene with nothing in it
        // reports no tile at all; and a render that wrote nothing leaves the frame as cleared.
        const int empty = console.emptyScenes();
        // Only a picture with every byte at zero counts as untouched. Opaque black does not, as
        // its alpha bytes are 255.
        const bool untouched = std::all_of(outPixels.begin(), outPixels.end(),
                                           [](unsigned char b) { return b == 0; });
        // Either sign is enough: the console counted a new empty scene, or a full-quality frame
        // never got past 0 per cent. Drafts are left out of the second test because they may
        // report no progress at all.
        const bool noTriangles = empty != emptyBefore || (!o.draft && lastPercent == 0);
        emptyBefore = empty;
        if (noTriangles || untouched) {
            std::fprintf(out, ", nothing written\n");
            std::fflush(out);
            warn("warning: frame " + std::to_string(fr.first) + " of " + o.sceneName +
                 (noTriangles ? std::string(" has no triangles: the scene shows nothing")
                              : std::string(" is empty: the effect wrote no pixel into it")) +
                 "; nothing was written to " + path);
            // An empty frame is a warning and the loop goes on, as later frames of the scene may
            // show something.
            continue;
        }
        // A frame of a run that already failed is kept under a name that says so.
        const std::string written = problem.empty() ? path : FailedRunName(path);
        // The host's frame is written row by row from its A, R, G, B pixels.
        FrameRows rows;
        rows.width = o.width;
        rows.height = o.height;
        // Undoes the order of ToARGB for one row at a time, so no second copy of the whole picture
        // is made here. The cast to size_t keeps the offset of a late row in a large frame from
        // overflowing an int.
        rows.row = [&](int y, unsigned char* rgba) {
            const unsigned char* argb = &outPixels[static_cast<size_t>(y) * o.width * 4];
            for (int x = 0; x < o.width; ++x, argb += 4, rgba += 4) {
                rgba[0] = argb[1];
                rgba[1] = argb[2];
                rgba[2] = argb[3];
                rgba[3] = argb[0];
            }
        };
        if (!WriteFrameFileWhole(written, rows, &error)) {
            std::fprintf(out, "\n");
            std::fflush(out);
            fail(error);
            break;
        }
        std::fprintf(out, " -> %s\n", written.c_str());
        std::fflush(out);
        if (!problem.empty())
            Say("dmxhost: frame " + std::to_string(fr.first) + " was written to " + written + ", not " + path +
                ": the run had failed before it (as told above)");
        // Only a full-quality frame with an open shutter and a single pass gets the note, and only
        // once in a step. Drafts are always shown with one pass when they report none, so the
        // count says nothing about them.
        if (o.shutter > 0 && passes == 1 && !o.draft && !onePassSaid) {
            Say("dmxhost: note: the shutter is open but frame " + std::to_string(fr.first) +
                " rendered 1 pass: motion blur needs the project's \"MotionBlurPasses\" above 1 (a new "
                "document holds 1) and something that moves within the shutter");
            onePassSaid = true;
        }
    }
}

}  // namespace

// Turns running out of memory into a reported failure; other exceptions pass through. By the time
// the handler runs, RenderFrames has been unwound: the host is put back and the step's pictures
// are freed, so the available memory in the message is the figure after that.
void RunRender(FakeHost& host, const RenderOptions& o, EffectConsole& console, const std::string& runProblem,
               RenderReport* report)
{
    try {
        RenderFrames(host, o, console, runProblem, report);
    } catch (const std::bad_alloc&) {
        const std::string m = "out of memory: a " + std::to_string(o.width) + " x " + std::to_string(o.height) +
                              " frame (" + MemoryInWords(4.0 * o.width * o.height) +
                              " a picture) could not get the memory it needs, and only " +
                              MemoryInWords(static_cast<double>(ProcessMemoryAvailable())) +
                              " is available to this process: nothing more was written (give a smaller --size)";
        Say("dmxhost: " + m);
        report->problems.push_back(m);
        report->failed = true;
    }
}

// Mesa keeps its frame buffers of each size and format for the life of the
// process (draft frames): the leak checker of sanitizer builds passes over them.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer looks this function up by its exact name, which is why it has C linkage. Each
    // line holds one pattern, and a leak is passed over when a frame of its allocation stack
    // matches.
    return "leak:libOSMesa.so\nleak:libLLVM\nleak:libgallium\n";
}

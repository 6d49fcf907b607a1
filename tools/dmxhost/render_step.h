// The render step of dmxhost: frames of the effect into image files.
#pragma once

#include <string>
#include <vector>

#include "tools/dmxhost/comp_file.h"
#include "tools/dmxhost/image_files.h"

class EffectConsole;
class FakeHost;

// The largest frame side, in pixels.
const int kMaxFrameSide = 30000;

struct ParamSetting {
    std::string name;   // a parameter name, or its index in the host's array
    std::string value;  // "V", "V@T;V@T..." (seconds), "r,g,b", "on"/"off"
};

struct RenderOptions {
    bool used = false;  // a render step was given
    int firstFrame = 0, lastFrame = 0;
    bool framesGiven = false;
    std::vector<double> times;  // seconds; replaces the frames when given
    double rate = 30.0;
    int width = 0, height = 0;  // output size (0: the input's, else 640 x 480)
    int aspectNum = 0;          // 0: as --aspect (default 1:1)
    unsigned aspectDen = 1;
    bool draft = false;
    double shutter = 0.0, phase = 0.0;
    std::vector<ParamSetting> params;
    std::string inputPath;
    bool inputColourGiven = false;
    unsigned char inputColour[4] = {0, 0, 0, 0};  // r, g, b, a
    std::vector<std::pair<int, std::string>> layerMaps;
    std::string outPattern = "frame%04d.png";
    bool compGiven = false;
    CompDescription comp;
    std::string sceneName;  // what the instance was made from, for messages
    // Read by PrepareRender: the --input image and one image a --layer-map.
    FrameImage input;
    std::vector<FrameImage> layerMapImages;
};

// One slider key: value at seconds.
struct ParamKey {
    double time;
    double value;
};

// A --param setting found in the host's parameters and read: sliders have their keys (one
// when constant), colours R, G, B, check boxes 0 or 1 and popups the item in whole.
struct ParamValue {
    int index = 0;
    std::vector<ParamKey> keys;
    long whole[3] = {0, 0, 0};
};

// What a render step met: problems the frames reported (each also printed as
// it happened), and whether it stopped.
struct RenderReport {
    bool failed = false;
    std::vector<std::string> problems;
};

// Reads one render option at argv[i] (advancing i past its value).  Answers
// 1 when taken, 0 when it is not a render option, -1 on an error (in error).
int ParseRenderOption(int argc, char** argv, int& i, RenderOptions& o, std::string* error);
// Reads a parameter file: NAME=VALUE lines, # comments.
bool ReadParamFile(const std::string& path, std::vector<ParamSetting>* out, std::string* error);
// The file of one frame: the pattern's printf conversion with the frame number.
bool FramePath(const std::string& pattern, int frame, std::string* out, std::string* error);
// Validates the options against each other and the files they name (the
// input image and the layer maps are read here), checks the folders of the
// frame files, and refuses a frame larger than the machine's memory holds.
// Answers false with error.
bool PrepareRender(RenderOptions& o, std::string* error);
// The folder of an output file exists and can be written; else the reason in error.
bool CheckOutputFolder(const std::string& path, std::string* error);
// The layer size the host gives the effect.
void RenderLayerSize(const RenderOptions& o, int* width, int* height);
// Finds each --param setting among the host's parameters and reads its value, within the
// range the parameter declares; false with the reason in error.
bool ResolveParams(FakeHost& host, const std::vector<ParamSetting>& settings, std::vector<ParamValue>* out,
                   std::string* error);
// Puts a found value into the host's parameter (a slider takes its first key).
void SetParamValue(FakeHost& host, const ParamValue& value);
// Renders the frames with the host (already set up with an instance): one
// result line a frame on Results(), the progress of long frames, warnings and
// failures on standard error, and in report.
// A run that already failed (runProblem not empty) keeps its frames under names that say so.
void RunRender(FakeHost& host, const RenderOptions& o, EffectConsole& console, const std::string& runProblem,
               RenderReport* report);
// A command's result in words, with its number.
std::string ResultInWords(int err);
// Whether the host's frames of the render (the input layer, the output and the picture written from
// it) fit in the memory this process can still get; else the size and the memory in error.  The
// effect checks its own part of a frame as it renders it.
bool HostFramesFit(const RenderOptions& o, std::string* error);

extern const char kRenderUsage[];

// Reading composition descriptions.
#include "tools/dmxhost/comp_file.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tools/dmxhost/whole_file.h"

// Turns the text of a composition file into a list of camera and light layers, and holds the help
// text for its statements. ReadCompFile loads the whole file, then goes line by line: the first
// word picks a branch, and Number and Switch take the arguments from the same line stream. A
// camera or light line appends a layer with its defaults, and the statements after it change that
// newest layer, so their order matters. The first bad line ends the reading with a message naming
// the path and the line number.
const char kCompFileHelp[] =
    "composition file (--comp FILE): one statement a line, # starts a comment.\n"
    "  duration SECONDS        length of the layers that follow (default: no end)\n"
    "  camera                  starts the camera layer (at most one)\n"
    "  light TYPE              starts a light layer: parallel, spot, point or ambient\n"
    "  position X Y Z          the layer's position in composition pixels (top left is 0 0)\n"
    "  matrix M00 ... M33      or its whole layer-to-world matrix, 16 numbers, row vectors\n"
    "  zoom Z                  the camera's zoom in pixels\n"
    "  intensity PERCENT       a light's intensity (default 100)\n"
    "  colour A R G B          a light's colour, 0 to 1 (default 1 1 1 1)\n"
    "  cone ANGLE FEATHER      a spot light's cone angle (degrees) and feather (percent)\n"
    "  shadow-darkness PERCENT, shadow-diffusion PIXELS, casts-shadows on|off\n"
    "  active on|off           whether the layer shows (default on)\n"
    "  Turn the composition on with --param 'Use Comp Camera=on' and 'Use Comp Lights=on'.\n";

namespace {

const int kMaxLayers = 1000;

// Accepts the next word only when strtod uses it up to its last character, so 12 passes and 12px
// does not. Infinities, NaN and magnitudes of 1e12 or more are refused too. A refused word has
// already overwritten *v; a missing one leaves it untouched.
bool Number(std::istringstream& in, double* v)
{
    std::string word;
    if (!(in >> word))
        return false;
    char* end = nullptr;
    *v = std::strtod(word.c_str(), &end);
    return end && !*end && std::isfinite(*v) && std::fabs(*v) < 1e12;
}

// Accepts exactly on or off, in lower case; on failure *on keeps its former value.
bool Switch(std::istringstream& in, bool* on)
{
    std::string word;
    if (!(in >> word) || (word != "on" && word != "off"))
        return false;
    *on = word == "on";
    return true;
}

AEGP_StreamVal One(double v)
{
    AEGP_StreamVal s;
    s.one_d = v;
    return s;
}

}  // namespace

// Adds to what out already holds without clearing it, so a caller that wants only this file's
// layers passes a fresh description. On failure the layers read before the bad line stay in out.
bool ReadCompFile(const std::string& path, CompDescription* out, std::string* error)
{
    std::string text;
    // As many characters as "cannot read PATH" has are cut from the front of the message and the
    // rest is kept. A message from ReadWholeFile shorter than that would make substr throw.
    if (!ReadWholeFile(path, &text, error)) {
        *error = "cannot read the composition file " + path + error->substr(("cannot read " + path).size());
        return false;
    }
    std::istringstream file(text);
    std::string line;
    int number = 0;
    double duration = 1e6;
    FakeHost::CompLayer* layer = nullptr;
    auto fail = [&](const std::string& what) {
        *error = path + " line " + std::to_string(number) + ": " + what;
        return false;
    };
    while (std::getline(file, line)) {
        ++number;
        if (line.size() > 10000 || number > 100000)
            return fail("too long for a composition file");
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream in(line);
        std::string key;
        if (!(in >> key))
            continue;
        if (key == "duration") {
            if (!Number(in, &duration) || duration < 0)
                return fail("duration needs seconds");
            // A duration line changes the current layer as well as the later ones: camera,
            // duration 5, light point gives both layers 5 seconds.
            if (layer)
                layer->durationSeconds = duration;
        } else if (key == "camera" || key == "light") {
            if (static_cast<int>(out->layers.size()) >= kMaxLayers)
                return fail("more than 1000 layers");
            FakeHost::CompLayer l;
            l.durationSeconds = duration;
            if (key == "camera") {
                if (out->camera >= 0)
                    return fail("a second camera");
                l.objectType = AEGP_ObjectType_CAMERA;
                l.streams[AEGP_LayerStream_ZOOM] = One(1000);
                // The index is the size before push_back below: a camera after two lights gets 2.
                out->camera = static_cast<int>(out->layers.size());
            } else {
                std::string type;
                in >> type;
                // The place in this table is stored as lightType (parallel 0, spot 1, point 2,
                // ambient 3), so the order must stay. A missing type leaves the word empty, which
                // matches none and is reported.
                static const char* const types[4] = {"parallel", "spot", "point", "ambient"};
                int t = -1;
                for (int k = 0; k < 4; ++k)
                    if (type == types[k])
                        t = k;
                if (t < 0)
                    return fail("light needs a type: parallel, spot, point or ambient");
                l.objectType = AEGP_ObjectType_LIGHT;
                l.lightType = t;
                l.streams[AEGP_LayerStream_INTENSITY] = One(100);
                AEGP_StreamVal white;
                white.color.alpha = white.color.red = white.color.green = white.color.blue = 1;
                l.streams[AEGP_LayerStream_COLOR] = white;
                l.streams[AEGP_LayerStream_SHADOW_DARKNESS] = One(100);
                l.streams[AEGP_LayerStream_SHADOW_DIFFUSION] = One(0);
                l.streams[AEGP_LayerStream_CASTS_SHADOWS] = One(0);
            }
            out->layers.push_back(l);
            // push_back may move the layers to new memory, so the pointer is taken again after
            // each one; the old one could dangle.
            layer = &out->layers.back();
        } else if (!layer) {
            // The branches below use layer, so this test has to come before them. An unknown word
            // before the first layer gets this message too.
            return fail("'" + key + "' before a camera or light line");
        } else if (key == "position") {
            double v[3];
            for (double& x : v)
                if (!Number(in, &x))
                    return fail("position needs X Y Z");
            // With row vectors the translation is in the bottom row. The other entries stay, so a
            // position after a matrix line replaces only its translation.
            for (int k = 0; k < 3; ++k)
                layer->matrix.mat[3][k] = v[k];
        } else if (key == "matrix") {
            for (int k = 0; k < 16; ++k)
                if (!Number(in, &layer->matrix.mat[k / 4][k % 4]))
                    return fail("matrix needs 16 numbers");
        } else if (key == "zoom") {
            double z;
            if (layer->objectType != AEGP_ObjectType_CAMERA || !Number(in, &z) || z <= 0)
                return fail("zoom needs a positive number on the camera");
            layer->streams[AEGP_LayerStream_ZOOM] = One(z);
        } else if (key == "intensity" || key == "shadow-darkness" || key == "shadow-diffusion") {
            double v;
            if (layer->objectType != AEGP_ObjectType_LIGHT || !Number(in, &v))
                return fail(key + " needs a number on a light");
            int stream = key == "intensity"         ? AEGP_LayerStream_INTENSITY
                         : key == "shadow-darkness" ? AEGP_LayerStream_SHADOW_DARKNESS
                                                    : AEGP_LayerStream_SHADOW_DIFFUSION;
            layer->streams[stream] = One(v);
        } else if (key == "colour" || key == "color") {
            double c[4];
            for (double& x : c)
                if (!Number(in, &x))
                    return fail("colour needs A R G B");
            AEGP_StreamVal v;
            v.color.alpha = c[0];
            v.color.red = c[1];
            v.color.green = c[2];
            v.color.blue = c[3];
            layer->streams[AEGP_LayerStream_COLOR] = v;
        } else if (key == "cone") {
            double a, f;
            if (!Number(in, &a) || !Number(in, &f))
                return fail("cone needs ANGLE FEATHER");
            layer->streams[AEGP_LayerStream_CONE_ANGLE] = One(a);
            layer->streams[AEGP_LayerStream_CONE_FEATHER] = One(f);
        } else if (key == "casts-shadows") {
            bool on;
            if (!Switch(in, &on))
                return fail("casts-shadows needs on or off");
            layer->streams[AEGP_LayerStream_CASTS_SHADOWS] = One(on ? 1 : 0);
        } else if (key == "active") {
            if (!Switch(in, &layer->active))
                return fail("active needs on or off");
        } else {
            return fail("unknown statement '" + key + "'");
        }
        // The branch has taken its own words by now, so a word left over is an error: zoom 500 600
        // fails with unexpected '600'.
        std::string rest;
        if (in >> rest)
            return fail("unexpected '" + rest + "'");
    }
    return true;
}

// Every command the README shows, run in its order as a person runs them from the repository
// root, in a fresh folder with its own HOME: the commands are read from the README's indented
// command blocks, so the README and this test cannot drift apart.  Each command must end with
// status 0 and every file it names as its output must be there, not empty and, for pictures,
// not of one colour; the changes the README promises (the tumble turns the frame, the camera
// parameters move it, motion blur smears, the shadows fall on the backdrop, the 3D text shows)
// are checked between the files, and the recipes that cut project text out of a flat file keep
// a textured project readable.  Each command writes its own files, and only under out/: the
// top folder a person runs them from stays as it was.
#include "DmxhostFolderTest.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string kSource = std::string(DMX_TEST_DATA) + "/../..";

// A README command: its text with continuation lines joined, and its line in the README.
struct Command {
    std::string text;
    int line;
};

bool StartsWith(const std::string& s, const std::string& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

// The commands of the README's indented blocks that run dmxhost or prepare its files: lines
// indented by four or more spaces that start with the dmxhost path, "dmxhost ", "tail " or
// "sed ".
std::vector<Command> CommandsOf(const std::string& readme)
{
    std::vector<Command> commands;
    std::istringstream in(readme);
    std::string line;
    int number = 0;
    bool continued = false;
    while (std::getline(in, line)) {
        ++number;
        const size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos) {
            continued = false;
            continue;
        }
        std::string text = line.substr(indent);
        if (continued) {
            commands.back().text += " " + text;
        } else if (indent >= 4 &&
                   (StartsWith(text, "build/tools/dmxhost/dmxhost ") || StartsWith(text, "dmxhost ") ||
                    StartsWith(text, "tail ") || StartsWith(text, "sed "))) {
            commands.push_back(Command{text, number});
        } else {
            continue;
        }
        continued = !commands.back().text.empty() && commands.back().text.back() == '\\';
        if (continued)
            commands.back().text.pop_back();
    }
    return commands;
}

// The words of a command as the shell splits them (single and double quotes).
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    bool any = false;
    char quote = 0;
    for (char c : text) {
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                word += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            any = true;
        } else if (c == ' ') {
            if (any || !word.empty())
                words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
        }
    }
    if (any || !word.empty())
        words.push_back(word);
    return words;
}

// The files a command writes: --out (each frame of --frames or --times), flatten FILE (and
// FILE.params), --panel-screenshot, --screenshot, a shell redirection and the screenshot lines
// of its scripts.
std::vector<std::string> Outputs(const std::vector<std::string>& w, const std::string& dir)
{
    std::vector<std::string> files;
    int first = 0, last = 0;
    for (size_t k = 0; k + 1 < w.size(); ++k) {
        if (w[k] == "--frames")
            std::sscanf(w[k + 1].c_str(), "%d-%d", &first, &last);
        if (w[k] == "--times")
            last = static_cast<int>(std::count(w[k + 1].begin(), w[k + 1].end(), ','));
    }
    for (size_t k = 0; k + 1 < w.size(); ++k) {
        const std::string& a = w[k];
        const std::string& b = w[k + 1];
        if (a == "--out") {
            if (b.find('%') == std::string::npos) {
                files.push_back(b);
                continue;
            }
            for (int f : {first, (first + last) / 2, last}) {
                char name[512];
                std::snprintf(name, sizeof name, b.c_str(), f);
                files.push_back(name);
            }
        } else if (a == "flatten" && !StartsWith(b, "-")) {
            // The flat file, and beside it the parameter values.
            files.push_back(b);
            files.push_back(b + ".params");
        } else if (a == "--panel-screenshot" || a == "--screenshot" || a == ">") {
            files.push_back(b);
        } else if (a == "--script") {
            std::ifstream script(dir + "/" + b);
            std::string line;
            while (std::getline(script, line)) {
                const size_t at = line.find("screenshot \"");
                if (at != std::string::npos && line.find_first_not_of(' ') == at) {
                    const size_t end = line.find('"', at + 12);
                    files.push_back(line.substr(at + 12, end - at - 12));
                }
                // A file an answer saves into out/ (an export).
                const size_t saved = line.find("file \"out/");
                if (StartsWith(line, "answer ") && saved != std::string::npos) {
                    const size_t end = line.find('"', saved + 6);
                    files.push_back(line.substr(saved + 6, end - saved - 6));
                }
            }
        }
    }
    return files;
}

bool EndsWith(const std::string& s, const std::string& end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The thumbnail an image file keeps in the project text: its keyword, its size and its JPEG
// bytes (zero bytes among them); empty when the text holds none.
std::string ThumbnailOf(const std::string& text)
{
    const std::string keyword = "JPEGBinaryThumbnail\n";
    const size_t at = text.find(keyword);
    if (at == std::string::npos)
        return "";
    const size_t sizeLine = at + keyword.size();
    const size_t bytes = text.find('\n', sizeLine);
    const long size = std::atol(text.c_str() + sizeLine);
    if (bytes == std::string::npos || size <= 0)
        return "";
    return text.substr(at, bytes + 1 + static_cast<size_t>(size) - at);
}

class ReadmeCommands : public DmxhostFolderTest {
protected:
    ReadmeCommands() : DmxhostFolderTest("dmxreadme") {}

    // Copies of the repository's examples and test data and the built programs where the README
    // names them, a fresh out/, and a HOME of its own beside them (the top folder holds only
    // what a clone does); then the list of what the top folder holds.
    void SetUp() override
    {
        DmxhostFolderTest::SetUp();
        home = dir + "/home";
        std::string out;
        ASSERT_EQ(Shell("mkdir -p out home build/tools/dmxhost build/host tests && cp -R '" + kSource +
                            "/examples' examples && cp -R '" + kSource + "/tests/data' tests/data && " +
                            "ln -s '" DMXHOST_PATH "' build/tools/dmxhost/dmxhost && " +
                            "ln -s '" DMX_EFFECT_LIB "' build/host/libdimensiator.so && touch home/.start",
                        &out),
                  0)
            << out;
        clean = TopFolder(false);
    }

    // The files and folders of the top folder outside out/ and the HOME (not through links);
    // only those changed since the set-up with changed.
    std::string TopFolder(bool changed)
    {
        std::string out;
        Shell(std::string("find . -path ./out -prune -o -path ./home -prune -o ") +
                  (changed ? "-type f -newer home/.start " : "") + "-print | sort",
              &out);
        return out;
    }
    std::string clean;

    // The number of colours of a picture (ImageMagick's count).
    int Colours(const std::string& file)
    {
        std::string out;
        Shell("identify -format '%k' '" + file + "'", &out);
        return std::atoi(out.c_str());
    }
    // The share of pixels that differ between two pictures of one size; -1, and the test fails,
    // when they cannot be compared.
    double Differing(const std::string& a, const std::string& b)
    {
        const dmxtest::PictureComparison c = dmxtest::ComparePictures(a, b, 2.0);
        EXPECT_TRUE(c.compared) << c.error;
        return c.compared ? static_cast<double>(c.differing) / (static_cast<double>(c.width) * c.height) : -1.0;
    }
    // The share of a picture's pixels that differ from its top left corner's colour.
    double Covered(const std::string& file)
    {
        std::string corner;
        Shell("convert '" + file + "' -format '%[pixel:p{0,0}]' info:", &corner);
        std::string out;
        Shell("convert '" + file + "' -fill '" + corner + "' -draw 'color 0,0 reset' '" + file + ".flat.png'",
              &out);
        return Differing(file, file + ".flat.png");
    }
};

// What the README promises beyond a file that is there: a picture differs from another one (by
// more than a share of its pixels), or shows something over a share of its area.
struct Promise {
    const char* what;
    const char* file;
    const char* other;  // differs from this one; null: covers the share
    double share;
};

const Promise kPromises[] = {
    {"the tumble in the set-up window reaches the rendered frame", "out/tumbled.png", "out/demo.png", 0.02},
    {"the camera parameters move the camera", "out/camera.png", "out/full.png", 0.02},
    {"the draft differs from the full render", "out/draft.png", "out/full.png", 0.001},
    {"the spin turns the logo", "out/spin15.png", "out/spin00.png", 0.02},
    {"motion blur smears the frame", "out/blur.png", "out/sharp.png", 0.005},
    {"the shadows fall on the backdrop", "out/shadows.png", "out/backdrop.png", 0.05},
    {"the 3D text shows", "out/hello.png", nullptr, 0.01},
    {"the imported model is framed and shows", "out/model.png", nullptr, 0.03},
    {"the logo shows in its new document", "out/full.png", nullptr, 0.05},
    {"the start-up view frames the logo across the wide frame", "out/framed.png", nullptr, 0.2},
};

// Files the README says a command writes that are not pictures, and a line each must hold.
const std::pair<const char*, const char*> kWritten[] = {
    {"out/demo.obj", "\nv "},  // the exported model: vertices
    {"out/logo.qrp", "MotionBlurPasses 5"},
    {"out/logo.flat.params", "\n(O) Camera Distance="},  // the camera the import framed
};

TEST_F(ReadmeCommands, EveryCommandRunsAndMakesWhatItSays)
{
    const std::string readme = ReadPath(kSource + "/README.md");
    const std::vector<Command> commands = CommandsOf(readme);
    ASSERT_GE(commands.size(), 20u) << "the README's command blocks were not found";
    std::set<std::string> made;
    for (const Command& c : commands) {
        std::string out;
        const auto start = std::chrono::steady_clock::now();
        const int status = Shell(c.text, &out);
        std::printf("README line %d: %.1f s\n", c.line,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        ASSERT_EQ(status, 0) << "README line " << c.line << ": " << c.text << "\n" << out;
        for (const std::string& file : Outputs(Words(c.text), dir)) {
            EXPECT_TRUE(StartsWith(file, "out/"))
                << "README line " << c.line << " writes " << file << " outside out/";
            EXPECT_TRUE(made.insert(file).second)
                << "README line " << c.line << " writes " << file << ", which a command before it wrote";
            struct stat st;
            ASSERT_EQ(stat((dir + "/" + file).c_str(), &st), 0)
                << "README line " << c.line << " did not make " << file << "\n"
                << out;
            EXPECT_GT(st.st_size, 0) << file;
            if (EndsWith(file, ".png")) {
                EXPECT_GT(Colours(dir + "/" + file), 1) << file << " (README line " << c.line << ") is blank";
            }
            if (EndsWith(file, ".flat")) {
                EXPECT_EQ(ReadPath(dir + "/" + file).substr(0, 4), "FLAT") << file;
            }
        }
    }
    // Nothing landed in the top folder or in the copies of the examples and test data.
    std::string landed;
    std::istringstream now(TopFolder(false));
    std::string path;
    while (std::getline(now, path))
        if (("\n" + clean).find("\n" + path + "\n") == std::string::npos)
            landed += path + "\n";
    EXPECT_EQ(landed, "") << "new outside out/";
    EXPECT_EQ(TopFolder(true), "") << "changed outside out/";
    for (const auto& w : kWritten) {
        ASSERT_TRUE(made.count(w.first)) << "no README command makes " << w.first;
        EXPECT_NE(ReadPath(dir + "/" + w.first).find(w.second), std::string::npos) << w.first;
    }
    for (const Promise& p : kPromises) {
        SCOPED_TRACE(p.what);
        ASSERT_TRUE(made.count(p.file)) << "no README command makes " << p.file;
        if (p.other) {
            ASSERT_TRUE(made.count(p.other)) << "no README command makes " << p.other;
            EXPECT_GT(Differing(dir + "/" + p.file, dir + "/" + p.other), p.share);
        } else {
            EXPECT_GT(Covered(dir + "/" + p.file), p.share);
        }
    }

    // The recipes that cut the project text out of a flat file, run on the texture-options
    // recipe's flat instead, whose image map keeps its thumbnail in the text: each project reads
    // back without a complaint, the thumbnail's bytes as they were.
    ASSERT_TRUE(made.count("out/tex.flat")) << "no README command makes out/tex.flat";
    const std::string thumbnail = ThumbnailOf(ReadPath(dir + "/out/tex.flat"));
    ASSERT_FALSE(thumbnail.empty()) << "out/tex.flat holds no image map's thumbnail";
    int cuts = 0;
    for (const Command& c : commands) {
        if (!StartsWith(c.text, "tail "))
            continue;
        SCOPED_TRACE("README line " + std::to_string(c.line) + ": " + c.text);
        std::string text = c.text;
        const size_t flat = text.find("out/logo.flat");
        const std::vector<std::string> outputs = Outputs(Words(text), dir);
        ASSERT_NE(flat, std::string::npos);
        ASSERT_EQ(outputs.size(), 1u);
        const std::string cut = "out/tex" + std::to_string(++cuts) + ".qrp";
        text.replace(flat, 13, "out/tex.flat");
        text.replace(text.rfind(outputs[0]), outputs[0].size(), cut);
        std::string out;
        ASSERT_EQ(Shell(text, &out), 0) << out;
        EXPECT_EQ(
            Shell("'" DMXHOST_PATH "' --quiet --project " + cut + " resetup flatten " + cut + ".flat setdown",
                  &out),
            0)
            << out;
        EXPECT_NE(ReadPath(dir + "/" + cut + ".flat").find(thumbnail), std::string::npos)
            << "the thumbnail changed";
    }
    EXPECT_GE(cuts, 1) << "the README cuts no project text out of a flat file";
}

}  // namespace

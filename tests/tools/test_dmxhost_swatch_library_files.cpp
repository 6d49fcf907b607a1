// The swatch library's files across dmxhost runs sharing one HOME that holds a saved material,
// object style, light and lighting style: renders at once each read the library whole, a plain
// render writes nothing to it, and a save that cannot be written leaves every file as it was and
// says which file it could not write: every refused save of a window is told, the opening's and
// the close's too, and the opening lists a swatch file it found without writing it.
#include "DmxhostFolderTest.h"
#include "SwatchSessionScripts.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A number as the kernel's list of locks writes a device's major and minor: two hex digits at least.
std::string Hex(unsigned number)
{
    char text[16];
    snprintf(text, sizeof text, "%02x", number);
    return text;
}

// The processes whose flock requests for FILE ("major:minor:inode") wait in the kernel's list
// LOCKS, each once: a waiter's line reads "N: -> FLOCK  ADVISORY  WRITE PID FILE 0 EOF".
std::set<std::string> BlockedFlockers(const std::string& locks, const std::string& file)
{
    std::set<std::string> pids;
    std::istringstream lines(locks);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string number, arrow, type, advisory, access, pid, where;
        words >> number >> arrow >> type >> advisory >> access >> pid >> where;
        if (arrow == "->" && type == "FLOCK" && where == file)
            pids.insert(pid);
    }
    return pids;
}

// What a file of the library is: its bytes, its inode and its modification time.
struct FileState {
    std::string bytes;
    ino_t inode = 0;
    long long modified = 0;
    bool operator==(const FileState& o) const
    {
        return bytes == o.bytes && inode == o.inode && modified == o.modified;
    }
};

// A light's colour as its swatch file holds it: Light 1 of the demo, and the same made green.
const char kWhite[] = "color 1.000000 1.000000 1.000000";
const char kGreen[] = "color 0.200000 0.900000 0.200000";

class DmxhostSwatchLibraryFiles : public DmxhostSwatchFolderTest {
protected:
    DmxhostSwatchLibraryFiles() : DmxhostSwatchFolderTest("dmxlibfiles") {}

    // Each kind's swatch saved to its bin, in one session a kind.
    void SaveEveryKind()
    {
        for (const SwatchKindCase& kind : kKinds) {
            Write("save.txt", std::string(kind.save) + kOK);
            Session("save.txt", "dialog");
            ASSERT_NE(ReadPath(KindFolder(kind) + "/" + kind.name + kind.extension), "") << kind.label;
        }
    }
    // Every file of the four kind folders by path, with the times set back to 2001 first when
    // asked, so that any rewrite shows.
    std::map<std::string, FileState> Library(bool ageFirst = false)
    {
        std::map<std::string, FileState> files;
        for (const SwatchKindCase& kind : kKinds) {
            const std::string folder = KindFolder(kind);
            DIR* d = opendir(folder.c_str());
            if (!d)
                continue;
            while (dirent* e = readdir(d)) {
                const std::string name = e->d_name;
                if (name == "." || name == "..")
                    continue;
                const std::string path = folder + "/" + name;
                const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
                if (ageFirst) {
                    EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0) << path;
                }
                struct stat info {};
                EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
                files[path] = {ReadPath(path), info.st_ino,
                               info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec};
            }
            closedir(d);
        }
        return files;
    }
    // The light swatch files: their names (without the extension), how many hold each of the
    // two colours, and the names the index lists; names sorted.
    struct LightFiles {
        std::vector<std::string> names, listed;
        std::map<std::string, int> colours{{kGreen, 0}, {kWhite, 0}};
    };
    LightFiles Lights()
    {
        LightFiles lights;
        const std::string folder = KindFolder(kKinds[2]);
        for (const auto& file : Library()) {
            const std::string name = file.first.substr(folder.size() + 1);
            if (file.first.compare(0, folder.size() + 1, folder + "/") != 0 || name[0] == '_')
                continue;
            EXPECT_EQ(name.substr(name.size() - 4), ".qrl") << name;
            lights.names.push_back(name.substr(0, name.size() - 4));
            for (auto& colour : lights.colours)
                if (file.second.bytes.find(colour.first) != std::string::npos)
                    ++colour.second;
        }
        std::istringstream index(ReadPath(folder + "/_Light Swatches.idx"));
        for (std::string line; std::getline(index, line);)
            lights.listed.push_back(line);
        std::sort(lights.names.begin(), lights.names.end());
        std::sort(lights.listed.begin(), lights.listed.end());
        return lights;
    }
    std::string Render(const std::string& out, int* code)
    {
        std::string said;
        *code = Run("--quiet --project '" + Project() + "' render --size 64x48 --out " + out, &said);
        return said;
    }
    // Writes demo-green.qrp: the demo with Light 1 green.
    void WriteGreenDemo()
    {
        std::string green = ReadPath(Project());
        const size_t named = green.find("name \"Light 1\"");
        ASSERT_NE(named, std::string::npos);
        const size_t colour = green.find("color 1.000000 1.000000 1.000000 1.000000", named);
        ASSERT_NE(colour, std::string::npos);
        green.replace(colour, 41, std::string(kGreen) + " 1.000000");
        Write("demo-green.qrp", green);
    }
    // The message boxes dmxhost tells of that say the library of the kind (its title in messages)
    // could not be saved.
    static int LibraryFailures(const std::string& out, const std::string& title = "Light")
    {
        int n = 0;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("  message box ", 0) == 0 &&
                line.find("\": \"Unable to save the " + title + " swatch library.") != std::string::npos)
                ++n;
        return n;
    }
};

TEST_F(DmxhostSwatchLibraryFiles, TwelveRendersAtOnceEachReadTheWholeLibrary)
{
    SaveEveryKind();
    for (int round = 1; round <= 3; ++round) {
        const std::string r = std::to_string(round);
        Write("renders.sh", "for i in 1 2 3 4 5 6 7 8 9 10 11 12; do ('" DMXHOST_PATH "' --quiet --project '" +
                                Project() + "' render --size 64x48 --out p" + r + "-$i.png > p" + r +
                                "-$i.log 2>&1; echo $? > p" + r + "-$i.rc) & done; wait\n");
        std::string out;
        ASSERT_EQ(Shell("sh renders.sh", &out), 0) << out;
        for (int i = 1; i <= 12; ++i) {
            const std::string run = "p" + r + "-" + std::to_string(i);
            SCOPED_TRACE("round " + r + ", render " + std::to_string(i));
            EXPECT_EQ(ReadPath(dir + "/" + run + ".rc"), "0\n") << ReadPath(dir + "/" + run + ".log");
            std::string size;
            Shell("identify -format '%w %h' " + run + ".png", &size);
            EXPECT_EQ(size, "64 48");
        }
    }
}

TEST_F(DmxhostSwatchLibraryFiles, APlainRenderLeavesEveryLibraryFileAsItWas)
{
    SaveEveryKind();
    const std::map<std::string, FileState> before = Library(true);
    ASSERT_EQ(before.size(), 8u) << "four swatch files and four indexes";
    int code = -1;
    const std::string said = Render("plain.png", &code);
    ASSERT_EQ(code, 0) << said;
    const std::map<std::string, FileState> after = Library();
    for (const auto& file : before) {
        auto now = after.find(file.first);
        ASSERT_NE(now, after.end()) << file.first;
        EXPECT_EQ(now->second.bytes, file.second.bytes) << file.first;
        EXPECT_EQ(now->second.inode, file.second.inode) << file.first << " was replaced";
        EXPECT_EQ(now->second.modified, file.second.modified) << file.first << " was written";
    }
    EXPECT_EQ(after.size(), before.size());
}

TEST_F(DmxhostSwatchLibraryFiles, ASaveThatCannotBeWrittenKeepsEveryFileAndSaysWhichFile)
{
    SaveEveryKind();
    const std::map<std::string, FileState> before = Library();
    // A second lighting style, saved with files limited to 1 KiB (the limit's signal ignored, so
    // that the write fails instead): the style's file is larger, and the box that says so is answered.
    const SwatchKindCase& styles = kKinds[3];
    Write("again.txt", std::string(styles.save) + "answer 1\n" + kOK);
    std::string said;
    const int code = Shell("prlimit --fsize=1024 '" DMXHOST_PATH "' --quiet --project '" + Project() +
                               "' --script again.txt dialog",
                           &said);
    EXPECT_NE(code, 0) << said;
    EXPECT_NE(said.find("Unable to write " + KindFolder(styles) + "/"), std::string::npos) << said;
    EXPECT_NE(said.find("File too large"), std::string::npos) << said;
    const std::map<std::string, FileState> after = Library();
    ASSERT_EQ(after.size(), before.size()) << "no file was added or left behind";
    for (const auto& file : before) {
        auto now = after.find(file.first);
        ASSERT_NE(now, after.end()) << file.first;
        EXPECT_EQ(now->second.bytes, file.second.bytes) << file.first;
    }
    int renderCode = -1;
    said = Render("later.png", &renderCode);
    EXPECT_EQ(renderCode, 0) << said;
    EXPECT_EQ(said.find("Unable to"), std::string::npos) << said;
}

// Two set-up windows open at once on one HOME that holds a saved light, each saving a light of
// its own colour to the bin; the window that opened first saves last, so its bin was read before
// the other's save.  Two rounds: every new swatch keeps its own file and colour, and the index
// lists them all.
TEST_F(DmxhostSwatchLibraryFiles, TwoWindowsAtOnceEachKeepTheLightTheySaved)
{
    const SwatchKindCase& light = kKinds[2];
    Write("first.txt", std::string(light.save) + kOK);
    Session("first.txt", "dialog");
    WriteGreenDemo();
    ASSERT_FALSE(HasFailure());
    Write("now.txt", std::string(light.save) + kOK);
    for (const char* round : {"1", "2"}) {
        SCOPED_TRACE(std::string("round ") + round);
        // The late window shows its light page (the picture says so), then waits while the other
        // window opens and saves, and saves after it.
        const std::string shown = std::string("late-shown-") + round + ".png";
        Write("late.txt", "key press L\nwait 300\nclick 471 63\nwait 300\nscreenshot \"" + shown +
                              "\"\nwait 4000\nclick 684 271\nchoose \"Save Light To Bin\"\nwait 300\n" + kOK);
        Write("both.sh", "('" DMXHOST_PATH
                         "' --quiet --project demo-green.qrp --script late.txt dialog > late.log "
                         "2>&1; echo $? > late.rc) &\n"
                         "for i in $(seq 1200); do [ -f " +
                             shown +
                             " ] && break; sleep 0.05; done\n"
                             "'" DMXHOST_PATH "' --quiet " +
                             Demo() + " --script now.txt dialog > now.log 2>&1; echo $? > now.rc\nwait\n");
        std::string out;
        ASSERT_EQ(Shell("sh both.sh", &out), 0) << out;
        EXPECT_EQ(ReadPath(dir + "/late.rc"), "0\n") << ReadPath(dir + "/late.log");
        EXPECT_EQ(ReadPath(dir + "/now.rc"), "0\n") << ReadPath(dir + "/now.log");
    }
    const LightFiles lights = Lights();
    EXPECT_EQ(lights.names.size(), 5u) << "the light saved first and four new ones";
    EXPECT_EQ(lights.colours.at(kGreen), 2);
    EXPECT_EQ(lights.colours.at(kWhite), 3);
    EXPECT_EQ(lights.listed, lights.names);
}

// Six windows saving a light at the same moment, each choosing the same name: every light keeps a
// file of its own and a line in the index.
TEST_F(DmxhostSwatchLibraryFiles, SixWindowsSavingAtOnceEachKeepTheirLight)
{
    Write("save.txt", std::string(kKinds[2].save) + kOK);
    Write("six.sh", "for i in 1 2 3 4 5 6; do ('" DMXHOST_PATH "' --quiet " + Demo() +
                        " --script save.txt dialog > s$i.log 2>&1; echo $? > s$i.rc) & done; wait\n");
    std::string out;
    ASSERT_EQ(Shell("sh six.sh", &out), 0) << out;
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(ReadPath(dir + "/s" + std::to_string(i) + ".rc"), "0\n")
            << ReadPath(dir + "/s" + std::to_string(i) + ".log");
    const LightFiles lights = Lights();
    EXPECT_EQ(lights.names.size(), 6u);
    EXPECT_EQ(lights.colours.at(kWhite), 6);
    EXPECT_EQ(lights.listed, lights.names);
}

// A swatch saved again after an edit (the ball's material given a colour map, then saved to the
// bin again in a later window) replaces its own file: the last save wins, and no new name is
// taken.
TEST_F(DmxhostSwatchLibraryFiles, AnEditedSwatchSavedAgainReplacesItsFile)
{
    const SwatchKindCase& material = kKinds[0];
    std::string out;
    ASSERT_EQ(Shell("mkdir maps && cp '" DMX_TEST_DATA "/swatches/red-64x73.jpg' maps/red.jpg", &out), 0) << out;
    Write("save.txt", std::string(material.save) + kOK);
    Session("save.txt", "dialog");
    Write("edit.txt", DMX_EDIT_BALL_MATERIAL "click 595 310\nwait 300\ntype \"maps/red.jpg\"\nkey press Enter\n"
                                             "wait 300\n" DMX_SAVE_MATERIAL +
                          std::string(kOK));
    Session("edit.txt", "dialog");
    const std::string folder = KindFolder(material);
    EXPECT_NE(ReadPath(folder + "/Demo Red.qrm").find(dir + "/maps/red.jpg"), std::string::npos);
    EXPECT_EQ(ReadPath(folder + "/_Material Swatches.idx"), "Demo Red\n");
    const std::map<std::string, FileState> files = Library();
    EXPECT_EQ(files.count(folder + "/Demo Red.1.qrm"), 0u) << "the edit took a new name";
}

// A lighting style saved with a description, then, in a later window, described anew (its file
// saved) and described back as its file was read (saved again): the file holds what was typed
// last, not the edit before it.
TEST_F(DmxhostSwatchLibraryFiles, ASwatchEditedBackToItsFileAsReadKeepsTheLastEdit)
{
    const SwatchKindCase& style = kKinds[3];
    // The description field of the first style: its text replaced, committed by a click on the
    // name field above it (which saves the style's file).
    auto describe = [](const std::string& text) {
        return "click 658 120\nkey down Control\nkey press A\nkey up Control\ntype \"" + text +
               "\"\nclick 658 82\nwait 300\n";
    };
    Write("save.txt", std::string(style.save) + describe("Warm light") + kOK);
    Session("save.txt", "dialog");
    const std::string file = KindFolder(style) + "/" + style.name + style.extension;
    ASSERT_NE(ReadPath(file).find("Description \"Warm light\""), std::string::npos);
    Write("again.txt", std::string(DMX_LIGHTING_STYLES) + describe("Cold light") + describe("Warm light") +
                           "screenshot \"described.png\"\n" + kOK);
    Session("again.txt", "dialog");
    const std::string bytes = ReadPath(file);
    EXPECT_NE(bytes.find("Description \"Warm light\""), std::string::npos) << "the edit before the last was kept";
    EXPECT_EQ(bytes.find("Cold light"), std::string::npos);
    KeepPicture("described.png", "swatch_described_back.png");
}

// A swatch renamed in the material editor's name field, and the library saved again when the
// window closes with OK: its file moved to the new name and is written there again; no file of
// the old name, and none of a further name beside it.
TEST_F(DmxhostSwatchLibraryFiles, ARenamedSwatchSavedAgainKeepsOneFileUnderItsNewName)
{
    const SwatchKindCase& material = kKinds[0];
    const std::string shot = std::filesystem::absolute(dmxtest::ScreenshotFile("swatch_renamed.png")).string();
    Write("rename.txt", std::string(material.save) +
                            "click 537 271\nkey press End\nkey press Backspace\nkey press Backspace\n"
                            "key press Backspace\nkey press Backspace\nkey press Backspace\nkey press Backspace\n"
                            "key press Backspace\nkey press Backspace\ntype \"Deep Red\"\nkey press Enter\n"
                            "wait 300\nscreenshot \"" +
                            shot + "\"\n" + kOK);
    Session("rename.txt", "dialog");
    const std::string folder = KindFolder(material);
    std::vector<std::string> names;
    for (const auto& file : Library())
        if (file.first.rfind(folder + "/", 0) == 0)
            names.push_back(file.first.substr(folder.size() + 1));
    EXPECT_EQ(names, (std::vector<std::string>{"Deep Red.qrm", "_Material Swatches.idx"}));
    EXPECT_EQ(ReadPath(folder + "/_Material Swatches.idx"), "Deep Red\n");
    EXPECT_NE(ReadPath(folder + "/Deep Red.qrm").find("\"Deep Red\""), std::string::npos);
}

// A library shared read-only (an ordinary user's light index made read-only; the test runs dmxhost
// as "nobody" when it runs as the superuser, for whom no mode forbids a write) whose folder holds a
// swatch file the index does not list: every render reads it, writes nothing and renders its frame
// under its name; the set-up window tells once that the library cannot be saved, writes none of
// its files, and its frame renders too.
TEST_F(DmxhostSwatchLibraryFiles, ALibraryThatCannotBeFiledLetsEveryFrameRender)
{
    UserLights lights;
    std::string out;
    if (!SaveLightAsUser(&lights, &out))
        GTEST_SKIP() << out;
    ASSERT_FALSE(HasFailure());
    const std::string &user = lights.user, &dmxhost = lights.dmxhost, &folder = lights.folder,
                      &index = lights.index;
    ASSERT_EQ(Shell(user + "cp '" + folder + "/Light 1.qrl' '" + folder + "/Studio Key.qrl' && " + user +
                        "chmod 0444 '" + index + "'",
                    &out),
              0)
        << out;
    const std::map<std::string, FileState> before = Library(true);
    for (const char* frame : {"b1", "b2"}) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(Shell(dmxhost + "render --size 160x120 --out " + frame + ".png", &out), 0) << out;
        EXPECT_TRUE(std::filesystem::exists(dir + "/" + frame + ".png")) << out;
        EXPECT_FALSE(std::filesystem::exists(dir + "/" + frame + ".failed.png"));
        EXPECT_TRUE(Library() == before) << "a render wrote to the library";
    }
    KeepPicture("b1.png", "swatch_unfiled_library_render.png");
    // The set-up window: one box says the light library cannot be saved (its opening files the
    // swatch it found; the run ends 1 for the box, so its flat file is kept as kept.failed.flat),
    // the window closes with OK, and the frame of the project it kept renders under its name.
    Write("ok.txt", std::string("answer 1\nwait 300\n") + kOK);
    EXPECT_EQ(Shell(dmxhost + "--script ok.txt dialog flatten kept.flat", &out), 1) << out;
    EXPECT_EQ(LibraryFailures(out), 1) << out;
    EXPECT_NE(out.find("Unable to write " + index + ": Permission denied"), std::string::npos) << out;
    EXPECT_NE(out.find("set-up window closed: OK"), std::string::npos) << out;
    ASSERT_EQ(
        Shell(user + "'" DMXHOST_PATH "' --quiet --flat kept.failed.flat render --size 160x120 --out c.png", &out),
        0)
        << out;
    EXPECT_TRUE(std::filesystem::exists(dir + "/c.png")) << out;
    // The opening and the close only list the swatch file they found: every file of the folder
    // keeps its bytes, inode and modification time.
    const std::map<std::string, FileState> after = Library();
    for (const auto& file : before)
        if (file.first.rfind(folder + "/", 0) == 0) {
            ASSERT_EQ(after.count(file.first), 1u) << file.first;
            EXPECT_TRUE(after.at(file.first) == file.second) << file.first << " was written";
        }
    EXPECT_EQ(Lights().names, (std::vector<std::string>{"Light 1", "Studio Key"}));
}

// The script lines that save the light page's light to the bin again.
const char kSaveLightAgain[] = "click 684 271\nchoose \"Save Light To Bin\"\nwait 300\n";

// Lights saved to the bin twice in one window by an ordinary user into a library whose index, or
// whose folder, its owner made read-only: each save files its swatch whole or not at all (no file
// is left beside the index) and its own box says so naming the file it could not write; the
// close's save, which would lose both lights, says so too. Every box is answered by its own
// script line (none is left unused), and the index keeps its bytes and mode. The boxes' pictures
// are kept.
TEST_F(DmxhostSwatchLibraryFiles, EveryRefusedSaveOfAWindowIsToldAndLeavesTheFolderAsItWas)
{
    UserLights lights;
    std::string out;
    if (!SaveLightAsUser(&lights, &out))
        GTEST_SKIP() << out;
    ASSERT_FALSE(HasFailure());
    const SwatchKindCase& light = kKinds[2];
    const std::string &user = lights.user, &folder = lights.folder, &index = lights.index;
    const std::string dmxhost = lights.dmxhost + "--script ";
    const struct {
        const char* label;
        std::string path, mode, named;
    } cases[] = {{"index", index, "0444", index}, {"folder", folder, "0555", folder + "/Light 1.1.qrl"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(Shell(user + "chmod " + c.mode + " '" + c.path + "'", &out), 0) << out;
        const std::map<std::string, FileState> before = Library();
        const std::string shot = std::string("unfiled-") + c.label;
        Write("again.txt", std::string(light.save) + "answer 1 screenshot \"" + shot + "-1.png\"\nwait 300\n" +
                               kSaveLightAgain + "answer 1 screenshot \"" + shot + "-2.png\"\nwait 300\n" + kOK +
                               "answer 1 screenshot \"" + shot + "-close.png\"\n");
        EXPECT_EQ(Shell(dmxhost + "again.txt dialog", &out), 1) << out;
        EXPECT_EQ(LibraryFailures(out), 3) << out;
        EXPECT_NE(out.find("Unable to write " + c.named + ": Permission denied"), std::string::npos) << out;
        EXPECT_NE(out.find("Not saved: Light 1.1, Light 1.2."), std::string::npos) << "the close's box: " << out;
        EXPECT_EQ(out.find("never used"), std::string::npos) << out;
        EXPECT_NE(out.find("set-up window closed: OK"), std::string::npos) << out;
        EXPECT_TRUE(Library() == before) << "a file was added, left behind or changed";
        struct stat info {};
        ASSERT_EQ(stat(c.path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, static_cast<unsigned>(std::stoi(c.mode, nullptr, 8)));
        for (const char* box : {"-1", "-2", "-close"})
            KeepPicture(shot + box + ".png", "swatch_refused_" + std::string(c.label) + box + ".png");
        ASSERT_EQ(chmod(c.path.c_str(), c.label == std::string("index") ? 0644 : 0755), 0);
    }
}

// The files of the four kind folders whose bytes differ between two looks at them, each with
// what became of it ("gone", "added" or "changed").
std::vector<std::string> ChangedFiles(const std::map<std::string, FileState>& before,
                                      const std::map<std::string, FileState>& after)
{
    std::vector<std::string> changed;
    for (const auto& file : before) {
        auto now = after.find(file.first);
        if (now == after.end())
            changed.push_back(file.first + " gone");
        else if (now->second.bytes != file.second.bytes)
            changed.push_back(file.first + " changed");
    }
    for (const auto& file : after)
        if (!before.count(file.first))
            changed.push_back(file.first + " added");
    return changed;
}

// An ordinary user's light and lighting style in the bins, the index of their library or its
// folder made read-only by its owner: deleting the light and renaming the lighting style in place
// are refused by their library, so each leaves the folder byte for byte as it was (the file not
// deleted or renamed, or put back) and its box names the swatch; the close tells nothing more.
// The boxes' pictures and the lighting styles page after the refused renaming are kept.
TEST_F(DmxhostSwatchLibraryFiles, ARefusedDeletionOrRenamingLeavesTheFolderAsItWasAndNamesTheSwatch)
{
    UserLights lights;
    std::string out;
    if (!SaveLightAsUser(&lights, &out))
        GTEST_SKIP() << out;
    ASSERT_FALSE(HasFailure());
    const SwatchKindCase &light = kKinds[2], &style = kKinds[3];
    Write("style.txt", std::string(style.save) + kOK);
    ASSERT_EQ(Shell(lights.dmxhost + "--script style.txt dialog", &out), 0) << out;
    const std::string styles = KindFolder(style);
    ASSERT_EQ(ReadPath(styles + "/_Lighting Style Swatches.idx"), std::string(style.name) + "\n");
    const std::string rename = std::string(DMX_LIGHTING_STYLES) +
                               "click 658 82\nkey down Control\nkey press A\nkey up Control\ntype \"Warm\"\n"
                               "key press Enter\nwait 300\n";
    const struct {
        const char* label;
        std::string title, script, path, mode, told;
    } cases[] = {
        {"delete-index", "Light", light.remove, lights.index, "0444", "Not deleted: Light 1."},
        {"delete-folder", "Light", light.remove, lights.folder, "0555", "Not deleted: Light 1."},
        {"rename-index", "Lighting Style", rename, styles + "/_Lighting Style Swatches.idx", "0444",
         "Not renamed: New Lighting Style.1 (to Warm)."},
        {"rename-folder", "Lighting Style", rename, styles, "0555",
         "Not renamed: New Lighting Style.1 (to Warm)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(Shell(lights.user + "chmod " + c.mode + " '" + c.path + "'", &out), 0) << out;
        const std::map<std::string, FileState> before = Library();
        const std::string shot = std::string("refused-") + c.label;
        Write("refused.txt", c.script + "answer 1 screenshot \"" + shot + ".png\"\nwait 300\nscreenshot \"" +
                                 shot + "-after.png\"\n" + kOK);
        EXPECT_EQ(Shell(lights.dmxhost + "--script refused.txt dialog", &out), 1) << out;
        EXPECT_EQ(LibraryFailures(out, c.title), 1) << out;
        EXPECT_NE(out.find(c.told), std::string::npos) << out;
        EXPECT_NE(out.find("Permission denied"), std::string::npos) << out;
        EXPECT_EQ(out.find("never used"), std::string::npos) << out;
        EXPECT_NE(out.find("set-up window closed: OK"), std::string::npos) << out;
        EXPECT_EQ(ChangedFiles(before, Library()), std::vector<std::string>{});
        KeepPicture(shot + ".png", "swatch_" + shot + ".png");
        if (c.title != "Light")
            KeepPicture(shot + "-after.png", "swatch_" + shot + "-after.png");
        ASSERT_EQ(chmod(c.path.c_str(), c.mode == "0444" ? 0644 : 0755), 0);
    }
}

// A library whose index its owner made read-only and whose folder holds a swatch file the index
// does not list: the window tells at its opening that the library cannot be saved, and a light
// saved to the bin after that box is told at its save, and again at the close, whose save would
// lose it; no file is left.
TEST_F(DmxhostSwatchLibraryFiles, ARefusedSaveAfterTheBoxShownAtOpeningIsTold)
{
    UserLights lights;
    std::string out;
    if (!SaveLightAsUser(&lights, &out))
        GTEST_SKIP() << out;
    ASSERT_FALSE(HasFailure());
    const std::string &user = lights.user, &folder = lights.folder, &index = lights.index;
    ASSERT_EQ(Shell(user + "cp '" + folder + "/Light 1.qrl' '" + folder + "/Studio Key.qrl' && " + user +
                        "chmod 0444 '" + index + "'",
                    &out),
              0)
        << out;
    const std::map<std::string, FileState> before = Library(true);
    Write("after.txt", "answer 1 screenshot \"opening.png\"\nwait 300\n" + std::string(kKinds[2].save) +
                           "answer 1 screenshot \"saved.png\"\nwait 300\n" + kOK +
                           "answer 1 screenshot \"closed.png\"\n");
    EXPECT_EQ(Shell(lights.dmxhost + "--script after.txt dialog", &out), 1) << out;
    EXPECT_EQ(LibraryFailures(out), 3) << out;
    EXPECT_EQ(out.find("never used"), std::string::npos) << out;
    EXPECT_NE(out.find("Not saved: Light 1.1."), std::string::npos) << out;
    EXPECT_TRUE(Library() == before) << "a file was added, left behind or changed";
    for (const char* box : {"opening", "saved", "closed"})
        KeepPicture(std::string(box) + ".png", std::string("swatch_refused_after_opening_") + box + ".png");
}

// The first save refused for the read-only index and told; then, while the window stays open,
// another process makes the index writable and the folder read-only: the second save, refused for
// the swatch file, is told with that reason, and the close's save too.
TEST_F(DmxhostSwatchLibraryFiles, AFailureThatDiffersFromTheFirstIsTold)
{
    UserLights lights;
    std::string out;
    if (!SaveLightAsUser(&lights, &out))
        GTEST_SKIP() << out;
    ASSERT_FALSE(HasFailure());
    const std::string &user = lights.user, &folder = lights.folder, &index = lights.index;
    ASSERT_EQ(Shell(user + "chmod 0444 '" + index + "'", &out), 0) << out;
    const std::map<std::string, FileState> before = Library();
    Write("differs.txt",
          std::string(kKinds[2].save) +
              "answer 1 screenshot \"first.png\"\nwait 300\nscreenshot \"between.png\"\nwait 4000\n" +
              kSaveLightAgain + "answer 1 screenshot \"second.png\"\nwait 300\n" + kOK +
              "answer 1 screenshot \"close.png\"\n");
    // The status goes under another name first and is moved to its own whole: the shell makes
    // the file before echo writes it, and a test waiting for the name could read it empty.
    Write("differs.sh", "(" + lights.dmxhost +
                            "--script differs.txt dialog > differs.log 2>&1; echo $? > differs.part; "
                            "mv differs.part differs.rc) > /dev/null "
                            "2>&1 < /dev/null &\n");
    ASSERT_EQ(Shell("sh differs.sh", &out), 0) << out;
    for (int i = 0; i < 2400 && !std::filesystem::exists(dir + "/between.png"); ++i)
        usleep(50000);
    ASSERT_EQ(Shell(user + "chmod 0644 '" + index + "' && " + user + "chmod 0555 '" + folder + "'", &out), 0)
        << out;
    for (int i = 0; i < 2400 && !std::filesystem::exists(dir + "/differs.rc"); ++i)
        usleep(50000);
    out = ReadPath(dir + "/differs.log");
    EXPECT_EQ(ReadPath(dir + "/differs.rc"), "1\n") << out;
    EXPECT_EQ(LibraryFailures(out), 3) << out;
    EXPECT_NE(out.find("Unable to write " + index + ": Permission denied"), std::string::npos) << out;
    EXPECT_NE(out.find("Unable to write " + folder + "/Light 1.2.qrl: Permission denied"), std::string::npos)
        << "the second save's reason: " << out;
    EXPECT_EQ(out.find("never used"), std::string::npos) << out;
    EXPECT_TRUE(Library() == before) << "a file was added, left behind or changed";
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    for (const char* box : {"first", "second", "close"})
        KeepPicture(std::string(box) + ".png", std::string("swatch_refused_differs_") + box + ".png");
}

// Two set-up windows save a light each to the bin while the test holds the light folder's lock
// (taken once both show their light page, which they keep five seconds before they save): both
// have made their swatch, of one name, and both saves wait for the lock (no file is written while
// it is held).  Let go, each keeps its own light under a name of its own, and the index
// lists both.
TEST_F(DmxhostSwatchLibraryFiles, TwoWindowsThatMadeTheirLightWaitForTheFolderLockAndKeepBoth)
{
    const SwatchKindCase& light = kKinds[2];
    std::string out;
    // The library's folders.
    ASSERT_EQ(Run("--quiet " + Demo() + " render --size 64x48 --out first.png", &out), 0) << out;
    const std::string folder = KindFolder(light);
    WriteGreenDemo();
    ASSERT_FALSE(HasFailure());

    // Each status is moved to its name whole (as in AFailureThatDiffersFromTheFirstIsTold: the
    // shell makes a file before echo writes it).
    std::string both;
    for (const std::string window : {"white", "green"}) {
        Write(window + ".txt", "key press L\nwait 300\nclick 471 63\nwait 300\nscreenshot \"" + window +
                                   ".png\"\nwait 5000\nclick 684 271\nchoose \"Save Light To Bin\"\nwait 300\n" +
                                   kOK);
        both += "('" DMXHOST_PATH "' --quiet " + (window == "green" ? "--project demo-green.qrp" : Demo()) +
                " --script " + window + ".txt dialog > " + window + ".log 2>&1; echo $? > " + window +
                ".part; mv " + window + ".part " + window + ".rc) > /dev/null 2>&1 < /dev/null &\n";
    }
    Write("both.sh", both);
    ASSERT_EQ(Shell("sh both.sh", &out), 0) << out;
    // Both windows show their light page (their pictures are written) and wait five seconds
    // before they save: the test takes the lock meanwhile.
    for (int i = 0;
         i < 2400 && !(std::filesystem::exists(dir + "/white.png") && std::filesystem::exists(dir + "/green.png"));
         ++i)
        usleep(50000);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << folder;
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    struct stat info {};
    ASSERT_EQ(fstat(fd, &info), 0);
    // Both windows wait for the lock: blocked requests for this folder (its device and inode, as
    // the kernel's list writes them) from two dmxhost processes.
    const std::string file = Hex(major(info.st_dev)) + ":" + Hex(minor(info.st_dev)) + ":" +
                             std::to_string(info.st_ino);
    std::set<std::string> waiting;
    bool written = false;
    std::string list;
    for (int i = 0; i < 2400 && waiting.size() < 2 && !written; ++i) {
        usleep(50000);
        list = ReadPath("/proc/locks");
        waiting = BlockedFlockers(list, file);
        written = std::filesystem::exists(folder + "/Light 1.qrl");
    }
    EXPECT_EQ(waiting.size(), 2u) << list << ReadPath(dir + "/white.log") << ReadPath(dir + "/green.log");
    for (const std::string& pid : waiting)
        EXPECT_EQ(ReadPath("/proc/" + pid + "/comm"), "dmxhost\n") << pid;
    EXPECT_FALSE(written || std::filesystem::exists(folder + "/Light 1.qrl"))
        << "a save did not wait for the lock";
    close(fd);
    for (int i = 0;
         i < 2400 && !(std::filesystem::exists(dir + "/white.rc") && std::filesystem::exists(dir + "/green.rc"));
         ++i)
        usleep(50000);
    EXPECT_EQ(ReadPath(dir + "/white.rc"), "0\n") << ReadPath(dir + "/white.log");
    EXPECT_EQ(ReadPath(dir + "/green.rc"), "0\n") << ReadPath(dir + "/green.log");
    const LightFiles lights = Lights();
    EXPECT_EQ(lights.names, (std::vector<std::string>{"Light 1", "Light 1.1"}));
    EXPECT_EQ(lights.colours.at(kGreen), 1);
    EXPECT_EQ(lights.colours.at(kWhite), 1);
    EXPECT_EQ(lights.listed, lights.names);
    KeepPicture("green.png", "swatch_two_windows_green.png");
}

}  // namespace

// The swatch library's files across dmxhost runs sharing one HOME that holds a saved material,
// object style, light and lighting style: renders at once each read the library whole, a plain
// render writes nothing to it, and a save that cannot be written leaves every file as it was and
// says which file it could not write.
#include "DmxhostFolderTest.h"
#include "SwatchSessionScripts.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <map>
#include <string>

namespace {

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

class DmxhostSwatchLibraryFiles : public DmxhostSwatchFolderTest {
protected:
    DmxhostSwatchLibraryFiles() : DmxhostSwatchFolderTest("dmxlibfiles") {}

    std::string Project() const { return std::string(DMX_TEST_DATA) + "/../../examples/demo.qrp"; }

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
    std::string Render(const std::string& out, int* code)
    {
        std::string said;
        *code = Run("--quiet --project '" + Project() + "' render --size 64x48 --out " + out, &said);
        return said;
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
    const int code = Shell("trap '' XFSZ; ulimit -f 1; '" DMXHOST_PATH "' --quiet --project '" + Project() +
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

}  // namespace

/*
 * Exercises folder lookup, file name cleaning, directory listing, copying and the first-run
 * installation of libraries on a real but temporary directory tree. The UserFolders fixture points
 * HOME at that tree, unsets the XDG variables and gives the fake host a plug-in path inside it, so
 * an installation copies from the plugin folder to the Documents folder of the same tree. The
 * plug-in folder is remembered between calls, so the cache is reset when GetPluginFolder has to
 * see a new host path. Path lookups report failure through an empty path, while the copy function
 * and PluginFilePath return 0 or -1.
 */
#include "core/UserFolders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "core/File.h"
#include "platform/hostsdk/hostsdk.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

// lstat does not follow links, so a symbolic link to a folder gives false. The installation tests
// need this to tell a copied folder from a copied link.
bool IsFolder(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// With lstat a dangling link still counts as existing, so a link that was copied by mistake cannot
// pass as absent.
bool Exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// HOME in a temporary folder, no XDG variables, and a fake plug-in file.
class UserFolders : public ::testing::Test {
protected:
    // The initialisers read temp.path(), which works because temp is declared, and therefore
    // built, before the ScopedEnv members. Moving temp below them would break this.
    UserFolders()
        : home_("HOME", temp.path().c_str()),
          documents_("XDG_DOCUMENTS_DIR", nullptr),
          config_("XDG_CONFIG_HOME", nullptr)
    {
    }
    void SetUp() override
    {
        currentInData = HostDefaultInData();
        plugin = temp.file("plugin/libdimensiator.so");
        dmxtest::WriteFileText(plugin, "ELF");
        HostSetPluginPath(plugin.c_str());
        // The cache outlives a single test. Without the reset a lookup could return the plug-in
        // folder of an earlier fixture, whose temporary tree is no longer the current one.
        ResetPluginFolderCache();
    }
    void TearDown() override
    {
        HostSetPluginPath(nullptr);
        ResetPluginFolderCache();
    }

    dmxtest::TempFolder temp;
    std::string plugin;

private:
    dmxtest::ScopedEnv home_;
    dmxtest::ScopedEnv documents_;
    dmxtest::ScopedEnv config_;
};

TEST_F(UserFolders, DocumentsAndApplicationData)
{
    FilePath p;
    GetDocumentsSubfolder(p, kProductFolder, "Quorvane Maps", false);
    std::string sub = temp.file("Documents/Quorvane/3D Dimensiator Kestrin");
    EXPECT_EQ(std::string(p.cStr()), sub + "/Quorvane Maps");
    // With the last argument false the path is composed but no folder is made.
    EXPECT_FALSE(Exists(temp.file("Documents/Quorvane")));

    GetDocumentsSubfolder(p, kProductFolder, "Quorvane Maps", true);
    EXPECT_TRUE(IsFolder(sub));
    EXPECT_FALSE(Exists(sub + "/Quorvane Maps")) << "the name part is never created";
    GetDocumentsSubfolder(p, kProductFolder, nullptr, true);  // existing folders are no error
    EXPECT_EQ(std::string(p.cStr()), sub);

    // The preferences folder sits beside the configuration folder.
    GetAppDataQuorvaneFolder(p, "Preferences.txt");
    EXPECT_EQ(std::string(p.cStr()), temp.file("Quorvane/Preferences.txt"));
    // The lookup creates the maker folder itself but leaves the named file to the caller.
    EXPECT_TRUE(IsFolder(temp.file("Quorvane")));
    EXPECT_FALSE(Exists(temp.file("Quorvane/Preferences.txt")));
}

TEST_F(UserFolders, XdgFoldersAreHonoured)
{
    dmxtest::WriteFileText(temp.file("cfg/user-dirs.dirs"),
                           "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                           "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    // From here the documents folder comes from user-dirs.dirs, with $HOME expanded to the
    // temporary folder. The maker folder is placed beside cfg, which again is directly inside
    // temp.
    dmxtest::ScopedEnv config("XDG_CONFIG_HOME", temp.file("cfg").c_str());
    FilePath p;
    GetDocumentsSubfolder(p, kProductFolder, nullptr, false);
    EXPECT_EQ(std::string(p.cStr()), temp.file("Dokumente/Quorvane/3D Dimensiator Kestrin"));
    GetAppDataQuorvaneFolder(p, nullptr);
    EXPECT_EQ(std::string(p.cStr()), temp.file("Quorvane"));

    // The environment variable wins over the entry in user-dirs.dirs, and its trailing slash must
    // not lead to a doubled separator.
    dmxtest::ScopedEnv documents("XDG_DOCUMENTS_DIR", temp.file("docs/").c_str());
    GetDocumentsSubfolder(p, kProductFolder, nullptr, false);
    EXPECT_EQ(std::string(p.cStr()), temp.file("docs/Quorvane/3D Dimensiator Kestrin"));

    {
        // A configuration folder at the root has no parent for the maker folder.
        dmxtest::ScopedEnv rootConfig("XDG_CONFIG_HOME", "/dmx-config");
        GetAppDataQuorvaneFolder(p, "Preferences.txt");
        EXPECT_STREQ(p.cStr(), "");
    }

    char folder[MAX_PATH];
    // The buffer is not initialised, so the empty string must come from the call: an unknown
    // folder number fails but still leaves a terminated string.
    EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, folder, 0x7777, FALSE));
    EXPECT_STREQ(folder, "");
}

TEST_F(UserFolders, OverlongPathsComeBackEmptyAndCreateNothing)
{
    // The 200 characters here, 42 for the folders below HOME and 61 for a separator and the
    // 60-character name make 303, before the path of the temporary folder is added.
    std::string deep = temp.file(std::string(200, 'h'));
    ASSERT_EQ(mkdir(deep.c_str(), 0777), 0);
    dmxtest::ScopedEnv home("HOME", deep.c_str());
    // Starts with text so that an empty result proves that the call cleared the path.
    FilePath p("untouched");
    GetDocumentsSubfolder(p, kProductFolder, std::string(60, 'n').c_str(), true);
    EXPECT_STREQ(p.cStr(), "");
    // The length of the full path has to be checked before any folder is made, or a failed lookup
    // would leave part of the chain behind.
    EXPECT_FALSE(Exists(deep + "/Documents/Quorvane"));
    GetAppDataQuorvaneFolder(p, std::string(100, 'n').c_str());
    EXPECT_STREQ(p.cStr(), "");
    EXPECT_FALSE(Exists(temp.file("Quorvane")));
    EXPECT_FALSE(TestFolderWritable(std::string(60, 's').c_str()));
}

TEST_F(UserFolders, PluginFolderIsAskedOnce)
{
    FilePath p;
    int calls = HostPlatformDataCallCount();
    // The folder is remembered without the file name, so the second call can answer for a
    // different name, or none, without asking the host.
    GetPluginFolder(p, "Startup.dmx");
    EXPECT_EQ(std::string(p.cStr()), temp.file("plugin/Startup.dmx"));
    GetPluginFolder(p, nullptr);
    EXPECT_EQ(std::string(p.cStr()), temp.file("plugin"));
    EXPECT_EQ(HostPlatformDataCallCount(), calls + 1);

    // The host path is cut after the library extension and then at the last separator: the garbage
    // row first becomes /opt/ae/libdimensiator.so and then /opt/ae. Where the leading slash is the
    // sole separator nothing stands before it, so the folder is empty, just as it is without a
    // separator.
    struct Case {
        const char* hostPath;
        const char* folder;
    } cases[] = {
        {"/opt/ae/Plug-ins/libdimensiator.so", "/opt/ae/Plug-ins"},
        {"/opt/ae/libdimensiator.so/garbage", "/opt/ae"},          // cut after the extension
        {"/opt/.sol/libdimensiator.so", "/opt/.sol"},              // a folder beginning like it is no extension
        {"/opt/ae/Plug-ins/dimensiator.bin", "/opt/ae/Plug-ins"},  // no extension: the last separator
        {"dimensiator", ""},
        {"/dimensiator", ""},
    };
    for (const Case& c : cases) {
        HostSetPluginPath(c.hostPath);
        ResetPluginFolderCache();
        GetPluginFolder(p, nullptr);
        EXPECT_STREQ(p.cStr(), c.folder) << c.hostPath;
    }
    // A failed answer is not cached: the host is asked again.
    calls = HostPlatformDataCallCount();
    // Relies on the table ending with a row whose folder is empty. After a row with a usable
    // folder the answer would be cached and the count would not rise.
    GetPluginFolder(p, nullptr);
    EXPECT_EQ(HostPlatformDataCallCount(), calls + 1);

    HostSetPluginPath("/opt/ae/libdimensiator.so");
    EXPECT_EQ(PluginFilePath(p, "Startup.dmx"), 0);
    EXPECT_STREQ(p.cStr(), "/opt/ae/Startup.dmx");
    EXPECT_EQ(PluginFilePath(p, std::string(260, 'n').c_str()), -1);
    HostSetPluginPath("/libdimensiator.so");
    // The host path changed without a cache reset, so -1 also shows that the earlier folder
    // /opt/ae is not reused. A library directly in the root has an empty folder and counts as a
    // failure.
    EXPECT_EQ(PluginFilePath(p, "x"), -1);
}

// A leading dot becomes an underscore while later dots stay. Replacement works on bytes, so the
// two-byte accented letter turns into two underscores. The reserved names must match completely
// and in case, which is why DefaultMtl and defaultMtl2 pass unchanged.
TEST(MakeLegalFileName, Cases)
{
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {".hidden", "_hidden"},
        {"a.b.c", "a.b.c"},
        {"red/blue:green", "red_blue_green"},
        {"q\"*<>?\\|", "q_______"},
        {"tab\there", "tab_here"},
        {"caf\xc3\xa9", "caf__"},
        {"defaultMtl", "Pick_A_Different_Name"},
        {"defaultObjXStyle", "Pick_A_Different_Name"},
        {"defaultProfileI", "Pick_A_Different_Name"},
        {"DefaultMtl", "DefaultMtl"},
        {"defaultMtl2", "defaultMtl2"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // The name is edited in place and can grow: defaultMtl has 10 characters, its replacement
        // 21 plus the terminator. The buffer must therefore have room beyond the input.
        char name[64];
        std::strcpy(name, c.in.c_str());
        EXPECT_EQ(MakeLegalFileName(name), 0);
        EXPECT_EQ(std::string(name), c.out) << c.in;
    }
    EXPECT_EQ(MakeLegalFileName(nullptr), 0);
}

TEST_F(UserFolders, FindFolderEntry)
{
    std::string folder = temp.file("scan");
    dmxtest::WriteFileText(folder + "/b.txt", "b");
    dmxtest::WriteFileText(folder + "/a.txt", "a");
    FilePath f(folder.c_str());
    const char* expected[] = {".", "..", "a.txt", "b.txt"};
    // Entries are counted from 1, and 0 gives the same entry as 1. The files were written in the
    // order b, a, so finding a.txt at 3 and b.txt at 4 shows that the listing is sorted.
    for (int n = 0; n <= 4; ++n) {
        FilePath* entry = FindFolderEntry(f, n);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(std::string(entry->cStr()), folder + "/" + expected[n > 0 ? n - 1 : 0]);
        // The caller owns the returned path. Past the last entry the result is null, as it is for
        // a missing folder or for a path that names a file.
        delete entry;
    }
    EXPECT_EQ(FindFolderEntry(f, 5), nullptr);
    EXPECT_EQ(FindFolderEntry(FilePath(temp.file("none").c_str()), 1), nullptr);
    EXPECT_EQ(FindFolderEntry(FilePath((folder + "/a.txt").c_str()), 1), nullptr);
}

TEST_F(UserFolders, CopyFileContents)
{
    std::string big(200000, 0);
    // With i * 7 alone the bytes would repeat every 256, and blocks of such a size copied in the
    // wrong order would go unnoticed. The i / 251 term shifts the pattern: 4096 bytes further on,
    // each value is 16 or 17 higher, modulo 256.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7 + i / 251);
    dmxtest::WriteFileText(temp.file("big.bin"), big);
    dmxtest::WriteFileText(temp.file("target.bin"), "old contents that are longer");
    EXPECT_EQ(CopyFileContents(FilePath(temp.file("big.bin").c_str()), FilePath(temp.file("target.bin").c_str())),
              0);
    EXPECT_TRUE(dmxtest::ReadFileText(temp.file("target.bin")) == big);

    EXPECT_EQ(CopyFileContents(FilePath(temp.file("none").c_str()), FilePath(temp.file("t2").c_str())), -1);
    EXPECT_FALSE(Exists(temp.file("t2")));
    dmxtest::WriteFileText(temp.file("empty"), "");
    // An empty source is a success that creates no target, so a result of 0 does not promise that
    // the target exists.
    EXPECT_EQ(CopyFileContents(FilePath(temp.file("empty").c_str()), FilePath(temp.file("t3").c_str())), 0);
    EXPECT_FALSE(Exists(temp.file("t3")));
    // A target that cannot be written is a failure.
    EXPECT_EQ(CopyFileContents(FilePath(temp.file("big.bin").c_str()), FilePath(temp.file("no/such/t").c_str())),
              -1);
}

// The factory libraries beside the plug-in: four folders with sub-folders, a
// dot-file, a symbolic link loop and a link to a file.
void MakeLibraryTree(const std::string& plugin)
{
    dmxtest::WriteFileText(plugin + "/Quorvane Swatches/Metals.txt", "metals");
    dmxtest::WriteFileText(plugin + "/Quorvane Swatches/Woods/Oak.txt", "oak");
    dmxtest::WriteFileText(plugin + "/Quorvane Swatches/.DS_Store", "junk");
    dmxtest::WriteFileText(plugin + "/Quorvane Environments/Sky.tga", "sky");
    dmxtest::WriteFileText(plugin + "/Quorvane Maps/Bricks/Old/Red.jpg", "red");
    dmxtest::WriteFileText(plugin + "/Quorvane Maps/.hidden/secret.txt", "secret");
    dmxtest::WriteFileText(plugin + "/Custom Edges/Round.txt", "round");
    dmxtest::WriteFileText(plugin + "/Not A Library/x.txt", "x");
    // The target is relative to the folder of the link, so loop leads from Bricks back to its
    // parent. A copy that followed it would descend into the same folders again and again; the
    // link named up does the same from the plug-in folder.
    symlink("..", (plugin + "/Quorvane Maps/Bricks/loop").c_str());
    symlink(plugin.c_str(), (plugin + "/Custom Edges/up").c_str());
    symlink((plugin + "/Custom Edges/Round.txt").c_str(), (plugin + "/Custom Edges/link.txt").c_str());
}

TEST_F(UserFolders, FirstRunInstallsTheLibrariesOnce)
{
    std::string source = temp.file("plugin");
    MakeLibraryTree(source);
    std::string sub = temp.file("Documents/Quorvane/3D Dimensiator Kestrin");
    // The product folder does not exist yet, so the probe must fail without creating it. A
    // successful probe is what marks the libraries as installed.
    EXPECT_FALSE(TestFolderWritable(kProductFolder));

    InstallLibraryFolders(kProductFolder);
    struct Expect {
        const char* path;
        const char* contents;  // null: must not exist
    } expected[] = {
        {"Quorvane Swatches/Metals.txt", "metals"},
        {"Quorvane Swatches/Woods/Oak.txt", "oak"},
        {"Quorvane Swatches/.DS_Store", nullptr},
        {"Quorvane Environments/Sky.tga", "sky"},
        {"Quorvane Maps/Bricks/Old/Red.jpg", "red"},
        {"Quorvane Maps/Bricks/loop", nullptr},
        {"Quorvane Maps/.hidden", nullptr},
        {"Custom Edges/Round.txt", "round"},
        {"Custom Edges/up", nullptr},
        {"Custom Edges/link.txt", nullptr},
        {"Not A Library", nullptr},
        {"_test file", nullptr},
    };
    for (const Expect& e : expected) {
        std::string path = sub + "/" + e.path;
        if (e.contents)
            EXPECT_EQ(dmxtest::ReadFileText(path), e.contents) << e.path;
        else
            EXPECT_FALSE(Exists(path)) << e.path;
    }

    // Installed: the probe succeeds and a second run copies nothing.
    EXPECT_TRUE(TestFolderWritable(kProductFolder));
    EXPECT_FALSE(Exists(sub + "/_test file"));
    // Two traps for the second run: a repeated copy would overwrite the edited Metals.txt, and
    // even one that spares existing files would bring in New.txt.
    dmxtest::WriteFileText(sub + "/Quorvane Swatches/Metals.txt", "edited by the user");
    dmxtest::WriteFileText(source + "/Quorvane Swatches/New.txt", "new");
    InstallLibraryFolders(kProductFolder);
    EXPECT_EQ(dmxtest::ReadFileText(sub + "/Quorvane Swatches/Metals.txt"), "edited by the user");
    EXPECT_FALSE(Exists(sub + "/Quorvane Swatches/New.txt"));

    // Installing a single named file works although the libraries are already installed; the
    // once-only rule applies to the whole set.
    InstallLibraryFile(kProductFolder, "Quorvane Swatches/New.txt");
    EXPECT_EQ(dmxtest::ReadFileText(sub + "/Quorvane Swatches/New.txt"), "new");
}

TEST_F(UserFolders, DeepTreesStopAtTheDepthLimit)
{
    std::string source = temp.file("deep");
    std::string path = source;
    for (int i = 0; i < 40; ++i)
        path += "/d";
    // The bottom file lies 40 folders down, past the limit, and top.txt one folder down, so the
    // copy has to keep the upper part when it stops.
    dmxtest::WriteFileText(path + "/bottom.txt", "bottom");
    dmxtest::WriteFileText(source + "/d/top.txt", "top");
    FilePath from(source.c_str());
    FilePath to(temp.file("copy").c_str());
    InstallLibraryFolder(kProductFolder, "unused", &from, &to);
    EXPECT_EQ(dmxtest::ReadFileText(temp.file("copy/d/top.txt")), "top");
    int depth = 0;
    for (std::string p = temp.file("copy/d"); IsFolder(p); p += "/d")
        ++depth;
    // The loop counts the folders named d below copy. Together with copy itself that makes 32
    // folders, so the source level 32 and everything under it is left out.
    EXPECT_EQ(depth, 31);
}

}  // namespace

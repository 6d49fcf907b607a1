// The main of every test program.  Each process of a test program gets a folder of its own in
// test-home of the build tree, "<program>.XXXXXX", made fresh at the start: its "home" is HOME
// (with XDG_CONFIG_HOME at home/config and XDG_DOCUMENTS_DIR at home/Documents) and its "tmp" is
// TMPDIR (and gtest's TEST_TMPDIR), so that processes of one program run side by side (ctest -jN)
// share no file, and whatever a test or a program it starts leaves in the temporary folder stays
// in the build tree.  The folder is removed at the end of a run that passed and kept, named, after
// one that failed.  A last check fails the run when anything appeared in the home of whoever ran
// the program (DMX_CALLER_HOME, else HOME as it was at the start; a ctest check of its own watches
// the caller's home too) or when the tests' home holds more than its two empty folders.  The
// caches of other programs (".cache": fonts, shaders) are not the tests' writing and are not
// watched.  The child process of a death test ("threadsafe" style starts the program again) keeps
// the folder of the process that started it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Every path within three levels of root, ".cache" and the folder skipped (with all it holds)
// left out.
std::set<std::string> Listing(const std::string& root, const std::string& skipped)
{
    std::set<std::string> paths;
    std::error_code error;
    if (root.empty() || !fs::is_directory(root, error))
        return paths;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
    for (; !error && it != end; it.increment(error)) {
        const fs::path relative = it->path().lexically_relative(root);
        std::error_code ignored;
        if (*relative.begin() == ".cache" || (!skipped.empty() && fs::equivalent(it->path(), skipped, ignored))) {
            it.disable_recursion_pending();
            continue;
        }
        paths.insert(relative.string());
        if (it.depth() >= 2)
            it.disable_recursion_pending();
    }
    return paths;
}

std::string Joined(const std::set<std::string>& paths)
{
    std::string text;
    for (const std::string& path : paths)
        text += "\n  " + path;
    return text;
}

// The last check: nothing new in the caller's home (the folders of the test processes left out,
// for the build tree may lie in it), and nothing but the two empty folders in the tests' own home
// (a test that keeps files makes a temporary folder of its own).
class HomeWatch : public ::testing::Environment {
public:
    HomeWatch(std::string caller, std::string home)
        : caller_(std::move(caller)), home_(std::move(home)), before_(Listing(caller_, DMX_TEST_HOME_ROOT))
    {
    }
    void TearDown() override
    {
        std::error_code error;
        if (!caller_.empty() && !fs::equivalent(caller_, home_, error)) {
            std::set<std::string> appeared;
            for (const std::string& path : Listing(caller_, DMX_TEST_HOME_ROOT))
                if (!before_.count(path))
                    appeared.insert(path);
            EXPECT_TRUE(appeared.empty())
                << "the tests wrote into the caller's home " << caller_ << ":" << Joined(appeared);
        }
        std::set<std::string> left = Listing(home_, "");
        left.erase("config");
        left.erase("Documents");
        EXPECT_TRUE(left.empty()) << "the tests wrote into the home folder " << home_ << ":" << Joined(left);
    }

private:
    std::string caller_;
    std::string home_;
    std::set<std::string> before_;
};

// The process's own folder "<program>.XXXXXX" in the build tree, with home/config,
// home/Documents and tmp made; empty when it cannot be made.
std::string MakeProcessFolder(const char* program)
{
    std::error_code error;
    fs::create_directories(DMX_TEST_HOME_ROOT, error);
    std::string pattern = std::string(DMX_TEST_HOME_ROOT) + "/" + fs::path(program).filename().string() +
                          ".XXXXXX";
    if (!mkdtemp(&pattern[0]))
        return "";
    for (const char* sub : {"/home/config", "/home/Documents", "/tmp"})
        if (!fs::create_directories(pattern + sub, error))
            return "";
    return pattern;
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!GTEST_FLAG_GET(internal_run_death_test).empty())
        return RUN_ALL_TESTS();
    std::string caller = Variable("DMX_CALLER_HOME");
    if (caller.empty())
        caller = Variable("HOME");
    const std::string folder = MakeProcessFolder(argv[0]);
    if (folder.empty()) {
        std::fprintf(stderr, "cannot make the tests' folder in %s\n", DMX_TEST_HOME_ROOT);
        return 1;
    }
    const std::string home = folder + "/home", tmp = folder + "/tmp";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (home + "/Documents").c_str(), 1);
    setenv("TMPDIR", tmp.c_str(), 1);
    setenv("TEST_TMPDIR", tmp.c_str(), 1);
    ::testing::AddGlobalTestEnvironment(new HomeWatch(caller, home));
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    if (result == 0)
        fs::remove_all(folder, ignored);
    else
        std::fprintf(stderr, "the tests' home and temporary folder are kept in %s\n", folder.c_str());
    return result;
}

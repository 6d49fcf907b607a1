// The main of every test program.  The tests run with HOME, XDG_CONFIG_HOME and
// XDG_DOCUMENTS_DIR in a folder of the build tree (DMX_TEST_HOME, else test-home/<program> of
// the build tree), made empty at the start.  A last check fails the run when anything appeared
// in the home of whoever ran the program (DMX_CALLER_HOME, else HOME as it was at the start;
// under ctest HOME is already the tests' folder, and a ctest check of its own watches the
// caller's home) or when the tests' home holds more than its two empty folders.  The caches of
// other programs (".cache": fonts, shaders) are not the tests' writing and are not watched.
#include <gtest/gtest.h>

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

// Every path within three levels of root, ".cache" left out.
std::set<std::string> Listing(const std::string& root)
{
    std::set<std::string> paths;
    std::error_code error;
    if (root.empty() || !fs::is_directory(root, error))
        return paths;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
    for (; !error && it != end; it.increment(error)) {
        const fs::path relative = it->path().lexically_relative(root);
        if (*relative.begin() == ".cache") {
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

// The last check: nothing new in the caller's home, and nothing but the two empty folders in the
// tests' own home (a test that keeps files makes a temporary home of its own).
class HomeWatch : public ::testing::Environment {
public:
    HomeWatch(std::string caller, std::string home)
        : caller_(std::move(caller)), home_(std::move(home)), before_(Listing(caller_))
    {
    }
    void TearDown() override
    {
        std::error_code error;
        if (!caller_.empty() && !fs::equivalent(caller_, home_, error)) {
            std::set<std::string> appeared;
            for (const std::string& path : Listing(caller_))
                if (!before_.count(path))
                    appeared.insert(path);
            EXPECT_TRUE(appeared.empty())
                << "the tests wrote into the caller's home " << caller_ << ":" << Joined(appeared);
        }
        std::set<std::string> left = Listing(home_);
        left.erase("config");
        left.erase("Documents");
        EXPECT_TRUE(left.empty()) << "the tests wrote into the home folder " << home_ << ":" << Joined(left);
    }

private:
    std::string caller_;
    std::string home_;
    std::set<std::string> before_;
};

// The tests' home: made empty, with its configuration and documents folders.
std::string MakeTestHome(const char* program)
{
    std::string home = Variable("DMX_TEST_HOME");
    if (home.empty())
        home = std::string(DMX_TEST_HOME_ROOT) + "/" + fs::path(program).filename().string();
    std::error_code ignored;
    fs::remove_all(home, ignored);
    fs::create_directories(home + "/config", ignored);
    fs::create_directories(home + "/Documents", ignored);
    return home;
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    std::string caller = Variable("DMX_CALLER_HOME");
    if (caller.empty())
        caller = Variable("HOME");
    const std::string home = MakeTestHome(argv[0]);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (home + "/Documents").c_str(), 1);
    ::testing::AddGlobalTestEnvironment(new HomeWatch(caller, home));
    return RUN_ALL_TESTS();
}

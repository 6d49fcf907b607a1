// A test with a fresh folder of its own in the temporary folder, removed afterwards, in which
// commands and dmxhost run with HOME there (or in `home`, when a test sets it).
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/PictureCompare.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

class DmxhostFolderTest : public ::testing::Test {
protected:
    // The folder's name starts with prefix.
    explicit DmxhostFolderTest(const char* prefix) : folder_(prefix), dir(folder_.path()), home(dir) {}

    void SetUp() override { ASSERT_FALSE(dir.empty()); }

    // Runs a command in the folder with HOME there; the exit code and the output.
    int Shell(const std::string& command, std::string* output)
    {
        std::string cmd = "cd '" + dir + "' && HOME='" + home + "' XDG_CONFIG_HOME='" + home + "/config' " +
                          "XDG_DOCUMENTS_DIR='" + home + "/Documents' " + command + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        if (!p)
            return -1;
        char buffer[4096];
        output->clear();
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            output->append(buffer, n);
        int status = pclose(p);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Runs dmxhost in the folder; the exit code and the output.
    int Run(const std::string& args, std::string* output) { return Shell("'" DMXHOST_PATH "' " + args, output); }

    static std::string ReadPath(const std::string& path) { return dmxtest::ReadFileText(path); }

    // The path of a file named relative to the folder (an absolute path as it is).
    std::string InFolder(const std::string& name) const
    {
        return !name.empty() && name[0] == '/' ? name : dir + "/" + name;
    }
    // The pixels of two pictures (named relative to the folder) whose colours lie further apart
    // than fuzzPercent; the test fails when they cannot be compared (a picture missing or
    // damaged, or the sizes differ).
    long long Differing(const std::string& a, const std::string& b, double fuzzPercent = 0.0) const
    {
        return dmxtest::DifferingPixelsOf(InFolder(a), InFolder(b), fuzzPercent);
    }

    // Keeps a picture of the folder among the screenshots, as keptAs, for a person to look at;
    // the test fails when it cannot be copied.
    void KeepPicture(const std::string& name, const std::string& keptAs) const
    {
        std::error_code error;
        std::filesystem::copy_file(InFolder(name), dmxtest::ScreenshotFile(keptAs),
                                   std::filesystem::copy_options::overwrite_existing, error);
        EXPECT_FALSE(error) << name << ": " << error.message();
    }

    // The pixel (x, y) of a picture as r, g, b (ImageMagick's reading).
    std::vector<int> Pixel(const std::string& file, int x, int y)
    {
        std::string out;
        Shell("convert '" + file + "' -alpha off -crop 1x1+" + std::to_string(x) + "+" + std::to_string(y) +
                  " -depth 8 -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:",
              &out);
        std::istringstream s(out);
        std::vector<int> v(3, -1);
        s >> v[0] >> v[1] >> v[2];
        return v;
    }
    // A grey of a model's faces, not the blue of the set-up window's or a frame's background.
    static bool Grey(const std::vector<int>& p)
    {
        return p[0] > 90 && std::abs(p[0] - p[1]) < 12 && std::abs(p[0] - p[2]) < 12;
    }

private:
    dmxtest::TempFolder folder_;

protected:
    std::string dir;
    // The HOME of the commands: the folder itself unless the test names another.
    std::string home;
};

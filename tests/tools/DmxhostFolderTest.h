// A test with a fresh folder of its own under /tmp, removed afterwards, in
// which commands and dmxhost run with HOME there.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

class DmxhostFolderTest : public ::testing::Test {
protected:
    // The folder's name starts with prefix.
    explicit DmxhostFolderTest(const char* prefix) : prefix_(prefix) {}

    void SetUp() override
    {
        std::string pattern = "/tmp/" + prefix_ + "XXXXXX";
        const char* made = mkdtemp(&pattern[0]);
        ASSERT_NE(made, nullptr);
        dir = made;
    }
    void TearDown() override
    {
        std::string cmd = "rm -rf '" + dir + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }

    // Runs a command in the folder with HOME there; the exit code and the output.
    int Shell(const std::string& command, std::string* output)
    {
        std::string cmd = "cd '" + dir + "' && HOME='" + dir + "' XDG_CONFIG_HOME='" + dir + "/config' " +
                          "XDG_DOCUMENTS_DIR='" + dir + "/Documents' " + command + " 2>&1";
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

    static std::string ReadPath(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string dir;

private:
    std::string prefix_;
};

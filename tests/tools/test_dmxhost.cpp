// dmxhost as a person runs it.
#include "DmxhostFolderTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

class Dmxhost : public DmxhostFolderTest {
protected:
    Dmxhost() : DmxhostFolderTest("dmxtool") {}

    void SetUp() override
    {
        DmxhostFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        std::ifstream artwork(std::string(DMX_TEST_DATA) + "/artwork/three-paths.ai", std::ios::binary);
        std::ofstream(dir + "/x.ai", std::ios::binary) << artwork.rdbuf();
    }

    std::string Read(const std::string& name) { return ReadPath(dir + "/" + name); }
};

TEST_F(Dmxhost, SetupFlattenResetupAndSetdown)
{
    std::string out;
    ASSERT_EQ(Run("--help", &out), 0);
    EXPECT_NE(out.find("usage: dmxhost"), std::string::npos);

    ASSERT_EQ(Run("--artwork x.ai setup flatten a.flat setdown", &out), 0) << out;
    EXPECT_NE(out.find("sequence setup: result 0"), std::string::npos) << out;
    EXPECT_NE(out.find("sequence flatten: result 0"), std::string::npos) << out;
    std::string a = Read("a.flat");
    ASSERT_GT(a.size(), 8u);
    EXPECT_EQ(a.substr(0, 4), "FLAT");
    uint32_t size = static_cast<unsigned char>(a[4]) | (static_cast<unsigned char>(a[5]) << 8) |
                    (static_cast<unsigned char>(a[6]) << 16) | (static_cast<uint32_t>(static_cast<unsigned char>(a[7])) << 24);
    EXPECT_EQ(size, a.size());

    ASSERT_EQ(Run("resetup a.flat flatten b.flat setdown", &out), 0) << out;
    EXPECT_EQ(Read("b.flat").substr(8), a.substr(8));

    // Flatten and resetup in one run hands the live instance back.
    ASSERT_EQ(Run("--artwork x.ai setup flatten a.flat resetup setdown", &out), 0) << out;
    size_t line = out.find("sequence resetup: result 0");
    ASSERT_NE(line, std::string::npos) << out;
    EXPECT_NE(out.substr(line, out.find('\n', line) - line).find("sequence data LIVE"), std::string::npos) << out;

    // Project text wrapped as the host holds it.
    std::ofstream(dir + "/p.qrp") << a.substr(8, a.find('\0', 8) - 8);
    ASSERT_EQ(Run("--project p.qrp resetup flatten c.flat setdown", &out), 0) << out;
    EXPECT_EQ(Read("c.flat").substr(8), a.substr(8));
}

TEST_F(Dmxhost, FailuresAreExplained)
{
    std::string out;
    EXPECT_NE(Run("setup setdown", &out), 0);
    EXPECT_NE(out.find("sequence setup: result 512"), std::string::npos) << out;
    EXPECT_NE(out.find("no artwork was chosen"), std::string::npos) << out;
    EXPECT_NE(out.find("--artwork"), std::string::npos);

    EXPECT_NE(Run("resetup missing.flat setdown", &out), 0);
    EXPECT_NE(out.find("cannot read missing.flat"), std::string::npos) << out;

    std::ofstream(dir + "/bad.flat") << "NOPE";
    EXPECT_NE(Run("resetup bad.flat setdown", &out), 0);
    EXPECT_NE(out.find("is not flat project data"), std::string::npos) << out;

    EXPECT_NE(Run("--version x setup", &out), 0);
    EXPECT_NE(Run("dance", &out), 0);
    EXPECT_NE(out.find("unknown option or step"), std::string::npos);

    // A flat file whose text is damaged: the effect falls back to a new document.
    std::string junk = std::string("FLAT\x20\x00\x00\x00", 8) + "begin begin begin end end\n" + std::string(6, '\0');
    std::ofstream(dir + "/junk.flat", std::ios::binary) << junk;
    EXPECT_EQ(Run("resetup junk.flat flatten j.flat setdown", &out), 0) << out;
    EXPECT_EQ(Read("j.flat").substr(0, 4), "FLAT");
}

} // namespace

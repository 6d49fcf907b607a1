// Answers of dmxhost's scripts that no dialog or menu takes: a script step that did nothing
// never passes silently. An answer still queued when the set-up window closes, or when the run
// ends, fails the run with status 1, naming its script line.
#include "DmxhostFolderTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

class DmxhostUnusedAnswers : public DmxhostFolderTest {
protected:
    DmxhostUnusedAnswers() : DmxhostFolderTest("dmxunused") {}
};

TEST_F(DmxhostUnusedAnswers, AnAnswerNoDialogTookEndsTheRunNamingItsLine)
{
    struct Case {
        const char* script;
        const char* named;
    };
    const Case cases[] = {
        // No menu ever opens for it; OK closes the window.
        {"answer 0 item \"No Such Item\"\nclick 343 586\n",
         "script line 1: answer 0 item \"No Such Item\" was never used"},
        // After the OK that closed the window nothing is left to take it.
        {"wait 100\nclick 343 586\nanswer 1\n", "script line 3: answer 1 was never used"},
        // A file answer waits for a dialog the script never opens.
        {"click 136 423\nwait 200\nanswer 1 file \"model.3ds\"\nwait 200\nclick 343 586\n",
         "script line 3: answer 1 file \"model.3ds\" was never used"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "unused" + std::to_string(n++) + ".txt";
        std::ofstream(dir + "/" + name) << c.script;
        std::string out;
        EXPECT_EQ(Run("--quiet --project '" DMX_TEST_DATA "/../../examples/demo.qrp' --script " + name +
                          " dialog flatten out.flat",
                      &out),
                  1)
            << name << "\n"
            << out;
        EXPECT_NE(out.find(c.named), std::string::npos) << name << "\n" << out;
        EXPECT_NE(out.find("dmxhost: exit status 1: do dialog reported \"the script: " + std::string(c.named)),
                  std::string::npos)
            << name << "\n"
            << out;
    }
}

}  // namespace

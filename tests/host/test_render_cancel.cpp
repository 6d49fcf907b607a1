// A long mesh build inside a frame reports its progress to the host and stops when the host asks
// to abort: the frame then answers the host's own code.  The effect is loaded as the command-line
// host loads it, so its start-up installs what it installs.
#include "LoadedEffect.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using dmxtest::EffectInstance;

// The sphere project with its ball made a plane meshed at the finest rendering: 210 rows, each
// asking the progress hook first.
std::string FinePlaneProject()
{
    std::string text = dmxtest::ReadFileText(dmxtest::TestDataPath("host/sphere.qrp"));
    const std::pair<std::string, std::string> edits[] = {{"primitiveType SPHERE", "primitiveType PLANE"},
                                                         {"flatRender 0.500000", "flatRender 0.010000"}};
    for (const auto& e : edits) {
        const size_t at = text.find(e.first);
        if (at == std::string::npos)
            return "";
        text.replace(at, e.first.size(), e.second);
    }
    return text;
}

const int kPlaneRows = 210;

TEST(RenderCancel, APlaneBuildReportsItsRowsAndStopsAtTheHostsAbort)
{
    dmxtest::TempHome home;
    const std::string project = FinePlaneProject();
    ASSERT_FALSE(project.empty());

    struct Case {
        int abortAtRow;  // -1: never
        PF_Err result;
    };
    const Case cases[] = {{-1, PF_Err_NONE}, {5, PF_Err_INTERRUPT_CANCEL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.abortAtRow);
        EffectInstance effect(48, 36);
        ASSERT_EQ(0, effect.open(project));
        std::vector<int> rows;
        bool stop = false;
        effect.host().onProgress = [&](int32_t count, int32_t max) -> PF_Err {
            if (max == kPlaneRows)
                rows.push_back(count);
            stop = stop || (c.abortAtRow >= 0 && max == kPlaneRows && count >= c.abortAtRow);
            return PF_Err_NONE;
        };
        effect.host().onAbort = [&]() -> PF_Err {
            return stop ? static_cast<PF_Err>(PF_Err_INTERRUPT_CANCEL) : static_cast<PF_Err>(PF_Err_NONE);
        };
        const std::vector<unsigned char> frame = effect.render(0);
        EXPECT_EQ(c.result, effect.lastResult());
        EXPECT_EQ(c.result == PF_Err_NONE, !frame.empty());
        ASSERT_FALSE(rows.empty()) << "the plane's rows never reached the host's progress";
        EXPECT_EQ(0, rows.front());
        if (c.abortAtRow < 0) {
            EXPECT_EQ(kPlaneRows, rows.back());
        } else {
            // The build stopped at the row the host aborted at.
            EXPECT_EQ(c.abortAtRow, rows.back());
        }
    }
}

}  // namespace

// A long mesh build inside a frame asks the host at every row whether to stop, and stops when the
// host aborts: the frame then answers the host's own code.  The effect is loaded as the command-line
// host loads it, so its start-up installs what it installs.
#include "LoadedEffect.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using dmxtest::EffectInstance;

// The sphere project with its ball made a plane meshed at the finest rendering: 210 rows, each
// asking the host first.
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

TEST(RenderCancel, APlaneBuildAsksAtEveryRowAndStopsAtTheHostsAbort)
{
    dmxtest::TempHome home;
    const std::string project = FinePlaneProject();
    ASSERT_FALSE(project.empty());

    struct Case {
        int abortAtPoll;  // -1: never
        PF_Err result;
    };
    // Halfway through the plane's rows: the few polls of the frame before its build cannot reach it.
    const int kStopAt = kPlaneRows / 2;
    const Case cases[] = {{-1, PF_Err_NONE}, {kStopAt, PF_Err_INTERRUPT_CANCEL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.abortAtPoll);
        EffectInstance effect(48, 36);
        ASSERT_EQ(0, effect.open(project));
        int polls = 0;
        std::vector<int32_t> totals;
        effect.host().onProgress = [&](int32_t, int32_t max) -> PF_Err {
            totals.push_back(max);
            return PF_Err_NONE;
        };
        effect.host().onAbort = [&]() -> PF_Err {
            ++polls;
            const bool stop = c.abortAtPoll >= 0 && polls >= c.abortAtPoll;
            return stop ? static_cast<PF_Err>(PF_Err_INTERRUPT_CANCEL) : static_cast<PF_Err>(PF_Err_NONE);
        };
        const std::vector<unsigned char> frame = effect.render(0);
        EXPECT_EQ(c.result, effect.lastResult());
        EXPECT_EQ(c.result == PF_Err_NONE, !frame.empty());
        // The rows are not the frame's progress: the host's bar sees only the frame's own totals.
        for (int32_t max : totals)
            EXPECT_NE(kPlaneRows, max);
        if (c.abortAtPoll < 0) {
            // A small frame polls a few times of its own; the plane's rows each poll once more.
            EXPECT_GE(polls, kPlaneRows) << "the plane's build never asked the host";
        } else {
            // The build stopped at the poll the host aborted at.
            EXPECT_EQ(kStopAt, polls);
        }
    }
}

}  // namespace

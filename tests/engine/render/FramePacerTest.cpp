#include "engine/render/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace meadow {
namespace {

// Runs frames of the given lengths from t = 0 and lists when each following frame starts.
std::vector<double> Starts(FramePacer& pacer, const std::vector<double>& work) {
    std::vector<double> starts;
    double t = 0.0;
    for (double w : work) {
        t = pacer.NextFrameAt(t + w);
        starts.push_back(t);
    }
    return starts;
}

TEST(FramePacerTest, FramesStartOnAFixedScheduleAndALateOneRestartsIt) {
    struct Case {
        const char* name;
        double rate;
        std::vector<double> work;
        std::vector<double> starts;
    };
    const Case cases[] = {
        // The first frame sets the schedule; short frames wait for their slot, so the uneven
        // work leaves no drift.
        {"short frames", 10.0, {0.0, 0.02, 0.05, 0.09}, {0.0, 0.1, 0.2, 0.3}},
        // A frame of 0.25 s ends after its successor's slot: the next starts at once and the
        // following ones keep a period apart, without a burst to catch up.
        {"a late frame", 10.0, {0.0, 0.05, 0.25, 0.01, 0.01}, {0.0, 0.1, 0.35, 0.45, 0.55}},
        {"unpaced", 0.0, {0.0, 0.02, 0.05}, {0.0, 0.02, 0.07}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramePacer pacer(c.rate);
        EXPECT_EQ(pacer.paced(), c.rate > 0.0);
        const std::vector<double> starts = Starts(pacer, c.work);
        ASSERT_EQ(starts.size(), c.starts.size());
        for (size_t i = 0; i < starts.size(); ++i) {
            EXPECT_NEAR(starts[i], c.starts[i], 1e-9) << "frame " << i;
        }
    }
}

} // namespace
} // namespace meadow

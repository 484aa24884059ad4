/*
 * Compares the easing functions with a table of reference values, then checks rules that hold for
 * the whole set. Those loops cast 0 up to Easing::COUNT to Ease, so they also cover eases missing
 * from the table and need the enum values to be contiguous from 0. The last tests deal with the
 * overshoot of the Back kinds, with names, and with the process-wide default.
 */
#include "engine/anim/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace meadow {
namespace {

// One reference point: the ease, the input time and the value it should give.
struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

// Reference values at key points, computed independently from the textbook formulas.
const EaseCase EASE_CASES[] = {
    {Ease::Linear, 0.25f, 0.25f},           {Ease::InSine, 0.5f, 0.29289322f},
    {Ease::OutSine, 0.5f, 0.70710678f},     {Ease::InOutSine, 0.25f, 0.14644661f},
    {Ease::InOutSine, 0.5f, 0.5f},          {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},           {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.75f, 0.875f},       {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},         {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InOutCubic, 0.75f, 0.9375f},     {Ease::InQuart, 0.5f, 0.0625f},
    {Ease::OutQuart, 0.5f, 0.9375f},        {Ease::InOutQuart, 0.25f, 0.03125f},
    {Ease::InExpo, 0.5f, 0.03125f},         {Ease::OutExpo, 0.5f, 0.96875f},
    {Ease::InOutExpo, 0.25f, 0.015625f},    {Ease::InOutExpo, 0.5f, 0.5f},
    {Ease::InBack, 0.5f, -0.0876975f},      {Ease::OutBack, 0.5f, 1.0876975f},
    {Ease::InOutBack, 0.25f, -0.0996818f},  {Ease::InOutBack, 0.5f, 0.5f},
    {Ease::InOutBack, 0.75f, 1.0996818f},   {Ease::InElastic, 0.5f, -0.015625f},
    {Ease::OutElastic, 0.5f, 1.015625f},    {Ease::OutElastic, 0.1f, 1.25f},
    {Ease::InBounce, 0.5f, 0.234375f},      {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::OutBounce, 0.2f, 0.3025f},       {Ease::InOutBounce, 0.25f, 0.1171875f},
    {Ease::InOutBounce, 0.75f, 0.8828125f},
};

TEST(Easing, ValuesAtKeyPoints) {
    for (const EaseCase& c : EASE_CASES) {
        // The ease name and time are added to the message, since a failure inside the loop would
        // not otherwise tell which row is wrong.
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-5f) << Easing::Name(c.ease) << " at " << c.t;
    }
}

TEST(Easing, EveryEaseStartsAtZeroEndsAtOneAndClamps) {
    for (int i = 0; i < Easing::COUNT; ++i) {
        const Ease e = static_cast<Ease>(i);
        // The ends are compared exactly, not with a tolerance, so that a finished tween can land
        // on its target without a rounding error.
        EXPECT_EQ(Easing::Evaluate(e, 0.0f), 0.0f) << Easing::Name(e);
        EXPECT_EQ(Easing::Evaluate(e, 1.0f), 1.0f) << Easing::Name(e);
        EXPECT_EQ(Easing::Evaluate(e, -3.0f), 0.0f) << Easing::Name(e);
        EXPECT_EQ(Easing::Evaluate(e, 7.0f), 1.0f) << Easing::Name(e);
        EXPECT_FALSE(std::isnan(Easing::Evaluate(e, NAN))) << Easing::Name(e);
        // No jump at the halfway split of the InOut kinds.
        EXPECT_NEAR(Easing::Evaluate(e, 0.4999f), Easing::Evaluate(e, 0.5001f), 0.02f) << Easing::Name(e);
    }
}

TEST(Easing, OutBackOvershootsByTenPercent) {
    float peak = 0.0f;
    float peakT = 0.0f;
    // A sweep in steps of 0.001 locates the peak instead of assuming it; the checks below reuse
    // the time found here.
    for (int i = 0; i <= 1000; ++i) {
        const float t = i / 1000.0f;
        const float v = Easing::Evaluate(Ease::OutBack, t);
        if (v > peak) {
            peak = v;
            peakT = t;
        }
    }
    EXPECT_NEAR(peak, 1.1f, 1e-3f);
    EXPECT_NEAR(peakT, 0.58f, 0.01f);
    // InBack dips below zero by the same amount, mirrored.
    EXPECT_NEAR(Easing::Evaluate(Ease::InBack, 1.0f - peakT), -0.1f, 1e-3f);
    // A larger overshoot goes further.
    EXPECT_GT(Easing::Evaluate(Ease::OutBack, peakT, 3.0f), peak);
}

TEST(Easing, NamesRoundTrip) {
    for (int i = 0; i < Easing::COUNT; ++i) {
        const Ease e = static_cast<Ease>(i);
        // FromName must undo Name for each ease, as scene files store eases by name.
        const auto back = Easing::FromName(Easing::Name(e));
        ASSERT_TRUE(back.has_value()) << Easing::Name(e);
        EXPECT_EQ(*back, e);
    }
    EXPECT_EQ(Easing::FromName("OutBack"), Ease::OutBack);
    // Lookup is case-sensitive, and unusable names return an empty result, not a fallback ease.
    EXPECT_FALSE(Easing::FromName("outback").has_value());
    EXPECT_FALSE(Easing::FromName("").has_value());
    EXPECT_FALSE(Easing::FromName("Unset").has_value());
}

TEST(Easing, DefaultIsOutQuadAndSettable) {
    EXPECT_EQ(Easing::DefaultEase(), Ease::OutQuad);
    Easing::SetDefaultEase(Ease::Linear);
    EXPECT_EQ(Easing::DefaultEase(), Ease::Linear);
    // The default is shared by the whole process, so it is put back for the tests that run later.
    Easing::SetDefaultEase(Ease::OutQuad);
}

} // namespace
} // namespace meadow

/*
 * Exercises keyframe curves from plain Hermite interpolation through to named presets. Keys are
 * written as time, value, incoming tangent and outgoing tangent, and expected results come from
 * the closed formula of each shape. The remaining cases cover input outside the keys, curves with
 * fewer than two keys, infinite tangents and keys given out of order.
 */
#include "engine/anim/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace meadow {
namespace {

TEST(AnimationCurve, HermiteBetweenKeysMatchesTangents) {
    // Slope 3 out of the first key, slope 0 into the second.
    AnimationCurve c{{0.0f, 1.0f, 0.0f, 3.0f}, {2.0f, 5.0f, 0.0f, 0.0f}};
    // At a key's own time the curve returns that key's value, whatever its tangents are.
    EXPECT_FLOAT_EQ(c.Evaluate(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(2.0f), 5.0f);
    // h00 = h01 = 0.5, h10 = 0.125, h11 = -0.125 at s = 0.5; tangents scale by the span of 2.
    EXPECT_FLOAT_EQ(c.Evaluate(1.0f), 0.5f * 1.0f + 0.125f * 2.0f * 3.0f + 0.5f * 5.0f);
    const float h = 1e-3f;
    // Finite differences over a small step check the slopes at both ends: close to 3 leaving the
    // first key and close to 0 arriving at the second.
    EXPECT_NEAR((c.Evaluate(h) - c.Evaluate(0.0f)) / h, 3.0f, 0.01f);
    EXPECT_NEAR((c.Evaluate(2.0f) - c.Evaluate(2.0f - h)) / h, 0.0f, 0.01f);
}

TEST(AnimationCurve, EndValuesHeldOutsideKeys) {
    // The steep tangents would show up at once if the curve were extrapolated beyond its keys
    // instead of held.
    AnimationCurve c{{0.25f, 2.0f, 5.0f, 5.0f}, {0.75f, -1.0f, 5.0f, 5.0f}};
    EXPECT_FLOAT_EQ(c.Evaluate(-10.0f), 2.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.0f), 2.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.75f), -1.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(1.02f), -1.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(1e9f), -1.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(std::numeric_limits<float>::infinity()), -1.0f);
    // NaN fails every ordered comparison, so it can slip past range checks; the result must still
    // be a number.
    EXPECT_FALSE(std::isnan(c.Evaluate(NAN)));
}

TEST(AnimationCurve, DegenerateCurves) {
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    AnimationCurve single{{0.3f, 7.0f, 1.0f, 1.0f}};
    EXPECT_EQ(single.Evaluate(0.0f), 7.0f);
    EXPECT_EQ(single.Evaluate(0.3f), 7.0f);
    EXPECT_EQ(single.Evaluate(0.9f), 7.0f);
}

TEST(AnimationCurve, InfiniteTangentMakesAStep) {
    const float inf = std::numeric_limits<float>::infinity();
    // An infinite outgoing tangent holds the first value for the whole span, and the jump happens
    // exactly at the second key's time.
    AnimationCurve c{{0.0f, 0.0f, 0.0f, inf}, {1.0f, 1.0f, 0.0f, 0.0f}};
    EXPECT_EQ(c.Evaluate(0.99f), 0.0f);
    EXPECT_EQ(c.Evaluate(1.0f), 1.0f);
}

TEST(AnimationCurve, KeysAreSortedAndManyKeysAreFound) {
    // Out-of-order input, as hand-written files may have.
    auto c = AnimationCurve::FromList({{1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}});
    EXPECT_FLOAT_EQ(c.Evaluate(0.3f), 0.3f);
    ASSERT_EQ(c.Length(), 2u);
    EXPECT_EQ(c.Keys()[0].time, 0.0f);

    // Enough keys to take the binary-search path; a sampled line must come back exactly.
    AnimationCurve line;
    // Keys are added from the last to the first, so AddKey must keep them sorted. Value is three
    // times time, and both tangents are 3 to match that slope.
    for (int i = 20; i >= 0; --i) {
        line.AddKey(Keyframe{i * 0.5f, i * 1.5f, 3.0f, 3.0f});
    }
    for (float t = 0.0f; t <= 10.0f; t += 0.37f) {
        EXPECT_NEAR(line.Evaluate(t), 3.0f * t, 1e-4f) << t;
    }
    EXPECT_FLOAT_EQ(line.Evaluate(5.0f), 15.0f);
}

TEST(AnimationCurve, Presets) {
    for (const auto& name : AnimationCurve::PresetNames()) {
        EXPECT_TRUE(AnimationCurve::Preset(name).has_value()) << name;
    }
    // Preset names are case-sensitive, and an unknown or empty name gives no curve instead of a
    // default one.
    EXPECT_FALSE(AnimationCurve::Preset("Hill").has_value());
    EXPECT_FALSE(AnimationCurve::Preset("").has_value());

    const AnimationCurve linear = *AnimationCurve::Preset("linear01");
    const AnimationCurve hill = *AnimationCurve::Preset("hill");
    const AnimationCurve one = *AnimationCurve::Preset("constant1");
    const AnimationCurve ease = *AnimationCurve::Preset("easeInOut01");
    for (float t = 0.0f; t <= 1.0f; t += 0.05f) {
        EXPECT_NEAR(linear.Evaluate(t), t, 1e-5f);
        EXPECT_NEAR(hill.Evaluate(t), 4.0f * t * (1.0f - t), 1e-5f);
        EXPECT_FLOAT_EQ(one.Evaluate(t), 1.0f);
        EXPECT_NEAR(ease.Evaluate(t), t * t * (3.0f - 2.0f * t), 1e-5f);
    }
    EXPECT_FLOAT_EQ(hill.Evaluate(0.5f), 1.0f);
    // A flight read just past its end lands on the ground, not below it.
    EXPECT_FLOAT_EQ(hill.Evaluate(1.03f), 0.0f);
    EXPECT_FLOAT_EQ(linear.Evaluate(1.5f), 1.0f);
}

} // namespace
} // namespace meadow

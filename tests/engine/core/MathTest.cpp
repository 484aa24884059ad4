/*
 * Fixes the conventions the maths helpers must keep: rotation signs and order, clamping, and which
 * ends of a random range can occur. Rotations are compared by the angle between them or by where
 * they send an axis, with small tolerances for float error.
 */
#include "engine/math/Math.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>

namespace meadow {
namespace {

TEST(MathTest, PositiveYawTurnsForwardTowardRight) {
    EXPECT_TRUE(Approximately(Euler(0, 90, 0) * Vec3::forward, Vec3::right));
    EXPECT_TRUE(Approximately(Euler(90, 0, 0) * Vec3::forward, Vec3::down)); // positive pitch looks down
    EXPECT_TRUE(Approximately(Euler(0, 0, 90) * Vec3::right, Vec3::up));
}

TEST(MathTest, EulerAppliesZThenXThenY) {
    Vector3 e{30, 45, 60};
    // Quaternion products apply from right to left, so the Z turn on the right acts first and Y
    // last.
    Quaternion expected = AngleAxis(45, Vec3::up) * AngleAxis(30, Vec3::right) * AngleAxis(60, Vec3::forward);
    EXPECT_NEAR(Angle(Euler(e), expected), 0.f, 1e-3f);
}

TEST(MathTest, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 10, 0}, {45, 180, 90}, {0, 0, 0}};
    for (const Vector3& e : cases) {
        Quaternion q = Euler(e);
        // Compares rotations, not the three numbers, since different Euler triples can describe
        // the same rotation.
        EXPECT_NEAR(Angle(Euler(EulerAngles(q)), q), 0.f, 1e-2f) << e.x << " " << e.y << " " << e.z;
    }
    Vector3 back = EulerAngles(Euler(10, 20, 30));
    EXPECT_NEAR(back.x, 10, 1e-3);
    EXPECT_NEAR(back.y, 20, 1e-3);
    EXPECT_NEAR(back.z, 30, 1e-3);
}

TEST(MathTest, LookRotationPointsForwardAndKeepsUp) {
    Vector3 dir = Normalized(Vector3{1, 0, 1});
    Quaternion q = LookRotation(dir);
    EXPECT_TRUE(Approximately(q * Vec3::forward, dir));
    EXPECT_TRUE(Approximately(q * Vec3::up, Vec3::up));
    // (1, 0, 1) lies halfway between forward and right, hence a yaw of 45 degrees.
    EXPECT_NEAR(EulerAngles(q).y, 45.f, 1e-3f);
    // Looking straight up must not produce NaNs.
    Quaternion upward = LookRotation(Vec3::up);
    EXPECT_TRUE(Approximately(upward * Vec3::forward, Vec3::up));
}

TEST(MathTest, NlerpIsNormalisedButNotSlerp) {
    Quaternion a = IdentityQuat();
    Quaternion b = Euler(0, 170, 0);
    Quaternion n = Nlerp(a, b, 0.25f);
    Quaternion s = Slerp(a, b, 0.25f);
    EXPECT_NEAR(glm::length(n), 1.f, 1e-5f);
    EXPECT_NEAR(Angle(a, s), 42.5f, 1e-2f);
    // Slerp covers a quarter of 170 degrees, 42.5. Nlerp blends along the chord and reaches only
    // about 35.8 there.
    EXPECT_GT(std::fabs(Angle(a, n) - Angle(a, s)), 1.f);
    EXPECT_NEAR(Angle(Nlerp(a, b, 1.f), b), 0.f, 1e-2f);
    EXPECT_NEAR(Angle(Nlerp(a, b, 2.f), b), 0.f, 1e-2f); // clamped
}

TEST(MathTest, LerpIsClampedAndLerpUnclampedIsNot) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 1.5f), 10.f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, -1.f), 0.f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, 1.5f), 15.f);
    EXPECT_TRUE(Approximately(Lerp(Vec3::zero, Vec3::one, 2.f), Vec3::one));
    EXPECT_TRUE(Mathf::Approximately(0.1f + 0.2f, 0.3f));
    // The short way from 350 to 10 crosses zero: +20, not -340.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.f, 10.f), 20.f);
}

TEST(MathTest, HorizontalDistanceIgnoresHeight) {
    // 3 * 3 + 4 * 4 = 25; the height of 100 is left out and no root is taken.
    EXPECT_FLOAT_EQ(SqrHorizontalDistance({0, 0, 0}, {3, 100, 4}), 25.f);
}

TEST(RandomTest, SeededSequencesRepeatAndRangesHoldTheirEnds) {
    Random::InitState(7);
    float a = Random::value();
    int b = Random::Range(0, 1000);
    Random::InitState(7);
    EXPECT_EQ(a, Random::value());
    // The draws must be made in the same order as after the first seeding, since each one advances
    // the shared sequence.
    EXPECT_EQ(b, Random::Range(0, 1000));

    bool sawMax = false;
    for (int i = 0; i < 5000; ++i) {
        int v = Random::Range(2, 5);
        ASSERT_GE(v, 2);
        // The integer Range leaves out its upper end, so 5 can come only from RangeInclusive, and
        // sawMax proves that it does.
        ASSERT_LT(v, 5);
        int w = Random::RangeInclusive(2, 5);
        ASSERT_GE(w, 2);
        ASSERT_LE(w, 5);
        sawMax = sawMax || w == 5;
        float f = Random::Range(-1.f, 1.f);
        ASSERT_GE(f, -1.f);
        ASSERT_LE(f, 1.f);
        Vector2 c = Random::insideUnitCircle();
        ASSERT_LE(glm::dot(c, c), 1.f);
    }
    EXPECT_TRUE(sawMax);
    // An empty integer range gives back its lower end.
    EXPECT_EQ(Random::Range(3, 3), 3);
}

} // namespace
} // namespace meadow

/*
 * Drives a camera rig through whole frames and compares the camera's position with the player's
 * position plus a fixed offset. The set-up builds the player first and the rig after it; the tests
 * then change the zoom, the target or the showcase pose and step frames so that the rig can act on
 * it. Tuning values are written into the rig by field name, and the expected positions are
 * computed from those same numbers.
 */
#include "PlayerFixture.h"

#include "engine/anim/Ease.h"

#include <string>

namespace meadow::test {
namespace {

class CameraRig : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // Fifty frames make one second here, so 10 frames are 0.2 s in the tween checks below.
        frameTime = 0.02f;
        // The rig starts under some parent; Init takes it out into world space.
        GameObject* holder = Create("CameraHolder");
        holder->transform()->SetPosition({5.f, 5.f, 5.f});
        camera->transform()->SetParent(holder->transform());
        InitPlayer();
        rig = AddRig(OFFSET);
    }

    Vector3 CameraPosition() const { return camera->transform()->position(); }

    static constexpr Vector3 OFFSET{0.f, 12.f, -9.f};
    CameraMovement* rig = nullptr;
};

TEST_F(CameraRig, FollowsThePlayerExactlyWithoutTurning) {
    EXPECT_EQ(camera->transform()->parent(), nullptr);
    const Quaternion view = camera->transform()->rotation();
    Stick(0.7f, 0.7f);
    for (int i = 0; i < 100; ++i) {
        Frames(1);
        // Compared without a tolerance, so a rig that lagged a frame behind or smoothed its path
        // would fail. The distance check after the loop makes sure the player really walked.
        EXPECT_EQ(CameraPosition(), PlayerPosition() + OFFSET) << "frame " << i;
    }
    EXPECT_GT(Magnitude(PlayerPosition()), 5.f);
    EXPECT_EQ(camera->transform()->rotation(), view);
}

TEST_F(CameraRig, ZoomMovesAlongTheOffsetLine) {
    for (float zoom : {0.5f, 1.f, 1.75f}) {
        rig->SetZoom(zoom);
        Frames(1);
        EXPECT_EQ(CameraPosition(), PlayerPosition() + OFFSET * zoom);
        EXPECT_EQ(rig->GetZoomedOffset(), OFFSET * zoom);
    }
    rig->SetZoom(0.5f);
    Frames(1);
    // The offset is 15 long (12 and 9 are the legs of a 3-4-5 triangle), and zoom 0.5 leaves 7.5.
    EXPECT_LT(Magnitude(CameraPosition() - PlayerPosition()), Magnitude(OFFSET)) << "below 1 is closer";
}

TEST_F(CameraRig, ZKeyTweensTheZoomToItsEndValue) {
    ASSERT_TRUE(SetField(*rig, "_zoomEndValue", 0.6f));
    ASSERT_TRUE(SetField(*rig, "_zoomDuration", 0.4f));
    ASSERT_TRUE(SetField(*rig, "_ease", Ease::Linear));
    script->TapKey(Key::Z);
    Frames(1);
    EXPECT_FLOAT_EQ(rig->zoom(), 1.f) << "the tween starts in the late update";
    Frames(10);
    // Ten frames are 0.2 s of the 0.4 s tween, so half of the way from 1 to 0.6 is done and the
    // zoom is 0.8.
    EXPECT_NEAR(rig->zoom(), 1.f - 0.4f * (10 * 0.02f / 0.4f), 1e-3f) << "halfway, linearly";
    Frames(20);
    EXPECT_FLOAT_EQ(rig->zoom(), 0.6f);
    EXPECT_TRUE(Approximately(CameraPosition(), PlayerPosition() + OFFSET * 0.6f, 1e-5f));
}

TEST_F(CameraRig, SetTargetJumpsInTheNextLateUpdate) {
    GameObject* other = Create("Tractor");
    other->transform()->SetPosition({20.f, 0.f, -4.f});
    rig->SetTarget(other->transform());
    EXPECT_EQ(rig->GetCurrentTarget(), other->transform());
    Frames(1);
    EXPECT_EQ(CameraPosition(), other->transform()->position() + OFFSET);
    // A target that goes away leaves the camera where it was.
    const Vector3 at = CameraPosition();
    Destroy(other);
    Frames(2);
    EXPECT_EQ(rig->GetCurrentTarget(), nullptr);
    EXPECT_EQ(CameraPosition(), at);
}

TEST_F(CameraRig, ShowcasePosesTweenThereAndStayWhileThePlayerWalks) {
    struct Case {
        const char* name;
        const char* position;
        const char* rotation;
        const char* duration;
        bool relativeToTarget;
    };
    const Case cases[] = {
        {"animal", "_positionForAnimal", "_rotationForAnimal", "_durationForAnimal", false},
        {"skins", "_positionForSkins", "_rotationForSkins", "_durationForSkins", true},
        {"breeding", "_positionForCowSex", "_rotationForCowSex", "_durationForCowSex", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 posePosition{3.f, 6.f, -2.f};
        const Vector3 poseRotation{20.f, 160.f, 0.f};
        ASSERT_TRUE(SetField(*rig, c.position, posePosition));
        ASSERT_TRUE(SetField(*rig, c.rotation, poseRotation));
        ASSERT_TRUE(SetField(*rig, c.duration, 0.3f));
        Stick(1.f, 0.f);
        Frames(10);
        // Taken before the zoom call, because the skins pose is anchored where the player stands
        // at that moment. The other two poses are plain world positions.
        const Vector3 base = c.relativeToTarget ? PlayerPosition() : Vec3::zero;
        const std::string name = c.name;
        if (name == "animal") {
            rig->ZoomForAnimalSwitch();
        } else if (name == "skins") {
            rig->ZoomForSkinSwitch();
        } else {
            rig->ZoomForCowSex();
        }
        EXPECT_FALSE(rig->IsFollowing());
        Frames(20);
        EXPECT_TRUE(Approximately(CameraPosition(), base + posePosition, 1e-4f));
        EXPECT_LT(Angle(camera->transform()->rotation(), Euler(poseRotation)), 0.05f);
        // A second of walking takes the player several units on, so a pose tied to his current
        // position would drift out of the tolerance.
        Frames(50);
        EXPECT_TRUE(Approximately(CameraPosition(), base + posePosition, 1e-4f)) << "stays while the player walks";
        // Following again jumps back to the offset.
        rig->SetCanFollow(true);
        Frames(1);
        EXPECT_EQ(CameraPosition(), PlayerPosition() + OFFSET);
        // This runs the derived SetUp again, so rig points at a new component and the next row has
        // to write its fields anew.
        Rebuild();
    }
}

} // namespace
} // namespace meadow::test

/*
 * Checks the tractor through a whole drive: parked, boarded, driven, left, and destroyed with the
 * player aboard, along with the exit volume and the barrier. Most driving tests use SitIn, which
 * switches the tractor over directly and skips the walk, the jump and the dog; Board runs the
 * checkpoint's full sequence where those matter. Volumes are tested by calling their trigger
 * handlers with chosen colliders, so the results do not depend on the physics step.
 */
#include "TractorFixture.h"

#include "engine/core/Time.h"
#include "game/player/BarrierOpener.h"

#include <cmath>

namespace meadow::test {
namespace {

float HorizontalDistance(Vector3 a, Vector3 b) {
    return std::sqrt(SqrHorizontalDistance(a, b));
}

class TractorTest : public TractorFixture {
protected:
    // As the checkpoint leaves him while he drives: no input, a frozen body.
    void SitIn() {
        // The player's own input and body are shut off first, so that he does not walk or collide
        // by himself while the tractor carries him.
        player->SetPlayerInputAvailable(false);
        player->SetRBFreeze(true);
        tractor->SetMovementPossibility(true);
    }
};

TEST_F(TractorTest, ParkedItIgnoresTheStickAndNeitherCutsNorCollides) {
    const Quaternion wheelBefore = wheel->transform()->localRotation();
    Stick(0.f, 1.f);
    Seconds(1.f);
    EXPECT_LT(HorizontalDistance(TractorPosition(), {10.f, 0.f, 0.f}), 1e-3f);
    EXPECT_TRUE(tractorBody->isKinematic());
    EXPECT_FALSE(tractorCollider->enabled());
    EXPECT_FALSE(cutter->IsCanCut());
    EXPECT_FALSE(cutter->IsCanEnterToField()) << "a field refuses the cutter of an empty tractor";
    EXPECT_EQ(wheel->transform()->localRotation(), wheelBefore);
    EXPECT_FALSE(effect->isPlaying());
}

TEST_F(TractorTest, GettingInAndOutHandsOverBodyColliderCutterModelStackAndEffects) {
    std::vector<GameObject*> corn{AddCorn(), AddCorn(), AddCorn()};
    // Lets the corn settle on the player's back, so the change of parent below comes from boarding
    // alone.
    Seconds(1.f);
    SitIn();
    EXPECT_TRUE(tractor->IsPlayerInTractor());
    EXPECT_FALSE(tractorBody->isKinematic());
    EXPECT_TRUE(tractorCollider->enabled());
    EXPECT_TRUE(cutter->IsCanCut());
    EXPECT_TRUE(cutter->IsCanEnterToField());
    // The model moves under the player while body and collider stay on the tractor's node, so both
    // must be put right again on getting out.
    EXPECT_EQ(mesh->transform()->parent(), player->transform());
    EXPECT_TRUE(effect->isPlaying());
    for (GameObject* item : corn) {
        EXPECT_EQ(item->transform()->parent(), cargo->transform()) << "no split with the dog on the tractor";
    }

    Seconds(0.5f);
    tractor->SetMovementPossibility(false);
    EXPECT_FALSE(tractor->IsPlayerInTractor());
    EXPECT_TRUE(tractorBody->isKinematic());
    EXPECT_FALSE(tractorCollider->enabled());
    EXPECT_FALSE(cutter->IsCanCut());
    EXPECT_EQ(mesh->transform()->parent(), tractor->transform());
    EXPECT_LT(Magnitude(mesh->transform()->localPosition()), 1e-5f);
    EXPECT_FALSE(effect->isPlaying());
    // The corn takes time to go back, so its parent is checked after a second; the weight must
    // still be 3, with nothing lost or counted twice on the way.
    Seconds(1.f);
    for (GameObject* item : corn) {
        EXPECT_NE(item->transform()->parent(), cargo->transform()) << "back on the player's own back";
    }
    EXPECT_EQ(stack->GetWeightBackpack(), 3);
}

TEST_F(TractorTest, DrivesAtTheStickSpeedTurnsOnlyWhilePushedAndGlidesToAStop) {
    SitIn();
    Stick(0.f, 1.f);
    // The first second gets it up to speed, so the half second measured next holds steady driving
    // and no acceleration.
    Seconds(1.f);
    const Vector3 from = TractorPosition();
    Seconds(0.5f);
    const float speed = HorizontalDistance(TractorPosition(), from) / 0.5f;
    // The speed of 400 is scaled by the fixed step: with a step of 0.02 s that would be 8 units a
    // second, give or take 0.4.
    EXPECT_NEAR(speed, 400.f * Time::fixedDeltaTime(), 0.05f * 400.f * Time::fixedDeltaTime());
    EXPECT_GT(TractorPosition().z, from.z) << "north, as the camera looks";
    EXPECT_LT(HorizontalDistance(player->transform()->position(), seat->transform()->position()), 1e-3f)
        << "the player is kept on the seat";

    // A push to the east turns the tractor over some frames; let go, it keeps that heading.
    Stick(1.f, 0.f);
    Seconds(0.15f);
    const float turned = tractor->transform()->eulerAngles().y;
    // East is 90 degrees. The two limits rule out both a tractor that has not begun to turn and
    // one that snaps round at once.
    EXPECT_GT(turned, 5.f);
    EXPECT_LT(turned, 85.f);
    Stick(0.f, 0.f);
    // Two frames let the release reach the tractor before the reference rotations are taken;
    // otherwise a last turn of the wheel would look like a failure.
    Frames(2);
    const Quaternion wheelAtRelease = wheel->transform()->localRotation();
    const Quaternion bladeAtRelease = blade->transform()->localRotation();
    const float heading = tractor->transform()->eulerAngles().y;
    Seconds(0.1f);
    const Vector3 gliding = TractorPosition();
    EXPECT_EQ(wheel->transform()->localRotation(), wheelAtRelease) << "wheels stop with the stick";
    EXPECT_NE(blade->transform()->localRotation(), bladeAtRelease) << "blades keep spinning";
    Seconds(1.f);
    // Measured from 0.1 s after the release, so this movement can't come from the stick. The half
    // second after it must show none, which bounds the glide.
    EXPECT_GT(HorizontalDistance(TractorPosition(), gliding), 0.01f) << "it glides after the release";
    const Vector3 stopped = TractorPosition();
    Seconds(0.5f);
    EXPECT_LT(HorizontalDistance(TractorPosition(), stopped), 1e-3f);
    EXPECT_NEAR(tractor->transform()->eulerAngles().y, heading, 1e-3f);
}

TEST_F(TractorTest, GettingInAgainStartsFromRest) {
    SitIn();
    Stick(0.f, 1.f);
    Seconds(0.5f);
    // He gets out with the stick still pushed and it is let go while the tractor is empty. A
    // direction or speed kept from the first drive would show as movement after the second
    // boarding.
    tractor->SetMovementPossibility(false);
    Stick(0.f, 0.f);
    Frames(1);
    tractor->SetMovementPossibility(true);
    const Vector3 at = TractorPosition();
    Seconds(0.5f);
    EXPECT_LT(HorizontalDistance(TractorPosition(), at), 1e-3f) << "no lurch with the last drive's stick";
}

TEST_F(TractorTest, GoingAwayWhileDrivenHandsBackTheStackTheModelTheDogAndThePlayer) {
    OwnDog();
    // Held as Ref so that a destroyed item can be recognised by IsValid; a raw pointer would be
    // left dangling. The corn sits under the tractor's cargo point when the tractor goes, so it
    // must be moved out in time.
    std::vector<Ref<GameObject>> corn{AddCorn(), AddCorn()};
    // The full sequence is needed here, as it is what brings the dog to its seat.
    Board();
    ASSERT_EQ(dog->transform()->parent(), animalSeat->transform());
    Destroy(tractor->gameObject());
    // Gives the destruction and the handing back that follows from it time to be carried out.
    Frames(2);
    Transform* back = player->transform()->Find("Back");
    for (const Ref<GameObject>& item : corn) {
        ASSERT_TRUE(item.IsValid()) << "the stack does not die with the tractor";
        EXPECT_EQ(item->transform()->parent(), back);
    }
    EXPECT_EQ(stack->GetWeightBackpack(), 2);
    EXPECT_TRUE(dog->IsAlive());
    EXPECT_EQ(dog->transform()->parent(), nullptr);
    // The model hangs under the player during a drive, so destroying the tractor's node would not
    // by itself remove it.
    EXPECT_EQ(player->transform()->Find("Mesh"), nullptr) << "the model went with the tractor";
    EXPECT_TRUE(player->IsCanCut()) << "input is back";
    EXPECT_TRUE(playerCutter->IsCanCut());
}

TEST_F(TractorTest, ExitVolumeCountsTractorsOnlyAndEachArrivalOnce) {
    int entered = 0;
    int exited = 0;
    exit->OnPlayerEntered.Add([&](Tractor* t) { entered += t == tractor; });
    exit->OnPlayerExited.Add([&](Tractor* t) { exited += t == tractor; });
    exit->OnTriggerEnter(*capsule);
    EXPECT_FALSE(exit->IsPlayerInTrigger()) << "the player on foot is no tractor";
    exit->OnTriggerEnter(*tractorCollider);
    // A second enter without an exit between them must not raise the event again, so the count
    // stays at 1. The repeated exit below is held to the same rule.
    exit->OnTriggerEnter(*tractorCollider);
    EXPECT_EQ(entered, 1);
    // The player's capsule was not counted on the way in, so its leaving must not clear the
    // tractor's presence.
    exit->OnTriggerExit(*capsule);
    EXPECT_TRUE(exit->IsPlayerInTrigger());
    exit->OnTriggerExit(*tractorCollider);
    exit->OnTriggerExit(*tractorCollider);
    EXPECT_EQ(exited, 1);
    EXPECT_FALSE(exit->IsPlayerInTrigger());
}

TEST_F(TractorTest, BarrierStaysOpenUntilTheLastPlayerColliderLeaves) {
    GameObject* arm = Create("Arm");
    auto* barrier = Create("BarrierVolume")->AddComponent<BarrierOpener>();
    ASSERT_TRUE(SetField(*barrier, "_barrier", arm->transform()));
    // Gives the player a second collider, so one character can enter the volume twice and leave it
    // in two steps.
    auto* sensor = player->gameObject()->AddComponent<BoxCollider>();
    sensor->SetIsTrigger(true);
    auto angle = [&] { return arm->transform()->localEulerAngles().x; };
    // An angle of -80 may be read back as 280. DeltaAngle takes the shortest way round, so both
    // give a difference of 0.
    auto open = [&] { return std::fabs(Mathf::DeltaAngle(angle(), -80.f)) < 0.5f; };
    auto closed = [&] { return std::fabs(Mathf::DeltaAngle(angle(), 0.f)) < 0.5f; };

    barrier->OnTriggerEnter(*tractorCollider);
    // Waits out the arm's swing, so that closed here means it did not move, not that it has yet to
    // start.
    Seconds(0.6f);
    EXPECT_TRUE(closed()) << "only the player opens it";
    barrier->OnTriggerEnter(*capsule);
    barrier->OnTriggerEnter(*sensor);
    Seconds(0.6f);
    EXPECT_TRUE(open());
    EXPECT_EQ(barrier->charsInTrigger(), 2);
    // The count drops from 2 to 1 and the arm stays up; it comes down when the sensor's exit
    // brings the count to 0.
    barrier->OnTriggerExit(*capsule);
    Seconds(0.6f);
    EXPECT_TRUE(open()) << "one of the player's colliders is still inside";
    barrier->OnTriggerExit(*sensor);
    Seconds(0.6f);
    EXPECT_TRUE(closed());
}

} // namespace
} // namespace meadow::test

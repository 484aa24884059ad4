/*
 * Plays the tractor checkpoint's two timed sequences, boarding and leaving, and checks the player,
 * the dog and the checkpoint at chosen moments. PlayerEntered starts boarding and TractorEntered
 * starts leaving, but an exit is accepted only once the checkpoint is armed again after the
 * settling second. The tests therefore wait 1.1 s after Board before they drive in. The later
 * tests break a sequence off, by destroying the player or switching the checkpoint off, and check
 * that everything is given back.
 */
#include "TractorFixture.h"

#include <cmath>

namespace meadow::test {
namespace {

// The root is taken so that the tolerances below read in units and not in squared units.
float HorizontalDistance(Vector3 a, Vector3 b) {
    return std::sqrt(SqrHorizontalDistance(a, b));
}

class CheckpointTest : public TractorFixture {
protected:
    void SetUp() override {
        TractorFixture::SetUp();
        // The walk to the jump spot at x = 8, z = 0 starts here, so its midpoint is x = 6.5.
        player->transform()->SetPosition({5.f, 0.f, -2.f});
    }

    Vector3 PlayerAt() const { return player->transform()->position(); }
    // The controller's cutting flag serves as the sign of input, since it goes false when player
    // input is taken away.
    bool HasInput() const { return player->IsCanCut(); }
};

TEST_F(CheckpointTest, BoardingWalksJumpsSeatsAndArmsTheExitASecondLater) {
    checkpoint->PlayerEntered(player);
    EXPECT_FALSE(checkpoint->isCanPlayerEnterInTrigger());
    EXPECT_FALSE(HasInput());
    EXPECT_FALSE(playerCutter->IsCanCut());
    Seconds(0.5f);
    EXPECT_NEAR(PlayerAt().x, 6.5f, 0.1f) << "half way to the jump spot after half a second";
    EXPECT_NEAR(PlayerAt().y, 0.f, 1e-4f) << "the walk keeps his own height, not the spot's";
    Seconds(0.6f);
    EXPECT_LT(HorizontalDistance(PlayerAt(), {8.f, 0.f, 0.f}), 1e-3f);
    Seconds(0.6f);
    // 1.7 s have passed. The jump began at about 1.25 s, so he is close to the middle of its
    // one-second arc.
    EXPECT_GT(PlayerAt().y, 1.f) << "in the air";
    EXPECT_FALSE(tractor->IsPlayerInTractor());
    Seconds(0.7f); // 2.4 s: 1 s walk, 0.25 s wind-up, 1 s jump, 0.1 s seated
    EXPECT_TRUE(tractor->IsPlayerInTractor());
    // Comparing the whole list also catches an event that is sent twice.
    EXPECT_EQ(events, std::vector<int>{16});
    EXPECT_LT(HorizontalDistance(PlayerAt(), seat->transform()->position()), 1e-3f);

    checkpoint->TractorEntered(tractor);
    EXPECT_TRUE(tractor->IsPlayerInTractor()) << "the exit is not armed in the settling second";
    // The checks at 3.3 s and 3.5 s after the start enclose the moment at which the checkpoint
    // arms.
    Seconds(0.9f);
    EXPECT_FALSE(checkpoint->isCanPlayerEnterInTrigger());
    Seconds(0.2f);
    EXPECT_TRUE(checkpoint->isCanPlayerEnterInTrigger());
    EXPECT_FALSE(HasInput()) << "driving, the stick is the tractor's";
}

TEST_F(CheckpointTest, LeavingLandsOnTheExitSpotWithEverythingGivenBack) {
    std::vector<GameObject*> corn{AddCorn(), AddCorn()};
    Board();
    Seconds(1.1f);
    checkpoint->TractorEntered(tractor);
    EXPECT_FALSE(tractor->IsPlayerInTractor());
    EXPECT_FALSE(checkpoint->isCanPlayerEnterInTrigger());
    Seconds(0.5f);
    EXPECT_FALSE(HasInput()) << "still in the air";
    int frames = 0;
    // The limit of 60 frames turns input that does not come back into a failed assertion instead
    // of an endless loop. Stopping at the first frame with input also reads the landing position
    // before anything else can move him.
    while (!HasInput() && frames < 60) {
        Frames(1);
        ++frames;
    }
    ASSERT_TRUE(HasInput());
    EXPECT_LT(Magnitude(PlayerAt() - Vector3(4.f, 0.5f, 4.f)), 1e-3f) << "at the spot's own height";
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(playerCutter->IsCanCut());
    EXPECT_EQ(player->transform()->parent(), nullptr);
    Seconds(1.f);
    EXPECT_TRUE(checkpoint->isCanPlayerEnterInTrigger());
    for (GameObject* item : corn) {
        EXPECT_NE(item->transform()->parent(), cargo->transform());
    }
    EXPECT_EQ(events, std::vector<int>{16}) << "leaving tells the tutorial nothing";
}

TEST_F(CheckpointTest, TheDogRidesOnlyWhenOwned) {
    for (bool owned : {false, true}) {
        SCOPED_TRACE(owned ? "owned" : "not owned");
        Rebuild();
        player->transform()->SetPosition({5.f, 0.f, -2.f});
        if (owned) {
            OwnDog();
        }
        const Vector3 dogStart = dog->transform()->position();
        Board();
        if (owned) {
            EXPECT_EQ(dog->transform()->parent(), animalSeat->transform());
            EXPECT_LT(Magnitude(dog->transform()->position() - animalSeat->transform()->position()), 1e-3f);
            EXPECT_FALSE(dog->isMove()) << "it does not follow from the seat";
        } else {
            EXPECT_EQ(dog->transform()->parent(), nullptr);
            EXPECT_LT(Magnitude(dog->transform()->position() - dogStart), 1e-4f);
        }
        Seconds(1.1f);
        checkpoint->TractorEntered(tractor);
        Seconds(1.1f);
        EXPECT_EQ(dog->transform()->parent(), nullptr);
        EXPECT_EQ(dog->isMove(), owned);
        if (owned) {
            // Within the unit disc of the spot, pushed 3 beyond it along the player's jump.
            const Vector3 d = jumpOutPoint->transform()->position() - seat->transform()->position();
            const Vector3 n = Normalized(Vector3(d.x, 0.f, d.z));
            const Vector3 expected = jumpOutPoint->transform()->position() + n * 3.f;
            // The random part reaches at most 1 unit from the expected point, so 1.5 leaves half a
            // unit of slack.
            EXPECT_LT(HorizontalDistance(dog->transform()->position(), expected), 1.5f);
        }
    }
}

TEST_F(CheckpointTest, TheBoardingVolumeIsPassedByWhileDriving) {
    Board();
    Seconds(1.1f);
    checkpoint->PlayerEntered(player);
    EXPECT_TRUE(checkpoint->isCanPlayerEnterInTrigger()) << "no second boarding from the seat";
    // Longer than a whole boarding, so a second one would have finished by now and added another
    // event.
    Seconds(2.5f);
    EXPECT_TRUE(tractor->IsPlayerInTractor());
    EXPECT_EQ(events, std::vector<int>{16});
}

TEST_F(CheckpointTest, AnExitWithoutThePlayerInThatTractorIsIgnored) {
    checkpoint->TractorEntered(tractor);
    EXPECT_TRUE(checkpoint->isCanPlayerEnterInTrigger());
    checkpoint->PlayerEntered(nullptr);
    EXPECT_TRUE(checkpoint->isCanPlayerEnterInTrigger());
    EXPECT_TRUE(HasInput());
}

TEST_F(CheckpointTest, APlayerDestroyedMidBoardingLeavesTheCheckpointArmed) {
    OwnDog();
    checkpoint->PlayerEntered(player);
    // Stops in the middle of the jump, which runs from about 1.25 s to 2.25 s. The event list
    // stays empty because boarding is reported only when it is completed.
    Seconds(1.6f);
    Destroy(player->gameObject());
    Seconds(3.f);
    EXPECT_TRUE(checkpoint->isCanPlayerEnterInTrigger());
    EXPECT_FALSE(tractor->IsPlayerInTractor());
    EXPECT_EQ(dog->transform()->parent(), nullptr);
    EXPECT_TRUE(dog->isMove()) << "the owned dog follows again";
    EXPECT_TRUE(events.empty());
}

TEST_F(CheckpointTest, StoppedMidSequenceThePlayerIsPutBackOnFoot) {
    struct Case {
        const char* name;
        // 0.5 s falls in the walk and 1.6 s in the jump. The negative value selects the branch
        // that boards fully and stops half a second into leaving.
        float boardFor; // seconds of boarding before the stop; negative: stopped while leaving
    };
    for (const Case& c : {Case{"walking", 0.5f}, Case{"jumping", 1.6f}, Case{"leaving", -1.f}}) {
        SCOPED_TRACE(c.name);
        Rebuild();
        OwnDog();
        if (c.boardFor >= 0.f) {
            checkpoint->PlayerEntered(player);
            Seconds(c.boardFor);
        } else {
            Board();
            Seconds(1.1f);
            checkpoint->TractorEntered(tractor);
            Seconds(0.5f);
        }
        // No frame runs between this call and the checks, so the player, the tractor and the dog
        // must be restored within the deactivation itself.
        checkpoint->gameObject()->SetActive(false);
        EXPECT_TRUE(HasInput());
        EXPECT_FALSE(body->isKinematic());
        EXPECT_TRUE(playerCutter->IsCanCut());
        EXPECT_FALSE(tractor->IsPlayerInTractor());
        EXPECT_EQ(dog->transform()->parent(), nullptr);
        EXPECT_TRUE(dog->isMove());
        checkpoint->gameObject()->SetActive(true);
        EXPECT_TRUE(checkpoint->isCanPlayerEnterInTrigger());
    }
}

} // namespace
} // namespace meadow::test

/*
 * Checks that the frame profile books time spent in trigger callbacks under "triggers" and not
 * under "physics", using a callback that sleeps long enough to outweigh the small simulation.
 */
#include "engine/core/FrameProfile.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace meadow {
namespace {

class SlowVolume : public Component {
public:
    int enters = 0;
    void OnTriggerEnter(Collider&) override {
        ++enters;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
};

TEST(PhysicsProfile, TriggerCallbacksAreTimedApartFromTheSimulation) {
    Runtime rt;
    FrameProfile profile;
    rt.SetProfile(&profile);
    GameObject* volume = rt.activeScene()->CreateGameObject("Volume");
    auto* box = volume->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    auto* slow = volume->AddComponent<SlowVolume>();
    // Neither object is moved, so the two boxes overlap from the start and the trigger is entered
    // once over the three frames.
    GameObject* body = rt.activeScene()->CreateGameObject("Body");
    body->AddComponent<RigidBody>()->SetIsKinematic(true);
    body->AddComponent<BoxCollider>();
    for (int i = 0; i < 3; ++i) {
        rt.Frame(0.02f);
    }
    ASSERT_EQ(slow->enters, 1);
    EXPECT_GE(profile.Seconds("triggers"), 0.020);
    // If the sleep were counted as physics too, that figure could not be the smaller one.
    EXPECT_LT(profile.Seconds("physics"), profile.Seconds("triggers"));
}

} // namespace
} // namespace meadow

/*
 * Instantiates the game's own "Player" template and checks the nodes, components and wiring that
 * gameplay code expects to find on it. Each test starts from cleared assets and a fresh instance,
 * so a change to the template shows up here directly rather than as an odd gameplay failure
 * elsewhere. The tests cover the body, what switching cutting on changes, and the animator's layer
 * weight and step events.
 */
#include "PlayerFixture.h"

#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "game/player/AnimationsEvents.h"

namespace meadow::test {
namespace {

// The player as the game's template builds it: what the components rely on being there.
class PlayerTemplate : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Assets::Clear();
        std::string error;
        playerTemplate = Template::Find("Player", &error);
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use root
        // without checking it again.
        ASSERT_TRUE(playerTemplate.IsValid()) << error;
        root = Instantiate(playerTemplate, {3.f, 0.f, 4.f}, IdentityQuat());
        ASSERT_NE(root, nullptr);
    }
    void TearDown() override {
        SceneFixture::TearDown();
        Assets::Clear();
    }

    Template playerTemplate;
    GameObject* root = nullptr;
};

TEST_F(PlayerTemplate, BodyIsAnUprightCapsuleOnThePlayerLayer) {
    EXPECT_EQ(root->layer(), Assets::LayerFromName("Player"));
    auto* rb = root->GetComponent<RigidBody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->constraints(), RigidBodyConstraints::FreezeRotation);
    EXPECT_FALSE(rb->isKinematic());
    auto* capsule = root->GetComponent<CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_FALSE(capsule->isTrigger());
    // Centre minus half the height is the capsule's lowest point in local space. A capsule 1.8
    // high, for instance, needs its centre at y 0.9 to stand on the node.
    EXPECT_NEAR(capsule->center().y - capsule->height() / 2.f, 0.f, 1e-5f) << "the node is at the feet";
}

TEST_F(PlayerTemplate, ControllerIsWiredToSawCutPointHandsAndCropMaterial) {
    auto* player = root->GetComponent<PlayerController>();
    ASSERT_NE(player, nullptr);
    Transform* cut = player->GetCutPoint();
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->parent(), root->transform()) << "a child of the player";
    EXPECT_GT(cut->localPosition().z, 0.3f) << "in front of the figure";
    Transform* saw = root->transform()->Find("Saw");
    ASSERT_NE(saw, nullptr);
    EXPECT_FALSE(saw->gameObject()->activeSelf()) << "shown only while cutting";
    auto* ik = root->GetComponent<HandsIK>();
    ASSERT_NE(ik, nullptr);
    EXPECT_FALSE(ik->enabled());
    EXPECT_NE(root->transform()->Find("BackpackPoint"), nullptr);

    player->SetActiveCutting(true);
    EXPECT_TRUE(saw->gameObject()->activeSelf());
    EXPECT_TRUE(ik->enabled());
    Frames(1);
    Material* crop = Material::Find("GrassCrop");
    ASSERT_NE(crop, nullptr);
    EXPECT_EQ(crop->shader(), ShaderKind::Crop);
}

TEST_F(PlayerTemplate, AnimatorWalksFromSpeedAndSteps) {
    auto* animator = root->GetComponentInChildren<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_NE(animator->gameObject(), root) << "the animator sits on a child";
    ASSERT_NE(animator->GetComponent<AnimationsEvents>(), nullptr);
    animator->SetFloat("Speed", 1.f);
    animator->SetLayerWeight(1, 0.5f);
    // Read back before a frame has run, so no component has had a turn to change the weight.
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.5f);
    Seconds(2.f);
    // Two events per leg in 2 s means each leg steps at least once a second on average at Speed 1.
    EXPECT_GE(animator->EventCount("PlayLeftLegParticle"), 2);
    EXPECT_GE(animator->EventCount("PlayRightLegParticle"), 2);
}

} // namespace
} // namespace meadow::test

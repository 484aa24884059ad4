/*
 * Follows eggs from laying to the egg stack, and checks the chicken that turns feed into eggs.
 * SetUp builds the barn, its path and the stack. Path tests hand eggs straight to the barn through
 * LayEgg, while MakeChicken adds a chicken and trough for the laying and wandering tests. An egg
 * hops to the landing point, rolls along the path and is destroyed at its end, where the barn
 * counts it and may add it to the stack. The waits in the tests depend on the path's length and
 * the egg's speed.
 */
#include "ProductionFixture.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace meadow::test {
namespace {

// A chicken barn whose egg path runs from the hop's landing point at (2, 0, 0) through (2, 0, 3)
// to (5, 0, 3), and its egg stack.
class ChickenBarnTest : public ProductionFixture {
protected:
    void SetUp() override {
        ProductionFixture::SetUp();
        eggs = MakeStack(ResourceType::Eggs, 2, 1, 2, {6.f, 0.f, 3.f});
        GameObject* barnGo = Create("ChickenBarn");
        GameObject* path = Create("EggsPath", barnGo);
        Create("P0", path)->transform()->SetPosition({2.f, 0.f, 3.f});
        Create("P1", path)->transform()->SetPosition({5.f, 0.f, 3.f});
        landing = Create("EggStart", barnGo)->transform();
        landing->SetPosition({2.f, 0.f, 0.f});
        barn = barnGo->AddComponent<ChickenBarn>();
        barn->Configure(eggs, path->transform(), AnimationCurve::Hill());
        // At speed 5 the two legs of 3 units take 1.2 s after a hop of about a second, so an egg
        // is gone after some 2.2 s.
        barn->SetEggMovement(5.f, 1.f);
    }

    void Rebuild() { ProductionFixture::Rebuild(); }

    // From the default start at the origin the hop covers 2 units along x. The returned pointer
    // dangles once the egg reaches the end, so a test that waits that long checks a Ref first.
    GameObject* LayEgg(Vector3 at = Vec3::zero) {
        GameObject* egg = Instantiate(Template::Find("Egg"), at, IdentityQuat());
        barn->StartMoveEgg(egg, landing);
        return egg;
    }

    // A chicken whose trough is fed by hand, wandering in the square of side 4 around (0, 0, -6).
    ChickenAssembler* MakeChicken() {
        GameObject* go = Create("Chicken");
        go->transform()->SetPosition({0.f, 0.f, -6.f});
        trough = Create("Trough", go)->AddComponent<ChickenCollector>();
        trough->SetResourceTypes({ResourceType::Rye});
        trough->SetCapacity(20);
        GameObject* mesh = Create("Mesh", go);
        chickenMesh = mesh->transform();
        chickenAnimator = mesh->AddComponent<Animator>();
        burst = Create("Feathers", go)->AddComponent<ParticleEffect>();
        // The corner markers are roots. As children of the chicken they would move along with it,
        // and its bounds would drift.
        Transform* lu = Create("LU")->transform();
        lu->SetPosition({-2.f, 0.f, -8.f});
        Transform* rd = Create("RD")->transform();
        rd->SetPosition({2.f, 0.f, -4.f});
        Transform* spawn = Create("EggSpawn", go)->transform();
        auto* chicken = go->AddComponent<ChickenAssembler>();
        chicken->Configure(trough, eggs, barn, Template::Find("Egg"), spawn, landing);
        chicken->SetWandering(go->transform(), chickenMesh, lu, rd, chickenAnimator);
        // The curve starts and ends at 1 with a peak of 1.5, so a finished pop leaves the mesh at
        // its resting size.
        EXPECT_TRUE(SetCurve(*chicken, "_chickenPopScaleCurve",
                             AnimationCurve{{0.f, 1.f, 0.f, 0.f}, {0.5f, 1.5f, 0.f, 0.f}, {1.f, 1.f, 0.f, 0.f}}));
        EXPECT_TRUE(SetPointer(*chicken, "_featherBurst", burst));
        return chicken;
    }

    // Visits the component's fields and writes the one that has both this name and the type T;
    // returns false when there is none.
    template <class T> static bool SetByName(Component& c, const char* name, const T& value) {
        struct Setter : FieldVisitor {
            const char* wanted;
            const T* value;
            bool done = false;
            void Field(const char* fieldName, const FieldRef& field) override {
                // The type test guards the cast below: without it, a field of another type under
                // the same name would be overwritten as if it were a T.
                if (std::string(fieldName) == wanted && field.type == &FieldTypeOf<T>()) {
                    *static_cast<T*>(field.ptr) = *value;
                    done = true;
                }
            }
        } setter;
        setter.wanted = name;
        setter.value = &value;
        c.Fields(setter);
        return setter.done;
    }
    static bool SetCurve(Component& c, const char* name, const AnimationCurve& curve) {
        return SetByName(c, name, curve);
    }
    static bool SetPointer(Component& c, const char* name, ParticleEffect* p) { return SetByName(c, name, p); }

    // Eggs travel as roots of the scene, and those stored in the stack are not counted, so zero
    // means none is still under way.
    int EggsOnTheWay() const { return CountRoots("Egg"); }

    Stacker* eggs = nullptr;
    ChickenBarn* barn = nullptr;
    Transform* landing = nullptr;
    ChickenCollector* trough = nullptr;
    Transform* chickenMesh = nullptr;
    Animator* chickenAnimator = nullptr;
    ParticleEffect* burst = nullptr;
};

TEST_F(ChickenBarnTest, AnEggHopsOntoThePathAndRollsAlongIt) {
    GameObject* egg = LayEgg();
    Ref<GameObject> ref(egg);
    Seconds(0.5f);
    ASSERT_TRUE(ref.IsValid());
    EXPECT_GT(egg->transform()->position().y, 0.5f); // in the air, halfway
    EXPECT_NEAR(egg->transform()->position().x, 1.f, 0.1f);
    Seconds(0.55f);
    // Landed; rolling towards the first point (3 units at 5 a second).
    EXPECT_NEAR(egg->transform()->position().x, 2.f, 1e-3f);
    EXPECT_NEAR(egg->transform()->position().y, 0.f, 1e-3f);
    // By 1.55 s the egg has rolled for about 0.55 s, or 2.75 of the 3 units, so it is still on the
    // first leg and x has not changed.
    Seconds(0.5f);
    EXPECT_NEAR(egg->transform()->position().x, 2.f, 1e-3f);
    EXPECT_GT(egg->transform()->position().z, 1.f);
    Seconds(1.5f);
    EXPECT_FALSE(ref.IsValid());
    EXPECT_EQ(barn->eggsCollected(), 1);
}

TEST_F(ChickenBarnTest, TheFirstThreeEggsAddNothing) {
    for (int i = 0; i < 5; ++i) {
        LayEgg();
        Seconds(0.2f);
    }
    Seconds(4.f);
    EXPECT_EQ(EggsOnTheWay(), 0);
    // All five are counted as collected, but the first three add nothing to the stack: 5 - 3 = 2.
    EXPECT_EQ(barn->eggsCollected(), 5);
    EXPECT_EQ(eggs->currentResourceAmount(), 2);
}

TEST_F(ChickenBarnTest, AnEggReachingAFullStackIsLost) {
    // With a single place, the fourth egg fills the stack and the fifth finds it full, yet the
    // fifth is still counted and removed.
    eggs->SetGrid(1, 1, 1);
    for (int i = 0; i < 5; ++i) {
        LayEgg();
    }
    Seconds(4.f);
    EXPECT_EQ(barn->eggsCollected(), 5);
    EXPECT_EQ(eggs->currentResourceAmount(), 1);
    EXPECT_EQ(EggsOnTheWay(), 0);
}

// Fast eggs or long frames: a step longer than the arrival distance must not carry an egg past
// its point and away for good.
TEST_F(ChickenBarnTest, AnEggThatWouldPassAPointStopsOnIt) {
    struct Row {
        float speed;
        float frame;
    };
    // The steps per frame are about 0.08, 0.5, 0.5 and 4 units. The last is longer than a whole
    // leg: taken in full from the landing point, it would end at z = 4 instead of 3.
    const Row rows[] = {{5.f, 1.f / 60.f}, {30.f, 1.f / 60.f}, {5.f, 0.1f}, {40.f, 0.1f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "speed " << row.speed << " frame " << row.frame);
        Rebuild();
        frameTime = row.frame;
        barn->SetEggMovement(row.speed, 1.f);
        Ref<GameObject> egg(LayEgg());
        bool sawFirstPoint = false;
        // 300 frames are 5 s at the shorter frame, more than twice what the slowest egg needs.
        for (int i = 0; i < 300 && egg.IsValid(); ++i) {
            Frames(1);
            if (egg.IsValid()) {
                const Vector3 p = egg->transform()->position();
                // Positions are seen only at the end of a frame, so a fast egg passes this check
                // by stopping on the point, not by cutting past it.
                sawFirstPoint |= std::abs(p.x - 2.f) < 0.11f && std::abs(p.z - 3.f) < 0.11f;
                EXPECT_LE(p.x, 5.f + 1e-3f);
                EXPECT_LE(p.z, 3.f + 1e-3f);
            }
        }
        EXPECT_FALSE(egg.IsValid());
        EXPECT_TRUE(sawFirstPoint);
        EXPECT_EQ(barn->eggsCollected(), 1);
    }
    frameTime = 1.f / 60.f;
}

TEST_F(ChickenBarnTest, AChickenLaysOneEggForThreeItems) {
    ChickenAssembler* chicken = MakeChicken();
    Feed(trough, 2);
    Seconds(3.2f);
    EXPECT_EQ(EggsOnTheWay(), 0);
    // The two items are kept as progress, so one more completes the egg.
    EXPECT_EQ(chicken->assembledResources(), 2);
    EXPECT_FALSE(burst->isPlaying());
    Feed(trough, 1);
    Frames(3);
    EXPECT_EQ(EggsOnTheWay(), 1);
    EXPECT_EQ(trough->GetResourceAmount(), 0);
    EXPECT_TRUE(burst->isPlaying());
    EXPECT_GT(chickenMesh->localScale().x, 1.05f); // popping
    Seconds(0.5f);
    EXPECT_TRUE(Approximately(chickenMesh->localScale(), Vec3::one, 1e-4f));
}

TEST_F(ChickenBarnTest, OverlappingPopsEndAtTheRestingSize) {
    MakeChicken();
    Seconds(3.2f);
    Feed(trough, 12); // four eggs, one every three passes: their pops overlap
    Seconds(1.f);
    EXPECT_EQ(trough->GetResourceAmount(), 0);
    // If a pop took the mesh's current size as its rest, one begun at 1.2 would end at 1.2, and
    // overlapping pops would leave the chicken enlarged.
    EXPECT_TRUE(Approximately(chickenMesh->localScale(), Vec3::one, 1e-4f));
}

TEST_F(ChickenBarnTest, TheChickenWandersInsideItsBoundsAndPecks) {
    ChickenAssembler* chicken = MakeChicken();
    Transform* body = chicken->transform();
    const int moving = Animator::StringToHash("IsMoving");
    bool walked = false;
    bool idled = false;
    float travelled = 0.f;
    Vector3 last = body->position();
    for (int i = 0; i < 60 * 60; ++i) {
        Frames(1);
        const Vector3 p = body->position();
        travelled += Magnitude(p - last);
        last = p;
        // The body gets half a unit of slack around the square, while the points drawn at the end
        // must lie within its exact bounds.
        EXPECT_GE(p.x, -2.5f);
        EXPECT_LE(p.x, 2.5f);
        EXPECT_GE(p.z, -8.5f);
        EXPECT_LE(p.z, -3.5f);
        EXPECT_FLOAT_EQ(p.y, 0.f);
        (chickenAnimator->GetBool(moving) ? walked : idled) = true;
    }
    EXPECT_TRUE(walked);
    EXPECT_TRUE(idled);
    EXPECT_GT(travelled, 2.f);
    EXPECT_GT(chickenAnimator->TriggerCount("EatTrigger"), 0);
    for (int i = 0; i < 20; ++i) {
        const Vector3 p = chicken->GetRandomChickenPoint();
        EXPECT_GE(p.x, -2.f);
        EXPECT_LE(p.x, 2.f);
        EXPECT_GE(p.z, -8.f);
        EXPECT_LE(p.z, -4.f);
    }
}

} // namespace
} // namespace meadow::test

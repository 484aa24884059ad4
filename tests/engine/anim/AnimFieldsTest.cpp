/*
 * Checks that easing, loop type and curve values can be set by name from a scene file and reach
 * live components. The first test covers the name tables that such files depend on. The other two
 * load JSON text into the fixture's scene, one reading the resulting components back and driving
 * the animator, the other expecting a refused load.
 */
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Easing.h"
#include "engine/anim/LoopType.h"
#include "engine/assets/SceneFile.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace meadow {

// Editor-set easing and loop fields, as game components declare them.
class AnimFieldsEaser : public Behaviour {
public:
    Ease _ease = Ease::Linear;
    LoopType _loop = LoopType::Restart;
    AnimationCurve _curve;
    void Fields(FieldVisitor& f) override {
        f("_ease", _ease);
        f("_loop", _loop);
        f("_curve", _curve);
    }
};
MEADOW_COMPONENT(AnimFieldsEaser);

namespace {

// File names and enum values must agree by index, because the loop uses the same number for both.
// The size assertion comes first so that indexing stays in range.
TEST(AnimFields, EaseAndLoopTypeAreNamedForFiles) {
    const EnumNames* ease = FieldTypeOf<Ease>().enumNames();
    ASSERT_NE(ease, nullptr);
    ASSERT_EQ(ease->names.size(), static_cast<size_t>(Easing::COUNT));
    for (int i = 0; i < Easing::COUNT; ++i) {
        EXPECT_EQ(ease->names[static_cast<size_t>(i)], Easing::Name(static_cast<Ease>(i)));
    }
    const EnumNames* loop = FieldTypeOf<LoopType>().enumNames();
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->Find("Yoyo"), static_cast<int>(LoopType::Yoyo));
    EXPECT_EQ(loop->Find("Incremental"), static_cast<int>(LoopType::Incremental));
}

class AnimFieldsScene : public test::SceneFixture {};

TEST_F(AnimFieldsScene, FilesSetEasesCurvesAndTheAnimator) {
    // The three easer fields are given as strings; "hill" is a curve preset whose value at 0.5 is
    // 1.
    const std::string text = R"({"objects": [{"name": "Visitor", "components": [
        {"type": "AnimFieldsEaser", "fields": {"_ease": "OutBack", "_loop": "Yoyo", "_curve": "hill"}},
        {"type": "Animator", "fields": {
            "_controller": "VisitorController", "_speed": 2,
            "_cycles": [{"name": "Walk", "driver": "Move", "rate": 0.5}],
            "_events": [{"cycle": "Walk", "phase": 0.5, "method": "Step"}]}}]}]})";
    std::string error;
    ASSERT_TRUE(SceneFile::LoadText(text, "anim.json", *scene(), error)) << error;
    GameObject* go = scene()->rootObjects().at(0);

    auto* easer = go->GetComponent<AnimFieldsEaser>();
    EXPECT_EQ(easer->_ease, Ease::OutBack);
    EXPECT_EQ(easer->_loop, LoopType::Yoyo);
    EXPECT_FLOAT_EQ(easer->_curve.Evaluate(0.5f), 1.0f);

    auto* animator = go->GetComponent<Animator>();
    EXPECT_EQ(animator->runtimeAnimatorController, "VisitorController");
    EXPECT_EQ(animator->speed, 2.0f);
    int steps = 0;
    animator->OnEvent("Step", [&steps] { ++steps; });
    animator->SetFloat("Move", 1.0f);
    animator->Advance(0.4f); // 2 x 0.5 x 1 x 0.4 = 0.4 of a turn
    EXPECT_EQ(steps, 0);
    // The phase goes from 0.4 to 0.6 and crosses the event at 0.5, so the step fires now and not
    // before.
    animator->Advance(0.2f);
    EXPECT_EQ(steps, 1);
}

TEST_F(AnimFieldsScene, UnknownEaseNameFailsTheLoad) {
    const std::string text = R"({"objects": [{"name": "Pad", "components": [
        {"type": "AnimFieldsEaser", "fields": {"_ease": "OutBounceish"}}]}]})";
    std::string error;
    EXPECT_FALSE(SceneFile::LoadText(text, "anim.json", *scene(), error));
    // The message has to name the offending field, and the failed load must leave no root object
    // behind.
    EXPECT_NE(error.find("_ease"), std::string::npos) << error;
    EXPECT_TRUE(scene()->rootObjects().empty());
}

} // namespace
} // namespace meadow

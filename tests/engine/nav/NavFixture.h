/*
 * Gives nav tests a scene with known layers, a floor, and helpers that add obstacles, surfaces and
 * agents. SetUp saves the shared physics and nav settings before it installs the test ones, and
 * TearDown puts the saved ones back, so no test leaves its layers behind for the next. The helpers
 * build on Create from the scene fixture, and WalkUntilArrived drives the frames.
 */
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavSettings.h"
#include "engine/nav/NavSurface.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSettings.h"
#include "support/SceneFixture.h"

#include <string>

namespace meadow::test {

// These numbers are positions in the list of TestPhysicsLayers, where Default is 0, so the two
// must change together.
inline constexpr int GROUND = 1;
inline constexpr int OBSTACLE = 2;
inline constexpr int ITEM = 3;

inline PhysicsSettings TestPhysicsLayers() {
    PhysicsSettings s;
    s.layers = {"Default", "Ground", "Obstacle", "Item"};
    return s;
}

inline NavSettings TestNavLayers() {
    NavSettings n;
    std::string error;
    n.Parse(R"({"navigation": {"walkable": ["Ground"], "obstacles": ["Obstacle", "Default"]}})", TestPhysicsLayers(),
            error);
    return n;
}

// A 20 x 20 floor (top at y = 0) on the walkable layer, under a surface that covers it, with
// helpers for obstacles and agents.
class NavFixture : public SceneFixture {
protected:
    void SetUp() override {
        savedPhysics = PhysicsSettings::Current();
        savedNav = NavSettings::Current();
        // Both settings go in before the scene is set up and come out after it is torn down, so
        // the scene lives wholly under the test layers.
        PhysicsSettings::SetCurrent(TestPhysicsLayers());
        NavSettings::SetCurrent(TestNavLayers());
        SceneFixture::SetUp();
        Box("Floor", {0.f, -0.5f, 0.f}, {20.f, 1.f, 20.f}, GROUND);
    }
    void TearDown() override {
        SceneFixture::TearDown();
        PhysicsSettings::SetCurrent(savedPhysics);
        NavSettings::SetCurrent(savedNav);
    }

    BoxCollider* Box(const std::string& name, Vector3 at, Vector3 size, int layer) {
        GameObject* go = Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        return box;
    }
    // An obstacle standing on the floor.
    BoxCollider* Table(const std::string& name, Vector3 at, Vector3 size) {
        // The y of at is ignored: a table 1.5 high has its centre at 0.75 and its base at y = 0.
        return Box(name, {at.x, size.y * 0.5f, at.z}, size, OBSTACLE);
    }
    NavSurface* Surface(Vector3 size = {30.f, 10.f, 30.f}) {
        auto* s = Create("Surface")->AddComponent<NavSurface>();
        s->SetSize(size);
        return s;
    }
    NavAgent* Agent(const std::string& name, Vector3 at) {
        GameObject* go = Create(name);
        go->transform()->SetPosition(at);
        return go->AddComponent<NavAgent>();
    }
    NavSystem* nav() { return runtime->GetSystem<NavSystem>(); }

    // Frames until the agent arrives or the seconds run out; false when it never arrived.
    bool WalkUntilArrived(NavAgent* agent, float seconds) {
        // The quotient is cut to whole frames: 1.1 seconds at 0.25 a frame gives 4. Less than one
        // frame's time returns false without a step.
        for (int i = 0; i < static_cast<int>(seconds / frameTime); ++i) {
            Frames(1);
            if (agent->HasArrived()) {
                return true;
            }
        }
        return false;
    }

    PhysicsSettings savedPhysics;
    NavSettings savedNav;
};

} // namespace meadow::test

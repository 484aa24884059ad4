/*
 * Sets up a scene with a floor, named layers and a log of trigger events for physics tests. Box
 * and Character build objects and pass them to Record, which hangs a TriggerRecorder on them that
 * writes to the fixture's log; tests then ask Logged or CountLogged. The current settings are
 * swapped in SetUp and restored in TearDown.
 */
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "support/SceneFixture.h"

#include <string>
#include <vector>

namespace meadow::test {

// Writes "Receiver<enter:Other" / "Receiver<exit:Other" into a shared log.
class TriggerRecorder : public Component {
public:
    // Not owned, and written through without a check, so it has to be set before the first trigger
    // event, as Record does.
    std::vector<std::string>* log = nullptr;
    void OnTriggerEnter(Collider& other) override { Write("enter", other); }
    void OnTriggerExit(Collider& other) override { Write("exit", other); }

private:
    void Write(const char* what, Collider& other) {
        // For example, a volume Door entered by Hero logs "Door<enter:Hero".
        log->push_back(gameObject()->name() + "<" + what + ":" + other.gameObject()->name());
    }
};

// The characters' law: each physics step the velocity is cleared and exactly the wanted velocity
// is given as an impulse, which the simulation applies after the scripts.
class SetVelocityMover : public Behaviour {
public:
    Vector3 wanted{0.f};
    void FixedUpdate() override {
        RigidBody* rb = GetComponent<RigidBody>();
        if (wanted != Vector3(0.f)) {
            // An impulse changes velocity by itself over the mass, so wanted 3 at mass 2 gives 6
            // and comes out as 3 again. Needs a RigidBody on the same object.
            rb->AddForce(wanted * rb->mass(), ForceMode::Impulse);
        }
        rb->SetVelocity(Vector3(0.f));
    }
};

// A runtime with one physics step per frame, a floor whose top is at y = 0, and test layers.
class PhysicsFixture : public SceneFixture {
protected:
    void SetUp() override {
        saved = PhysicsSettings::Current();
        PhysicsSettings s;
        s.layers = {"Default", "Ground", "Player", "Item", "Sensor"};
        s.SetLayersCollide(2, 3, false); // Player, Item
        // The loop goes over the unnamed layers and Sensor itself too, so two sensors do not meet.
        for (int i = 0; i < PhysicsSettings::LAYER_COUNT; ++i) {
            s.SetLayersCollide(4, i, i == 2); // Sensor meets only Player
        }
        PhysicsSettings::SetCurrent(s);
        SceneFixture::SetUp();
        frameTime = 0.02f;
        // Box makes the floor too, so it carries a recorder and can show up in the log; its layer
        // is set only afterwards.
        floor = Box("Floor", {0.f, -0.5f, 0.f}, {100.f, 1.f, 100.f});
        floor->gameObject()->SetLayer(1);
    }
    void TearDown() override {
        SceneFixture::TearDown();
        PhysicsSettings::SetCurrent(saved);
    }

    PhysicsWorld* world() { return runtime->GetSystem<PhysicsWorld>(); }

    BoxCollider* Box(const std::string& name, Vector3 at, Vector3 size, bool trigger = false,
                     GameObject* parent = nullptr) {
        GameObject* go = Create(name, parent);
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        Record(go);
        return box;
    }

    BoxCollider* Volume(const std::string& name, Vector3 at, Vector3 size = Vector3(2.f)) {
        return Box(name, at, size, true);
    }

    // A capsule character standing at `at` (its feet), rotations frozen.
    RigidBody* Character(const std::string& name, Vector3 at, bool kinematic = false, bool trigger = false) {
        GameObject* go = Create(name);
        go->transform()->SetPosition(at);
        // Layer 2 is Player, so a character meets sensors but passes items.
        go->SetLayer(2);
        auto* rb = go->AddComponent<RigidBody>();
        rb->SetIsKinematic(kinematic);
        rb->SetConstraints(RigidBodyConstraints::FreezeRotation);
        auto* capsule = go->AddComponent<CapsuleCollider>();
        // The centre is half the height above the node, which puts the node at the feet.
        capsule->SetCenter({0.f, 1.f, 0.f});
        capsule->SetRadius(0.5f);
        capsule->SetHeight(2.f);
        capsule->SetIsTrigger(trigger);
        Record(go);
        return rb;
    }

    void Record(GameObject* go) {
        // One recorder per object, or a second Record would log each event twice.
        if (!go->GetComponent<TriggerRecorder>()) {
            go->AddComponent<TriggerRecorder>()->log = &log;
        }
    }

    // Matches the whole entry anywhere in the log; order is not looked at.
    bool Logged(const std::string& entry) const {
        for (const auto& e : log) {
            if (e == entry) {
                return true;
            }
        }
        return false;
    }
    int CountLogged(const std::string& entry) const {
        int n = 0;
        for (const auto& e : log) {
            // The comparison adds 1 or 0.
            n += e == entry;
        }
        return n;
    }

    PhysicsSettings saved;
    // Belongs to its GameObject, so it is good only until the scene is torn down.
    BoxCollider* floor = nullptr;
    std::vector<std::string> log;
};

} // namespace meadow::test

/*
 * Assembles the milkshake line as a scene and lets tests drive it. BuildLine creates and
 * configures the parts, InitLine connects intake, shaker and blender, and Pour feeds milk in at
 * the head. RunUntil steps the simulation and FullCells reads the result at the table. BuildLine
 * is the one place where growth and blenderCapacity are read, so a test sets them before that
 * call.
 */
#pragma once

#include "ProductionFixture.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleEffect.h"
#include "game/production/Blender.h"
#include "game/production/BlenderCollector.h"
#include "game/production/BlenderShaker.h"
#include "game/production/Conveyor.h"
#include "game/resources/ResourceChunk.h"
#include "game/restaurant/ResourceTable.h"
#include "support/SetField.h"

#include <vector>

namespace meadow::test {

// A milkshake line built in code: intake, blender, a belt of four slots and a table of three
// cells, with times short enough to count ticks. Milk is poured straight into the intake, as if
// its flight from a carried stack had just ended.
class BlenderLineFixture : public ProductionFixture {
protected:
    static constexpr float TICK = 0.5f;

    void BuildLine(Vector3 tableAt = {0.f, 0.f, -6.f}) {
        GameObject* line = Create("Line");
        GameObject* collectorGo = Create("Intake", line);
        collectorGo->transform()->SetPosition({3.f, 0.f, 0.f});
        collector = collectorGo->AddComponent<BlenderCollector>();
        collector->SetResourceTypes({ResourceType::Milk});
        collector->SetCapacity(8);
        collector->SetStackPoint(Create("StackPoint", collectorGo)->transform());
        // With growth left at zero, poured milk settles at once, which lets a test check the
        // shaker right after Pour without stepping a frame.
        collector->SetGrowth({1.2f, 1.2f, 1.2f}, growth);

        GameObject* blenderGo = Create("Blender", line);
        GameObject* jar = Create("Jar", blenderGo);
        jar->transform()->SetLocalPosition({0.f, 1.f, 0.f});
        // The shaker shares the blender's object, so deactivating or destroying that object takes
        // both components with it.
        shaker = blenderGo->AddComponent<BlenderShaker>();
        shaker->SetShakeObject(jar->transform());
        GameObject* bowl = Create("Bowl", jar);
        bowl->transform()->SetLocalPosition({0.f, 1.f, 0.f});
        bubbles = bowl->AddComponent<ParticleEffect>();
        bubbles->settings().looping = true;
        // The effect stays off until the blender starts it; otherwise a test could not tell the
        // blender's call from an automatic start.
        bubbles->settings().playOnAwake = false;
        blender = blenderGo->AddComponent<Blender>();
        blender->Configure(bowl->transform(), blenderCapacity, 0.1f, 1.f, 0.2f);
        // Configure is given no effect, so the field is set by name, and the expectation catches a
        // write that did not happen.
        EXPECT_TRUE(SetField(*blender, "_particle", bubbles));

        GameObject* tableGo = Create("Table", line);
        tableGo->transform()->SetPosition(tableAt);
        std::vector<Transform*> cells;
        for (int i = 0; i < 3; ++i) {
            GameObject* cell = Create("Cell_" + std::to_string(i), tableGo);
            cell->transform()->SetLocalPosition({static_cast<float>(i), 0.f, 0.f});
            cells.push_back(cell->transform());
        }
        table = tableGo->AddComponent<ResourceTable>();
        table->Configure(cells, Template::Find("TableCellEffect"));

        GameObject* belt = Create("Belt", line);
        std::vector<Transform*> points;
        for (int i = 0; i < 4; ++i) {
            GameObject* point = Create("P" + std::to_string(i), belt);
            // The points run from z = 0 to z = -3, so the last one lies nearest the table's
            // default place at z = -6.
            point->transform()->SetPosition({0.f, 0.8f, -static_cast<float>(i)});
            points.push_back(point->transform());
        }
        conveyor = belt->AddComponent<Conveyor>();
        conveyor->Configure(ResourceType::MilkShake, points, TICK);
    }

    // The start-up's order, up to the table; the conveyor is started by the test.
    void InitLine() {
        collector->Init(shaker);
        blender->Init(collector, shaker);
        table->Init();
    }

    // The items come back in pouring order, so back() is the one on top of the intake. The
    // pointers do not own the milk and dangle once it is blended.
    std::vector<ResourceChunk*> Pour(int count) {
        std::vector<ResourceChunk*> poured;
        for (int i = 0; i < count; ++i) {
            GameObject* milk = Instantiate(catalogue->GetPrefabByType(ResourceType::Milk), collector->transform());
            EXPECT_NE(milk, nullptr);
            if (milk) {
                poured.push_back(milk->GetComponent<ResourceChunk>());
                collector->AddResource(poured.back());
            }
        }
        return poured;
    }

    // Steps until the condition holds; false after the limit.
    template <class F> bool RunUntil(F done, float limit = 20.f) {
        // The condition is tested before the first frame, so one that already holds costs no time.
        // The check after the loop covers the frame that used up the limit.
        for (float t = 0.f; t < limit; t += frameTime) {
            if (done()) {
                return true;
            }
            Frames(1);
        }
        return done();
    }

    std::vector<int> FullCells() const {
        std::vector<int> full;
        for (int i = 0; i < table->CellCount(); ++i) {
            if (table->resource(i)) {
                full.push_back(i);
            }
        }
        return full;
    }

    float growth = 0.f;
    int blenderCapacity = 6;
    BlenderCollector* collector = nullptr;
    BlenderShaker* shaker = nullptr;
    Blender* blender = nullptr;
    ParticleEffect* bubbles = nullptr;
    ResourceTable* table = nullptr;
    Conveyor* conveyor = nullptr;
};

} // namespace meadow::test

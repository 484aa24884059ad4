#include "GameWindowFixture.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/core/Startup.h"
#include "game/player/PlayerController.h"
#include "game/production/BakeryCake.h"
#include "game/production/CakeCollector.h"
#include "game/resources/ResourceChunk.h"
#include "game/resources/ResourcePrefabsContainer.h"
#include "game/restaurant/RestaurantStartup.h"
#include "game/restaurant/VisitorQueue.h"

namespace meadow::test {
namespace {

class BakeryWindowTest : public GameWindowFixture {};

// The bakery at work with visitors in its queue: the farmer stands in the lane between the chicken barn
// and the belt, cakes ride the belt and wait on the table.
TEST_F(BakeryWindowTest, TheBakeryWithItsQueueIsDrawnAtTheSecondIsland) {
    Frames(1);
    auto* startup = FindObjectOfType<Startup>();
    auto* restaurant = FindObjectOfType<RestaurantStartup>();
    ASSERT_TRUE(startup && restaurant);
    auto* bakery = restaurant->GetComponentInChildren<BakeryCake>();
    auto* queue = restaurant->GetComponentInChildren<VisitorQueue>();
    ASSERT_TRUE(bakery && queue);
    auto fill = [&] {
        for (ResourceType kind : {ResourceType::Eggs, ResourceType::Corn}) {
            CakeCollector* collector = bakery->CollectorFor(kind);
            ASSERT_NE(collector, nullptr);
            const Template item = startup->resourcePrefabsContainer()->GetPrefabByType(kind);
            for (int i = collector->GetResourceAmount(); i < collector->capacity(); ++i) {
                GameObject* go = Instantiate(item, collector->transform());
                ASSERT_NE(go, nullptr);
                collector->AddResource(go->GetComponent<ResourceChunk>());
            }
        }
    };
    fill();
    PlayerController* player = FindObjectOfType<PlayerController>();
    ASSERT_NE(player, nullptr);
    player->transform()->SetPosition({15.f, 0.f, 73.5f});
    Seconds(8.f);
    fill();
    Frames(1);
    EXPECT_GT(queue->currentVisitorInQueueAmount(), 0);
    Picture shot = Shoot("bakery-queue");
    ASSERT_GT(shot.width, 0);
    EXPECT_GT(shot.ColourCount(), 60u);
    // The roof's ridge is drawn in its dark red where the camera sees the bakery.
    Transform* ridge = bakery->transform()->Find("House/Ridge");
    ASSERT_NE(ridge, nullptr);
    const Vector3 at = Camera::main()->WorldToScreenPoint(ridge->position());
    ASSERT_TRUE(at.x >= 0 && at.y >= 0 && at.x < shot.width && at.y < shot.height) << at.x << "," << at.y;
    const Rgb c = shot.At(static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_GT(c.r, c.g + 40) << c.r << "," << c.g << "," << c.b;
    EXPECT_GT(c.r, c.b + 40);
}

} // namespace
} // namespace meadow::test

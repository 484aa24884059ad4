/*
 * Checks the flat draw list that UiTree::Collect makes from the canvases in a scene: its order,
 * colours, clip rectangles and screen rectangles. Each test builds a hierarchy, collects it
 * through Items, and compares object names or item fields. Items come back to front, so a later
 * one is drawn over an earlier one. No frame is run in these tests, so the results must follow
 * from the hierarchy as it stands. The last test also checks that raycasts agree with what is
 * drawn.
 */
#include "UiFixture.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"

#include <glm/gtc/matrix_transform.hpp>

namespace meadow {
namespace {

class UiTreeTest : public UiFixture {
protected:
    // Without a camera, world-space canvases are left out of the list.
    std::vector<UiDrawItem> Items(const Matrix4* camera = nullptr) {
        std::vector<UiDrawItem> items;
        UiTree::Collect(items, camera);
        return items;
    }
    static std::vector<std::string> Names(const std::vector<UiDrawItem>& items) {
        std::vector<std::string> names;
        for (const auto& i : items) {
            names.push_back(i.graphic->gameObject()->name());
        }
        return names;
    }
};

TEST_F(UiTreeTest, DrawOrderFollowsSortingThenHierarchy) {
    GameObject* hud = MakeCanvas("Hud", 5);
    GameObject* back = MakeCanvas("Back", -1);
    GameObject* panel = MakeImage(hud, "panel")->gameObject();
    MakeImage(panel, "icon");
    MakeImage(hud, "badge");
    MakeImage(back, "backdrop");
    GameObject* hidden = MakeImage(hud, "hidden")->gameObject();
    hidden->SetActive(false);
    MakeImage(hud, "off")->SetEnabled(false);
    // Back comes first for its lower sorting order although it was made second. Within Hud a
    // parent precedes its children and a whole subtree precedes the next sibling, so icon comes
    // before badge. The inactive object and the disabled image give no items.
    EXPECT_EQ(Names(Items()), (std::vector<std::string>{"backdrop", "panel", "icon", "badge"}));
}

TEST_F(UiTreeTest, ColourCarriesTintAndGroupAlpha) {
    GameObject* canvas = MakeCanvas("Canvas");
    canvas->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Image* panel = MakeImage(canvas, "panel");
    panel->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Image* fixed = MakeImage(panel->gameObject(), "fixed");
    auto* own = fixed->gameObject()->AddComponent<CanvasGroup>();
    // This cuts fixed off from both groups above it, leaving only its own alpha of 0.8 instead of
    // 0.8 * 0.25 = 0.2.
    own->SetIgnoreParentGroups(true);
    own->SetAlpha(0.8f);
    panel->SetColor({1, 1, 1, 0.8f});
    panel->gameObject()->AddComponent<Button>()->SetInteractable(false);

    const auto items = Items();
    ASSERT_EQ(items.size(), 2u);
    // The product is 0.1.
    EXPECT_NEAR(items[0].color.a, 0.8f * 0.5f * 0.25f, 1e-5f); // disabled tint halves, two groups quarter
    EXPECT_NEAR(items[0].color.r, 0.78f, 1e-5f);
    EXPECT_NEAR(items[1].color.a, 0.8f, 1e-5f);
    // A non-interactable button is still a raycast target; only canvas groups change the group state.
    EXPECT_TRUE(items[0].group.interactable);
    EXPECT_TRUE(items[0].raycastable);
}

TEST_F(UiTreeTest, MasksGiveClipRectanglesAndTextScalesWithTheCanvas) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* view = MakeNode(canvas, "View", {0, 0}, {400, 400});
    view->AddComponent<RectMask>();
    GameObject* inner = MakeNode(view, "Inner", {0, 0}, {300, 300});
    inner->AddComponent<RectMask>();
    auto* label = MakeNode(inner, "Label", {100, 0}, {300, 60})->AddComponent<Text>();
    label->SetFontSize(40);

    const auto items = Items();
    // Nodes that hold only a mask or a rectangle draw nothing, so the label is the single item.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(items[0].clipped);
    EXPECT_EQ(items[0].clip, (Rect{195, 405, 150, 150})); // the inner mask, inside the outer one
    EXPECT_FLOAT_EQ(items[0].pixelsPerUnit, 0.5f);
    // The label is centred 50 pixels right of the middle and spans x 245 to 395, while the clip
    // ends at 345. The rectangle is reported whole, and cutting it is left to whoever uses clip.
    EXPECT_EQ(items[0].screenRect, (Rect{245, 465, 150, 30})); // reaches past the inner mask
}

TEST_F(UiTreeTest, WorldCanvasesNeedACameraAndDrawUnderScreenCanvases) {
    GameObject* overlay = MakeCanvas("Overlay");
    MakeImage(overlay, "hud");
    GameObject* label = scene->CreateGameObject("Label");
    label->AddComponent<RectTransform>()->SetSizeDelta({100, 100});
    label->AddComponent<Canvas>()->SetRenderMode(CanvasRenderMode::WorldSpace);
    label->AddComponent<GraphicRaycaster>();
    // A 100-unit square becomes 100 * 0.02 = 2 world units, which the camera below shows as 108 x
    // 96 pixels.
    label->transform()->SetLocalScale(Vector3(0.02f));
    MakeImage(label, "cost", {0, 0}, {100, 100});

    EXPECT_EQ(Names(Items()), (std::vector<std::string>{"hud"}));

    // Orthographic camera: 10 x 20 world units on 540 x 960 pixels, so 54 x 48 pixels per unit.
    const Matrix4 camera = glm::ortho(-5.f, 5.f, -10.f, 10.f, -100.f, 100.f);
    const auto items = Items(&camera);
    ASSERT_EQ(Names(items), (std::vector<std::string>{"cost", "hud"}));
    EXPECT_NEAR(items[0].screenRect.width, 2.f * 54.f, 1e-3f);
    EXPECT_NEAR(items[0].screenRect.height, 2.f * 48.f, 1e-3f);

    // Hit through the camera, but only where no screen canvas covers it.
    GraphicRaycaster::SetWorldCamera(camera);
    // The cost image now spans x 378 to 486, and the hud image 220 to 320.
    label->transform()->SetPosition({3, 0, 0}); // 162 px right of the centre, clear of the hud image
    EXPECT_EQ(EventSystem::RaycastObject({270 + 162, 480})->name(), "cost");
    EXPECT_EQ(EventSystem::RaycastObject({270, 480})->name(), "hud");
    GraphicRaycaster::ClearWorldCamera();
    // With no world camera the label cannot be hit, even where it was hit a moment ago.
    EXPECT_EQ(EventSystem::RaycastObject({270 + 162, 480}), nullptr);
}

} // namespace
} // namespace meadow

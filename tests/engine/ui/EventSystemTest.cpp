/*
 * Feeds scripted pointer input to small canvases and checks which objects the event system sends
 * it to. A typical test builds a canvas and buttons with the fixture's helpers, presses through
 * Tap or script(), and compares the shared list clicks, which holds button names in the order they
 * were clicked and keeps growing until a test clears it. Steps queued on script() take effect as
 * Frames runs, so a check has to follow enough frames. Pointer positions are screen pixels with y
 * down; nodes are placed in canvas units with y up, two units to a pixel on the 540 x 960 screen.
 */
#include "UiFixture.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

#include <functional>

namespace meadow {
namespace {

// TEST_F names the suite after its fixture class, so this empty class gives these tests a name of
// their own on top of UiFixture.
class EventSystemTest : public UiFixture {};

// Two canvases, each with a button at the same place; the top canvas has the higher sorting order but is
// created first, so order of creation cannot be what decides.
struct TwoLayers {
    GameObject* topCanvas;
    GameObject* bottomCanvas;
    Button* top;
    Button* bottom;
};

// One row of the table; change alters a freshly built pair just before the tap. When both flags
// are false the top layer swallowed the press without a click.
struct LayerCase {
    const char* name;
    std::function<void(TwoLayers&)> change;
    bool topClicks;
    bool bottomClicks;
};

// The cases separate two effects. Whatever takes the top button out of the hit test lets the press
// fall through to the bottom one, while whatever merely makes it unable to react leaves it in the
// way, so neither button is clicked.
TEST_F(EventSystemTest, PressesGoToTheTopmostTargetOrThroughWhatLetsThemPass) {
    const LayerCase cases[] = {
        {"as built, the top canvas wins", [](TwoLayers&) {}, true, false},
        {"non-interactable button still blocks", [](TwoLayers& l) { l.top->SetInteractable(false); }, false, false},
        {"disabled raycaster lets through",
         [](TwoLayers& l) { l.topCanvas->GetComponent<GraphicRaycaster>()->SetEnabled(false); }, false, true},
        {"disabled canvas is neither drawn nor hit",
         [](TwoLayers& l) { l.topCanvas->GetComponent<Canvas>()->SetEnabled(false); }, false, true},
        {"group that blocks no raycasts lets through",
         [](TwoLayers& l) { l.topCanvas->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); }, false, true},
        {"non-interactable group blocks but disables",
         [](TwoLayers& l) { l.topCanvas->AddComponent<CanvasGroup>()->SetInteractable(false); }, false, false},
        {"disabled group has no effect",
         [](TwoLayers& l) {
             // The group would let the press through if it counted, so a click on the top button
             // shows that disabling it cancels the setting.
             auto* g = l.topCanvas->AddComponent<CanvasGroup>();
             g->SetBlocksRaycasts(false);
             g->SetEnabled(false);
         },
         true, false},
        {"group ignoring its parents blocks again",
         [](TwoLayers& l) {
             // The canvas group alone would let the press through. The button's own group cuts
             // that off and, with its blocking left at the default, makes the button a target
             // again.
             l.topCanvas->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
             l.top->gameObject()->AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
         },
         true, false},
        {"inactive object is skipped", [](TwoLayers& l) { l.top->gameObject()->SetActive(false); }, false, true},
        {"disabled image is skipped",
         [](TwoLayers& l) { l.top->gameObject()->GetComponent<Image>()->SetEnabled(false); }, false, true},
        {"image that is no raycast target is skipped",
         [](TwoLayers& l) { l.top->gameObject()->GetComponent<Image>()->SetRaycastTarget(false); }, false, true},
        {"disabled button: the press finds no handler and stops there", [](TwoLayers& l) { l.top->SetEnabled(false); },
         false, false},
        {"sorting order decides, not creation",
         [](TwoLayers& l) { l.bottomCanvas->GetComponent<Canvas>()->SetSortingOrder(20); }, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh objects per case; the old ones are destroyed at the end of the next frame.
        for (GameObject* root : std::vector<GameObject*>(scene->rootObjects())) {
            // The event system's object lives across all cases; destroying it would leave the
            // later taps with nothing to deliver them.
            if (root != events->gameObject()) {
                Destroy(root);
            }
        }
        // This frame lets the old canvases go before new ones are built at the same place, where a
        // leftover button could take the tap.
        Frames(1);
        clicks.clear();
        TwoLayers l;
        l.topCanvas = MakeCanvas("Top", 10);
        l.bottomCanvas = MakeCanvas("Bottom", 0);
        l.top = MakeButton(l.topCanvas, "top");
        l.bottom = MakeButton(l.bottomCanvas, "bottom");
        // The change comes after both layers exist and before the tap, so it may touch either
        // layer and is in force when the press is resolved.
        c.change(l);
        Tap({270, 480});
        // Comparing exact counts also catches a single tap that clicks twice.
        EXPECT_EQ(std::count(clicks.begin(), clicks.end(), "top"), c.topClicks ? 1 : 0);
        EXPECT_EQ(std::count(clicks.begin(), clicks.end(), "bottom"), c.bottomClicks ? 1 : 0);
    }
}

TEST_F(EventSystemTest, WithinACanvasLaterSiblingsAndChildrenAreOnTop) {
    GameObject* canvas = MakeCanvas("Canvas");
    // In pixels across the screen, first covers 170 to 370, second 220 to 420 and child 182.5 to
    // 207.5 (its centre is 150 units, or 75 px, left of 270). The three taps below at x 270, 195
    // and 175 depend on these spans.
    Button* first = MakeButton(canvas, "first", {0, 0}, {400, 400});
    MakeButton(canvas, "second", {100, 0}, {400, 400});
    MakeButton(first->gameObject(), "child", {-150, 0}, {50, 50});

    Tap({270, 480}); // first and second overlap here; second is later
    Tap({195, 480}); // only first is under it... and its child, drawn after it
    Tap({175, 480}); // first alone
    EXPECT_EQ(clicks, (std::vector<std::string>{"second", "child", "first"}));

    // Moving first to the end of the siblings brings it on top.
    first->transform()->SetAsLastSibling();
    clicks.clear();
    Tap({270, 480});
    EXPECT_EQ(clicks, (std::vector<std::string>{"first"}));
}

TEST_F(EventSystemTest, PressOnAChildGraphicBubblesUpToTheButton) {
    GameObject* canvas = MakeCanvas("Canvas");
    Button* button = MakeButton(canvas, "button", {0, 0}, {300, 120});
    GameObject* label = MakeNode(button->gameObject(), "Label", {0, 0}, {280, 100});
    label->AddComponent<Text>()->SetText("Buy");
    Tap({270, 480});
    EXPECT_EQ(clicks, (std::vector<std::string>{"button"}));
    // The raycast reports the label, the graphic really hit, although the click went to the
    // button. So the handler is looked up from the hit object towards its parents, not by the hit
    // test itself.
    EXPECT_EQ(EventSystem::RaycastObject({270, 480}), label);
}

TEST_F(EventSystemTest, ClickHandlersRunInTheOrderAdded) {
    GameObject* canvas = MakeCanvas("Canvas");
    Button* button = MakeButton(canvas, "button");
    std::vector<int> order;
    for (int i = 1; i <= 4; ++i) {
        // i is captured by value so that each handler keeps its own number; capturing it by
        // reference would leave a dangling reference once the loop ends.
        button->OnClick.Add([&order, i] { order.push_back(i); });
    }
    Tap({270, 480});
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(clicks.size(), 1u); // the fixture's own handler, added first
}

TEST_F(EventSystemTest, AClickNeedsDownAndUpOnTheSameButton) {
    GameObject* canvas = MakeCanvas("Canvas");
    Button* left = MakeButton(canvas, "left", {-200, 0}, {200, 100});
    MakeButton(canvas, "right", {200, 0}, {200, 100});
    const Vector2 l = Centre(left);
    // The buttons are 400 units apart, which is 200 px, so this is the centre of the right one.
    const Vector2 r{l.x + 200, l.y};

    // Slide from one to the other.
    script().PointerDown(l).Wait(1).PointerMove(r).Wait(1).PointerUp(r);
    // Two frames play the down and the move but not yet the up, so the pointer is over the right
    // button while the left one still counts as pressed.
    Frames(2);
    EXPECT_TRUE(left->isPressed());
    Frames(2);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(left->isPressed()); // the up went back to where the press began

    // Leaving and coming back within the button is still a click.
    script().PointerDown(l).Wait(1).PointerMove(r).Wait(1).PointerMove(l).Wait(1).PointerUp(l);
    // The four steps take one frame each, and the fifth frame is spare.
    Frames(5);
    EXPECT_EQ(clicks, (std::vector<std::string>{"left"}));
}

TEST_F(EventSystemTest, ButtonTintsShowPressedAndDisabled) {
    GameObject* canvas = MakeCanvas("Canvas");
    Button* button = MakeButton(canvas, "button");
    Image* image = button->GetComponent<Image>();
    image->SetColor({1, 0.5f, 1, 1});
    EXPECT_EQ(image->tintedColor(), Color(1, 0.5f, 1, 1));

    script().PointerDown({270, 480});
    Frames(1);
    // The tint is kept apart from the image's own colour, so the pressed look can be undone
    // without losing the colour set above.
    EXPECT_EQ(image->tint(), Selectable::PRESSED_COLOR);
    script().PointerUp({270, 480});
    Frames(1);
    EXPECT_EQ(image->tint(), Selectable::NORMAL_COLOR);

    auto* group = canvas->AddComponent<CanvasGroup>();
    group->SetInteractable(false);
    // No frame runs between the change and this check: the group has to update the buttons below
    // it at once.
    EXPECT_EQ(image->tint(), Selectable::DISABLED_COLOR);
    EXPECT_FALSE(button->IsInteractable());
    // The group is switched back on first, so the next check depends on the button's own flag
    // alone.
    group->SetInteractable(true);
    button->SetInteractable(false);
    // The result is colour times tint, channel by channel: green is 0.5 * 0.78 = 0.39 and alpha is
    // 1 * 0.5.
    EXPECT_EQ(image->tintedColor(), Color(0.78f, 0.39f, 0.78f, 0.5f));
}

// Records every event it gets, to check what the event system sends and when.
class Recorder : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    std::vector<std::string> log;
    void OnPointerDown(PointerEventData&) override { log.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { log.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { log.push_back("click"); }
    void OnBeginDrag(PointerEventData&) override { log.push_back("begin"); }
    // The position is cut to whole pixels to make a plain string, so tests should use drags whose
    // x values are whole numbers.
    void OnDrag(PointerEventData& d) override { log.push_back("drag " + std::to_string(int(d.position.x))); }
    void OnEndDrag(PointerEventData&) override { log.push_back("end"); }
};

TEST_F(EventSystemTest, DragStartsPastTheThresholdAndEndsWithTheRelease) {
    GameObject* canvas = MakeCanvas("Canvas");
    Image* image = MakeImage(canvas, "Area", {0, 0}, {800, 800});
    auto* rec = image->gameObject()->AddComponent<Recorder>();
    // 4 px per frame: frames at 204, 208 stay under the 10 px threshold; 212 starts the drag.
    script().Drag({200, 480}, {220, 480}, 5);
    Frames(8);
    // The frame that crosses the threshold sends both begin and the first drag, already at 212.
    // The click still arrives because the same object took the press and the drag, and end comes
    // after it.
    EXPECT_EQ(rec->log,
              (std::vector<std::string>{"down", "begin", "drag 212", "drag 216", "drag 220", "up", "click", "end"}));
}

TEST_F(EventSystemTest, ADragTakenByAParentCancelsTheButtonsClick) {
    GameObject* canvas = MakeCanvas("Canvas");
    Image* list = MakeImage(canvas, "List", {0, 0}, {800, 800});
    auto* rec = list->gameObject()->AddComponent<Recorder>();
    // The button handles presses but not drags, so a drag that begins on it goes up to the list,
    // whose recorder does.
    Button* cell = MakeButton(list->gameObject(), "cell");

    // Each step is 20 px, so the first move already passes the 10 px threshold.
    script().Drag({270, 480}, {270, 400}, 4);
    Frames(6);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(cell->isPressed());
    // No down comes before begin: the press itself went to the button, and the list joined in when
    // the drag started.
    EXPECT_EQ(rec->log.front(), "begin");
    EXPECT_EQ(rec->log.back(), "end");

    // A small wobble under the threshold still clicks.
    rec->log.clear();
    // The whole move is 4 px each way, about 5.7 px in a straight line, which stays under 10.
    script().Drag({270, 480}, {274, 484}, 2);
    Frames(4);
    EXPECT_EQ(clicks, (std::vector<std::string>{"cell"}));
    EXPECT_TRUE(rec->log.empty());
}

TEST_F(EventSystemTest, SeveralFingersPressDifferentButtonsAtOnce) {
    GameObject* canvas = MakeCanvas("Canvas");
    Button* a = MakeButton(canvas, "a", {-250, 0});
    Button* b = MakeButton(canvas, "b", {250, 0});
    script().PointerDown(Centre(a), 1).PointerDown(Centre(b), 2);
    Frames(1);
    EXPECT_TRUE(a->isPressed() && b->isPressed());
    // The fingers lift in the opposite order to their listing above, so the clicks must follow the
    // releases and not the pointer ids.
    script().PointerUp(Centre(b), 2).Wait(1).PointerUp(Centre(a), 1);
    Frames(3);
    EXPECT_EQ(clicks, (std::vector<std::string>{"b", "a"}));
}

TEST_F(EventSystemTest, PointerOverUiIsKnownPerPointer) {
    GameObject* canvas = MakeCanvas("Canvas");
    MakeButton(canvas, "button");
    EXPECT_FALSE(events->IsPointerOverUI(0)); // not down
    // The second pointer goes down in the corner of the screen, away from the button, so the two
    // pointers must give different answers.
    script().PointerDown({270, 480}, 0).PointerDown({20, 20}, 1);
    Frames(1);
    EXPECT_TRUE(events->IsPointerOverUI(0));
    EXPECT_FALSE(events->IsPointerOverUI(1));
    EXPECT_TRUE(events->IsAnyPointerOverUI());
}

TEST_F(EventSystemTest, MasksClipHitsAndNestedCanvasesNeedTheirOwnRaycaster) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* viewport = MakeNode(canvas, "Viewport", {0, 0}, {400, 400}); // 200 px square at the centre
    viewport->AddComponent<RectMask>();
    MakeButton(viewport, "inside", {0, 0}, {200, 100});
    // Its centre is 250 px above the middle of the screen, at y 230, while the viewport's top edge
    // is at y 380. The tap at its centre is therefore fully outside the mask.
    Button* outside = MakeButton(viewport, "clipped", {0, 500}, {200, 100});
    Tap({270, 480});
    Tap(Centre(outside));
    EXPECT_EQ(clicks, (std::vector<std::string>{"inside"}));

    // A panel with its own canvas and no raycaster of its own cannot be pressed, though it is drawn.
    GameObject* panel = MakeNode(canvas, "Panel", {0, -600}, {400, 200});
    panel->AddComponent<Canvas>();
    Button* panelButton = MakeButton(panel, "panel");
    clicks.clear();
    Tap(Centre(panelButton));
    EXPECT_TRUE(clicks.empty());
    // Nothing else changes between the two taps, so the missing raycaster must be what stopped the
    // first one.
    panel->AddComponent<GraphicRaycaster>();
    Tap(Centre(panelButton));
    EXPECT_EQ(clicks, (std::vector<std::string>{"panel"}));
}

TEST_F(EventSystemTest, HidingAButtonDuringItsPressEndsThePressWithoutAClick) {
    GameObject* canvas = MakeCanvas("Canvas");
    Button* button = MakeButton(canvas, "button");
    script().PointerDown({270, 480});
    Frames(1);
    // The button is hidden between the down and the up, so the release reaches an inactive object.
    // Showing it again must not bring the old press back, and the tap at the end proves that a new
    // press still works.
    button->gameObject()->SetActive(false);
    script().PointerUp({270, 480});
    Frames(1);
    button->gameObject()->SetActive(true);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(button->isPressed());
    Tap({270, 480});
    EXPECT_EQ(clicks, (std::vector<std::string>{"button"}));
}

TEST_F(EventSystemTest, TheEventSystemAndTheWorldCameraBelongToTheRuntime) {
    // A matrix with 2 on its diagonal is easy to tell from an identity matrix, so the last check
    // cannot pass on a default.
    GraphicRaycaster::SetWorldCamera(Matrix4(2.f));
    ASSERT_EQ(EventSystem::current(), events);
    {
        // While the inner runtime lives, the static accessors answer for it and start out empty.
        // When the block ends it is destroyed, and they must answer for the outer runtime again.
        Runtime inner;
        EXPECT_EQ(EventSystem::current(), nullptr);
        EXPECT_EQ(GraphicRaycaster::worldCamera(), nullptr);
        EXPECT_TRUE(Canvas::RootCanvases().empty());
        auto* own = inner.activeScene()->CreateGameObject("EventSystem")->AddComponent<EventSystem>();
        EXPECT_EQ(EventSystem::current(), own);
    }
    EXPECT_EQ(EventSystem::current(), events);
    // This has to be an ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(GraphicRaycaster::worldCamera(), nullptr);
    EXPECT_EQ(*GraphicRaycaster::worldCamera(), Matrix4(2.f));
}

} // namespace
} // namespace meadow

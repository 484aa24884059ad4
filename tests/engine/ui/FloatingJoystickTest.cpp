/*
 * Drives a joystick with scripted fingers, keys and a pad stick and reads back its axes, its
 * handle and whether its background shows. The fixture builds one joystick per test; each test
 * queues steps on script(), runs Frames and compares through ExpectAxes. Axes are the pointer's
 * offset from the press divided by the radius, with up positive although screen y runs down.
 * Presses must land at y above 480, the lower half of the screen, to reach the joystick.
 */
#include "UiFixture.h"

#include "engine/core/GameObject.h"
#include "engine/ui/FloatingJoystick.h"

namespace meadow {
namespace {

// The joystick covers the lower half of the screen. Its background is 300 units wide, so the radius is 150
// units, 75 pixels on the default screen.
class FloatingJoystickTest : public UiFixture {
protected:
    FloatingJoystickTest() {
        canvas = MakeCanvas("Canvas");
        GameObject* area = MakeNode(canvas, "Joystick");
        auto* rt = RectTransform::Of(area);
        rt->SetAnchors({0, 0}, {1, 0.5f});
        // With no size delta the node is exactly as large as its anchors span: the full width and
        // the lower half, y 480 to 960 in pixels.
        rt->SetSizeDelta({0, 0});
        // The area needs a graphic for presses to hit, and a clear colour keeps it out of sight.
        area->AddComponent<Image>()->SetColor(Colors::clear);
        GameObject* bg = MakeNode(area, "Background", {0, 0}, {300, 300});
        // The background and the handle appear under the finger, so they are kept out of raycasts
        // and presses keep hitting the area.
        bg->AddComponent<Image>()->SetRaycastTarget(false);
        GameObject* handle = MakeNode(bg, "Handle", {0, 0}, {100, 100});
        handle->AddComponent<Image>()->SetRaycastTarget(false);
        // Added once both child nodes exist; it is passed no reference to them.
        stick = area->AddComponent<FloatingJoystick>();
        background = bg;
        // The local variable hides the member of the same name, hence this->.
        this->handle = RectTransform::Of(handle);
    }

    // The tolerance is needed for rounded expectations such as -0.5333 for 40 / 75; what names the
    // failing step.
    void ExpectAxes(Vector2 expected, const char* what) {
        EXPECT_NEAR(stick->Horizontal(), expected.x, 1e-3f) << what;
        EXPECT_NEAR(stick->Vertical(), expected.y, 1e-3f) << what;
    }

    GameObject* canvas = nullptr;
    FloatingJoystick* stick = nullptr;
    GameObject* background = nullptr;
    RectTransform* handle = nullptr;
};

TEST_F(FloatingJoystickTest, AppearsAtThePressAndFollowsThePointerWithinItsRadius) {
    EXPECT_FALSE(background->activeSelf()); // hidden until pressed
    EXPECT_FLOAT_EQ(stick->radius(), 150.f);

    const Vector2 press{200, 700};
    script().PointerDown(press);
    Frames(1);
    EXPECT_TRUE(background->activeSelf());
    EXPECT_TRUE(stick->IsDragging());
    EXPECT_EQ(RectTransform::Of(background)->GetScreenRect().center(), press);
    ExpectAxes({0, 0}, "at the press point");

    struct Step {
        Vector2 offset; // screen pixels from the press, y down
        Vector2 axes;
        Vector2 handle; // anchored position, UI units
        const char* what;
    };
    // The radius is 75 px and a pixel is two units. So (-30, 40) gives axes -30/75 = -0.4 and
    // -40/75 = -0.5333, with the handle at (-60, -80). The move (-300, -400) is 500 px long, so it
    // is cut to length 1 as (-0.6, 0.8), and the handle stops at 150 times that. For the dead
    // zone, 5/75 = 0.067 reads zero but 9/75 = 0.12 passes unchanged.
    const Step steps[] = {
        {{37.5f, 0}, {0.5f, 0}, {75, 0}, "half way right"},
        {{0, -37.5f}, {0, 0.5f}, {0, 75}, "half way up the screen is positive vertical"},
        {{-30, 40}, {-0.4f, -0.5333f}, {-60, -80}, "down-left"},
        {{300, 0}, {1, 0}, {150, 0}, "far right: clamped to the radius"},
        {{-300, -400}, {-0.6f, 0.8f}, {-90, 120}, "far diagonal: clamped, direction kept"},
        {{5, 0}, {0, 0}, {10, 0}, "inside the dead zone: zero, the handle still moves"},
        {{9, 0}, {0.12f, 0}, {18, 0}, "just past the dead zone: not rescaled"},
    };
    for (const auto& s : steps) {
        // Offsets count from the press and not from the previous step, so the steps do not build
        // on each other.
        script().PointerMove(press + s.offset);
        Frames(1);
        ExpectAxes(s.axes, s.what);
        EXPECT_NEAR(handle->anchoredPosition().x, s.handle.x, 1e-2f) << s.what;
        EXPECT_NEAR(handle->anchoredPosition().y, s.handle.y, 1e-2f) << s.what;
    }
    EXPECT_EQ(stick->Direction(), Vector2(stick->Horizontal(), stick->Vertical()));

    script().PointerUp(press);
    Frames(1);
    ExpectAxes({0, 0}, "released");
    EXPECT_FALSE(background->activeSelf());
    EXPECT_EQ(handle->anchoredPosition(), Vector2(0, 0));
    EXPECT_FALSE(stick->IsDragging());
}

TEST_F(FloatingJoystickTest, DeadZoneIsSettable) {
    stick->SetDeadZone(0.5f);
    script().PointerDown({200, 700}).Wait(1).PointerMove({230, 700}); // 0.4 of the radius
    Frames(2);
    ExpectAxes({0, 0}, "0.4 under a 0.5 dead zone");
    script().PointerMove({245, 700});
    Frames(1);
    // 45 px of 75 is 0.6, and it is reported as it is; stretching the range above the dead zone
    // would give 0.2.
    ExpectAxes({0.6f, 0}, "0.6 over it");
}

TEST_F(FloatingJoystickTest, PressesOutsideItsAreaOrOnAButtonAboveDoNotStartIt) {
    script().Tap({270, 200}); // upper half: not its area
    Frames(3);
    EXPECT_FALSE(background->activeSelf());

    GameObject* top = MakeCanvas("Buttons", 5);
    Button* button = MakeButton(top, "shop", {0, -600});
    const Vector2 onButton = Centre(button);
    // Without this the test could pass for the wrong reason, with the button lying where the
    // joystick takes no presses anyway.
    ASSERT_GT(onButton.y, 480.f); // inside the joystick's half
    // A 60 px move would read 0.8 if the joystick had taken the press.
    script().PointerDown(onButton).Wait(1).PointerMove(onButton + Vector2(60, 0));
    Frames(2);
    EXPECT_FALSE(stick->IsDragging());
    ExpectAxes({0, 0}, "press on a button");
    script().PointerUp(onButton);
    Frames(1);
    EXPECT_EQ(clicks, (std::vector<std::string>{"shop"}));
}

TEST_F(FloatingJoystickTest, KeysAndThePadFeedTheSameAxesWhenNoPointerDrives) {
    struct KeyCase {
        std::vector<Key> keys;
        Vector2 axes;
    };
    // Two directions at once would give (1, 1), of length 1.414; scaled to length 1, each axis is
    // about 0.707.
    const float d = std::sqrt(0.5f);
    const KeyCase cases[] = {
        {{Key::W}, {0, 1}},
        {{Key::S}, {0, -1}},
        {{Key::A}, {-1, 0}},
        {{Key::D}, {1, 0}},
        {{Key::W, Key::D}, {d, d}},
        {{Key::S, Key::A}, {-d, -d}},
        {{Key::UpArrow, Key::LeftArrow}, {-d, d}},
        {{Key::DownArrow, Key::RightArrow}, {d, -d}},
        {{Key::W, Key::UpArrow, Key::D}, {d, d}}, // two keys for one direction do not add up
        {{Key::A, Key::D}, {0, 0}},
    };
    for (const auto& c : cases) {
        for (Key k : c.keys) {
            script().PressKey(k);
        }
        Frames(1);
        ExpectAxes(c.axes, KeyName(c.keys.front()));
        // All keys are let go before the next row, which would otherwise add its keys to those
        // still held.
        for (Key k : c.keys) {
            script().ReleaseKey(k);
        }
        Frames(1);
        ExpectAxes({0, 0}, "keys released");
    }

    // The length of this input is about 0.07. The next one has length 0.5 and passes unchanged,
    // and the corner (1, 1) is scaled down to length 1.
    script().SetStick({0.05f, 0.05f});
    Frames(1);
    ExpectAxes({0, 0}, "stick in the dead zone");
    script().SetStick({0.3f, -0.4f});
    Frames(1);
    ExpectAxes({0.3f, -0.4f}, "stick as it is");
    script().SetStick({1, 1});
    Frames(1);
    ExpectAxes({d, d}, "stick corner normalised");
    EXPECT_FALSE(background->activeSelf()); // keys and pad do not show it

    // A pointer drive wins over keys and pad.
    script().PressKey(Key::W).PointerDown({200, 700}).Wait(1).PointerMove({162.5f, 700});
    Frames(2);
    ExpectAxes({-0.5f, 0}, "pointer over keys");
}

TEST_F(FloatingJoystickTest, UnusableItHidesReadsZeroAndIgnoresTouchesAndKeys) {
    script().PointerDown({200, 700}).Wait(1).PointerMove({260, 700});
    Frames(2);
    ASSERT_GT(stick->Horizontal(), 0.5f);

    stick->SetUsable(false);
    EXPECT_FALSE(stick->IsUsable());
    // No frame has run since SetUsable, so the axes, the background and the handle must be reset
    // within the call.
    ExpectAxes({0, 0}, "switched off mid-drag");
    EXPECT_FALSE(background->activeSelf());
    EXPECT_EQ(handle->anchoredPosition(), Vector2(0, 0));
    script().PointerMove({270, 700}).Wait(1).PointerUp({270, 700});
    Frames(2);
    ExpectAxes({0, 0}, "the old drag moves on");

    // D and this finger both stay down past the switch back on, which the checks after it rely on.
    script().PressKey(Key::D).PointerDown({300, 800}).Wait(1).PointerMove({350, 800});
    Frames(2);
    ExpectAxes({0, 0}, "new touch and keys while unusable");
    EXPECT_FALSE(background->activeSelf());

    // Switching on only allows input again: the touch that began while off stays ignored, keys count at once.
    stick->SetUsable(true);
    Frames(1);
    // The held touch is 50 px from its press and would read 0.67, so a full 1 shows that the key
    // is what counts.
    ExpectAxes({1, 0}, "keys after switching on");
    EXPECT_FALSE(stick->IsDragging());
    script()
        .ReleaseKey(Key::D)
        .PointerUp({350, 800})
        .Wait(1)
        .PointerDown({100, 600})
        .Wait(1)
        .PointerMove({100, 562.5f});
    Frames(3);
    ExpectAxes({0, 0.5f}, "a fresh touch after switching on");
}

TEST_F(FloatingJoystickTest, ASecondFingerDoesNotTakeItOver) {
    // The first finger's move and the second finger's press fall in the same frame.
    script().PointerDown({200, 700}, 1).Wait(1).PointerMove({237.5f, 700}, 1).PointerDown({400, 800}, 2);
    Frames(2);
    script().PointerMove({300, 900}, 2);
    Frames(1);
    ExpectAxes({0.5f, 0}, "first finger drives");
    script().PointerUp({237.5f, 700}, 1);
    Frames(1);
    // The second finger is still down here, yet it must not inherit the joystick.
    ExpectAxes({0, 0}, "first finger up");
    EXPECT_FALSE(stick->IsDragging());
}

} // namespace
} // namespace meadow

/*
 * Checks that a slider keeps its value in range, reports changes, sizes its fill and answers the
 * pointer. The fixture builds one slider with a fill child and logs every reported value, so a
 * test can set values directly or script the pointer, then compare the value, the log and the
 * fill's anchors. Scripted pointer steps take effect only when a frame runs, so frames follow each
 * step.
 */
#include "UiFixture.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Slider.h"

namespace meadow {
namespace {

// A 400 x 40 unit slider at the screen centre: 200 pixels wide, from x 170 to 370.
class SliderTest : public UiFixture {
protected:
    SliderTest() {
        GameObject* canvas = MakeCanvas("Canvas");
        GameObject* go = MakeNode(canvas, "Slider", {0, 0}, {400, 40});
        go->AddComponent<Image>();
        // With a zero size delta the fill's size comes wholly from its anchors, which the slider
        // drives.
        GameObject* fillGo = MakeNode(go, "Fill", {0, 0}, {0, 0});
        // The fill lies on top of the slider's own image, so it must not take the presses meant
        // for the slider.
        fillGo->AddComponent<Image>()->SetRaycastTarget(false);
        fill = RectTransform::Of(fillGo);
        slider = go->AddComponent<Slider>();
        slider->SetFillRect(fill);
        slider->OnValueChanged.Add([this](float v) { values.push_back(v); });
    }

    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    std::vector<float> values;
};

TEST_F(SliderTest, ValuesClampRoundAndNotifyOnlyOnChange) {
    slider->SetMaxValue(10.f);
    slider->SetValue(2.5f);
    slider->SetValue(2.5f);
    slider->SetValue(42.f);
    slider->SetValue(-1.f);
    // The repeated 2.5 adds no entry, and 42 and -1 are logged as the limits they clamp to.
    EXPECT_EQ(values, (std::vector<float>{2.5f, 10.f, 0.f}));

    slider->SetWholeNumbers(true);
    slider->SetValue(6.6f);
    EXPECT_EQ(slider->value(), 7.f);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.7f);

    // Setting 6.6 logged a 7, which has to go before the list can prove that the next call is
    // silent.
    values.clear();
    slider->SetValueWithoutNotify(3.f);
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(slider->value(), 3.f);
    // The fill spans from the start edge to the value.
    EXPECT_EQ(fill->anchorMin(), Vector2(0, 0));
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.3f);
    // 0.3 of the slider's 200 pixels.
    EXPECT_FLOAT_EQ(fill->GetScreenRect().width, 60.f);

    // Shrinking the range pulls the value in.
    slider->SetMaxValue(2.f);
    EXPECT_EQ(slider->value(), 2.f);
}

TEST_F(SliderTest, FillFollowsTheDirection) {
    slider->SetValue(0.25f);
    slider->SetDirection(Slider::Direction::RightToLeft);
    EXPECT_FLOAT_EQ(fill->anchorMin().x, 0.75f);
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 1.f);
    slider->SetDirection(Slider::Direction::BottomToTop);
    EXPECT_EQ(fill->anchorMin(), Vector2(0, 0));
    EXPECT_EQ(fill->anchorMax(), Vector2(1, 0.25f));
}

TEST_F(SliderTest, PressAndDragSetTheValueFromThePointer) {
    script().PointerDown({270, 480});
    Frames(1);
    EXPECT_NEAR(slider->value(), 0.5f, 1e-4f);
    // Dragging starts at once, with no threshold, and runs past the end to the maximum.
    script().PointerMove({275, 480});
    Frames(1);
    EXPECT_NEAR(slider->value(), 0.525f, 1e-4f);
    // This point is off the slider both sideways and vertically, yet the drag still belongs to it.
    script().PointerMove({500, 300});
    Frames(1);
    EXPECT_EQ(slider->value(), 1.f);
    script().PointerUp({500, 300});
    Frames(1);

    slider->SetInteractable(false);
    // On an interactable slider this tap would give (190 - 170) / 200 = 0.1.
    Tap({190, 480});
    EXPECT_EQ(slider->value(), 1.f);
}

} // namespace
} // namespace meadow

/*
 * Loads a small HUD from scene text and checks that the widgets come out configured, linked to
 * each other and usable. The text goes through SceneFile::LoadText into the fixture's scene; the
 * test then finds the objects by path, compares their fields with the text, and drives the button
 * and the joystick with scripted presses. That covers enum names, references by path and hit
 * testing in one pass. A second test checks that a bad enum name is refused with a useful error.
 */
#include "UiFixture.h"

#include "engine/assets/SceneFile.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace meadow {
namespace {

class UiSceneFileTest : public UiFixture {};

// The widgets as a scene file writes them: enum names, references by path. The joystick comes first: later
// siblings are on top, and the buttons must be above it.
constexpr const char* SCENE = R"({"objects": [
  {"name": "Hud", "components": [
     {"type": "RectTransform"},
     {"type": "Canvas", "fields": {"_sortingOrder": 3, "_scaleMode": "MatchWidthOrHeight", "_matchWidthOrHeight": 1}},
     {"type": "GraphicRaycaster"},
     {"type": "CanvasGroup", "fields": {"_alpha": 0.5}}],
   "children": [
     {"name": "Joystick", "components": [
        {"type": "RectTransform", "fields": {"_anchorMin": [0, 0], "_anchorMax": [1, 0.5], "_sizeDelta": [0, 0]}},
        {"type": "Image", "fields": {"_color": [0, 0, 0, 0]}},
        {"type": "FloatingJoystick", "fields": {"_deadZone": 0.2, "_background": "Hud/Joystick/Pad",
                                                "_handle": "Hud/Joystick/Pad/Knob"}}],
      "children": [
        {"name": "Pad", "components": [{"type": "RectTransform", "fields": {"_sizeDelta": [300, 300]}},
                                        {"type": "Image", "fields": {"_raycastTarget": false}}],
         "children": [{"name": "Knob", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]},
     {"name": "Buy", "components": [
        {"type": "RectTransform", "fields": {"_anchorMin": [1, 0], "_anchorMax": [1, 0], "_pivot": [1, 0],
                                             "_anchoredPosition": [-40, 40], "_sizeDelta": [300, 120]}},
        {"type": "Image", "fields": {"_sprite": "rounded", "_color": [0.2, 0.8, 0.2, 1]}},
        {"type": "Button", "fields": {"_targetGraphic": "Hud/Buy", "_pressedColor": [0.5, 0.5, 0.5, 1]}}],
      "children": [
        {"name": "Label", "components": [
           {"type": "RectTransform", "fields": {"_anchorMin": [0, 0], "_anchorMax": [1, 1], "_sizeDelta": [0, 0]}},
           {"type": "Text", "fields": {"_text": "Buy", "_fontSize": 48, "_alignment": "MiddleRight",
                                       "_bold": true, "_raycastTarget": false}}]}]},
     {"name": "Progress", "components": [
        {"type": "RectTransform", "fields": {"_anchoredPosition": [0, 600], "_sizeDelta": [600, 40]}},
        {"type": "Slider", "fields": {"_interactable": false, "_value": 0.25, "_fillRect": "Hud/Progress/Fill"}}],
      "children": [
        {"name": "Fill", "components": [
           {"type": "RectTransform", "fields": {"_sizeDelta": [0, 0]}},
           {"type": "Image", "fields": {"_type": "Filled", "_fillMethod": "Radial360", "_fillAmount": 0.5}}]}]}]}]})";

TEST_F(UiSceneFileTest, WidgetsLoadFromAFileAndWorkThroughHitTesting) {
    std::string error;
    ASSERT_TRUE(SceneFile::LoadText(SCENE, "Hud.json", *scene, error)) << error;
    // The fixture has already put its EventSystem object in the scene, so the loaded root is the
    // last one, not the first.
    GameObject* hud = scene->rootObjects().back();
    ASSERT_EQ(hud->name(), "Hud");
    auto* canvas = hud->GetComponent<Canvas>();
    EXPECT_EQ(canvas->sortingOrder(), 3);
    // The canvas matches height alone (_matchWidthOrHeight is 1): 960 / 1920 = 0.5.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);

    Transform* buy = hud->transform()->Find("Buy");
    auto* button = buy->gameObject()->GetComponent<Button>();
    auto* image = buy->gameObject()->GetComponent<Image>();
    // The file gives only the path "Hud/Buy"; the reference must resolve to the Image component on
    // that object, the same instance the lookup found.
    EXPECT_EQ(button->targetGraphic(), image);
    EXPECT_EQ(image->sprite(), "rounded");
    // 40 units in from the bottom-right corner, 300 x 120 units: 150 x 60 pixels at scale 0.5.
    EXPECT_EQ(RectTransform::Of(buy->gameObject())->GetScreenRect(), (Rect{540 - 20 - 150, 960 - 20 - 60, 150, 60}));
    auto* label = buy->Find("Label")->gameObject()->GetComponent<Text>();
    EXPECT_EQ(label->alignment(), TextAnchor::MiddleRight);
    EXPECT_TRUE(label->bold());
    EXPECT_FALSE(label->raycastTarget());

    int bought = 0;
    button->OnClick.Add([&bought] { ++bought; });
    // The centre is (445, 910). The joystick's area covers the lower half of the screen, y 480 to
    // 960, so it lies under this point too, and the press reaches the button only because Buy is
    // the later sibling.
    const Vector2 onBuy = RectTransform::Of(buy->gameObject())->GetScreenRect().center();
    script().PointerDown(onBuy);
    Frames(1);
    // One frame after the press the tint is already the full _pressedColor from the file. It is
    // kept apart from the image's own green _color.
    EXPECT_EQ(image->tint(), Color(0.5f, 0.5f, 0.5f, 1));
    script().PointerUp(onBuy);
    Frames(1);
    // The click comes on release, with the pointer still over the button.
    EXPECT_EQ(bought, 1);

    auto* slider = hud->transform()->Find("Progress")->gameObject()->GetComponent<Slider>();
    EXPECT_FALSE(slider->interactable());
    // No SetValue is called here, so loading alone must have applied _value to the fill: 0.25 of
    // the range puts the right anchor at 0.25. Being non-interactable does not stop that.
    EXPECT_FLOAT_EQ(slider->fillRect()->anchorMax().x, 0.25f);
    auto* fill = hud->transform()->Find("Progress/Fill")->gameObject()->GetComponent<Image>();
    EXPECT_EQ(fill->type(), Image::Type::Filled);
    EXPECT_EQ(fill->fillMethod(), Image::FillMethod::Radial360);

    auto* stick = hud->transform()->Find("Joystick")->gameObject()->GetComponent<FloatingJoystick>();
    EXPECT_FLOAT_EQ(stick->deadZone(), 0.2f);
    // _handle is a path three levels deep that points to an object below the joystick itself, so
    // it can resolve only once the children exist.
    EXPECT_EQ(stick->handle()->gameObject()->name(), "Knob");
    // The pad stays hidden until the joystick is touched.
    EXPECT_FALSE(stick->background()->gameObject()->activeSelf());
    // The press lands on the joystick's fully transparent image, which still takes hits. Wait(1)
    // puts the move in a later frame than the press. The 75 pixels are 150 units at scale 0.5,
    // half of the 300-unit pad, and that counts as full deflection.
    script().PointerDown({100, 800}).Wait(1).PointerMove({100 + 75, 800});
    Frames(2);
    EXPECT_NEAR(stick->Horizontal(), 1.f, 1e-4f);
}

TEST_F(UiSceneFileTest, UnknownEnumNamesFailTheLoad) {
    std::string error;
    const std::string bad = R"({"objects": [{"name": "C", "components": [
        {"type": "Canvas", "fields": {"_renderMode": "Sideways"}}]}]})";
    // The JSON is well formed and Canvas is a known type, so the load has to fail on the value
    // "Sideways" itself.
    EXPECT_FALSE(SceneFile::LoadText(bad, "Bad.json", *scene, error));
    // The message must name the field, so that whoever edits the scene can find the bad entry.
    EXPECT_NE(error.find("_renderMode"), std::string::npos) << error;
}

} // namespace
} // namespace meadow

#pragma once

#include "engine/anim/Tween.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/core/Singleton.h"

#include <memory>
#include <string>

namespace meadow {

class AsyncOperation;
class CanvasGroup;
class Image;
class RectTransform;

// The loading screen of the loading scene: it fades in, loads the game scene in the background
// while the bar fills and the dog figure walks along it, lets the game scene take over and fades
// out over it. It survives the scene change for that fade. The bar shows the real progress of the
// load; in a window it also takes at least the bar's fixed time (about 1.43 s after a 0.35 s fade),
// unless waits are skipped (headless runs, --fast-start), when the game scene takes over as soon
// as it is built.
class SceneLoader : public Singleton<SceneLoader> {
public:
    static constexpr float FADE_DURATION = 0.35f;
    // Bar fill per second of the fixed minimum duration.
    static constexpr float BAR_SPEED = 0.7f;
    // The game scene's index in the build list.
    static constexpr int GAME_SCENE = 1;

    // Process-wide: loaders started from now on skip the fade wait and the bar's minimum time.
    static void SetSkipWaits(bool skip);

    void Fields(FieldVisitor& f) override;
    void Awake() override;
    void Start() override;

    // The loading routine for the scene with that index of the build list.
    Routine LoadScene(int id);
    void FadeIn();
    void FadeOff();

    // The game scene is active (it replaced the loading scene at the end of a frame).
    bool activated() const;
    // Empty unless the load failed; the message names the file and the field.
    std::string error() const;
    float barFill() const;

private:
    void ShowProgress(float fill, float time);
    void FadeTo(float alpha);

    Ref<Image> _loadingBar;
    Ref<CanvasGroup> _canvasGroup;
    // On one parent: the figure walks from the start point's anchored position to the end's.
    Ref<RectTransform> _dog;
    Ref<RectTransform> _dogStartPoint;
    Ref<RectTransform> _dogEndPoint;
    // The figure's hop per step, in the canvas' units, and its steps per second.
    float _stepHeight = 6.f;
    float _stepRate = 6.f;

    Tween fadeTween;
    std::shared_ptr<AsyncOperation> _operation;
};

} // namespace meadow

/*
 * Runs the loading screen as one routine begun in Start: fade in, load in the background with
 * activation held back, update the bar and figure each frame, then release the scene and fade out.
 * The operation is kept as a member so that activated and error can report on it afterwards. The
 * skip switch is process-wide and read once per load.
 */
#include "game/core/SceneLoader.h"

#include "engine/anim/Tweens.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace meadow {

MEADOW_COMPONENT(SceneLoader);

namespace {
bool g_skipWaits = false;
} // namespace

void SceneLoader::SetSkipWaits(bool skip) {
    g_skipWaits = skip;
}

void SceneLoader::Fields(FieldVisitor& f) {
    f("_loadingBar", _loadingBar);
    f("_canvasGroup", _canvasGroup);
    f("_dog", _dog);
    f("_dogStartPoint", _dogStartPoint);
    f("_dogEndPoint", _dogEndPoint);
    f("_stepHeight", _stepHeight, Range(0.0, 1000.0));
    f("_stepRate", _stepRate, Range(0.0, 100.0));
}

void SceneLoader::Awake() {
    DontDestroyOnLoad(gameObject());
}

void SceneLoader::Start() {
    StartRoutine(LoadScene(GAME_SCENE));
}

Routine SceneLoader::LoadScene(int id) {
    // Copied once, so flipping the switch during a load cannot change its course halfway.
    const bool skipWaits = g_skipWaits;
    ShowProgress(0.f, 0.f);
    FadeIn();
    if (!skipWaits) {
        co_await WaitSeconds{FADE_DURATION};
    }
    _operation = SceneManager::LoadSceneAsync(id);
    // Holds the built scene back until the loop below has also given the bar its minimum time.
    _operation->allowSceneActivation = false;
    // The bar's clock reaches 1 after 1 / 0.7, about 1.43 s. Starting at 1 when skipping, it
    // passes the limit with the first frame that takes any time, leaving only the load's progress
    // to wait for.
    float t = skipWaits ? 1.f : 0.f;
    float walked = 0.f;
    // Built at 0.9; a failed load is done at once and ends the routine with the screen up.
    while (!_operation->isDone() && (t <= 1.f || _operation->progress() < 0.9f)) {
        t += Time::deltaTime() * BAR_SPEED;
        walked += Time::deltaTime();
        // The slower of clock and load sets the bar: t = 0.8 with progress 0.45 shows 0.45 / 0.9 =
        // 0.5. Dividing by 0.9 makes a built scene count as full.
        ShowProgress(std::min(std::clamp(t, 0.f, 1.f), _operation->progress() / 0.9f), walked);
        co_await NextFrame{};
    }
    if (!_operation->error().empty()) {
        co_return;
    }
    ShowProgress(1.f, walked);
    _operation->allowSceneActivation = true;
    FadeOff();
}

void SceneLoader::ShowProgress(float fill, float time) {
    if (Image* bar = _loadingBar.get()) {
        bar->SetFillAmount(fill);
    }
    RectTransform* dog = _dog.get();
    RectTransform* from = _dogStartPoint.get();
    RectTransform* to = _dogEndPoint.get();
    if (dog && from && to) {
        Vector2 at = from->anchoredPosition() + (to->anchoredPosition() - from->anchoredPosition()) * fill;
        // A hop per step while the bar moves.
        if (fill < 1.f) {
            // The absolute sine gives one arch per step. At the default rate of 6 the figure peaks
            // after 1/12 s, 6 units up, and lands after 1/6 s.
            at.y += _stepHeight * std::abs(std::sin(time * _stepRate * 3.14159265f));
        }
        dog->SetAnchoredPosition(at);
    }
}

void SceneLoader::FadeIn() {
    if (CanvasGroup* group = _canvasGroup.get()) {
        group->SetInteractable(true);
        group->SetBlocksRaycasts(true);
    }
    FadeTo(1.f);
}

void SceneLoader::FadeOff() {
    // Faded out it must not take the game's touches either.
    if (CanvasGroup* group = _canvasGroup.get()) {
        group->SetInteractable(false);
        group->SetBlocksRaycasts(false);
    }
    FadeTo(0.f);
}

void SceneLoader::FadeTo(float alpha) {
    // With waits skipped, the fade out can begin while the fade in still runs; stopping the old
    // tween keeps the two from fighting over the alpha.
    fadeTween.Kill();
    CanvasGroup* group = _canvasGroup.get();
    if (!group) {
        return;
    }
    fadeTween = Tweens::DoFloat([group] { return group->alpha(); }, [group](float a) { group->SetAlpha(a); }, alpha,
                                FADE_DURATION, group)
                    .SetAutoKill(false);
}

bool SceneLoader::activated() const {
    // Being done is not enough, because a failed load is done too.
    return _operation && _operation->isDone() && _operation->error().empty();
}

std::string SceneLoader::error() const {
    // Also empty before a load has begun, so an empty text alone does not mean success.
    return _operation ? _operation->error() : std::string();
}

float SceneLoader::barFill() const {
    const Image* bar = _loadingBar.get();
    return bar ? bar->fillAmount() : 0.f;
}

} // namespace meadow

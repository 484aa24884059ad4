/*
 * Computes easing curves and translates between eases and the names files use. A tween passes its
 * pass fraction to Evaluate, which pins both ends exactly and then picks a formula by enumerator.
 * One name table serves Name, FromName and the reflection names, so its order is tied to the Ease
 * enum. The only mutable state is the default ease, which a tween state reads when it is
 * constructed.
 */
#include "engine/anim/Easing.h"

#include "engine/core/Fields.h"

#include <cmath>
#include <iterator>

namespace meadow {

namespace {

constexpr float PI = 3.14159265358979323846f;

// Read once per tween, in the TweenState constructor, so changing it affects tweens created
// afterwards and leaves running ones alone.
Ease g_defaultEase = Ease::OutQuad;

// Indexed by enumerator value, so entries must stay in the order of Ease. One entry too few would
// still compile and leave a null pointer at the end, which FromName would then compare against.
constexpr const char* NAMES[Easing::COUNT] = {
    "Linear",       "InSine",    "OutSine",    "InOutSine",   "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",      "OutCubic",  "InOutCubic", "InQuart",     "OutQuart",  "InOutQuart", "InExpo",
    "OutExpo",      "InOutExpo", "InBack",     "OutBack",     "InOutBack", "InElastic",  "OutElastic",
    "InOutElastic", "InBounce",  "OutBounce",  "InOutBounce",
};

float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) {
        return n * t * t;
    }
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

} // namespace

float Easing::Evaluate(Ease ease, float t, float overshoot) {
    // The negated test also catches NaN, which would pass through t <= 0 and reach the formulas.
    if (!(t > 0.0f)) {
        return 0.0f;
    }
    // The ends are returned as constants because some formulas only come close to them: OutExpo at
    // 1 would give 1 - 2^-10, about 0.999, and InExpo at 0 would give about 0.001.
    if (t >= 1.0f) {
        return 1.0f;
    }
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.0f - std::cos(t * PI * 0.5f);
    case Ease::OutSine:
        return std::sin(t * PI * 0.5f);
    case Ease::InOutSine:
        return -(std::cos(PI * t) - 1.0f) * 0.5f;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return t * (2.0f - t);
    case Ease::InOutQuad:
        // The second half is the first one turned about the midpoint; both give 0.5 at t = 0.5, so
        // there is no jump.
        return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic: {
        const float u = 1.0f - t;
        return 1.0f - u * u * u;
    }
    case Ease::InOutCubic: {
        if (t < 0.5f) {
            return 4.0f * t * t * t;
        }
        const float u = 1.0f - t;
        return 1.0f - 4.0f * u * u * u;
    }
    case Ease::InQuart:
        return t * t * t * t;
    case Ease::OutQuart: {
        const float u = 1.0f - t;
        return 1.0f - u * u * u * u;
    }
    case Ease::InOutQuart: {
        if (t < 0.5f) {
            return 8.0f * t * t * t * t;
        }
        const float u = 1.0f - t;
        return 1.0f - 8.0f * u * u * u * u;
    }
    case Ease::InExpo:
        return std::exp2(10.0f * t - 10.0f);
    case Ease::OutExpo:
        return 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
        return t < 0.5f ? std::exp2(20.0f * t - 10.0f) * 0.5f : (2.0f - std::exp2(-20.0f * t + 10.0f)) * 0.5f;
    case Ease::InBack:
        // Negative while t is below overshoot / (overshoot + 1), which is the pull back. With the
        // default overshoot, t = 0.25 gives about -0.064; an overshoot of 0 leaves plain t cubed.
        return t * t * ((overshoot + 1.0f) * t - overshoot);
    case Ease::OutBack: {
        const float u = t - 1.0f;
        return 1.0f + u * u * ((overshoot + 1.0f) * u + overshoot);
    }
    case Ease::InOutBack: {
        const float s = overshoot * 1.525f;
        if (t < 0.5f) {
            const float u = 2.0f * t;
            return u * u * ((s + 1.0f) * u - s) * 0.5f;
        }
        // Here u runs from -1 to 0, while in the first half it runs from 0 to 1. At the seam both
        // branches give 0.5 whatever s is.
        const float u = 2.0f * t - 2.0f;
        return (u * u * ((s + 1.0f) * u + s) + 2.0f) * 0.5f;
    }
    case Ease::InElastic: {
        constexpr float c = 2.0f * PI / 3.0f;
        // The exponential is the growing envelope and the sine swings once per 0.3 of t. The phase
        // makes the sine -1 at t = 1, so the curve arrives at 1.
        return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * c);
    }
    case Ease::OutElastic: {
        constexpr float c = 2.0f * PI / 3.0f;
        return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * c) + 1.0f;
    }
    case Ease::InOutElastic: {
        constexpr float c = 2.0f * PI / 4.5f;
        if (t < 0.5f) {
            return -(std::exp2(20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c)) * 0.5f;
        }
        // At t = 0.5 the sine is -1 and the envelope 1, so this gives -0.5 + 1 = 0.5, the same as
        // the first half.
        return std::exp2(-20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c) * 0.5f + 1.0f;
    }
    case Ease::InBounce:
        // An In bounce is the Out bounce reversed in both time and value; InOut squeezes one of
        // each into half the range.
        return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
    }
    // Reached only by a value outside the enumerators, such as a cast integer; it then behaves as
    // Linear, as Name does.
    return t;
}

// The pointer argument is unused and only selects the overload for the enum type. The table is
// built on the first call and shared afterwards.
const EnumNames& MeadowEnumNames(Ease*) {
    static const EnumNames names = [] {
        EnumNames n("Ease", {});
        n.names.assign(std::begin(NAMES), std::end(NAMES));
        return n;
    }();
    return names;
}

Ease Easing::DefaultEase() {
    return g_defaultEase;
}

void Easing::SetDefaultEase(Ease ease) {
    g_defaultEase = ease;
}

const char* Easing::Name(Ease ease) {
    const int i = static_cast<int>(ease);
    return i >= 0 && i < COUNT ? NAMES[i] : "Linear";
}

// The match is exact and case-sensitive. An unknown name gives nullopt, so the caller can tell it
// from a real "Linear".
std::optional<Ease> Easing::FromName(std::string_view name) {
    for (int i = 0; i < COUNT; ++i) {
        if (name == NAMES[i]) {
            return static_cast<Ease>(i);
        }
    }
    return std::nullopt;
}

} // namespace meadow

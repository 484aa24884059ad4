#pragma once

namespace meadow {

// Easing functions of tweens; see Easing for their values and names.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Names for files ("OutBack"), in the protocol of the field reflection; defined with Easing.
struct EnumNames;
const EnumNames& MeadowEnumNames(Ease*);

} // namespace meadow

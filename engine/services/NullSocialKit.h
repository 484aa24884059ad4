/*
 * Does nothing when initialised, for running without a social kit.
 */
#pragma once

#include "engine/services/ISocialKit.h"

namespace meadow {

class NullSocialKit final : public ISocialKit {
public:
    void Initialize() override {}
};

} // namespace meadow

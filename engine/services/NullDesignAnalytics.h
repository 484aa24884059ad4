/*
 * Accepts design events and discards them, so callers need no check for disabled telemetry.
 */
#pragma once

#include "engine/services/IDesignAnalytics.h"

namespace meadow {

class NullDesignAnalytics final : public IDesignAnalytics {
public:
    void Initialize() override {}
    void DesignEvent(const std::string&) override {}
    void DesignEvent(const std::string&, float) override {}
};

} // namespace meadow

#pragma once

#include <string>

namespace meadow {

// The second analytics service: design events named by a colon-separated identifier.
class IDesignAnalytics {
public:
    virtual ~IDesignAnalytics() = default;
    virtual void Initialize() = 0;
    virtual void DesignEvent(const std::string& id) = 0;
    virtual void DesignEvent(const std::string& id, float value) = 0;
};

} // namespace meadow

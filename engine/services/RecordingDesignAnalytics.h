/*
 * Passes each design analytics call to ServiceRecorder, labelled with its service and method.
 */
#pragma once

#include "engine/services/IDesignAnalytics.h"
#include "engine/services/ServiceRecorder.h"

namespace meadow {

class RecordingDesignAnalytics final : public IDesignAnalytics, public ServiceRecorder {
public:
    using ServiceRecorder::ServiceRecorder;

    void Initialize() override { Record({"design", "Initialize", {}, {}, {}}); }
    // Both overloads record the same method name; only the last field, empty here, tells them
    // apart.
    void DesignEvent(const std::string& id) override { Record({"design", "DesignEvent", id, {}, {}}); }
    void DesignEvent(const std::string& id, float value) override { Record({"design", "DesignEvent", id, {}, value}); }
};

} // namespace meadow

#pragma once

#include "engine/services/IAnalytics.h"
#include "engine/services/IDesignAnalytics.h"
#include "engine/services/IReviewService.h"
#include "engine/services/ISocialKit.h"

#include <string>

namespace meadow {

class RecordingServices;

// The services in use, null sinks until the app chooses. Fetch them at each use: a Use* call
// replaces (and destroys) the previous set.
class Services {
public:
    static IAnalytics& Analytics();
    static IDesignAnalytics& DesignAnalytics();
    static ISocialKit& SocialKit();
    static IReviewService& Review();

    // Desktop defaults: JSON lines under <dataDir>/telemetry, nothing leaves the machine.
    static void UseLocal(const std::string& dataDir);
    // --no-telemetry: everything is dropped and review requests fail.
    static void UseNull();
    // Tests: fresh recording fakes, valid until the next Use* call.
    static RecordingServices& UseRecording();
};

} // namespace meadow

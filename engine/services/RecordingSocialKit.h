/*
 * Implements the social interface by recording the Initialize call under "social" and doing
 * nothing else.
 */
#pragma once

#include "engine/services/ISocialKit.h"
#include "engine/services/ServiceRecorder.h"

namespace meadow {

class RecordingSocialKit final : public ISocialKit, public ServiceRecorder {
public:
    using ServiceRecorder::ServiceRecorder;

    void Initialize() override { Record({"social", "Initialize", {}, {}, {}}); }
};

} // namespace meadow

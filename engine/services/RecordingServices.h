/*
 * Ties the recording fakes to one shared journal, so that calls to different services can be
 * compared in a single order.
 */
#pragma once

#include "engine/services/RecordingAnalytics.h"
#include "engine/services/RecordingDesignAnalytics.h"
#include "engine/services/RecordingReviewService.h"
#include "engine/services/RecordingSocialKit.h"

#include <string>
#include <vector>

namespace meadow {

// The four recording fakes, with one journal of every call to any of them in order.
class RecordingServices {
public:
    // Declared before the fakes, which take its address; destruction runs in reverse, so it
    // outlives them too.
    std::vector<ServiceCall> journal;
    RecordingAnalytics analytics{&journal};
    RecordingDesignAnalytics design{&journal};
    RecordingSocialKit social{&journal};
    RecordingReviewService review{&journal};

    RecordingServices() = default;
    // A copy's fakes would still point at the journal of the source.
    RecordingServices(const RecordingServices&) = delete;
    RecordingServices& operator=(const RecordingServices&) = delete;

    std::vector<std::string> Describe() const {
        std::vector<std::string> lines;
        for (const ServiceCall& call : journal) {
            lines.push_back(call.Describe());
        }
        return lines;
    }
    // Clearing a recorder empties only its own list, so the shared journal is cleared separately.
    void Clear() {
        journal.clear();
        analytics.Clear();
        design.Clear();
        social.Clear();
        review.Clear();
    }
};

} // namespace meadow

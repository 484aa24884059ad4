#pragma once

#include "engine/services/IReviewService.h"
#include "engine/services/ServiceRecorder.h"

#include <string>

namespace meadow {

enum class ReviewOutcome { Succeed, Fail, Hold };

// Records requests and launches. Each operation succeeds at once by default; a test can make it
// fail, or hold it pending and complete lastRequest / lastLaunch itself.
class RecordingReviewService final : public IReviewService, public ServiceRecorder {
public:
    using ServiceRecorder::ServiceRecorder;

    ReviewOutcome requestOutcome = ReviewOutcome::Succeed;
    ReviewOutcome launchOutcome = ReviewOutcome::Succeed;
    ReviewInfo info{"recorded"};
    std::string error = "review failed";

    std::shared_ptr<ServiceOperation<ReviewInfo>> lastRequest;
    std::shared_ptr<ServiceOperation<void>> lastLaunch;

    std::shared_ptr<ServiceOperation<ReviewInfo>> RequestReviewFlow() override;
    std::shared_ptr<ServiceOperation<void>> LaunchReviewFlow(const ReviewInfo& launched) override;
};

} // namespace meadow

#pragma once

#include "engine/services/IReviewService.h"

namespace meadow {

// No store to ask: every request fails at once, which callers already handle.
class NullReviewService final : public IReviewService {
public:
    static constexpr const char* ERROR = "review service unavailable";

    std::shared_ptr<ServiceOperation<ReviewInfo>> RequestReviewFlow() override {
        return ServiceOperation<ReviewInfo>::Failed(ERROR);
    }
    std::shared_ptr<ServiceOperation<void>> LaunchReviewFlow(const ReviewInfo&) override {
        return ServiceOperation<void>::Failed(ERROR);
    }
};

} // namespace meadow

#pragma once

#include "engine/services/ReviewInfo.h"
#include "engine/services/ServiceOperation.h"

#include <memory>

namespace meadow {

// The store's in-app review: request a flow, then launch it with the request's result. A routine
// waits on either with co_await WaitAsync{operation}.
class IReviewService {
public:
    virtual ~IReviewService() = default;
    virtual std::shared_ptr<ServiceOperation<ReviewInfo>> RequestReviewFlow() = 0;
    virtual std::shared_ptr<ServiceOperation<void>> LaunchReviewFlow(const ReviewInfo& info) = 0;
};

} // namespace meadow

/*
 * Logs each call first, then returns an operation settled by the configured outcome, and keeps the
 * same operation in lastRequest or lastLaunch.
 */
#include "engine/services/RecordingReviewService.h"

namespace meadow {

namespace {
// Hold matches neither branch, so the operation comes back still pending. For void the pack is
// empty and Complete() falls back on its default argument.
template <class T, class... Result>
std::shared_ptr<ServiceOperation<T>> Settle(ReviewOutcome outcome, const std::string& error, Result&&... result) {
    auto operation = ServiceOperation<T>::Pending();
    if (outcome == ReviewOutcome::Succeed) {
        operation->Complete(std::forward<Result>(result)...);
    } else if (outcome == ReviewOutcome::Fail) {
        operation->Fail(error);
    }
    return operation;
}
} // namespace

std::shared_ptr<ServiceOperation<ReviewInfo>> RecordingReviewService::RequestReviewFlow() {
    Record({"review", "RequestReviewFlow", {}, {}, {}});
    lastRequest = Settle<ReviewInfo>(requestOutcome, error, info);
    return lastRequest;
}

std::shared_ptr<ServiceOperation<void>> RecordingReviewService::LaunchReviewFlow(const ReviewInfo& launched) {
    Record({"review", "LaunchReviewFlow", launched.id, {}, {}});
    lastLaunch = Settle<void>(launchOutcome, error);
    return lastLaunch;
}

} // namespace meadow

#pragma once

#include "engine/services/IReviewService.h"
#include "engine/services/JsonLinesFile.h"

#include <string>

namespace meadow {

// Stands in for the store on a desktop: records each request and launch in
// <data dir>/telemetry/review.jsonl and succeeds at once.
class LocalReviewService final : public IReviewService {
public:
    static constexpr const char* FILE_NAME = "review.jsonl";

    explicit LocalReviewService(const std::string& dataDir);

    std::shared_ptr<ServiceOperation<ReviewInfo>> RequestReviewFlow() override;
    std::shared_ptr<ServiceOperation<void>> LaunchReviewFlow(const ReviewInfo& info) override;

    const std::string& Path() const { return _file.Path(); }

private:
    JsonLinesFile _file;
    int _requests = 0;
};

} // namespace meadow

/*
 * Answers review calls with operations that are already completed, after recording each call in
 * the file. The id made by a request links it to its launch.
 */
#include "engine/services/LocalReviewService.h"

#include <nlohmann/json.hpp>

namespace meadow {

namespace {
void Record(JsonLinesFile& file, const char* type, const std::string& id) {
    nlohmann::ordered_json line;
    line["ts"] = JsonLinesFile::Timestamp();
    line["type"] = type;
    line["id"] = id;
    file.Append(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}
} // namespace

LocalReviewService::LocalReviewService(const std::string& dataDir) : _file(dataDir + "/telemetry/" + FILE_NAME) {}

std::shared_ptr<ServiceOperation<ReviewInfo>> LocalReviewService::RequestReviewFlow() {
    // Ids run local-1, local-2 and so on, starting again with each instance, so an appended file
    // can repeat them.
    ReviewInfo info{"local-" + std::to_string(++_requests)};
    Record(_file, "request", info.id);
    return ServiceOperation<ReviewInfo>::Completed(info);
}

std::shared_ptr<ServiceOperation<void>> LocalReviewService::LaunchReviewFlow(const ReviewInfo& info) {
    // The write's result is not checked: the launch completes even if nothing was recorded.
    Record(_file, "launch", info.id);
    return ServiceOperation<void>::Completed();
}

} // namespace meadow

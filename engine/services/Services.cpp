/*
 * Holds the process-wide choice of service implementations and hands out references to the current
 * ones. The accessors read raw pointers in a single registry, which point either at objects the
 * registry owns one by one or at the fakes inside a recording set. Every switch goes through Own,
 * which replaces all the services together.
 */
#include "engine/services/Services.h"

#include "engine/services/LocalAnalytics.h"
#include "engine/services/LocalDesignAnalytics.h"
#include "engine/services/LocalReviewService.h"
#include "engine/services/NullAnalytics.h"
#include "engine/services/NullDesignAnalytics.h"
#include "engine/services/NullReviewService.h"
#include "engine/services/NullSocialKit.h"
#include "engine/services/RecordingServices.h"

#include <memory>

namespace meadow {

namespace {
struct Registry {
    // Owned implementations; the recording set owns its own fakes and is only pointed to.
    std::unique_ptr<IAnalytics> analytics = std::make_unique<NullAnalytics>();
    std::unique_ptr<IDesignAnalytics> design = std::make_unique<NullDesignAnalytics>();
    std::unique_ptr<ISocialKit> social = std::make_unique<NullSocialKit>();
    std::unique_ptr<IReviewService> review = std::make_unique<NullReviewService>();
    std::unique_ptr<RecordingServices> recording;
    // Members are initialised in declaration order, so the owners above are already filled when
    // get() is called here.
    IAnalytics* currentAnalytics = analytics.get();
    IDesignAnalytics* currentDesign = design.get();
    ISocialKit* currentSocial = social.get();
    IReviewService* currentReview = review.get();

    // Takes over a whole set and destroys the previous one. Null arguments leave the current
    // pointers null until the caller sets them.
    void Own(std::unique_ptr<IAnalytics> a, std::unique_ptr<IDesignAnalytics> d, std::unique_ptr<ISocialKit> s,
             std::unique_ptr<IReviewService> r) {
        analytics = std::move(a);
        design = std::move(d);
        social = std::move(s);
        review = std::move(r);
        currentAnalytics = analytics.get();
        currentDesign = design.get();
        currentSocial = social.get();
        currentReview = review.get();
        // Dropped last, when no current pointer refers to its fakes any more.
        recording.reset();
    }
};

// Built on first use, so it does not depend on the initialisation order of globals in other files.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}
} // namespace

IAnalytics& Services::Analytics() {
    return *TheRegistry().currentAnalytics;
}
IDesignAnalytics& Services::DesignAnalytics() {
    return *TheRegistry().currentDesign;
}
ISocialKit& Services::SocialKit() {
    return *TheRegistry().currentSocial;
}
IReviewService& Services::Review() {
    return *TheRegistry().currentReview;
}

void Services::UseLocal(const std::string& dataDir) {
    TheRegistry().Own(std::make_unique<LocalAnalytics>(dataDir), std::make_unique<LocalDesignAnalytics>(dataDir),
                      std::make_unique<NullSocialKit>(), std::make_unique<LocalReviewService>(dataDir));
}

void Services::UseNull() {
    TheRegistry().Own(std::make_unique<NullAnalytics>(), std::make_unique<NullDesignAnalytics>(),
                      std::make_unique<NullSocialKit>(), std::make_unique<NullReviewService>());
}

RecordingServices& Services::UseRecording() {
    Registry& registry = TheRegistry();
    auto recording = std::make_unique<RecordingServices>();
    // Stays valid after the move below, which hands over ownership but leaves the object where it
    // is.
    RecordingServices& fakes = *recording;
    // Own resets recording, so the new set is stored only afterwards; the other way round it would
    // be destroyed at once.
    registry.Own(nullptr, nullptr, nullptr, nullptr);
    registry.recording = std::move(recording);
    registry.currentAnalytics = &fakes.analytics;
    registry.currentDesign = &fakes.design;
    registry.currentSocial = &fakes.social;
    registry.currentReview = &fakes.review;
    return fakes;
}

} // namespace meadow

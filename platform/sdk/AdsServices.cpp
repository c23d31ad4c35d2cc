#include "platform/sdk/AdsServices.h"

#include <mutex>
#include <utility>

#include "platform/sdk/LocalAdsSdk.h"

namespace tr {
namespace {

struct Installed {
    std::mutex mutex;
    std::shared_ptr<AdsSdk> ads;
};

Installed& State() {
    // why: never destroyed, so SDK worker threads that still run at exit find it intact.
    static Installed* state = new Installed();
    return *state;
}

}  // namespace

std::shared_ptr<AdsSdk> AdsServices::Ads() {
    Installed& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.ads) state.ads = std::make_shared<LocalAdsSdk>(LocalAdsOptions::FromSettings());
    return state.ads;
}

void AdsServices::SetAds(std::shared_ptr<AdsSdk> sdk) {
    Installed& state = State();
    std::shared_ptr<AdsSdk> previous;
    {
        std::lock_guard lock(state.mutex);
        previous = std::exchange(state.ads, std::move(sdk));
    }
    // note: the previous SDK goes here, outside the lock, so its threads can finish their calls.
}

}  // namespace tr

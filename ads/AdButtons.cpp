/*
 * Each handler makes one fixed test call. The advert handlers go through QueueAdvertAction, which
 * looks the manager up only when the queue runs, so a press with no manager does nothing. The
 * cross-promotion and share handlers do their work within the press itself.
 */
#include "ads/AdButtons.h"

#include <functional>
#include <utility>

#include "ads/AdMob_Manager.h"
#include "crosspromo/IAS_Manager.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "services/ShareSheet.h"

namespace tr {
namespace {

/// Runs `action` on the advert manager at the next frame, if one exists then.
void QueueAdvertAction(std::function<void(AdMob_Manager&)> action) {
    MainThreadQueue::Post([action = std::move(action)] {
        if (AdMob_Manager* ads = AdMob_Manager::instance.Get()) action(*ads);
    });
}

}  // namespace

void AdButtons::DoShowSmartBanner() {
    QueueAdvertAction(
        [](AdMob_Manager& ads) { ads.LoadBannerAd(AdSize::SmartBanner(), AdPosition::Top, true); });
}

void AdButtons::DoHideBanner() {
    // False means this is not an overlay, so the manager's overlay count stays as it is.
    QueueAdvertAction([](AdMob_Manager& ads) { ads.HideBannerAd(false); });
}

void AdButtons::DoDestroyBanner() {
    // Without force a view that exists is only hidden; with no view, the banner flags and the
    // remembered size are reset.
    QueueAdvertAction([](AdMob_Manager& ads) { ads.DestroyBannerAd(false); });
}

void AdButtons::DoShowInterstitial() {
    QueueAdvertAction([](AdMob_Manager& ads) { ads.LoadInterstitialAd(true, true); });
}

void AdButtons::DoShowReward() {
    QueueAdvertAction([](AdMob_Manager& ads) { ads.LoadRewardAd(true); });
}

void AdButtons::DoShowMediationTestSuite() {
    QueueAdvertAction([](AdMob_Manager& ads) { ads.ShowMediationTestSuite(); });
}

void AdButtons::DoRefreshSquareIAS() { IAS_Manager::RefreshBanners(0, 1, true); }

void AdButtons::DoRefreshTallIAS() { IAS_Manager::RefreshBanners(0, 2, true); }

void AdButtons::DoShareTest() {
    ShareSheet* share = ShareSheet::Current();
    if (!share) {
        Log::Warning("Share test: this build has no share sheet yet, nothing was shared");
        return;
    }
    share->SharePrompt(kShareMessage, kShareSubject, true, true);
}

}  // namespace tr

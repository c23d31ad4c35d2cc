#pragma once

#include <memory>

#include "platform/sdk/AdsSdk.h"
#include "platform/sdk/LocalAdNetwork.h"
#include "platform/sdk/LocalAdsView.h"

namespace tr {

/// The ads SDK of desktop builds, "local test ads": a simulated ad network that answers every
/// request from a worker thread after a latency, fills a share of them and fails the rest with a
/// message (seedable, so runs can be reproduced). The creatives are described by View() for the
/// game to draw: banners at their requested place and size, interstitial and rewarded adverts as
/// full-window overlays with a countdown and a close control, and the mediation test suite page.
///
/// The AdsSdk calls are safe from any thread; Tick, View and the input calls are for the main
/// thread (the drawing layer), and they only change state, so the logic runs headless.
class LocalAdsSdk : public AdsSdk {
public:
    /// The reward a completed rewarded advert pays.
    static constexpr const char* kRewardType = "coins";
    static constexpr double kRewardAmount = 1.0;
    /// Failure messages of the show calls.
    static constexpr const char* kNotReadyMessage = "The rewarded ad is not ready.";
    static constexpr const char* kBusyMessage = "Another advert is on screen.";

    explicit LocalAdsSdk(const LocalAdsOptions& options = {});
    ~LocalAdsSdk() override;
    LocalAdsSdk(const LocalAdsSdk&) = delete;
    LocalAdsSdk& operator=(const LocalAdsSdk&) = delete;

    void Initialize(InitializationCallback done) override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size,
                                                 AdPosition position) override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size, int x,
                                                 int y) override;
    std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& unitId) override;
    std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& unitId) override;
    void StartMediationNetwork(const std::string& mediationUnitId) override;
    void StartMediationNetwork() override;
    void SetMediationAgeAndConsent(bool ageRestrictedUser, bool hasUserConsent) override;
    void SetMediationAppOptions(bool consentRegulationRequired, const std::string& consentString,
                                bool testMode, const std::string& userId) override;
    void SetMediationConsentMetadata(bool consent) override;
    void SetMediationConsentFlag(bool consent) override;
    MediationTestSuite& TestSuite() override;

    // --- main thread: the drawing and input layer ---
    /// Advances the overlay's countdown by `realSeconds`; a rewarded advert whose countdown
    /// completes pays its reward (the event arrives from the worker thread).
    void Tick(float realSeconds);
    /// What to draw on a screen of this size, pixels.
    LocalAdsView View(float screenWidth, float screenHeight) const;
    /// The close control (mouse click on it, Escape, or the pad's B button): closes the test suite
    /// page, or the overlay when its close control works. False when nothing closed.
    bool Close();
    /// A click or tap at pixel (x, y): the close controls, else a banner ("leaving the
    /// application"). True when an advert took the click.
    bool ClickAt(float x, float y, float screenWidth, float screenHeight);
    /// True while an overlay or the test suite page covers the game.
    bool CoversScreen() const;
    /// Density used for dp, dots per inch.
    float Dpi() const;

    /// The consent settings the mediation setters left.
    MediationConsent Consent() const;
    /// Waits until every answer already scheduled has been delivered (or `timeoutSeconds` passed);
    /// true when nothing is pending. For tests and tools.
    bool WaitIdle(double timeoutSeconds) const;

    struct Core;

private:
    std::shared_ptr<Core> core_;
    std::unique_ptr<MediationTestSuite> suite_;
};

}  // namespace tr

#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ads/AdCallouts.h"
#include "ads/PlatformData.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/sdk/AdEventRelay.h"
#include "platform/sdk/AdsSdk.h"

namespace tr {

class SceneObject;

/// The one component through which the game uses adverts: one banner view, one interstitial and
/// one rewarded advert, each with its state flags; SDK start-up; requests carrying the player's
/// personalisation choice and the child-directed flag; automatic retries of failed loads; the
/// banner's overlay stack; the wait screen before an interstitial; and the reward call-outs.
///
/// Main thread only. Every call into the SDK is placed on the MainThreadQueue and runs at the
/// start of the next frame, on the advert object the manager holds by then. SDK events arrive on
/// the SDK's threads and are handed to the manager's handlers on the main thread.
class AdMob_Manager : public Component {
public:
    /// Stored preference with the player's consent to personalised adverts (1 = granted).
    static constexpr const char* PREF_PERSONALISATION = "personalisation_granted";
    /// Frames the initialisation waits before looking at the adapters.
    static constexpr int kInitialisationFrames = 15;
    /// Frames an adapter may take to report ready.
    static constexpr int kAdapterWaitFrames = 10;
    /// Frames between releasing a banner view and loading its replacement.
    static constexpr int kBannerReloadFrames = 10;
    /// Real seconds an interstitial may take to close while the wait screen is up.
    static constexpr float kInterstitialGiveUpSeconds = 3.0f;

    // note: lower-case `instance` breaks our naming on purpose; it is the name the game uses.
    /// The first manager created.
    static inline Handle<AdMob_Manager> instance;

    // --- scene values (defaults as constructed) ---
    /// Master switch: when false nothing is loaded or shown and the SDK is never started.
    bool enableAdMob = true;
    /// Writes the trace lines.
    bool debugLogging = false;
    bool rewardAdsEnabled = true;
    /// Requests carry test-device ids.
    bool enableTestMode = false;
    /// Advert ids per platform; read from the settings file when the manager is made.
    PlatformData platformAdData;
    /// Which record of platformAdData applies (the running platform unless a scene says otherwise).
    AdRuntimePlatform runtimePlatform = PlatformData::CurrentPlatform();
    bool preloadSmartBanner = true;
    AdPosition preloadSmartBannerPosition = AdPosition::Bottom;
    bool displayPreloadSmartBannerImmediately = false;
    bool useInterstitialWaitScreen = true;
    /// The wait screen, taken from the screen manager's lookup each time it is needed.
    Handle<SceneObject> interstitialWaitScreen;
    /// Seconds of real time the wait screen shows before the interstitial.
    float interstitialWaitTime = 1.0f;
    /// Seconds of real time before an automatic reload after a failed load.
    float timeBetweenAdLoadRetry = 10.0f;
    /// Automatic reloads allowed per format until its next successful load.
    int maxAutomaticAdLoadRetries = 5;

    // --- state (read by callers) ---
    bool intIsReady = false, intIsLoading = false, intIsVisible = false, intWantedVisible = false;
    int intAttemptedRetries = 0;
    bool rewardIsReady = false, rewardIsLoading = false, rewardIsVisible = false, rewardWantedVisible = false;
    int rewardAttemptedRetries = 0;
    bool bannerIsReady = false, bannerIsLoading = false, bannerIsVisible = false, bannerWantedVisible = false;
    int bannerAttemptedRetries = 0;

    /// An interstitial or rewarded advert covers the screen; it owns the back key meanwhile.
    bool CoversScreen() const { return intIsVisible || rewardIsVisible; }

    bool isAdMobInitialized = false;
    int bannerOverlayDepth = 0;
    bool bannerPrevState = false;
    bool isGrantedPersonalisation = false;
    AdSize bannerInMemorySize = AdSize::SmartBanner();
    AdPosition bannerInMemoryPosition = AdPosition::Top;
    bool bannerInMemorySizeSet = false;
    bool bannerInMemoryPositionSet = false;
    float cachedPointScaleFactor = 1.0f;
    bool pointScaleFactorSet = false;
    bool isIntLoadingScreenActive = false;

    std::shared_ptr<BannerView> adMobBanner;
    std::shared_ptr<InterstitialAd> adMobInterstitial;
    std::shared_ptr<RewardedAd> adMobRewardedAd;

    AdMob_Manager();

    // --- published events (raised on the main thread; each engine holds its own) ---
    static Event<>& OnInterstitialAdReady();
    static Event<>& OnInterstitialAdShown();
    static Event<>& OnInterstitialAdClosed();
    static Event<const std::string&>& OnInterstitialAdFailedToLoad();
    static Event<>& OnBannerAdReady();
    static Event<>& OnBannerAdShown();
    static Event<>& OnBannerAdClosed();
    static Event<const std::string&>& OnBannerAdFailedToLoad();
    static Event<>& OnRewardAdReady();
    static Event<>& OnRewardAdShown();
    static Event<const AdReward&>& OnRewardAdRewarded();
    static Event<>& OnRewardAdClosed();
    static Event<const std::string&>& OnRewardAdFailedToShow();
    static Event<const std::string&>& OnRewardAdFailedToLoad();
    static Event<std::shared_ptr<const InitializationStatus>>& OnInitializationComplete();

    /// The lookups of the menu controller, the game manager and the wait screen.
    static AdCallouts& Callouts();

    // --- banner ---
    /// Asks for a banner of `adSize` at `adPosition`; a request for the size already loading, ready
    /// or shown only moves (and shows) the existing view.
    void LoadBannerAd(AdSize adSize, AdPosition adPosition, bool displayImmediately);
    /// A custom width × height (dp) banner at a position code.
    void LoadBannerAd(int width, int height, AdPosition adLayout, bool displayImmediately);
    /// A banner whose top-left corner is at (xPos, yPos) dp from the screen's top-left corner.
    void LoadBannerAd(AdSize adSize, int xPos, int yPos, bool displayImmediately);
    void LoadBannerAd(int width, int height, int xPos, int yPos, bool displayImmediately);
    /// Reloads the remembered banner (nothing when no size is remembered). With
    /// `forcedInternalCall` it loads without showing, then wants it visible as `displayImmediately`.
    void LoadBannerAd(bool displayImmediately, bool forcedInternalCall);
    /// Shows the banner, or gives back one overlay level; `forceShow` empties the overlay stack.
    void ShowBannerAd(bool forceShow);
    /// Hides the banner; `isOverlay` pushes one overlay level.
    void HideBannerAd(bool isOverlay);
    /// Without force only hides; with force releases the view and forgets size and position.
    void DestroyBannerAd(bool forceDestroy);
    void PreloadBannerAd();

    // --- interstitial ---
    void LoadInterstitialAd(bool displayImmediately, bool useWaitScreen);
    void LoadInterstitialAd(bool displayImmediately, bool useWaitScreen, bool forcedInternalCall);
    void ShowInterstitialAd(bool useWaitScreen);
    void CancelInterstitialAd();
    void HideInterstitialLoadingScreen();
    void DestroyInterstitialAd();
    void PreloadInterstitialAd();

    // --- rewarded ---
    /// Drops any rewarded advert (ready or not) and loads a fresh one.
    void LoadRewardAd(bool displayImmediately);
    void LoadRewardAd(bool displayImmediately, bool forcedInternalCall);
    void ShowRewardAd();
    void DestroyRewardAd();
    void PreloadRewardAd();

    // --- consent and requests ---
    void SetPersonalisationGranted(bool isGranted);
    bool IsPersonalisationGranted() const { return isGrantedPersonalisation; }
    /// A fresh advert request (and the mediation networks' consent settings for it).
    AdRequest GenerateAdRequest();
    /// The ids of the running platform; null (with an error) on an unknown platform.
    const PlatformAdData* GetPlatformAdData();

    // --- other ---
    void ShowMediationTestSuite();
    /// Releases all three adverts (also called by the engine's low-memory notice).
    void OnLowMemory() override;
    /// SDK layout units per screen pixel (standard banner width ÷ its width in pixels).
    float GetPixelToPointFactor();

    void Awake() override;
    void OnDestroy() override;

private:
    void Trace(std::string_view message) const;
    void TraceError(std::string_view message) const;

    void OnInitialised(std::shared_ptr<const InitializationStatus> status);
    Routine CompleteInitialisation(std::shared_ptr<const InitializationStatus> status);

    void CreateBannerView(AdSize size, AdPosition position);
    void CreateBannerView(AdSize size, int x, int y);
    void AttachBannerHandlers();
    void DetachBannerHandlers();
    Routine ReloadBannerAd(AdSize size, AdPosition position, bool displayImmediately);
    Routine ReloadBannerAd(AdSize size, int x, int y, bool displayImmediately);
    void StopBannerReload();
    void BannerAdLoaded();
    void BannerAdVisible();
    void BannerAdClosed();
    void BannerAdFailedToLoad(const std::string& message);

    Routine InterstitialWaitScreen();
    void InterstitialAdLoaded();
    void InterstitialAdVisible();
    void InterstitialAdClosed();
    void InterstitialAdFailedToLoad(const std::string& message);

    void RewardAdLoaded();
    void RewardAdVisible();
    void RewardAdRewarded(const AdReward& reward);
    void RewardAdClosed();
    void RewardAdFailedToShow(const std::string& message);
    void RewardAdFailedToLoad(const std::string& message);

    // The load and retry cycle, one for the three formats.
    struct AdFormat;
    static const AdFormat kBannerAd;
    static const AdFormat kInterstitialAd;
    static const AdFormat kRewardAd;
    /// A load of `format` finished: ready, no longer loading, the retry count back to 0.
    void LoadSucceeded(const AdFormat& format);
    /// A load (or show) of `format` failed: neither ready nor loading; traced with `traceText`
    /// before the message, `failed` raised and the failure counted in analytics.
    void LoadFailed(const AdFormat& format, const Event<const std::string&>& failed,
                    std::string_view traceText, const char* analyticsEvent, const std::string& message);
    /// Starts the retry routine when the network is reachable and retries are left.
    void AttemptAdRetry(const AdFormat& format);
    /// Waits the retry delay in real time, counts the retry and queues the format's reload.
    Routine RetryAdLoad(const AdFormat& format);
    void AttemptBannerAdRetry();
    void AttemptInterstitialAdRetry();
    void AttemptRewardAdRetry();

    /// Posts `action` to the main-thread queue; it runs only while this manager exists.
    void Queue(std::function<void(AdMob_Manager&)> action);

    std::shared_ptr<AdsSdk> sdk_;
    bool registered_ = false;
    bool platformChecked_ = false;
    const PlatformAdData* cachedPlatformDataRef_ = nullptr;
    RoutineHandle bannerReloadRoutine_;
    RoutineHandle waitScreenRoutine_;
    EventToken initialisedToken_ = 0;
    EventToken loadingScreenToken_ = 0;
    AdEventRelay relay_;  // initialisation and test suite
    AdEventRelay bannerRelay_;
    AdEventRelay interstitialRelay_;
    AdEventRelay rewardRelay_;
};

}  // namespace tr

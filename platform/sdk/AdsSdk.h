#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tr {

/// Where a banner view sits on the screen, by the SDK's position code.
enum class AdPosition : int {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6,
};
const char* ToString(AdPosition position);

/// A banner size in the SDK's density-independent units (dp, 160 per inch). The smart banner spans
/// the screen width and is 50 dp high on phones.
struct AdSize {
    /// Width and height, dp; 0 × 0 for the smart banner (its size follows the screen).
    int width = 0;
    int height = 0;
    bool smart = false;

    /// Width of the standard banner, dp.
    static constexpr int kStandardBannerWidth = 320;
    /// Height of the smart banner, dp.
    static constexpr int kSmartBannerHeight = 50;

    static AdSize SmartBanner() { return AdSize{0, kSmartBannerHeight, true}; }
    /// The standard banner, 320 × 50 dp.
    static AdSize Banner() { return AdSize{kStandardBannerWidth, 50, false}; }
    static AdSize Custom(int width, int height) { return AdSize{width, height, false}; }

    friend bool operator==(const AdSize&, const AdSize&) = default;
};
/// "SmartBanner" or "<width>x<height>".
std::string ToString(const AdSize& size);

/// One mediation adapter's state after start-up.
struct AdapterStatus {
    enum class State : std::uint8_t { NotReady, Ready };
    State state = State::NotReady;
    std::string description;
};

/// What the SDK's initialisation reports: a live view of the adapters (looking again later may find
/// an adapter that has become ready since). Safe from any thread.
class InitializationStatus {
public:
    using AdapterMap = std::vector<std::pair<std::string, AdapterStatus>>;
    virtual ~InitializationStatus() = default;
    /// Adapter name → status, in the SDK's order; empty optional when the SDK gave no map.
    virtual std::optional<AdapterMap> AdapterStatusMap() const = 0;
};

/// One advert request, as built by AdRequestBuilder. Plain data.
struct AdRequest {
    /// Network extras, in the order added ("npa" → "0" or "1").
    std::vector<std::pair<std::string, std::string>> extras;
    std::vector<std::string> testDevices;
    /// Child-directed treatment tag; empty when the request does not say.
    std::optional<bool> tagForChildDirectedTreatment;

    /// The value of an extra, or empty when absent.
    std::optional<std::string> Extra(const std::string& key) const;
    /// True unless the request carries "npa" = "1" (non-personalised adverts).
    bool IsPersonalised() const;
};

/// Builds an AdRequest. Longest key or value kept: kMaxTextBytes (longer ones are cut); at most
/// kMaxEntries extras and test devices each (later ones are dropped).
class AdRequestBuilder {
public:
    static constexpr std::size_t kMaxTextBytes = 256;
    static constexpr std::size_t kMaxEntries = 64;

    AdRequestBuilder& AddExtra(std::string key, std::string value);
    AdRequestBuilder& AddTestDevice(std::string deviceId);
    AdRequestBuilder& TagForChildDirectedTreatment(bool tag);
    AdRequest Build() const { return request_; }

private:
    AdRequest request_;
};

/// The reward a rewarded advert pays.
struct AdReward {
    std::string type;
    double amount = 0.0;
};

// Handlers of the advert objects. The SDK calls them on its own threads; an empty function means
// "no handler". Replacing the set (or setting an empty one) detaches the old handlers.

struct BannerViewHandlers {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening;
    std::function<void()> closed;
    std::function<void()> leavingApplication;
};

struct InterstitialAdHandlers {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening;
    std::function<void()> closed;
    std::function<void()> leavingApplication;
};

struct RewardedAdHandlers {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void(const std::string& message)> failedToShow;
    std::function<void()> opening;
    std::function<void()> closed;
    std::function<void(const AdReward& reward)> earnedReward;
};

/// A banner view. Every call is safe from any thread; calls after Destroy do nothing, and Destroy
/// may be called more than once.
class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void SetHandlers(BannerViewHandlers handlers) = 0;
    virtual void Load(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    virtual void SetPosition(AdPosition position) = 0;
    /// Top-left corner in dp from the screen's top-left corner.
    virtual void SetPosition(int x, int y) = 0;
    /// Width of the view on the screen, pixels.
    virtual float GetWidthInPixels() const = 0;
};

/// A full-screen interstitial advert. Thread and Destroy rules as for BannerView.
class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void SetHandlers(InterstitialAdHandlers handlers) = 0;
    virtual void Load(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
};

/// A rewarded advert, used for one load. Thread-safe.
class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    virtual void SetHandlers(RewardedAdHandlers handlers) = 0;
    virtual void Load(const AdRequest& request) = 0;
    virtual void Show() = 0;
};

/// The mediation test suite: a developer page listing the adapters and their state.
class MediationTestSuite {
public:
    virtual ~MediationTestSuite() = default;
    virtual void SetAdRequest(const AdRequest& request) = 0;
    virtual void Show() = 0;
    /// Called on an SDK thread when the page is closed; empty removes it.
    virtual void SetDismissedHandler(std::function<void()> handler) = 0;
};

/// The consent and age settings the mediation networks hold, as the setters of AdsSdk left them.
struct MediationConsent {
    /// Network with age and consent flags.
    bool ageRestrictedUser = false;
    bool hasUserConsent = false;
    /// Network with app options.
    bool consentRegulationRequired = true;
    std::string consentString;
    bool testMode = false;
    std::string userId;
    /// Network with consent metadata.
    bool consentMetadata = false;
    /// Network with a consent flag.
    bool consentFlag = false;
};

/// The mobile ads SDK: banner, interstitial and rewarded formats, request extras, test devices,
/// child-directed tagging, mediation consent and the mediation test suite.
///
/// Calls are safe from any thread. Every event (initialisation included) arrives on an SDK
/// thread; whatever the handler touches on the game's side must be handed to the main thread
/// (AdEventRelay does that).
class AdsSdk {
public:
    using InitializationCallback = std::function<void(std::shared_ptr<const InitializationStatus>)>;

    virtual ~AdsSdk() = default;

    /// Starts the SDK; `done` runs once on an SDK thread.
    virtual void Initialize(InitializationCallback done) = 0;

    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size,
                                                         AdPosition position) = 0;
    /// A view whose top-left corner sits at (x, y) dp from the screen's top-left corner.
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size, int x,
                                                         int y) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& unitId) = 0;
    virtual std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& unitId) = 0;

    // --- mediation adapters ---
    /// Starts the network that takes a mediation unit id.
    virtual void StartMediationNetwork(const std::string& mediationUnitId) = 0;
    /// Starts the network that later takes the age and consent flags.
    virtual void StartMediationNetwork() = 0;
    // The per-request consent setters, one per mediation network; they apply to the requests
    // built from now on (see MediationConsent for what each one carries).
    virtual void SetMediationAgeAndConsent(bool ageRestrictedUser, bool hasUserConsent) = 0;
    virtual void SetMediationAppOptions(bool consentRegulationRequired, const std::string& consentString,
                                        bool testMode, const std::string& userId) = 0;
    virtual void SetMediationConsentMetadata(bool consent) = 0;
    virtual void SetMediationConsentFlag(bool consent) = 0;

    virtual MediationTestSuite& TestSuite() = 0;
};

}  // namespace tr

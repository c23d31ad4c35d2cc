#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdk/AdsSdk.h"

namespace tr {

/// A scriptable ads SDK for tests. It records every call and never answers by itself: the test
/// decides each initialisation, load, show and failure by raising the advert objects' events. An
/// event runs on a thread of its own (started and joined inside the raising call), so tests stay
/// deterministic while the events still arrive off the main thread, as the real SDK's do.
class FakeAdsSdk : public AdsSdk {
public:
    /// One recorded call.
    struct Call {
        /// "sdk", "banner", "interstitial", "rewarded" or "suite".
        std::string object;
        /// Number of the advert object (1, 2, ... per kind, in creation order); 0 for "sdk"/"suite".
        int id = 0;
        /// "initialize", "create", "load", "show", "hide", "destroy", "set_position",
        /// "start_network", "age_and_consent", "app_options", "consent_metadata", "consent_flag",
        /// "set_request", "handlers".
        std::string name;
        std::string detail;
        std::optional<AdRequest> request;
    };

    /// A live initialisation status the test can change between frames.
    class Status : public InitializationStatus {
    public:
        std::optional<AdapterMap> AdapterStatusMap() const override;
        /// Adds the adapter or changes its state.
        void SetAdapter(const std::string& name, AdapterStatus::State state, std::string description = {});
        /// Whether the status carries a map at all (true by default).
        void SetHasMap(bool hasMap);

    private:
        mutable std::mutex mutex_;
        AdapterMap adapters_;
        bool hasMap_ = true;
    };

    /// Runs `work` on a new thread and waits for it (records the thread).
    void OffThread(const std::function<void()>& work);

    class Banner : public BannerView {
    public:
        Banner(FakeAdsSdk& sdk, int id, std::string unitId, AdSize size)
            : sdk_(sdk), id_(id), unitId_(std::move(unitId)), size_(size) {}
        void SetHandlers(BannerViewHandlers handlers) override;
        void Load(const AdRequest& request) override;
        void Show() override;
        void Hide() override;
        void Destroy() override;
        void SetPosition(AdPosition position) override;
        void SetPosition(int x, int y) override;
        float GetWidthInPixels() const override;

        void RaiseLoaded();
        void RaiseFailedToLoad(const std::string& message);
        void RaiseOpening();
        void RaiseClosed();
        void RaiseLeavingApplication();

        int Id() const { return id_; }
        const std::string& UnitId() const { return unitId_; }
        AdSize Size() const { return size_; }
        /// The position code it was created at or last moved to; empty when placed by x/y.
        std::optional<AdPosition> Position() const;
        /// The x/y it was created at or last moved to; empty when placed by position code.
        std::optional<std::pair<int, int>> Point() const;
        bool Destroyed() const;
        /// Shown by the last Show/Hide call.
        bool Shown() const;
        int Loads() const;
        std::optional<AdRequest> LastRequest() const;
        bool HasHandlers() const;
        /// Width answered by GetWidthInPixels (640 unless set).
        void SetWidthInPixels(float width);

    private:
        friend class FakeAdsSdk;
        FakeAdsSdk& sdk_;
        const int id_;
        const std::string unitId_;
        const AdSize size_;
        mutable std::mutex mutex_;
        BannerViewHandlers handlers_;
        std::optional<AdPosition> position_;
        std::optional<std::pair<int, int>> point_;
        bool destroyed_ = false;
        bool shown_ = false;
        int loads_ = 0;
        std::optional<AdRequest> lastRequest_;
        float widthInPixels_ = 640.0f;
    };

    class Interstitial : public InterstitialAd {
    public:
        Interstitial(FakeAdsSdk& sdk, int id, std::string unitId)
            : sdk_(sdk), id_(id), unitId_(std::move(unitId)) {}
        void SetHandlers(InterstitialAdHandlers handlers) override;
        void Load(const AdRequest& request) override;
        void Show() override;
        void Destroy() override;

        void RaiseLoaded();
        void RaiseFailedToLoad(const std::string& message);
        void RaiseOpening();
        void RaiseClosed();

        int Id() const { return id_; }
        const std::string& UnitId() const { return unitId_; }
        bool Destroyed() const;
        int Loads() const;
        int Shows() const;
        std::optional<AdRequest> LastRequest() const;
        bool HasHandlers() const;

    private:
        FakeAdsSdk& sdk_;
        const int id_;
        const std::string unitId_;
        mutable std::mutex mutex_;
        InterstitialAdHandlers handlers_;
        bool destroyed_ = false;
        int loads_ = 0;
        int shows_ = 0;
        std::optional<AdRequest> lastRequest_;
    };

    class Rewarded : public RewardedAd {
    public:
        Rewarded(FakeAdsSdk& sdk, int id, std::string unitId)
            : sdk_(sdk), id_(id), unitId_(std::move(unitId)) {}
        void SetHandlers(RewardedAdHandlers handlers) override;
        void Load(const AdRequest& request) override;
        void Show() override;

        void RaiseLoaded();
        void RaiseFailedToLoad(const std::string& message);
        void RaiseFailedToShow(const std::string& message);
        void RaiseOpening();
        void RaiseClosed();
        void RaiseEarnedReward(const AdReward& reward);

        int Id() const { return id_; }
        const std::string& UnitId() const { return unitId_; }
        int Loads() const;
        int Shows() const;
        std::optional<AdRequest> LastRequest() const;

    private:
        FakeAdsSdk& sdk_;
        const int id_;
        const std::string unitId_;
        mutable std::mutex mutex_;
        RewardedAdHandlers handlers_;
        int loads_ = 0;
        int shows_ = 0;
        std::optional<AdRequest> lastRequest_;
    };

    class Suite : public MediationTestSuite {
    public:
        explicit Suite(FakeAdsSdk& sdk) : sdk_(sdk) {}
        void SetAdRequest(const AdRequest& request) override;
        void Show() override;
        void SetDismissedHandler(std::function<void()> handler) override;
        void RaiseDismissed();
        int Shows() const;
        std::optional<AdRequest> Request() const;
        bool HasDismissedHandler() const;

    private:
        FakeAdsSdk& sdk_;
        mutable std::mutex mutex_;
        std::function<void()> dismissed_;
        std::optional<AdRequest> request_;
        int shows_ = 0;
    };

    FakeAdsSdk();

    // --- AdsSdk ---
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
    MediationTestSuite& TestSuite() override { return suite_; }

    // --- scripting ---
    /// When true (the default) Initialize answers at once from another thread; otherwise the
    /// callback is kept until CompleteInitialization.
    void SetInitializeAtOnce(bool atOnce);
    /// Answers a kept initialisation now, from another thread.
    void CompleteInitialization();
    bool InitializationPending() const;
    const std::shared_ptr<Status>& InitStatus() const { return status_; }
    Suite& FakeSuite() { return suite_; }
    MediationConsent Consent() const;

    std::vector<std::shared_ptr<Banner>> Banners() const;
    std::vector<std::shared_ptr<Interstitial>> Interstitials() const;
    std::vector<std::shared_ptr<Rewarded>> RewardedAds() const;
    /// The newest object of its kind; null when none was made.
    std::shared_ptr<Banner> LastBanner() const;
    std::shared_ptr<Interstitial> LastInterstitial() const;
    std::shared_ptr<Rewarded> LastRewarded() const;

    std::vector<Call> Calls() const;
    /// Calls to this object kind (and with this name, when given).
    std::size_t Count(std::string_view object, std::optional<std::string_view> name = std::nullopt) const;
    void ClearCalls();
    /// Threads the fake's events ran on.
    std::vector<std::thread::id> CallbackThreads() const;

    void Record(Call call);

private:
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    std::vector<std::thread::id> callbackThreads_;
    std::vector<std::shared_ptr<Banner>> banners_;
    std::vector<std::shared_ptr<Interstitial>> interstitials_;
    std::vector<std::shared_ptr<Rewarded>> rewarded_;
    bool initializeAtOnce_ = true;
    InitializationCallback pendingInit_;
    std::shared_ptr<Status> status_ = std::make_shared<Status>();
    MediationConsent consent_;
    Suite suite_;
};

}  // namespace tr

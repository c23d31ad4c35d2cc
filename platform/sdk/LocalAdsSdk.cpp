/*
 * Simulates an ads network on the desktop: loads are answered after a delay, and what should be on
 * screen is kept as plain state for a drawing layer to read. The advert objects handed to the game
 * are thin handles over shared state records, and they all work on one Core that holds the lock,
 * the worker, the banner list and the single full-screen overlay. Load, Show and Close change
 * state under the lock and post the game's handlers to the worker, which calls them with the lock
 * released. Tick runs the overlay's countdown, View copies the state out for drawing, and ClickAt
 * tests clicks against that same copy.
 */
#include "platform/sdk/LocalAdsSdk.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/sdk/LocalAdLayout.h"
#include "platform/sdk/LocalAdsRecord.h"
#include "platform/sdk/SdkWorker.h"

namespace tr {
namespace {

/// "<format> <unit id>", the unit id cut to 128 bytes.
std::string UnitName(const char* format, const std::string& unitId) {
    return std::string(format) + " " + unitId.substr(0, 128);
}

// An unchanging list of adapters, fixed when initialisation finishes; networks started later do
// not appear in it.
class FixedStatus : public InitializationStatus {
public:
    explicit FixedStatus(AdapterMap adapters) : adapters_(std::move(adapters)) {}
    std::optional<AdapterMap> AdapterStatusMap() const override { return adapters_; }

private:
    const AdapterMap adapters_;
};

// State of one banner, shared by its handle, the Core's list and any posted task, so a late task
// still finds it after the handle is gone. Once the banner is in the Core's list, the changing
// fields are guarded by Core::mutex.
struct BannerState {
    int id = 0;
    /// The format and unit id, as the test suite page lists it.
    std::string unit;
    AdSize size;
    // When set, this decides the placement; when empty, `point` does.
    std::optional<AdPosition> position;
    std::pair<int, int> point{0, 0};
    bool loaded = false;
    bool shown = false;
    bool destroyed = false;
    bool personalised = true;
    // Counts the loads. A posted answer carries the number of its own load and is dropped if a
    // newer load has started since.
    std::uint64_t generation = 0;
    BannerViewHandlers handlers;
};

// State of one interstitial. It is in no list of the Core: the handle, posted tasks and the
// overlay on screen keep it alive.
struct InterstitialState {
    int id = 0;
    /// The format and unit id, as the test suite page lists it.
    std::string unit;
    bool loaded = false;
    // Set by Show and cleared by Load, so each loaded advert can be shown once.
    bool used = false;
    bool destroyed = false;
    bool personalised = true;
    std::uint64_t generation = 0;
    InterstitialAdHandlers handlers;
};

// State of one rewarded advert, with the same load and show rules as the interstitial but no
// destroyed flag.
struct RewardedState {
    int id = 0;
    /// The format and unit id, as the test suite page lists it.
    std::string unit;
    bool loaded = false;
    bool used = false;
    bool personalised = true;
    std::uint64_t generation = 0;
    RewardedAdHandlers handlers;
};

// The full-screen advert on screen. Only the pointer that matches `kind` is set, and it keeps the
// advert's state and handlers alive even if the game drops its handle while the advert is showing.
struct Overlay {
    LocalOverlayCreative::Kind kind = LocalOverlayCreative::Kind::Interstitial;
    std::shared_ptr<InterstitialState> interstitial;
    std::shared_ptr<RewardedState> rewarded;
    float secondsLeft = 0.0f;
    bool rewardEarned = false;
    // Copied from the advert at Show, so a new Load during the display does not change what the
    // creative on screen says.
    bool personalised = true;
};

}  // namespace

// The state behind the SDK and every handle. Handles share ownership of it, so it can outlive the
// LocalAdsSdk object; posted tasks hold a plain pointer instead, because Shutdown joins the worker
// before the Core goes away. An owning pointer in a task could make the worker thread release the
// last reference and then try to join itself.
struct LocalAdsSdk::Core {
    explicit Core(const LocalAdsOptions& options)
        : options(options.Sanitised()), network(this->options), worker(std::make_unique<SdkWorker>()) {
        if (!this->options.recordFile.empty())
            record = std::make_unique<LocalAdsRecord>(this->options.recordFile);
    }
    ~Core() { Shutdown(); }

    /// Runs `task` on the worker after `delay` seconds; nothing after Shutdown.
    void Post(double delay, std::function<void()> task) {
        // Takes the mutex itself, and std::mutex is not recursive, so callers must have released
        // it before they post.
        std::lock_guard lock(mutex);
        if (!worker) return;
        // Counts tasks both waiting and running. It drops only after the task has returned, so
        // when a handler posts more work the count goes from 1 to 2 and back to 1, and WaitIdle
        // sees no false zero in between.
        ++inFlight;
        worker->Post(delay, [this, task = std::move(task)] {
            task();
            std::lock_guard done(mutex);
            --inFlight;
            idle.notify_all();
        });
    }

    // Stops the worker and drops later posts. It may run twice, first from the SDK's destructor
    // and then from the Core's; the second call finds no worker to stop.
    void Shutdown() {
        std::unique_ptr<SdkWorker> stopping;
        {
            std::lock_guard lock(mutex);
            // The worker is taken out under the lock but joined outside it: a task still running
            // needs this mutex to finish, so joining while holding it would deadlock.
            stopping = std::move(worker);
        }
        stopping.reset();  // joins; tasks not yet run are dropped
        std::lock_guard lock(mutex);
        // Dropped tasks never lower the count themselves, so it is cleared here to release anyone
        // in WaitIdle.
        inFlight = 0;
        idle.notify_all();
    }

    // A positive dpi in the options overrides the screen's own value.
    float Dpi() const { return options.dpi > 0.0f ? options.dpi : Screen::Dpi(); }
    void RecordRequest(std::string_view format, const AdRequest& request, std::string_view detail = {}) {
        if (record) record->Request(format, request, detail);
    }
    void RecordShow(std::string_view format) {
        if (record) record->Show(format);
    }

    // Must stay declared before `network`, which is built from the sanitised copy held here;
    // members are initialised in order of declaration.
    const LocalAdsOptions options;
    LocalAdNetwork network;
    // Guards the changing state below and the advert states. Game handlers are never called while
    // it is held, since they may call straight back into an advert or the SDK.
    mutable std::mutex mutex;
    mutable std::condition_variable idle;
    std::unique_ptr<SdkWorker> worker;
    int inFlight = 0;
    int nextId = 1;
    // In order of creation, which ClickAt relies on when banners overlap.
    std::vector<std::shared_ptr<BannerState>> banners;
    // At most one full-screen advert exists at a time; Show on another is refused until Close
    // empties this.
    std::optional<Overlay> overlay;
    bool suiteOpen = false;
    std::optional<AdRequest> suiteRequest;
    std::function<void()> suiteDismissed;
    MediationConsent consent;
    std::vector<std::string> startedNetworks;
    std::unique_ptr<LocalAdsRecord> record;
    /// Every advert unit asked for, in the order first seen, with its last load's result.
    std::vector<std::pair<std::string, std::string>> unitResults;

    /// Notes the last load result of `unit`; the caller holds `mutex`.
    void SetUnitResult(const std::string& unit, std::string result) {
        // A known unit is updated in place and keeps its position. Once kMaxUnits names are stored
        // a new unit is not added, while the known ones still get their results.
        for (auto& [name, last] : unitResults) {
            if (name == unit) {
                last = std::move(result);
                return;
            }
        }
        if (unitResults.size() < kMaxUnits) unitResults.emplace_back(unit, std::move(result));
    }
    static constexpr std::size_t kMaxUnits = 32;
};

namespace {

using Core = LocalAdsSdk::Core;

// The game's handle to a banner. The state stays in the Core's list until Destroy, which the
// destructor also calls, so dropping the last handle takes the banner off the screen.
class LocalBanner : public BannerView {
public:
    LocalBanner(std::shared_ptr<Core> core, std::shared_ptr<BannerState> state)
        : core_(std::move(core)), state_(std::move(state)) {}
    ~LocalBanner() override { Destroy(); }

    void SetHandlers(BannerViewHandlers handlers) override {
        std::lock_guard lock(core_->mutex);
        state_->handlers = std::move(handlers);
    }

    // The outcome and its delay are settled at once, but the game hears of them only when the
    // posted task runs.
    void Load(const AdRequest& request) override {
        const LocalAdNetwork::Answer answer = core_->network.NextAnswer();
        std::uint64_t generation;
        AdSize size;
        {
            std::lock_guard lock(core_->mutex);
            if (state_->destroyed) return;
            // Until the new answer arrives the banner counts as not loaded, so View leaves it out
            // even if it is shown.
            state_->loaded = false;
            state_->personalised = request.IsPersonalised();
            generation = ++state_->generation;
            size = state_->size;
            core_->SetUnitResult(state_->unit, "loading");
        }
        core_->RecordRequest("banner", request, ToString(size));
        Core* core = core_.get();
        core_->Post(answer.latencySeconds, [core, state = state_, generation, answer] {
            std::function<void()> loaded;
            std::function<void()> opening;
            std::function<void(const std::string&)> failed;
            {
                std::lock_guard lock(core->mutex);
                // If load 1 takes 2 seconds and load 2 starts meanwhile, the generation is 2 when
                // the first answer arrives carrying 1, so it is ignored and calls no handler.
                if (state->destroyed || state->generation != generation) return;
                core->SetUnitResult(state->unit,
                                    answer.filled ? "loaded" : "failed: " + answer.failureMessage);
                if (answer.filled) {
                    state->loaded = true;
                    loaded = state->handlers.loaded;
                    // Covers a Show that came before the load finished: Show could not report the
                    // opening then, so it is reported here, after `loaded`.
                    if (state->shown) opening = state->handlers.opening;
                } else {
                    failed = state->handlers.failedToLoad;
                }
            }
            // The handlers were copied under the lock and are called after its release, because a
            // `loaded` handler will often call Show, which locks the same mutex.
            if (loaded) loaded();
            if (opening) opening();
            if (failed) failed(answer.failureMessage);
        });
    }

    void Show() override {
        bool opens = false;
        {
            std::lock_guard lock(core_->mutex);
            if (state_->destroyed) return;
            // Must be worked out before `shown` is set. A second Show on a visible banner gives
            // false, so no second opening is reported; a Show after Hide gives true again.
            opens = !state_->shown && state_->loaded;
            state_->shown = true;
        }
        if (opens) core_->RecordShow("banner");
        if (opens) PostHandler(&BannerViewHandlers::opening);
    }

    // The loaded creative is kept, so a later Show brings the banner back without a new load.
    void Hide() override {
        std::lock_guard lock(core_->mutex);
        state_->shown = false;
    }

    // Can be called repeatedly; the flag makes later calls return early. A task already posted
    // still owns the state, and the same flag tells it to stay silent.
    void Destroy() override {
        std::lock_guard lock(core_->mutex);
        if (state_->destroyed) return;
        state_->destroyed = true;
        state_->shown = false;
        auto& list = core_->banners;
        list.erase(std::remove(list.begin(), list.end(), state_), list.end());
    }

    void SetPosition(AdPosition position) override {
        std::lock_guard lock(core_->mutex);
        state_->position = position;
    }

    void SetPosition(int x, int y) override {
        std::lock_guard lock(core_->mutex);
        // Clearing the named position is what makes View use the point.
        state_->position.reset();
        state_->point = {x, y};
    }

    // Worked out from the size, the window width and the dpi alone, so it can be asked for before
    // anything has loaded.
    float GetWidthInPixels() const override {
        std::lock_guard lock(core_->mutex);
        return LocalAdLayout::BannerWidth(state_->size, static_cast<float>(Screen::Width()), core_->Dpi());
    }

private:
    // The member pointer names which handler to call, and the handler is looked up when the task
    // runs. Handlers replaced after posting are therefore the ones used, and a banner destroyed
    // meanwhile gets no call.
    void PostHandler(std::function<void()> BannerViewHandlers::*member) {
        Core* core = core_.get();
        core_->Post(0.0, [core, state = state_, member] {
            std::function<void()> handler;
            {
                std::lock_guard lock(core->mutex);
                if (state->destroyed) return;
                handler = state->handlers.*member;
            }
            if (handler) handler();
        });
    }

    std::shared_ptr<Core> core_;
    std::shared_ptr<BannerState> state_;
};

// The game's handle to an interstitial. A refused Show only logs a warning, unlike the rewarded
// advert, which reports the refusal to a handler.
class LocalInterstitial : public InterstitialAd {
public:
    LocalInterstitial(std::shared_ptr<Core> core, std::shared_ptr<InterstitialState> state)
        : core_(std::move(core)), state_(std::move(state)) {}

    void SetHandlers(InterstitialAdHandlers handlers) override {
        std::lock_guard lock(core_->mutex);
        state_->handlers = std::move(handlers);
    }

    void Load(const AdRequest& request) override {
        const LocalAdNetwork::Answer answer = core_->network.NextAnswer();
        std::uint64_t generation;
        {
            std::lock_guard lock(core_->mutex);
            if (state_->destroyed) return;
            state_->loaded = false;
            // A new load makes the same object showable again after an earlier display.
            state_->used = false;
            state_->personalised = request.IsPersonalised();
            generation = ++state_->generation;
            core_->SetUnitResult(state_->unit, "loading");
        }
        core_->RecordRequest("interstitial", request);
        Core* core = core_.get();
        core_->Post(answer.latencySeconds, [core, state = state_, generation, answer] {
            std::function<void()> loaded;
            std::function<void(const std::string&)> failed;
            {
                std::lock_guard lock(core->mutex);
                if (state->destroyed || state->generation != generation) return;
                core->SetUnitResult(state->unit,
                                    answer.filled ? "loaded" : "failed: " + answer.failureMessage);
                state->loaded = answer.filled;
                if (answer.filled) {
                    loaded = state->handlers.loaded;
                } else {
                    failed = state->handlers.failedToLoad;
                }
            }
            if (loaded) loaded();
            if (failed) failed(answer.failureMessage);
        });
    }

    void Show() override {
        {
            std::lock_guard lock(core_->mutex);
            // The checks and the claiming of the overlay happen under one lock, so of two Show
            // calls at the same moment only one can succeed.
            if (state_->destroyed || !state_->loaded || state_->used || core_->overlay) {
                Log::Warning("Local test ads: the interstitial cannot be shown now");
                return;
            }
            state_->used = true;
            Overlay overlay;
            overlay.kind = LocalOverlayCreative::Kind::Interstitial;
            overlay.interstitial = state_;
            overlay.secondsLeft = core_->options.interstitialSeconds;
            overlay.personalised = state_->personalised;
            core_->overlay = std::move(overlay);
        }
        core_->RecordShow("interstitial");
        Core* core = core_.get();
        core_->Post(0.0, [core, state = state_] {
            std::function<void()> opening;
            {
                std::lock_guard lock(core->mutex);
                opening = state->handlers.opening;
            }
            if (opening) opening();
        });
    }

    // Stops later loads, shows and pending load answers. An overlay already on screen is not
    // removed; it stays until Close.
    void Destroy() override {
        std::lock_guard lock(core_->mutex);
        state_->destroyed = true;
    }

private:
    std::shared_ptr<Core> core_;
    std::shared_ptr<InterstitialState> state_;
};

// The game's handle to a rewarded advert. Loading works as for the interstitial, without a
// destroyed check.
class LocalRewarded : public RewardedAd {
public:
    LocalRewarded(std::shared_ptr<Core> core, std::shared_ptr<RewardedState> state)
        : core_(std::move(core)), state_(std::move(state)) {}

    void SetHandlers(RewardedAdHandlers handlers) override {
        std::lock_guard lock(core_->mutex);
        state_->handlers = std::move(handlers);
    }

    void Load(const AdRequest& request) override {
        const LocalAdNetwork::Answer answer = core_->network.NextAnswer();
        std::uint64_t generation;
        {
            std::lock_guard lock(core_->mutex);
            state_->loaded = false;
            state_->used = false;
            state_->personalised = request.IsPersonalised();
            generation = ++state_->generation;
            core_->SetUnitResult(state_->unit, "loading");
        }
        core_->RecordRequest("rewarded", request);
        Core* core = core_.get();
        core_->Post(answer.latencySeconds, [core, state = state_, generation, answer] {
            std::function<void()> loaded;
            std::function<void(const std::string&)> failed;
            {
                std::lock_guard lock(core->mutex);
                if (state->generation != generation) return;
                core->SetUnitResult(state->unit,
                                    answer.filled ? "loaded" : "failed: " + answer.failureMessage);
                state->loaded = answer.filled;
                if (answer.filled) {
                    loaded = state->handlers.loaded;
                } else {
                    failed = state->handlers.failedToLoad;
                }
            }
            if (loaded) loaded();
            if (failed) failed(answer.failureMessage);
        });
    }

    void Show() override {
        // Stays empty when the advert goes on screen; otherwise it holds the message for
        // `failedToShow`. The readiness check comes first, so an unloaded advert reports kNotReady
        // even while another one covers the screen.
        std::string failure;
        {
            std::lock_guard lock(core_->mutex);
            if (!state_->loaded || state_->used) {
                failure = kNotReady;
            } else if (core_->overlay) {
                failure = kBusy;
            } else {
                state_->used = true;
                Overlay overlay;
                overlay.kind = LocalOverlayCreative::Kind::Rewarded;
                overlay.rewarded = state_;
                overlay.secondsLeft = core_->options.rewardedSeconds;
                overlay.personalised = state_->personalised;
                core_->overlay = std::move(overlay);
            }
        }
        if (failure.empty()) core_->RecordShow("rewarded");
        Core* core = core_.get();
        // Success and refusal are both reported from the worker, so Show returns before the game
        // hears the outcome.
        core_->Post(0.0, [core, state = state_, failure] {
            std::function<void()> opening;
            std::function<void(const std::string&)> failed;
            {
                std::lock_guard lock(core->mutex);
                if (failure.empty()) {
                    opening = state->handlers.opening;
                } else {
                    failed = state->handlers.failedToShow;
                }
            }
            if (opening) opening();
            if (failed) failed(failure);
        });
    }

    static constexpr const char* kNotReady = LocalAdsSdk::kNotReadyMessage;
    static constexpr const char* kBusy = LocalAdsSdk::kBusyMessage;

private:
    std::shared_ptr<Core> core_;
    std::shared_ptr<RewardedState> state_;
};

// The test suite page is only a flag in the Core: Show raises it, View reports it and Close lowers
// it. The reference does not own the Core, so this object must not outlive it.
class LocalSuite : public MediationTestSuite {
public:
    explicit LocalSuite(Core& core) : core_(core) {}
    void SetAdRequest(const AdRequest& request) override {
        std::lock_guard lock(core_.mutex);
        core_.suiteRequest = request;
    }
    void Show() override {
        std::lock_guard lock(core_.mutex);
        core_.suiteOpen = true;
    }
    void SetDismissedHandler(std::function<void()> handler) override {
        std::lock_guard lock(core_.mutex);
        core_.suiteDismissed = std::move(handler);
    }

private:
    Core& core_;
};

}  // namespace

LocalAdsSdk::LocalAdsSdk(const LocalAdsOptions& options)
    : core_(std::make_shared<Core>(options)), suite_(std::make_unique<LocalSuite>(*core_)) {}

// Advert handles may still own the Core, so its destructor cannot be relied on to run now.
// Shutting down here stops pending handlers at once, and whatever the surviving handles post later
// is dropped.
LocalAdsSdk::~LocalAdsSdk() { core_->Shutdown(); }

MediationTestSuite& LocalAdsSdk::TestSuite() { return *suite_; }

// Reports readiness once, after the configured delay; without a callback there is nothing to do.
void LocalAdsSdk::Initialize(InitializationCallback done) {
    if (!done) return;
    std::vector<std::string> networks;
    {
        std::lock_guard lock(core_->mutex);
        networks = core_->startedNetworks;
    }
    core_->Post(core_->options.initDelay, [core = core_.get(), done = std::move(done)] {
        InitializationStatus::AdapterMap adapters;
        adapters.emplace_back("LocalTestAds",
                              AdapterStatus{AdapterStatus::State::Ready, "Local test ads network"});
        {
            std::lock_guard lock(core->mutex);
            // Read when the delay is over rather than at the call, so networks started in the
            // meantime are reported too.
            for (const auto& name : core->startedNetworks)
                adapters.emplace_back(
                    name, AdapterStatus{AdapterStatus::State::Ready, "Simulated mediation adapter"});
        }
        done(std::make_shared<FixedStatus>(std::move(adapters)));
    });
}

// Registers the banner with the Core straight away, but View leaves it out until it has both
// loaded and been shown.
std::shared_ptr<BannerView> LocalAdsSdk::CreateBannerView(const std::string& unitId, AdSize size,
                                                          AdPosition position) {
    auto state = std::make_shared<BannerState>();
    state->unit = UnitName("banner", unitId);
    state->size = size;
    state->position = position;
    std::lock_guard lock(core_->mutex);
    state->id = core_->nextId++;
    core_->banners.push_back(state);
    return std::make_shared<LocalBanner>(core_, state);
}

// Leaves `position` empty, so the banner is placed by its point until SetPosition names a
// position.
std::shared_ptr<BannerView> LocalAdsSdk::CreateBannerView(const std::string& unitId, AdSize size, int x,
                                                          int y) {
    auto state = std::make_shared<BannerState>();
    state->unit = UnitName("banner", unitId);
    state->size = size;
    state->point = {x, y};
    std::lock_guard lock(core_->mutex);
    state->id = core_->nextId++;
    core_->banners.push_back(state);
    return std::make_shared<LocalBanner>(core_, state);
}

// Creates the handle only. Unlike a banner, the advert is not registered with the Core, which
// learns of it when Show puts it in the overlay.
std::shared_ptr<InterstitialAd> LocalAdsSdk::CreateInterstitialAd(const std::string& unitId) {
    auto state = std::make_shared<InterstitialState>();
    state->unit = UnitName("interstitial", unitId);
    std::lock_guard lock(core_->mutex);
    state->id = core_->nextId++;
    return std::make_shared<LocalInterstitial>(core_, state);
}

std::shared_ptr<RewardedAd> LocalAdsSdk::CreateRewardedAd(const std::string& unitId) {
    auto state = std::make_shared<RewardedState>();
    state->unit = UnitName("rewarded", unitId);
    std::lock_guard lock(core_->mutex);
    state->id = core_->nextId++;
    return std::make_shared<LocalRewarded>(core_, state);
}

// Starts nothing real: it notes a fixed name, which is then listed as a ready adapter by
// Initialize and on the test suite page. The argument is not used.
void LocalAdsSdk::StartMediationNetwork(const std::string&) {
    std::lock_guard lock(core_->mutex);
    core_->startedNetworks.push_back("LocalMediationWithUnitId");
}

void LocalAdsSdk::StartMediationNetwork() {
    std::lock_guard lock(core_->mutex);
    core_->startedNetworks.push_back("LocalMediationAgeAndConsent");
}

void LocalAdsSdk::SetMediationAgeAndConsent(bool ageRestrictedUser, bool hasUserConsent) {
    std::lock_guard lock(core_->mutex);
    core_->consent.ageRestrictedUser = ageRestrictedUser;
    core_->consent.hasUserConsent = hasUserConsent;
}

// Keeps at most 64 bytes of the consent string and 128 of the user id; shorter values are kept
// whole.
void LocalAdsSdk::SetMediationAppOptions(bool consentRegulationRequired, const std::string& consentString,
                                         bool testMode, const std::string& userId) {
    std::lock_guard lock(core_->mutex);
    core_->consent.consentRegulationRequired = consentRegulationRequired;
    core_->consent.consentString = consentString.substr(0, 64);
    core_->consent.testMode = testMode;
    core_->consent.userId = userId.substr(0, 128);
}

void LocalAdsSdk::SetMediationConsentMetadata(bool consent) {
    std::lock_guard lock(core_->mutex);
    core_->consent.consentMetadata = consent;
}

void LocalAdsSdk::SetMediationConsentFlag(bool consent) {
    std::lock_guard lock(core_->mutex);
    core_->consent.consentFlag = consent;
}

// Returns a copy made under the lock, so the caller sees one consistent set of values.
MediationConsent LocalAdsSdk::Consent() const {
    std::lock_guard lock(core_->mutex);
    return core_->consent;
}

float LocalAdsSdk::Dpi() const { return core_->Dpi(); }

// Advances the overlay's countdown and triggers the reward when a rewarded advert reaches zero.
// Closing the advert earlier removes the overlay, so no reward follows.
void LocalAdsSdk::Tick(float realSeconds) {
    // Written as a negated test so that NaN is turned away along with zero and negative steps.
    if (!(realSeconds > 0.0f)) return;
    std::shared_ptr<RewardedState> pays;
    {
        std::lock_guard lock(core_->mutex);
        if (!core_->overlay) return;
        Overlay& overlay = *core_->overlay;
        // Clamped at zero: with 0.2 seconds left, a step of 0.5 gives 0 and not -0.3.
        overlay.secondsLeft = std::max(0.0f, overlay.secondsLeft - realSeconds);
        if (overlay.kind == LocalOverlayCreative::Kind::Rewarded && overlay.secondsLeft <= 0.0f &&
            !overlay.rewardEarned) {
            // The overlay stays at zero until it is closed, so without this flag each further tick
            // would pay again.
            overlay.rewardEarned = true;
            pays = overlay.rewarded;
        }
    }
    if (!pays) return;
    Core* core = core_.get();
    core_->Post(0.0, [core, pays] {
        std::function<void(const AdReward&)> earned;
        {
            std::lock_guard lock(core->mutex);
            earned = pays->handlers.earnedReward;
        }
        if (earned) earned(AdReward{kRewardType, kRewardAmount});
    });
}

// Closes one layer per call, the test suite before an advert, and returns whether something was
// closed. An interstitial refuses until its countdown ends, while a rewarded advert can be closed
// at any time, giving up a reward not yet earned.
bool LocalAdsSdk::Close() {
    std::function<void()> closed;
    {
        std::lock_guard lock(core_->mutex);
        if (core_->suiteOpen) {
            core_->suiteOpen = false;
            closed = core_->suiteDismissed;
        } else if (core_->overlay) {
            const Overlay& overlay = *core_->overlay;
            const bool interstitial = overlay.kind == LocalOverlayCreative::Kind::Interstitial;
            if (interstitial && overlay.secondsLeft > 0.0f) return false;
            // Copied before the reset below, which destroys the overlay that `overlay` refers to.
            closed = interstitial ? overlay.interstitial->handlers.closed : overlay.rewarded->handlers.closed;
            core_->overlay.reset();
        } else {
            return false;
        }
    }
    if (closed) core_->Post(0.0, std::move(closed));
    return true;
}

// Returns true when the click was used up, so the caller can keep it from the game beneath. View
// takes the lock itself, so it must not be held here; using View also makes the hit areas match
// what is drawn for the same window size.
bool LocalAdsSdk::ClickAt(float x, float y, float screenWidth, float screenHeight) {
    const LocalAdsView view = View(screenWidth, screenHeight);
    if (view.testSuiteOpen) {
        // Close locks the mutex again, which works because only the copied view is in use here.
        if (view.testSuiteClose.Contains(x, y)) Close();
        return true;
    }
    if (view.overlay) {
        if (view.overlay->closeControl.Contains(x, y)) Close();
        return true;  // note: the overlay covers the whole window and swallows every click
    }
    // Searched from the newest banner back, so where two overlap the one created later gets the
    // click.
    for (auto it = view.banners.rbegin(); it != view.banners.rend(); ++it) {
        if (!it->rect.Contains(x, y)) continue;
        const int id = it->id;
        Core* core = core_.get();
        core_->Post(0.0, [core, id] {
            std::function<void()> leaving;
            {
                std::lock_guard lock(core->mutex);
                // Looked up again by id, since the banner may have been destroyed after the click;
                // then nothing matches and no handler is called.
                for (const auto& banner : core->banners) {
                    if (banner->id == id) leaving = banner->handlers.leavingApplication;
                }
            }
            if (leaving) leaving();
        });
        return true;
    }
    return false;
}

bool LocalAdsSdk::CoversScreen() const {
    std::lock_guard lock(core_->mutex);
    return core_->suiteOpen || core_->overlay.has_value();
}

// Copies everything needed for drawing under a single lock, so banners, overlay and test suite
// belong to the same moment and the caller can use the result without locking.
LocalAdsView LocalAdsSdk::View(float screenWidth, float screenHeight) const {
    LocalAdsView view;
    std::lock_guard lock(core_->mutex);
    const float dpi = core_->Dpi();
    for (const auto& banner : core_->banners) {
        if (banner->destroyed || !banner->shown || !banner->loaded) continue;
        LocalBannerCreative creative;
        creative.id = banner->id;
        // A named position is worked out from the window's width and height; a point needs only
        // its coordinates and the width.
        creative.rect = banner->position ? LocalAdLayout::BannerAt(banner->size, *banner->position,
                                                                   screenWidth, screenHeight, dpi)
                                         : LocalAdLayout::BannerAt(banner->size, banner->point.first,
                                                                   banner->point.second, screenWidth, dpi);
        creative.personalised = banner->personalised;
        creative.sizeName = ToString(banner->size);
        view.banners.push_back(std::move(creative));
    }
    if (core_->overlay) {
        const Overlay& overlay = *core_->overlay;
        LocalOverlayCreative creative;
        creative.kind = overlay.kind;
        creative.secondsLeft = overlay.secondsLeft;
        creative.rewardEarned = overlay.rewardEarned;
        creative.personalised = overlay.personalised;
        // The same rule as in Close; change both together, or the control would look ready while
        // Close refuses.
        creative.canClose =
            overlay.kind == LocalOverlayCreative::Kind::Rewarded || overlay.secondsLeft <= 0.0f;
        creative.closeControl = LocalAdLayout::CloseControl(screenWidth, dpi);
        view.overlay = creative;
    }
    // An overlay may be in the view at the same time; ClickAt and Close both deal with the test
    // suite first.
    view.testSuiteOpen = core_->suiteOpen;
    if (view.testSuiteOpen) {
        view.adapterLines.push_back("LocalTestAds: Ready");
        for (const auto& name : core_->startedNetworks)
            view.adapterLines.push_back(name + ": Ready");
        for (const auto& [unit, result] : core_->unitResults) {
            view.unitLines.push_back(unit + ": ");
            view.unitLines.back() += result;
        }
        view.testSuiteClose = LocalAdLayout::CloseControl(screenWidth, dpi);
    }
    return view;
}

// Returns true once no task is waiting or running, at once if there is none, and false on timeout.
// Delayed load answers count too, so the timeout must be longer than their latency. Called from
// inside a handler it can only time out, because that handler's own task is still counted.
bool LocalAdsSdk::WaitIdle(double timeoutSeconds) const {
    std::unique_lock lock(core_->mutex);
    return core_->idle.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                [this] { return core_->inFlight == 0; });
}

}  // namespace tr

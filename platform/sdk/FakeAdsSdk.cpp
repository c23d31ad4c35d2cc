/*
 * Imitates an ads SDK without showing anything: calls that drive an ad or the SDK are added to a
 * call log, and ad events happen only when a Raise method is called. The SDK object creates the
 * ads and keeps them in lists; they record through sdk_, so an ad must not be used after the SDK
 * is gone. Handlers run on a short-lived thread that the raising call waits for. Each object has
 * its own mutex_, released before Record or a handler runs, because the SDK's mutex_ is needed
 * there.
 */
#include "platform/sdk/FakeAdsSdk.h"

#include <fmt/format.h>

#include <utility>

namespace tr {
namespace {

// Copies the handler under the object's lock and calls it after the lock is gone, so a handler may
// call back into the same ad, whose methods take that non-recursive mutex. An unset handler is
// skipped without starting a thread. The reference captures stay valid because OffThread joins
// before it returns.
template <typename Handler, typename... Args>
void RaiseOff(FakeAdsSdk& sdk, std::mutex& mutex, const Handler& source, Args&&... args) {
    Handler handler;
    {
        std::lock_guard lock(mutex);
        handler = source;
    }
    if (handler) sdk.OffThread([&] { handler(args...); });
}

}  // namespace

// --- Status ---

std::optional<InitializationStatus::AdapterMap> FakeAdsSdk::Status::AdapterStatusMap() const {
    std::lock_guard lock(mutex_);
    // No map is not the same as an empty one: with hasMap_ false the adapters stay stored but are
    // not reported, and with it true and none set the caller gets an empty map.
    if (!hasMap_) return std::nullopt;
    return adapters_;
}

// Updates the entry in place if the name is known, so names stay unique and keep the order in
// which they were first added. An empty description leaves the old text, so the state can be
// changed alone.
void FakeAdsSdk::Status::SetAdapter(const std::string& name, AdapterStatus::State state,
                                    std::string description) {
    std::lock_guard lock(mutex_);
    for (auto& [existing, status] : adapters_) {
        if (existing == name) {
            status.state = state;
            if (!description.empty()) status.description = std::move(description);
            return;
        }
    }
    adapters_.emplace_back(name, AdapterStatus{state, std::move(description)});
}

void FakeAdsSdk::Status::SetHasMap(bool hasMap) {
    std::lock_guard lock(mutex_);
    hasMap_ = hasMap;
}

// --- Banner ---

void FakeAdsSdk::Banner::SetHandlers(BannerViewHandlers handlers) {
    {
        std::lock_guard lock(mutex_);
        handlers_ = std::move(handlers);
    }
    sdk_.Record({"banner", id_, "handlers"});
}

void FakeAdsSdk::Banner::Load(const AdRequest& request) {
    {
        std::lock_guard lock(mutex_);
        // A call on a destroyed banner leaves no trace: it is neither counted nor recorded, so a
        // load absent from the log may have come too late.
        if (destroyed_) return;
        ++loads_;
        lastRequest_ = request;
    }
    sdk_.Record({"banner", id_, "load", {}, request});
}

void FakeAdsSdk::Banner::Show() {
    {
        std::lock_guard lock(mutex_);
        if (destroyed_) return;
        shown_ = true;
    }
    sdk_.Record({"banner", id_, "show"});
}

void FakeAdsSdk::Banner::Hide() {
    {
        std::lock_guard lock(mutex_);
        if (destroyed_) return;
        shown_ = false;
    }
    sdk_.Record({"banner", id_, "hide"});
}

// Destroy has no check of its own, so repeating it adds another record. The handlers stay in
// place, so the Raise methods still reach them afterwards.
void FakeAdsSdk::Banner::Destroy() {
    {
        std::lock_guard lock(mutex_);
        destroyed_ = true;
        shown_ = false;
    }
    sdk_.Record({"banner", id_, "destroy"});
}

void FakeAdsSdk::Banner::SetPosition(AdPosition position) {
    {
        std::lock_guard lock(mutex_);
        if (destroyed_) return;
        position_ = position;
        // A banner has either a named position or a point: setting one clears the other, so
        // Position() and Point() never both hold a value.
        point_.reset();
    }
    sdk_.Record({"banner", id_, "set_position", ToString(position)});
}

void FakeAdsSdk::Banner::SetPosition(int x, int y) {
    {
        std::lock_guard lock(mutex_);
        if (destroyed_) return;
        point_ = std::pair{x, y};
        position_.reset();
    }
    sdk_.Record({"banner", id_, "set_position", fmt::format("{},{}", x, y)});
}

float FakeAdsSdk::Banner::GetWidthInPixels() const {
    std::lock_guard lock(mutex_);
    return widthInPixels_;
}

void FakeAdsSdk::Banner::SetWidthInPixels(float width) {
    std::lock_guard lock(mutex_);
    widthInPixels_ = width;
}

// The Raise methods block until the handler has returned, so its effects can be checked right
// after the call. They don't look at destroyed_ or loads_, so events can be raised in any order,
// such as loaded before a Load.
void FakeAdsSdk::Banner::RaiseLoaded() { RaiseOff(sdk_, mutex_, handlers_.loaded); }
void FakeAdsSdk::Banner::RaiseFailedToLoad(const std::string& message) {
    RaiseOff(sdk_, mutex_, handlers_.failedToLoad, message);
}
void FakeAdsSdk::Banner::RaiseOpening() { RaiseOff(sdk_, mutex_, handlers_.opening); }
void FakeAdsSdk::Banner::RaiseClosed() { RaiseOff(sdk_, mutex_, handlers_.closed); }
void FakeAdsSdk::Banner::RaiseLeavingApplication() { RaiseOff(sdk_, mutex_, handlers_.leavingApplication); }

std::optional<AdPosition> FakeAdsSdk::Banner::Position() const {
    std::lock_guard lock(mutex_);
    return position_;
}
std::optional<std::pair<int, int>> FakeAdsSdk::Banner::Point() const {
    std::lock_guard lock(mutex_);
    return point_;
}
bool FakeAdsSdk::Banner::Destroyed() const {
    std::lock_guard lock(mutex_);
    return destroyed_;
}
bool FakeAdsSdk::Banner::Shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
}
int FakeAdsSdk::Banner::Loads() const {
    std::lock_guard lock(mutex_);
    return loads_;
}
std::optional<AdRequest> FakeAdsSdk::Banner::LastRequest() const {
    std::lock_guard lock(mutex_);
    return lastRequest_;
}
bool FakeAdsSdk::Banner::HasHandlers() const {
    std::lock_guard lock(mutex_);
    // Only the loaded handler is looked at, so a set without it counts as no handlers.
    return static_cast<bool>(handlers_.loaded);
}

// --- Interstitial ---

void FakeAdsSdk::Interstitial::SetHandlers(InterstitialAdHandlers handlers) {
    {
        std::lock_guard lock(mutex_);
        handlers_ = std::move(handlers);
    }
    sdk_.Record({"interstitial", id_, "handlers"});
}

void FakeAdsSdk::Interstitial::Load(const AdRequest& request) {
    {
        std::lock_guard lock(mutex_);
        if (destroyed_) return;
        ++loads_;
        lastRequest_ = request;
    }
    sdk_.Record({"interstitial", id_, "load", {}, request});
}

// Counted without checking for an earlier Load, so whether the two came in the right order has to
// be read from the call log.
void FakeAdsSdk::Interstitial::Show() {
    {
        std::lock_guard lock(mutex_);
        if (destroyed_) return;
        ++shows_;
    }
    sdk_.Record({"interstitial", id_, "show"});
}

void FakeAdsSdk::Interstitial::Destroy() {
    {
        std::lock_guard lock(mutex_);
        destroyed_ = true;
    }
    sdk_.Record({"interstitial", id_, "destroy"});
}

void FakeAdsSdk::Interstitial::RaiseLoaded() { RaiseOff(sdk_, mutex_, handlers_.loaded); }
void FakeAdsSdk::Interstitial::RaiseFailedToLoad(const std::string& message) {
    RaiseOff(sdk_, mutex_, handlers_.failedToLoad, message);
}
void FakeAdsSdk::Interstitial::RaiseOpening() { RaiseOff(sdk_, mutex_, handlers_.opening); }
void FakeAdsSdk::Interstitial::RaiseClosed() { RaiseOff(sdk_, mutex_, handlers_.closed); }

bool FakeAdsSdk::Interstitial::Destroyed() const {
    std::lock_guard lock(mutex_);
    return destroyed_;
}
int FakeAdsSdk::Interstitial::Loads() const {
    std::lock_guard lock(mutex_);
    return loads_;
}
int FakeAdsSdk::Interstitial::Shows() const {
    std::lock_guard lock(mutex_);
    return shows_;
}
std::optional<AdRequest> FakeAdsSdk::Interstitial::LastRequest() const {
    std::lock_guard lock(mutex_);
    return lastRequest_;
}
bool FakeAdsSdk::Interstitial::HasHandlers() const {
    std::lock_guard lock(mutex_);
    return static_cast<bool>(handlers_.loaded);
}

// --- Rewarded ---

void FakeAdsSdk::Rewarded::SetHandlers(RewardedAdHandlers handlers) {
    {
        std::lock_guard lock(mutex_);
        handlers_ = std::move(handlers);
    }
    sdk_.Record({"rewarded", id_, "handlers"});
}

// This kind of ad has no destroyed state here, so each Load is counted and recorded.
void FakeAdsSdk::Rewarded::Load(const AdRequest& request) {
    {
        std::lock_guard lock(mutex_);
        ++loads_;
        lastRequest_ = request;
    }
    sdk_.Record({"rewarded", id_, "load", {}, request});
}

void FakeAdsSdk::Rewarded::Show() {
    {
        std::lock_guard lock(mutex_);
        ++shows_;
    }
    sdk_.Record({"rewarded", id_, "show"});
}

void FakeAdsSdk::Rewarded::RaiseLoaded() { RaiseOff(sdk_, mutex_, handlers_.loaded); }
void FakeAdsSdk::Rewarded::RaiseFailedToLoad(const std::string& message) {
    RaiseOff(sdk_, mutex_, handlers_.failedToLoad, message);
}
void FakeAdsSdk::Rewarded::RaiseFailedToShow(const std::string& message) {
    RaiseOff(sdk_, mutex_, handlers_.failedToShow, message);
}
void FakeAdsSdk::Rewarded::RaiseOpening() { RaiseOff(sdk_, mutex_, handlers_.opening); }
void FakeAdsSdk::Rewarded::RaiseClosed() { RaiseOff(sdk_, mutex_, handlers_.closed); }
// Raises the reward alone; opening and closed events have to be raised separately, in the order
// the scenario needs.
void FakeAdsSdk::Rewarded::RaiseEarnedReward(const AdReward& reward) {
    RaiseOff(sdk_, mutex_, handlers_.earnedReward, reward);
}

int FakeAdsSdk::Rewarded::Loads() const {
    std::lock_guard lock(mutex_);
    return loads_;
}
int FakeAdsSdk::Rewarded::Shows() const {
    std::lock_guard lock(mutex_);
    return shows_;
}
std::optional<AdRequest> FakeAdsSdk::Rewarded::LastRequest() const {
    std::lock_guard lock(mutex_);
    return lastRequest_;
}

// --- Suite ---

void FakeAdsSdk::Suite::SetAdRequest(const AdRequest& request) {
    {
        std::lock_guard lock(mutex_);
        request_ = request;
    }
    // Only the latest request is kept in request_, while the log holds each one. The suite is a
    // single object and records under id 0, which no created ad has.
    sdk_.Record({"suite", 0, "set_request", {}, request});
}

void FakeAdsSdk::Suite::Show() {
    {
        std::lock_guard lock(mutex_);
        ++shows_;
    }
    sdk_.Record({"suite", 0, "show"});
}

void FakeAdsSdk::Suite::SetDismissedHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    dismissed_ = std::move(handler);
}

void FakeAdsSdk::Suite::RaiseDismissed() { RaiseOff(sdk_, mutex_, dismissed_); }

int FakeAdsSdk::Suite::Shows() const {
    std::lock_guard lock(mutex_);
    return shows_;
}
std::optional<AdRequest> FakeAdsSdk::Suite::Request() const {
    std::lock_guard lock(mutex_);
    return request_;
}
bool FakeAdsSdk::Suite::HasDismissedHandler() const {
    std::lock_guard lock(mutex_);
    return static_cast<bool>(dismissed_);
}

// --- SDK ---

FakeAdsSdk::FakeAdsSdk() : suite_(*this) {}

// Runs work on a new thread and waits for it. The caller must not hold mutex_: the new thread
// locks it to note its id, so both would wait for ever. work is captured by reference, which the
// join keeps valid. An exception that leaves work ends the process, as with any std::thread.
void FakeAdsSdk::OffThread(const std::function<void()>& work) {
    std::thread([this, &work] {
        {
            std::lock_guard lock(mutex_);
            // Noted before work starts, so the handler already finds its own thread in the list.
            // Ids can repeat, since one may be reused after its thread is joined.
            callbackThreads_.push_back(std::this_thread::get_id());
        }
        work();
    }).join();
}

// Either answers before returning or keeps the callback for CompleteInitialization. A second call
// while one is pending replaces the kept callback, and the first is then never run.
void FakeAdsSdk::Initialize(InitializationCallback done) {
    Record({"sdk", 0, "initialize"});
    bool atOnce;
    {
        std::lock_guard lock(mutex_);
        atOnce = initializeAtOnce_;
        if (!atOnce) pendingInit_ = done;
    }
    if (atOnce && done) OffThread([&] { done(status_); });
}

void FakeAdsSdk::CompleteInitialization() {
    InitializationCallback done;
    {
        std::lock_guard lock(mutex_);
        // Taking the callback out empties pendingInit_, so a second CompleteInitialization does
        // nothing and a kept callback runs once at most.
        done = std::exchange(pendingInit_, nullptr);
    }
    if (done) OffThread([&] { done(status_); });
}

bool FakeAdsSdk::InitializationPending() const {
    std::lock_guard lock(mutex_);
    return static_cast<bool>(pendingInit_);
}

void FakeAdsSdk::SetInitializeAtOnce(bool atOnce) {
    std::lock_guard lock(mutex_);
    initializeAtOnce_ = atOnce;
}

std::shared_ptr<BannerView> FakeAdsSdk::CreateBannerView(const std::string& unitId, AdSize size,
                                                         AdPosition position) {
    std::shared_ptr<Banner> banner;
    {
        std::lock_guard lock(mutex_);
        // The id is the list size plus one, so the first banner is 1 and the third 3; taking the
        // size and adding the banner under one lock keeps ids unique. Interstitials and rewarded
        // ads count separately, so an id names an ad only together with its object kind.
        banner = std::make_shared<Banner>(*this, static_cast<int>(banners_.size()) + 1, unitId, size);
        banner->position_ = position;
        banners_.push_back(banner);
    }
    Record({"banner", banner->Id(), "create",
            fmt::format("{} {} {}", unitId, ToString(size), ToString(position))});
    return banner;
}

std::shared_ptr<BannerView> FakeAdsSdk::CreateBannerView(const std::string& unitId, AdSize size, int x,
                                                         int y) {
    std::shared_ptr<Banner> banner;
    {
        std::lock_guard lock(mutex_);
        banner = std::make_shared<Banner>(*this, static_cast<int>(banners_.size()) + 1, unitId, size);
        banner->point_ = std::pair{x, y};
        banners_.push_back(banner);
    }
    Record({"banner", banner->Id(), "create", fmt::format("{} {} {},{}", unitId, ToString(size), x, y)});
    return banner;
}

std::shared_ptr<InterstitialAd> FakeAdsSdk::CreateInterstitialAd(const std::string& unitId) {
    std::shared_ptr<Interstitial> ad;
    {
        std::lock_guard lock(mutex_);
        ad = std::make_shared<Interstitial>(*this, static_cast<int>(interstitials_.size()) + 1, unitId);
        // The list shares ownership, so the ad can still be inspected after the caller drops its
        // pointer.
        interstitials_.push_back(ad);
    }
    Record({"interstitial", ad->Id(), "create", unitId});
    return ad;
}

std::shared_ptr<RewardedAd> FakeAdsSdk::CreateRewardedAd(const std::string& unitId) {
    std::shared_ptr<Rewarded> ad;
    {
        std::lock_guard lock(mutex_);
        ad = std::make_shared<Rewarded>(*this, static_cast<int>(rewarded_.size()) + 1, unitId);
        rewarded_.push_back(ad);
    }
    Record({"rewarded", ad->Id(), "create", unitId});
    return ad;
}

// Both overloads record the same name, so Count sees them together; the text tells them apart,
// "unit:abc" for a unit id of abc and "plain" for the other.
void FakeAdsSdk::StartMediationNetwork(const std::string& mediationUnitId) {
    Record({"sdk", 0, "start_network", "unit:" + mediationUnitId});
}

void FakeAdsSdk::StartMediationNetwork() { Record({"sdk", 0, "start_network", "plain"}); }

// The consent setters each write their own fields, so values set through the others remain. fmt
// writes bools as words: the arguments false and true are recorded as "false true".
void FakeAdsSdk::SetMediationAgeAndConsent(bool ageRestrictedUser, bool hasUserConsent) {
    {
        std::lock_guard lock(mutex_);
        consent_.ageRestrictedUser = ageRestrictedUser;
        consent_.hasUserConsent = hasUserConsent;
    }
    Record({"sdk", 0, "age_and_consent", fmt::format("{} {}", ageRestrictedUser, hasUserConsent)});
}

void FakeAdsSdk::SetMediationAppOptions(bool consentRegulationRequired, const std::string& consentString,
                                        bool testMode, const std::string& userId) {
    {
        std::lock_guard lock(mutex_);
        consent_.consentRegulationRequired = consentRegulationRequired;
        consent_.consentString = consentString;
        consent_.testMode = testMode;
        consent_.userId = userId;
    }
    Record({"sdk", 0, "app_options",
            fmt::format("{} {} {} {}", consentRegulationRequired, consentString, testMode, userId)});
}

void FakeAdsSdk::SetMediationConsentMetadata(bool consent) {
    {
        std::lock_guard lock(mutex_);
        consent_.consentMetadata = consent;
    }
    Record({"sdk", 0, "consent_metadata", fmt::format("{}", consent)});
}

void FakeAdsSdk::SetMediationConsentFlag(bool consent) {
    {
        std::lock_guard lock(mutex_);
        consent_.consentFlag = consent;
    }
    Record({"sdk", 0, "consent_flag", fmt::format("{}", consent)});
}

MediationConsent FakeAdsSdk::Consent() const {
    std::lock_guard lock(mutex_);
    return consent_;
}

// A copy of the list, but of the same ads: later creations don't appear in it, while later changes
// to a listed ad do.
std::vector<std::shared_ptr<FakeAdsSdk::Banner>> FakeAdsSdk::Banners() const {
    std::lock_guard lock(mutex_);
    return banners_;
}
std::vector<std::shared_ptr<FakeAdsSdk::Interstitial>> FakeAdsSdk::Interstitials() const {
    std::lock_guard lock(mutex_);
    return interstitials_;
}
std::vector<std::shared_ptr<FakeAdsSdk::Rewarded>> FakeAdsSdk::RewardedAds() const {
    std::lock_guard lock(mutex_);
    return rewarded_;
}
std::shared_ptr<FakeAdsSdk::Banner> FakeAdsSdk::LastBanner() const {
    std::lock_guard lock(mutex_);
    return banners_.empty() ? nullptr : banners_.back();
}
std::shared_ptr<FakeAdsSdk::Interstitial> FakeAdsSdk::LastInterstitial() const {
    std::lock_guard lock(mutex_);
    return interstitials_.empty() ? nullptr : interstitials_.back();
}
std::shared_ptr<FakeAdsSdk::Rewarded> FakeAdsSdk::LastRewarded() const {
    std::lock_guard lock(mutex_);
    return rewarded_.empty() ? nullptr : rewarded_.back();
}

// Takes mutex_ itself, so no caller may hold it. The log keeps the order in which calls got the
// lock.
void FakeAdsSdk::Record(Call call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}

std::vector<FakeAdsSdk::Call> FakeAdsSdk::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

// Without a name all calls of the object count. After a banner's create, load and show,
// Count("banner") gives 3 and Count("banner", "load") gives 1.
std::size_t FakeAdsSdk::Count(std::string_view object, std::optional<std::string_view> name) const {
    std::lock_guard lock(mutex_);
    std::size_t count = 0;
    for (const auto& call : calls_) {
        if (call.object == object && (!name || call.name == *name)) ++count;
    }
    return count;
}

// Only the log is emptied: ids, load and show counters and the noted callback threads go on as
// they were.
void FakeAdsSdk::ClearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

std::vector<std::thread::id> FakeAdsSdk::CallbackThreads() const {
    std::lock_guard lock(mutex_);
    return callbackThreads_;
}

}  // namespace tr

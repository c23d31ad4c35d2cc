/*
 * Loads, shows and retries banner, interstitial and rewarded adverts through the ads SDK, for one
 * registered manager. Awake starts the SDK, and its completion leads to CompleteInitialisation,
 * which waits for the mediation adapters and then starts the first loads. A load creates an advert
 * object, wires its callbacks and queues the request; the callbacks return on the main thread,
 * update the format's flags, raise an event, and show the advert if it is wanted or attempt a
 * retry. The wait screen and rewarded adverts hide the banner as a counted overlay and give it
 * back when they end.
 */
#include "ads/AdMob_Manager.h"

#include <fmt/format.h>

#include <utility>

#include "ads/AdGameListener.h"
#include "ads/AdMenuListener.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Prefs.h"
#include "platform/core/Time.h"
#include "platform/scene/Engine.h"
#include "platform/scene/EngineLocal.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Singleton.h"
#include "platform/sdk/AdsServices.h"
#include "platform/sdk/NetworkReachability.h"
#include "services/FirebaseAnalyticsManager.h"
#include "services/FirebaseManager.h"

namespace tr {
namespace {

const char* Bool(bool value) { return value ? "True" : "False"; }

// Divider around each adapter's lines in the trace.
const std::string kRule(39, '=');

}  // namespace

// --- shared state --------------------------------------------------------------------------------

// note: the events and the lookups belong to the running engine, so a new engine starts with no
// handlers and no lookups.
#define TR_AD_EVENT(Name, ...)                        \
    Event<__VA_ARGS__>& AdMob_Manager::Name() {       \
        static EngineLocal<Event<__VA_ARGS__>> event; \
        return event.Get();                           \
    }
// Each line defines one accessor that returns a reference to its event. The types after the name
// are what handlers receive: OnBannerAdReady passes nothing, OnBannerAdFailedToLoad passes the
// message. The events outlive a manager, so handlers that capture one must be removed in
// OnDestroy.
TR_AD_EVENT(OnInterstitialAdReady)
TR_AD_EVENT(OnInterstitialAdShown)
TR_AD_EVENT(OnInterstitialAdClosed)
TR_AD_EVENT(OnInterstitialAdFailedToLoad, const std::string&)
TR_AD_EVENT(OnBannerAdReady)
TR_AD_EVENT(OnBannerAdShown)
TR_AD_EVENT(OnBannerAdClosed)
TR_AD_EVENT(OnBannerAdFailedToLoad, const std::string&)
TR_AD_EVENT(OnRewardAdReady)
TR_AD_EVENT(OnRewardAdShown)
TR_AD_EVENT(OnRewardAdRewarded, const AdReward&)
TR_AD_EVENT(OnRewardAdClosed)
TR_AD_EVENT(OnRewardAdFailedToShow, const std::string&)
TR_AD_EVENT(OnRewardAdFailedToLoad, const std::string&)
TR_AD_EVENT(OnInitializationComplete, std::shared_ptr<const InitializationStatus>)
#undef TR_AD_EVENT

AdCallouts& AdMob_Manager::Callouts() {
    static EngineLocal<AdCallouts> callouts;
    return callouts.Get();
}

// --- helpers -------------------------------------------------------------------------------------

AdMob_Manager::AdMob_Manager() : platformAdData(PlatformData::FromSettings()) {}

// Callers build their text before this check, so a trace costs its formatting even with
// debugLogging off. Messages that must appear regardless go straight to Log.
void AdMob_Manager::Trace(std::string_view message) const {
    if (debugLogging) Log::Info(message);
}

void AdMob_Manager::TraceError(std::string_view message) const {
    if (debugLogging) Log::Error(message);
}

// The action holds a handle instead of a raw pointer, so one still queued when the manager is
// destroyed is dropped. Actions check the advert pointer themselves, because the advert can be
// released between posting and running.
void AdMob_Manager::Queue(std::function<void(AdMob_Manager&)> action) {
    MainThreadQueue::Post([self = Handle<AdMob_Manager>(this), action = std::move(action)] {
        if (AdMob_Manager* manager = self.Get()) action(*manager);
    });
}

// --- creation ------------------------------------------------------------------------------------

void AdMob_Manager::Awake() {
    // A manager that is not the first returns below before sdk_ is assigned, which is one reason
    // why later code checks sdk_ for null.
    registered_ = RegisterFirstInstance(instance, this);
    // With no stored choice this reads 0, so personalisation counts as refused until it is
    // granted.
    isGrantedPersonalisation = Prefs::GetInt(PREF_PERSONALISATION, 0) == 1;
    if (!registered_) {
        // why: a second manager would start the SDK again and answer every event twice.
        Log::Warning("An AdMob_Manager is already registered; this one stays idle");
        return;
    }
    if (!enableAdMob) {
        Log::Info("AdMob is not enabled, not adverts will be triggered!");
        return;
    }
    const PlatformAdData* data = GetPlatformAdData();
    if (debugLogging && data) {
        Log::Info("AdMob Debug - App ID: " + data->appId);
        Log::Info("AdMob Debug - Mediation Ad Unit ID: " + data->mediationMoPubAdUnitId);
        Log::Info(std::string("AdMob Debug - Child Directed Treatment: ") +
                  Bool(data->tagForChildDirectedTreatment));
    }

    sdk_ = AdsServices::Ads();
    // Subscribed before Initialize, so the completion cannot be raised without this listener. The
    // handler captures a raw this and has to be removed through the token.
    initialisedToken_ = OnInitializationComplete().Add(
        [this](std::shared_ptr<const InitializationStatus> status) { OnInitialised(std::move(status)); });
    // The relay brings the SDK's completion to the main thread, where it is raised as an event;
    // OnInitialised is one listener among possible others.
    sdk_->Initialize(relay_.OnMainThread<std::shared_ptr<const InitializationStatus>>(
        [](std::shared_ptr<const InitializationStatus> status) {
            OnInitializationComplete().Raise(std::move(status));
        }));

    sdk_->StartMediationNetwork(data ? data->mediationMoPubAdUnitId : std::string());
    sdk_->StartMediationNetwork();
    sdk_->TestSuite().SetDismissedHandler(
        relay_.OnMainThread([] { Log::Info("Mediation test suite closed."); }));
}

// Unhooks what Awake and the loads connected. Both tokens belong to handlers that capture this,
// and a later Raise would call into a destroyed manager if either stayed registered. A token of 0
// means that no handler is registered.
void AdMob_Manager::OnDestroy() {
    if (initialisedToken_) OnInitializationComplete().Remove(initialisedToken_);
    initialisedToken_ = 0;
    if (loadingScreenToken_) OnInterstitialAdClosed().Remove(loadingScreenToken_);
    loadingScreenToken_ = 0;
    relay_.Detach();
    DetachBannerHandlers();
    interstitialRelay_.Detach();
    rewardRelay_.Detach();
    // Only the registered manager installed this handler, so only that one takes it away.
    if (sdk_ && registered_) sdk_->TestSuite().SetDismissedHandler(nullptr);
    UnregisterInstance(instance, this);
}

void AdMob_Manager::OnInitialised(std::shared_ptr<const InitializationStatus> status) {
    if (!enableAdMob) return;
    StartRoutine(CompleteInitialisation(std::move(status)));
}

// Lets kInitialisationFrames pass, waits for each mediation adapter in turn, and then marks the
// SDK initialised and starts the first loads. An adapter that never gets ready costs time and an
// error line but does not stop the start-up. The status is taken by value so that the coroutine
// keeps it alive across its waits.
Routine AdMob_Manager::CompleteInitialisation(std::shared_ptr<const InitializationStatus> status) {
    co_await WaitFrames(kInitialisationFrames);
    Trace("AdMob Initialization Complete!");

    const auto adapters = status ? status->AdapterStatusMap() : std::nullopt;
    if (adapters) {
        for (const auto& [name, first] : *adapters) {
            Trace(kRule);
            Trace("AdMob Adapter: " + name);
            Trace(first.description);
            // Asks the status for a new map on each call, since the one being iterated was taken
            // before the waiting began. A missing map or a name no longer in it counts as not
            // ready.
            const auto isReady = [&status, &name = name] {
                const auto now = status->AdapterStatusMap();
                if (!now) return false;
                for (const auto& [other, adapter] : *now) {
                    if (other == name) return adapter.state == AdapterStatus::State::Ready;
                }
                return false;
            };
            int waited = 0;
            bool ready = isReady();
            // The limit applies to each adapter separately and they are waited for one after
            // another: with a limit of 100 frames, two adapters that never get ready delay the
            // first loads by 200 frames.
            while (!ready && waited < kAdapterWaitFrames) {
                co_await WaitFrame();
                ++waited;
                ready = isReady();
            }
            if (!ready) {
                Log::Errorf("Waited {} frames but {} never became ready..", kAdapterWaitFrames, name);
            } else {
                Trace(fmt::format("Waited {} frames until {} was ready!", waited, name));
            }
            Trace(kRule);
        }
    }

    // Must be set before the loads below: until then interstitial and reward loads return at once,
    // and a banner load only notes that it was asked for.
    isAdMobInitialized = true;
    if (rewardAdsEnabled) LoadRewardAd(false);
    PreloadBannerAd();
    LoadInterstitialAd(false, true);
}

// --- requests ------------------------------------------------------------------------------------

void AdMob_Manager::SetPersonalisationGranted(bool isGranted) {
    // Takes effect with the next GenerateAdRequest. Adverts already requested keep the consent
    // they were requested with.
    Prefs::SetInt(PREF_PERSONALISATION, isGranted ? 1 : 0);
    isGrantedPersonalisation = isGranted;
}

// Finds the ids for the running platform and caches them once found. A miss is looked up again on
// each call but logged only the first time, which platformChecked_ tracks. Callers must handle
// null.
const PlatformAdData* AdMob_Manager::GetPlatformAdData() {
    if (cachedPlatformDataRef_) return cachedPlatformDataRef_;
    cachedPlatformDataRef_ = platformAdData.Active(runtimePlatform);
    if (!cachedPlatformDataRef_ && !platformChecked_) {
        Log::Error("Unknown runtime platform! We don't know which admob ids to use!");
    }
    platformChecked_ = true;
    return cachedPlatformDataRef_;
}

// Shared by the three formats. Besides building the request it hands the current age, consent and
// test settings to the mediation side, so a change made since the last load reaches it with the
// next one.
AdRequest AdMob_Manager::GenerateAdRequest() {
    const PlatformAdData* data = GetPlatformAdData();
    const bool childDirected = data && data->tagForChildDirectedTreatment;
    const bool granted = isGrantedPersonalisation;

    AdRequestBuilder builder;
    // npa is the AdMob extra for non-personalised adverts, so it is the inverse of the consent:
    // granted gives 0, refused gives 1.
    builder.AddExtra("npa", granted ? "0" : "1");
    if (sdk_) sdk_->SetMediationAgeAndConsent(childDirected, granted);
    if (enableTestMode) {
        // The simulator is listed in test mode even when there is no platform data to supply
        // further device ids.
        builder.AddTestDevice("SIMULATOR");
        if (data) {
            for (const auto& id : data->testDeviceIds)
                builder.AddTestDevice(id);
        }
    }
    if (sdk_) {
        const std::string userId =
            FirebaseManager::instance ? FirebaseManager::instance->persistantUserId : "";
        sdk_->SetMediationAppOptions(true, granted ? "1" : "0", enableTestMode, userId);
        sdk_->SetMediationConsentMetadata(granted);
        sdk_->SetMediationConsentFlag(granted);
    }
    builder.TagForChildDirectedTreatment(childDirected);
    return builder.Build();
}

// --- banner --------------------------------------------------------------------------------------

void AdMob_Manager::LoadBannerAd(AdSize adSize, AdPosition adPosition, bool displayImmediately) {
    if (!enableAdMob) return;
    Trace(fmt::format("AdMob Debug - LoadBannerAd({}, {}, {})", ToString(adSize), ToString(adPosition),
                      Bool(displayImmediately)));
    // Recorded before the early returns, because BannerAdLoaded reads it to choose between showing
    // and hiding the finished banner.
    bannerWantedVisible = displayImmediately;

    // A banner exists or is on its way. If the size matches, the view is kept and at most moved or
    // shown; another size needs a new view. For example, with a smart banner ready at the top, a
    // request for a smart banner at the bottom only calls SetPosition, while one for a custom 300
    // by 250 goes through ReloadBannerAd.
    if (bannerIsLoading || bannerIsReady || bannerIsVisible) {
        if (bannerInMemorySizeSet && bannerInMemorySize == adSize) {
            if (!bannerInMemoryPositionSet || bannerInMemoryPosition != adPosition) {
                bannerInMemoryPosition = adPosition;
                bannerInMemoryPositionSet = true;
                if (isAdMobInitialized && adMobBanner) adMobBanner->SetPosition(adPosition);
            }
            if (displayImmediately && !bannerIsVisible) ShowBannerAd(true);
            return;
        }
        // note: one reload at a time; a newer request replaces one still waiting.
        StopBannerReload();
        bannerReloadRoutine_ = StartRoutine(ReloadBannerAd(adSize, adPosition, displayImmediately));
        return;
    }

    bannerIsLoading = true;
    if (!isAdMobInitialized) return;  // picked up by the preload once the SDK is ready
    CreateBannerView(adSize, adPosition);
    // Without platform ids CreateBannerView can leave no view, having already cleared
    // bannerIsLoading.
    if (!adMobBanner) return;
    const AdRequest request = GenerateAdRequest();
    Queue([request](AdMob_Manager& self) {
        if (self.adMobBanner) self.adMobBanner->Load(request);
    });
}

void AdMob_Manager::LoadBannerAd(int width, int height, AdPosition adLayout, bool displayImmediately) {
    LoadBannerAd(AdSize::Custom(width, height), adLayout, displayImmediately);
}

// Coordinate variant with the same paths as the load above. A view of the right size is moved on
// each call once the SDK is initialised, since the last coordinates are not kept for comparison.
void AdMob_Manager::LoadBannerAd(AdSize adSize, int xPos, int yPos, bool displayImmediately) {
    if (!enableAdMob) return;
    Trace(fmt::format("AdMob Debug - LoadBannerAd({}, {}, {}, {})", ToString(adSize), xPos, yPos,
                      Bool(displayImmediately)));
    bannerWantedVisible = displayImmediately;

    if (bannerIsLoading || bannerIsReady || bannerIsVisible) {
        if (bannerInMemorySizeSet && bannerInMemorySize == adSize) {
            if (isAdMobInitialized) {
                Queue([xPos, yPos](AdMob_Manager& self) {
                    if (self.adMobBanner) self.adMobBanner->SetPosition(xPos, yPos);
                });
            }
            if (displayImmediately && !bannerIsVisible) ShowBannerAd(true);
            return;
        }
        StopBannerReload();
        bannerReloadRoutine_ = StartRoutine(ReloadBannerAd(adSize, xPos, yPos, displayImmediately));
        return;
    }

    bannerIsLoading = true;
    if (!isAdMobInitialized) return;
    CreateBannerView(adSize, xPos, yPos);
    if (!adMobBanner) return;
    const AdRequest request = GenerateAdRequest();
    Queue([request](AdMob_Manager& self) {
        if (self.adMobBanner) self.adMobBanner->Load(request);
    });
}

void AdMob_Manager::LoadBannerAd(int width, int height, int xPos, int yPos, bool displayImmediately) {
    LoadBannerAd(AdSize::Custom(width, height), xPos, yPos, displayImmediately);
}

// Loads again with the remembered size and position, and does nothing when no size is remembered.
// The forced form, used by ShowBannerAd, loads without showing and sets the wish afterwards, so
// the banner appears from BannerAdLoaded and the load does not call back into ShowBannerAd.
void AdMob_Manager::LoadBannerAd(bool displayImmediately, bool forcedInternalCall) {
    if (!enableAdMob || !bannerInMemorySizeSet) return;
    if (!forcedInternalCall) {
        LoadBannerAd(bannerInMemorySize, bannerInMemoryPosition, displayImmediately);
        return;
    }
    LoadBannerAd(bannerInMemorySize, bannerInMemoryPosition, false);
    bannerWantedVisible = displayImmediately;
}

// Replaces the view and resets the state that described the old one. The old view loses its
// handlers before it is destroyed, so it cannot report into the new view's flags. The new view
// starts hidden because BannerAdLoaded decides whether it may appear. bannerIsLoading stays as the
// caller set it, except when the method gives up.
void AdMob_Manager::CreateBannerView(AdSize size, AdPosition position) {
    const PlatformAdData* data = GetPlatformAdData();
    if (!data || !sdk_) {
        bannerIsLoading = false;  // why: no ids means no view; a stuck "loading" would block every request
        return;
    }
    if (adMobBanner) {
        DetachBannerHandlers();
        adMobBanner->Destroy();
    }
    adMobBanner = sdk_->CreateBannerView(data->bannerId, size, position);
    adMobBanner->Hide();
    AttachBannerHandlers();
    bannerIsReady = false;
    bannerIsVisible = false;
    bannerInMemorySize = size;
    bannerInMemoryPosition = position;
    bannerInMemorySizeSet = true;
    bannerInMemoryPositionSet = true;
}

// The same steps in the same order for a view placed by coordinates; a change to one overload
// usually belongs in the other.
void AdMob_Manager::CreateBannerView(AdSize size, int x, int y) {
    const PlatformAdData* data = GetPlatformAdData();
    if (!data || !sdk_) {
        bannerIsLoading = false;
        return;
    }
    if (adMobBanner) {
        DetachBannerHandlers();
        adMobBanner->Destroy();
    }
    adMobBanner = sdk_->CreateBannerView(data->bannerId, size, x, y);
    adMobBanner->Hide();
    AttachBannerHandlers();
    bannerIsReady = false;
    bannerIsVisible = false;
    bannerInMemorySize = size;
    bannerInMemoryPosition = AdPosition::TopLeft;
    bannerInMemorySizeSet = true;
    bannerInMemoryPositionSet = true;
}

// Routes the view's callbacks through bannerRelay_ to the main thread. Those that touch the
// manager test their handle first, since it may be gone by the time they run. Reattach reverses
// the Detach made when the former view was dropped.
void AdMob_Manager::AttachBannerHandlers() {
    bannerRelay_.Reattach();
    Handle<AdMob_Manager> self(this);
    BannerViewHandlers handlers;
    handlers.closed = bannerRelay_.OnMainThread([self] {
        if (self) self->BannerAdClosed();
    });
    handlers.loaded = bannerRelay_.OnMainThread([self] {
        if (self) self->BannerAdLoaded();
    });
    handlers.opening = bannerRelay_.OnMainThread([self] {
        if (self) self->BannerAdVisible();
    });
    handlers.leavingApplication = bannerRelay_.OnMainThread([] {});
    handlers.failedToLoad = bannerRelay_.OnMainThread<const std::string&>([self](const std::string& message) {
        if (self) self->BannerAdFailedToLoad(message);
    });
    adMobBanner->SetHandlers(std::move(handlers));
}

// OnDestroy calls this whether or not a banner was ever created, hence the null check.
void AdMob_Manager::DetachBannerHandlers() {
    bannerRelay_.Detach();
    if (adMobBanner) adMobBanner->SetHandlers({});
}

// Swaps to a banner of another size. The forced destroy clears the flags, so that LoadBannerAd
// takes its fresh-load path after the wait, and the frames in between leave room for the queued
// Destroy to run. The destroy also clears bannerWantedVisible, which is why the wish travels in
// displayImmediately.
Routine AdMob_Manager::ReloadBannerAd(AdSize size, AdPosition position, bool displayImmediately) {
    DestroyBannerAd(true);
    co_await WaitFrames(kBannerReloadFrames);
    // The routine forgets itself before it loads; otherwise a StopBannerReload reached from
    // LoadBannerAd would stop the routine that is running.
    bannerReloadRoutine_ = {};
    LoadBannerAd(size, position, displayImmediately);
}

Routine AdMob_Manager::ReloadBannerAd(AdSize size, int x, int y, bool displayImmediately) {
    DestroyBannerAd(true);
    co_await WaitFrames(kBannerReloadFrames);
    bannerReloadRoutine_ = {};
    LoadBannerAd(size, x, y, displayImmediately);
}

void AdMob_Manager::StopBannerReload() {
    if (bannerReloadRoutine_) StopRoutine(bannerReloadRoutine_);
    bannerReloadRoutine_ = {};
}

// Shows the banner, or undoes one HideBannerAd(true). Overlays are counted, and only the call that
// brings the count to 0 restores the state saved before the first one. With a wanted banner and
// two nested overlays the depth goes to 1 and 2; the first ShowBannerAd(false) lowers it to 1 and
// returns, the second reaches 0 and sets the wish to true again. forceShow ignores the count and
// resets it to 0.
void AdMob_Manager::ShowBannerAd(bool forceShow) {
    if (!enableAdMob) return;
    Trace(fmt::format("AdMob Debug - ShowBannerAd({})", Bool(forceShow)));

    if (bannerOverlayDepth <= 0 || forceShow) {
        bannerWantedVisible = true;
        bannerOverlayDepth = 0;
    } else {
        Trace(fmt::format("AdMob Debug - bannerOverlayDepth was {}", bannerOverlayDepth));
        --bannerOverlayDepth;
        if (bannerOverlayDepth > 0) return;
        bannerWantedVisible = bannerPrevState;
        Trace(fmt::format("AdMob Debug - bannerOverlayDepth is now {} setting wanted visible state to {}",
                          bannerOverlayDepth, Bool(bannerPrevState)));
        Trace(fmt::format("Banner wanted set to prev state: {}", Bool(bannerPrevState)));
        // A banner that was not wanted before the overlay stays hidden after it.
        if (!bannerPrevState) return;
    }

    if (bannerIsVisible) return;
    // Only a ready banner is shown from here. While one is loading, the wish set above is enough,
    // because BannerAdLoaded calls this method again.
    if (bannerIsReady) {
        if (isAdMobInitialized)
            Queue([](AdMob_Manager& self) {
                if (self.adMobBanner) self.adMobBanner->Show();
            });
    } else if (!bannerIsLoading) {
        LoadBannerAd(true, true);
    }
}

void AdMob_Manager::HideBannerAd(bool isOverlay) {
    Trace(fmt::format("AdMob Debug - HideBannerAd({})", Bool(isOverlay)));
    if (isOverlay) {
        // Saved for the outermost overlay only. At depth 1 the wish has already been cleared by
        // the first hide, and saving it again would lose the state to restore.
        if (bannerOverlayDepth == 0) bannerPrevState = bannerWantedVisible;
        ++bannerOverlayDepth;
    }
    Trace(fmt::format("AdMob Debug - bannerOverlayDepth is now {}", bannerOverlayDepth));
    bannerIsVisible = false;
    bannerWantedVisible = false;
    // A reload still waiting carries its own displayImmediately and would overwrite the wish just
    // cleared.
    StopBannerReload();
    if (adMobBanner && isAdMobInitialized)
        Queue([](AdMob_Manager& self) {
            if (self.adMobBanner) self.adMobBanner->Hide();
        });
}

// Without force, a view that exists is only hidden and can be shown again without a new load. With
// force, the flags and the remembered size and position go too, so neither LoadBannerAd(bool,
// bool) nor a banner retry has anything to reload until a request names a size again.
void AdMob_Manager::DestroyBannerAd(bool forceDestroy) {
    Trace(fmt::format("AdMob Debug - DestroyBannerAd({})", Bool(forceDestroy)));
    if (forceDestroy || !adMobBanner) {
        bannerIsReady = bannerIsLoading = bannerIsVisible = bannerWantedVisible = false;
        bannerInMemoryPosition = AdPosition::Top;
        bannerInMemorySizeSet = false;
        bannerInMemoryPositionSet = false;
    }
    if (!adMobBanner) return;
    if (!forceDestroy) {
        HideBannerAd(false);
        return;
    }
    DetachBannerHandlers();
    if (isAdMobInitialized) {
        // why: the view to release is the one held now; a view made before the queue runs stays.
        MainThreadQueue::Post([view = adMobBanner] { view->Destroy(); });
    }
}

void AdMob_Manager::PreloadBannerAd() {
    if (!preloadSmartBanner) return;
    // A request made before initialisation left bannerIsLoading set but created no view, so this
    // call then goes through ReloadBannerAd, which clears the flag first. Its wish is carried
    // over: if it asked to be displayed at once, the preloaded banner is shown even when
    // displayPreloadSmartBannerImmediately is off.
    LoadBannerAd(AdSize::SmartBanner(), preloadSmartBannerPosition,
                 displayPreloadSmartBannerImmediately || bannerWantedVisible);
}

void AdMob_Manager::BannerAdLoaded() {
    // Comes first because ShowBannerAd queues the Show only once bannerIsReady is set.
    LoadSucceeded(kBannerAd);
    Trace("Banner ad loaded..");
    OnBannerAdReady().Raise();
    if (bannerWantedVisible) {
        ShowBannerAd(false);
    } else {
        HideBannerAd(false);
    }
}

void AdMob_Manager::BannerAdVisible() {
    bannerIsVisible = true;
    OnBannerAdShown().Raise();
    // The wish can change between the queued Show and this callback; a banner no longer wanted is
    // hidden again.
    if (!bannerWantedVisible) HideBannerAd(false);
}

void AdMob_Manager::BannerAdClosed() {
    bannerIsVisible = false;
    OnBannerAdClosed().Raise();
    // A close does not cancel the wish, so a banner still wanted is shown again.
    if (bannerWantedVisible) ShowBannerAd(false);
}

void AdMob_Manager::BannerAdFailedToLoad(const std::string& message) {
    LoadFailed(kBannerAd, OnBannerAdFailedToLoad(), "Failed to load banner ad: ", "banner_ad_load_failed",
               message);
    // Queued so that the retry check runs after this callback and the failure handlers have
    // finished.
    Queue([](AdMob_Manager& self) { self.AttemptBannerAdRetry(); });
}

// --- interstitial --------------------------------------------------------------------------------

void AdMob_Manager::LoadInterstitialAd(bool displayImmediately, bool useWaitScreen) {
    // Unlike a banner request, one made before initialisation is dropped; CompleteInitialisation
    // loads an interstitial in any case.
    if (!enableAdMob || !isAdMobInitialized) return;
    Trace(fmt::format("AdMob Debug - LoadInterstitialAd({}, {})", Bool(displayImmediately),
                      Bool(useWaitScreen)));
    if (intIsLoading || intIsReady || intIsVisible) {
        // No second advert is created while one is loading, ready or on screen. ShowInterstitialAd
        // shows a ready one, marks a loading one to be shown on arrival, and leaves a visible one
        // alone.
        if (displayImmediately) ShowInterstitialAd(useWaitScreen);
        return;
    }
    const PlatformAdData* data = GetPlatformAdData();
    if (!data || !sdk_) return;
    // The previous advert has been closed, has failed or was destroyed. Its handlers are removed
    // before the new one is created, so it cannot change the flags of its successor.
    if (adMobInterstitial) {
        interstitialRelay_.Detach();
        adMobInterstitial->SetHandlers({});
        adMobInterstitial->Destroy();
    }
    adMobInterstitial = sdk_->CreateInterstitialAd(data->interstitialId);
    interstitialRelay_.Reattach();
    Handle<AdMob_Manager> self(this);
    InterstitialAdHandlers handlers;
    handlers.closed = interstitialRelay_.OnMainThread([self] {
        if (self) self->InterstitialAdClosed();
    });
    handlers.loaded = interstitialRelay_.OnMainThread([self] {
        if (self) self->InterstitialAdLoaded();
    });
    handlers.opening = interstitialRelay_.OnMainThread([self] {
        if (self) self->InterstitialAdVisible();
    });
    handlers.leavingApplication = interstitialRelay_.OnMainThread([] {});
    handlers.failedToLoad =
        interstitialRelay_.OnMainThread<const std::string&>([self](const std::string& message) {
            if (self) self->InterstitialAdFailedToLoad(message);
        });
    adMobInterstitial->SetHandlers(std::move(handlers));

    // Set before the request is queued, so a second call in the same frame already sees a load
    // under way.
    intIsLoading = true;
    intWantedVisible = displayImmediately;
    const AdRequest request = GenerateAdRequest();
    Queue([request](AdMob_Manager& manager) {
        if (manager.adMobInterstitial) manager.adMobInterstitial->Load(request);
    });
}

void AdMob_Manager::LoadInterstitialAd(bool displayImmediately, bool useWaitScreen, bool forcedInternalCall) {
    if (!enableAdMob || !isAdMobInitialized) return;
    if (!forcedInternalCall) {
        LoadInterstitialAd(displayImmediately, useWaitScreen);
        return;
    }
    // Must pass false. With true, a call made while an advert is loading would go to
    // ShowInterstitialAd, which comes back here, without end.
    LoadInterstitialAd(false, useWaitScreen);
    intWantedVisible = displayImmediately;
}

// Shows a ready interstitial, directly or behind the wait screen. If none is ready it records the
// wish and starts a load unless one is running; InterstitialAdLoaded then calls this method again.
void AdMob_Manager::ShowInterstitialAd(bool useWaitScreen) {
    if (!enableAdMob || !isAdMobInitialized) return;
    Trace(fmt::format("AdMob Debug - ShowInterstitialAd({})", Bool(useWaitScreen)));
    intWantedVisible = true;
    if (intIsVisible) return;
    if (!intIsReady) {
        LoadInterstitialAd(true, useWaitScreen, true);
        return;
    }
    if (useWaitScreen && useInterstitialWaitScreen) {
        // why: a second request while the wait screen runs would show the same advert twice.
        if (waitScreenRoutine_ && Engine::Instance() &&
            Engine::Instance()->Routines().IsRunning(waitScreenRoutine_))
            return;
        interstitialWaitScreen = Callouts().WaitScreen();
        if (interstitialWaitScreen) {
            waitScreenRoutine_ = StartRoutine(InterstitialWaitScreen());
            return;
        }
        Log::Error("Wait screen enabled but no gameobject was set! Interstitial will not be delayed..");
    }
    Queue([](AdMob_Manager& self) {
        if (self.adMobInterstitial) self.adMobInterstitial->Show();
    });
}

// Hides the banner as an overlay, shows the wait screen for interstitialWaitTime, requests the
// advert, and then watches until the advert closes or the time limit is reached. Both endings go
// through HideInterstitialLoadingScreen, which gives back the overlay taken here.
Routine AdMob_Manager::InterstitialWaitScreen() {
    if (!enableAdMob || !isAdMobInitialized) co_return;
    HideBannerAd(true);
    co_await WaitFrame();

    // Reached through a handle each time, since the object can disappear while the routine waits.
    if (SceneObject* screen = interstitialWaitScreen.Get()) screen->SetActive(true);
    isIntLoadingScreenActive = true;
    co_await WaitRealSeconds(interstitialWaitTime);

    // The token check keeps this to one registered handler. When the closed event arrives, the
    // handler clears isIntLoadingScreenActive and the loop below ends on its next pass.
    if (!loadingScreenToken_) {
        loadingScreenToken_ = OnInterstitialAdClosed().Add([this] { HideInterstitialLoadingScreen(); });
    }
    Queue([](AdMob_Manager& self) {
        if (self.adMobInterstitial) self.adMobInterstitial->Show();
    });
    float elapsed = 0.0f;
    for (;;) {
        if (!isIntLoadingScreenActive) co_return;
        // Without this limit a closed event that never comes would leave the screen up for good.
        // The time is counted from the Show request, not from the start of the routine.
        if (elapsed < kInterstitialGiveUpSeconds) {
            co_await WaitFrame();
            // Unscaled time goes on counting when the game's time scale is zero.
            elapsed += Time::UnscaledDeltaTime();
        } else {
            CancelInterstitialAd();
            HideInterstitialLoadingScreen();
            co_return;
        }
    }
}

// Clears only the wish. A load under way continues, and its advert is then kept ready without
// being shown.
void AdMob_Manager::CancelInterstitialAd() {
    intWantedVisible = false;
    Trace("Got request to cancel interstitial..");
}

// Runs on the closed event or at the time limit, whichever comes first. Removing the handler
// prevents a second run, which would call ShowBannerAd(false) more often than the banner was
// hidden.
void AdMob_Manager::HideInterstitialLoadingScreen() {
    if (loadingScreenToken_) OnInterstitialAdClosed().Remove(loadingScreenToken_);
    loadingScreenToken_ = 0;
    if (SceneObject* screen = interstitialWaitScreen.Get()) screen->SetActive(false);
    ShowBannerAd(false);
    isIntLoadingScreenActive = false;
}

void AdMob_Manager::DestroyInterstitialAd() {
    // Cleared at once although the release is queued, so a load requested in the same frame is not
    // turned away.
    intIsReady = intIsLoading = intIsVisible = intWantedVisible = false;
    Trace("AdMob Debug - DestroyInterstitialAd()");
    if (adMobInterstitial) {
        // why: releases the advert held now, not one loaded in its place before the queue runs.
        MainThreadQueue::Post([ad = adMobInterstitial] { ad->Destroy(); });
    }
}

void AdMob_Manager::PreloadInterstitialAd() { LoadInterstitialAd(false, true); }

void AdMob_Manager::InterstitialAdLoaded() {
    // Must precede the show: with intIsReady still false, ShowInterstitialAd would only record the
    // wish again.
    LoadSucceeded(kInterstitialAd);
    OnInterstitialAdReady().Raise();
    if (intWantedVisible) ShowInterstitialAd(true);
}

void AdMob_Manager::InterstitialAdVisible() {
    intIsVisible = true;
    OnInterstitialAdShown().Raise();
}

void AdMob_Manager::InterstitialAdClosed() {
    // The flags are cleared before the event and the reload, because LoadInterstitialAd creates
    // nothing while one of them is set. The next advert is loaded with displayImmediately false,
    // so it waits until it is asked for.
    intIsReady = false;
    intIsVisible = false;
    OnInterstitialAdClosed().Raise();
    LoadInterstitialAd(false, true);
}

void AdMob_Manager::InterstitialAdFailedToLoad(const std::string& message) {
    LoadFailed(kInterstitialAd, OnInterstitialAdFailedToLoad(),
               "Failed to load interstitial ad: ", "interstitial_ad_load_failed", message);
    Queue([](AdMob_Manager& self) { self.AttemptInterstitialAdRetry(); });
}

// --- rewarded ------------------------------------------------------------------------------------

void AdMob_Manager::LoadRewardAd(bool displayImmediately) {
    if (!enableAdMob || !isAdMobInitialized || !rewardAdsEnabled) return;
    // Each load starts with a new advert, and one already loaded or loading is discarded, unlike
    // an interstitial, which is kept. This also clears rewardWantedVisible, so the wish has to be
    // set after it.
    DestroyRewardAd();
    Trace(fmt::format("AdMob Debug - LoadRewardAd({})", Bool(displayImmediately)));
    Trace("AdMob Debug - Reward ad loading!");
    const PlatformAdData* data = GetPlatformAdData();
    if (!data || !sdk_) return;

    adMobRewardedAd = sdk_->CreateRewardedAd(data->rewardId);
    rewardRelay_.Reattach();
    Handle<AdMob_Manager> self(this);
    RewardedAdHandlers handlers;
    handlers.closed = rewardRelay_.OnMainThread([self] {
        if (self) self->RewardAdClosed();
    });
    handlers.loaded = rewardRelay_.OnMainThread([self] {
        if (self) self->RewardAdLoaded();
    });
    handlers.opening = rewardRelay_.OnMainThread([self] {
        if (self) self->RewardAdVisible();
    });
    handlers.earnedReward = rewardRelay_.OnMainThread<const AdReward&>([self](const AdReward& reward) {
        if (self) self->RewardAdRewarded(reward);
    });
    handlers.failedToLoad = rewardRelay_.OnMainThread<const std::string&>([self](const std::string& message) {
        if (self) self->RewardAdFailedToLoad(message);
    });
    handlers.failedToShow = rewardRelay_.OnMainThread<const std::string&>([self](const std::string& message) {
        if (self) self->RewardAdFailedToShow(message);
    });
    adMobRewardedAd->SetHandlers(std::move(handlers));

    rewardIsLoading = true;
    rewardWantedVisible = displayImmediately;
    const AdRequest request = GenerateAdRequest();
    Queue([request](AdMob_Manager& manager) {
        if (manager.adMobRewardedAd) manager.adMobRewardedAd->Load(request);
    });
}

// Both forms stop here when there is no reward id. The forced form, used by ShowRewardAd, sets the
// wish last because the load itself resets it.
void AdMob_Manager::LoadRewardAd(bool displayImmediately, bool forcedInternalCall) {
    if (!enableAdMob || !isAdMobInitialized || !rewardAdsEnabled) return;
    const PlatformAdData* data = GetPlatformAdData();
    if (!data || data->rewardId.empty()) return;
    if (!forcedInternalCall) {
        LoadRewardAd(displayImmediately);
        return;
    }
    LoadRewardAd(false);
    rewardWantedVisible = displayImmediately;
}

// Shows a ready advert; otherwise puts up the menu's loading screen and loads one, and
// RewardAdLoaded calls this method again. The loading screen comes down in RewardAdClosed or
// RewardAdFailedToLoad.
void AdMob_Manager::ShowRewardAd() {
    if (!enableAdMob || !isAdMobInitialized || !rewardAdsEnabled) return;
    Trace("AdMob Debug - ShowRewardAd()");
    rewardWantedVisible = true;
    if (rewardIsVisible) return;
    if (!rewardIsReady) {
        if (AdMenuListener* menu = Callouts().MenuController()) menu->ShowLoadingAds(true);
        LoadRewardAd(true, true);
        return;
    }
    Queue([](AdMob_Manager& self) {
        if (self.adMobRewardedAd) self.adMobRewardedAd->Show();
    });
}

// Lets go of the advert at once, not through the queue, and also works when none is held. The
// handlers are removed first, while the pointer is still there to reach them.
void AdMob_Manager::DestroyRewardAd() {
    rewardRelay_.Detach();
    if (adMobRewardedAd) adMobRewardedAd->SetHandlers({});
    adMobRewardedAd.reset();
    rewardIsReady = rewardIsLoading = rewardIsVisible = rewardWantedVisible = false;
    Trace("AdMob Debug - DestroyRewardAd()");
}

void AdMob_Manager::PreloadRewardAd() {
    if (rewardAdsEnabled) LoadRewardAd(false);
}

void AdMob_Manager::RewardAdLoaded() {
    LoadSucceeded(kRewardAd);
    // The button is offered after each successful load, including a preload that is not wanted on
    // screen yet.
    if (AdMenuListener* menu = Callouts().MenuController()) menu->ShowRewardBtn();
    OnRewardAdReady().Raise();
    if (rewardWantedVisible) ShowRewardAd();
}

void AdMob_Manager::RewardAdVisible() {
    rewardIsVisible = true;
    OnRewardAdShown().Raise();
    // Takes one overlay, which RewardAdClosed gives back with ShowBannerAd(false).
    HideBannerAd(true);
}

// Event handlers and the menu hear of the reward within this callback, the game manager only when
// the queue runs, so the menu's GetReward comes before the game's.
void AdMob_Manager::RewardAdRewarded(const AdReward& reward) {
    OnRewardAdRewarded().Raise(reward);
    if (Callouts().GameManager()) {
        // note: the game manager is looked up again when the queued grant runs.
        MainThreadQueue::Post([] {
            if (AdGameListener* game = Callouts().GameManager()) game->GetReward();
        });
    }
    if (AdMenuListener* menu = Callouts().MenuController()) menu->GetReward();
}

// Nothing is reloaded here, unlike after an interstitial. The advert is destroyed before the menu
// is told, so a load started from the menu's callbacks is not thrown away.
void AdMob_Manager::RewardAdClosed() {
    rewardIsReady = false;
    rewardIsVisible = false;
    Trace("Reward ad closed..");
    OnRewardAdClosed().Raise();
    ShowBannerAd(false);
    Log::Info("REWARD CLOSED");
    DestroyRewardAd();
    if (AdMenuListener* menu = Callouts().MenuController()) {
        menu->ShowLoadingAds(false);
        menu->RewardFailed(true);
    }
}

// Treated like a failed load: the advert no longer counts as ready and a retry fetches a new one,
// which is shown on arrival if rewardWantedVisible is still set.
void AdMob_Manager::RewardAdFailedToShow(const std::string& message) {
    LoadFailed(kRewardAd, OnRewardAdFailedToShow(), "Failed to show reward ad: ", "reward_ad_show_failed",
               message);
    Queue([](AdMob_Manager& self) { self.AttemptRewardAdRetry(); });
}

void AdMob_Manager::RewardAdFailedToLoad(const std::string& message) {
    LoadFailed(kRewardAd, OnRewardAdFailedToLoad(), "Failed to load reward ad: ", "reward_ad_load_failed",
               message);
    // The loading screen goes at the first failure; any retries run without it.
    if (AdMenuListener* menu = Callouts().MenuController()) menu->ShowLoadingAds(false);
    Queue([](AdMob_Manager& self) { self.AttemptRewardAdRetry(); });
}

// --- load and retry cycle ------------------------------------------------------------------------

/// One advert format in the load and retry cycle the three share: its state fields and its reload.
struct AdMob_Manager::AdFormat {
    /// The format's word in the retry trace line.
    const char* name;
    // Pointers to members let one set of functions work on the fields of the three formats: with
    // kBannerAd, this->*format.isReady is bannerIsReady.
    bool AdMob_Manager::*isReady;
    bool AdMob_Manager::*isLoading;
    int AdMob_Manager::*attemptedRetries;
    /// The reload a retry queues.
    void (*reload)(AdMob_Manager& manager);
};

const AdMob_Manager::AdFormat AdMob_Manager::kBannerAd{
    "banner", &AdMob_Manager::bannerIsReady, &AdMob_Manager::bannerIsLoading,
    &AdMob_Manager::bannerAttemptedRetries, [](AdMob_Manager& self) {
        // A forced destroy during the retry wait clears both, and the queued reload then does
        // nothing.
        if (self.bannerInMemorySizeSet && self.bannerInMemoryPositionSet)
            self.LoadBannerAd(self.bannerInMemorySize, self.bannerInMemoryPosition, self.bannerWantedVisible);
    }};
// The wish is read when the reload runs, so a CancelInterstitialAd during the wait still counts.
const AdMob_Manager::AdFormat AdMob_Manager::kInterstitialAd{
    "interstitial", &AdMob_Manager::intIsReady, &AdMob_Manager::intIsLoading,
    &AdMob_Manager::intAttemptedRetries,
    [](AdMob_Manager& self) { self.LoadInterstitialAd(self.intWantedVisible, true); }};
// The wish is copied into the argument before LoadRewardAd resets the field, so a wanted advert
// stays wanted across retries.
const AdMob_Manager::AdFormat AdMob_Manager::kRewardAd{
    "reward", &AdMob_Manager::rewardIsReady, &AdMob_Manager::rewardIsLoading,
    &AdMob_Manager::rewardAttemptedRetries,
    [](AdMob_Manager& self) { self.LoadRewardAd(self.rewardWantedVisible); }};

// Resetting the count makes the retry limit apply to failures in a row, not to the total.
void AdMob_Manager::LoadSucceeded(const AdFormat& format) {
    this->*format.attemptedRetries = 0;
    this->*format.isReady = true;
    this->*format.isLoading = false;
}

// Clears the state before it reports, so that a handler of the event can start a new load without
// being blocked by isLoading. The retry count is left alone. The message goes to analytics even
// when tracing is off.
void AdMob_Manager::LoadFailed(const AdFormat& format, const Event<const std::string&>& failed,
                               std::string_view traceText, const char* analyticsEvent,
                               const std::string& message) {
    this->*format.isReady = false;
    this->*format.isLoading = false;
    TraceError(std::string(traceText) + message);
    failed.Raise(message);
    FirebaseAnalyticsManager::LogEvent(analyticsEvent, message);
}

// With a limit of 3, the first three failures in a row each start a retry and take the count to 3;
// the fourth finds 3 < 3 false and stops. Without a reachable network no retry starts and the
// count is kept.
void AdMob_Manager::AttemptAdRetry(const AdFormat& format) {
    if (NetworkReachability::IsReachable() && this->*format.attemptedRetries < maxAutomaticAdLoadRetries)
        StartRoutine(RetryAdLoad(format));
}

// The reference may be held across the wait because the formats are static constants. The count
// goes up only after the wait, just before the reload is queued.
Routine AdMob_Manager::RetryAdLoad(const AdFormat& format) {
    if (!enableAdMob) co_return;
    Trace(fmt::format("Waiting {} seconds to retry {} ad loading..", timeBetweenAdLoadRetry, format.name));
    co_await WaitRealSeconds(timeBetweenAdLoadRetry);
    ++(this->*format.attemptedRetries);
    Queue(format.reload);
}

void AdMob_Manager::AttemptBannerAdRetry() { AttemptAdRetry(kBannerAd); }

void AdMob_Manager::AttemptInterstitialAdRetry() { AttemptAdRetry(kInterstitialAd); }

void AdMob_Manager::AttemptRewardAdRetry() { AttemptAdRetry(kRewardAd); }

// --- other ---------------------------------------------------------------------------------------

void AdMob_Manager::ShowMediationTestSuite() {
    // Both switches stay on after the suite closes. Test mode is set before the queued
    // GenerateAdRequest, so that request includes the test devices.
    enableTestMode = true;
    debugLogging = true;
#if defined(NDEBUG)
    Log::Info(
        "The mediation test suite only opens in a development build or on a device listed in the "
        "test-device ids");
#endif
    Queue([](AdMob_Manager& self) {
        // sdk_ is null when AdMob is not enabled, and the suite is then not opened.
        if (!self.sdk_) return;
        self.sdk_->TestSuite().SetAdRequest(self.GenerateAdRequest());
        self.sdk_->TestSuite().Show();
    });
}

// Drops all three formats and schedules no reload. Interstitial and reward adverts load again on
// the next show request; a banner needs a new load request that names its size.
void AdMob_Manager::OnLowMemory() {
    Log::Error("Low memory! AdMob ads have been unloaded to prevent an app crash!");
    DestroyRewardAd();
    DestroyBannerAd(true);
    DestroyInterstitialAd();
}

// Returns the factor that turns pixels into points, measured once from a throwaway standard banner
// whose width in points is known. If that width is 320 and the probe reports 960 pixels, the
// factor is about 0.333. Without the SDK or platform data the result is 1 and is not cached.
float AdMob_Manager::GetPixelToPointFactor() {
    if (pointScaleFactorSet) return cachedPointScaleFactor;
    const PlatformAdData* data = GetPlatformAdData();
    if (!sdk_ || !data) return 1.0f;
    auto probe = sdk_->CreateBannerView(data->bannerId, AdSize::Banner(), AdPosition::TopLeft);
    const float widthInPixels = probe->GetWidthInPixels();
    // why: the measuring view is never loaded or shown; releasing it keeps it off the screen.
    probe->Destroy();
    // Written as a negated comparison so that NaN is rejected along with zero and negative widths,
    // before the division.
    if (!(widthInPixels > 0.0f)) return 1.0f;  // note: not cached, the next call measures again
    cachedPointScaleFactor = static_cast<float>(AdSize::kStandardBannerWidth) / widthInPixels;
    pointScaleFactorSet = true;
    return cachedPointScaleFactor;
}

}  // namespace tr

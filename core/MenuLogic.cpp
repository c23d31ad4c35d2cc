#include "core/MenuLogic.h"

#include <string>

#include "ads/AdMob_Manager.h"
#include "ads/RewardAdMessage.h"
#include "core/BackKeyOwners.h"
#include "core/DailyReward.h"
#include "core/PlayerInput.h"
#include "core/SaveDataManager.h"
#include "core/StoreLinks.h"
#include "core/VehicleUnlock.h"
#include "crosspromo/IAS_Manager.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Profile.h"
#include "platform/net/UrlOpener.h"
#include "platform/scene/Application.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Singleton.h"
#include "platform/ui/Label.h"
#include "platform/ui/NumberFormat.h"

namespace tr {
namespace {

constexpr const char* kMapKey = "Map";

AdMob_Manager* Ads() { return AdMob_Manager::instance.Get(); }

void SetActive(const Handle<SceneObject>& object, bool active) {
    if (SceneObject* target = object.Get()) target->SetActive(active);
}

void ShowRewardMessage(RewardAdMessage::adMessage kind, int amount) {
    RewardAdMessage* panel = RewardAdMessage::Instance.Get();
    if (!panel) return;
    panel->message = kind;
    panel->ShowMessage(amount);
}

}  // namespace

void MenuLogic::Awake() {
    Application::SetNeverSleep(true);
    Application::SetRunInBackground(true);
    Application::SetTargetFrameRate(60);
    StoreLinks::DeclareSettings();
}

void MenuLogic::Start() {
    RegisterNewestInstance(Instance, this);
    AdMob_Manager::Callouts().menuController = []() -> AdMenuListener* { return Instance.Get(); };
    if (AdMob_Manager* ads = Ads(); ads && ads->isGrantedPersonalisation) ads->ShowBannerAd(true);
    UpdateText();
}

void MenuLogic::OnDestroy() { UnregisterInstance(Instance, this); }

void MenuLogic::Update() {
    TR_PROFILE_SCOPE("MenuLogic.Update");
    // A full-screen advert owns the back key (it closes the advert), as it does on a phone.
    const AdMob_Manager* ads = AdMob_Manager::instance.Get();
    // So does a page over the menus that answers the back key itself (the settings page).
    // note: read every frame, so that the pad's Back keeps its edge state.
    const bool back = BackKeyPressedThisFrame();
    if (back && !(ads && ads->CoversScreen()) && !BackKeyOwners::Taken()) ToggleBackScreen();
}

// --- map choice ----------------------------------------------------------------------------------

void MenuLogic::LoadLevel(int levelNumber) {
    Prefs::SetInt(kMapKey, levelNumber);
    SceneManager::LoadScene(kGameScene);
}

Routine MenuLogic::WaitForLoadAds() {
    if (AdMob_Manager* ads = Ads()) ads->LoadInterstitialAd(false, true);
    co_await WaitSeconds(kLoadAdsWaitSeconds);
    SceneManager::LoadScene(kGameScene);
}

bool MenuLogic::megonaUnlock() const {
    const SaveDataManager* save = SaveDataManager::Instance.Get();
    return save && save->PlayerAnalytics.mapPurchased;
}

void MenuLogic::OpenMapSelector() {
    SetActive(menuScreen, false);
    SetActive(mapScreen, true);
    SetActive(megonaLockButton, !megonaUnlock());
}

void MenuLogic::BuyMegonaMap() {
    SaveDataManager* save = SaveDataManager::Instance.Get();
    if (!save || save->PlayerAnalytics.PlayerMoney < kSecondMapPrice) {
        OpenShop();
        return;
    }
    save->PlayerAnalytics.mapPurchased = true;
    save->AddMoney(-kSecondMapPrice);
    save->SaveData();
    UpdateText();
    SetActive(megonaLockButton, false);
}

void MenuLogic::OpenShop() {
    SetActive(menuScreen, false);
    SetActive(mapScreen, false);
    SetActive(shopScreen, true);
    ShowRewardBtn();
}

void MenuLogic::UpdateText() {
    Label* label = moneyLabel.Get();
    const SaveDataManager* save = SaveDataManager::Instance.Get();
    if (label) label->SetText(FormatN0(save ? save->PlayerAnalytics.PlayerMoney : 0));
}

void MenuLogic::NotEnoughMoneyScreen() { SetActive(moneyScreen, true); }

void MenuLogic::QuitGame() { Application::Quit(); }

void MenuLogic::OpenRateLink() {
    const std::string url = StoreLinks::RateUrl();
    if (!url.empty()) UrlOpener::Open(url);
}

void MenuLogic::ToggleBackScreen() {
    SceneObject* screen = backScreen.Get();
    if (!screen) return;
    AdMob_Manager* ads = Ads();
    if (screen->ActiveSelf()) {
        if (ads) ads->ShowBannerAd(false);
        IAS_Manager::RefreshBanners(0, 1, false);
    } else if (ads) {
        ads->HideBannerAd(false);
    }
    screen->SetActive(!screen->ActiveSelf());
}

// --- rewarded adverts ----------------------------------------------------------------------------

void MenuLogic::ShowRewardBtn() {
    SetActive(rewardButton, false);
    AdMob_Manager* ads = Ads();
    if (!ads) return;
    if (!ads->rewardIsReady) {
        ads->LoadRewardAd(false);
        return;
    }
    rewardValue = DailyReward::CurrentAmount();
    if (rewardValue < kMinimumReward) return;
    SetActive(rewardButton, true);
    if (Label* label = rewardLabelValue.Get()) label->SetText("+" + std::to_string(rewardValue));
}

void MenuLogic::PressShowReward(bool car) {
    carReward = car;
    if (AdMob_Manager* ads = Ads()) ads->ShowRewardAd();
}

void MenuLogic::GetReward() {
    bool counted = false;
    if (carReward) {
        VehicleUnlock* unlock = GetObject().GetComponent<VehicleUnlock>();
        if (!unlock) unlock = VehicleUnlock::Current();
        if (unlock) {
            unlock->RewardAdWatched();
            counted = true;
        } else {
            Log::Warning("A rewarded advert was watched for a vehicle, but no vehicle selector is here");
        }
    } else {
        if (SaveDataManager* save = SaveDataManager::Instance.Get()) save->AddMoney(rewardValue);
        ShowRewardMessage(RewardAdMessage::adMessage::Money, rewardValue);
        DailyReward::RecordPaid(rewardValue);
        rewardValue = DailyReward::NextAmount(rewardValue);
        UpdateText();
    }
    // note: releasing the used advert also drops its close notice, so the money message stays on
    // screen rather than being replaced by the "cancelled" one.
    // why: the garage releases the advert it counted and asks for the next at once; releasing
    // again here would drop that request and the garage's advert button would never come back.
    if (AdMob_Manager* ads = Ads(); ads && !counted) ads->DestroyRewardAd();
    // why: the offer on screen belonged to the advert just used; it comes back with the next
    // amount once the next advert has loaded.
    if (!carReward) ShowRewardBtn();
}

void MenuLogic::RewardFailed(bool closed) {
    if (closed) ShowRewardMessage(RewardAdMessage::adMessage::Closed, 0);
    if (AdMob_Manager* ads = Ads()) ads->LoadRewardAd(false);
}

void MenuLogic::ShowLoadingAds(bool show) { SetActive(loadingAdsScreen, show); }

}  // namespace tr

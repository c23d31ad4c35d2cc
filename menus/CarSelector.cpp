/*
 * Runs the garage page around one index, currentCar: the browsing, buying and advert handlers
 * change state, then bring buttons and labels in line with it. Start restores the index and the
 * driven distance before its first refresh, because whether a vehicle is open can depend on both.
 * CheckCarOpen is the full refresh; it asks IsCarOpen and hands over to ShowOpen or ShowLocked.
 * Both purchases go through Spend and then StoreOpened, and switch their own buttons directly.
 * Unlocks live in the stored preferences, while money lives in the save data.
 */
#include "menus/CarSelector.h"

#include <string>

#include "ads/AdMob_Manager.h"
#include "ads/RewardAdMessage.h"
#include "core/MenuLogic.h"
#include "core/MoneyLabels.h"
#include "core/SaveDataManager.h"
#include "menus/CarInfo.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TweenFill.h"

namespace tr {
namespace {

/// Stored unlock state of a vehicle: 1 opened, 2 police version bought.
constexpr int kOpened = 1;
constexpr int kPoliceBought = 2;

void SetActive(const Handle<SceneObject>& object, bool active) {
    if (SceneObject* target = object.Get()) target->SetActive(active);
}

void SetText(const Handle<Label>& label, const std::string& text) {
    if (Label* target = label.Get()) target->SetText(text);
}

void FillTo(const Handle<Sprite>& bar, float fill) {
    if (Sprite* sprite = bar.Get()) TweenFill::Begin(sprite->GetObject(), CarSelector::kFillSeconds, fill);
}

// The key is the scene object's name, so renaming a vehicle object loses its stored unlock, and
// two objects with one name share it. 0 means nothing is stored.
int StoredState(const CarInfo& info) { return Prefs::GetInt(info.GetObject().Name(), 0); }

}  // namespace

std::string CarSelector::UpgradeText(int policePrice) { return "UPGRADE \n" + FormatN0(policePrice); }

std::string CarSelector::RewardText(int remaining) {
    return "Watch: " + std::to_string(remaining) + " \n reward ads to unlock car";
}

// The counter is first stored when an advert has been counted; until then the scene's rewardCount
// is the answer. With a rewardCount of 3 and nothing stored this gives 3, and after one advert the
// stored 2.
int CarSelector::RemainingAdverts(const CarInfo& info) {
    const std::string key = info.AdsKey();
    return Prefs::HasKey(key) ? Prefs::GetInt(key, info.rewardCount) : info.rewardCount;
}

// --- lifecycle -----------------------------------------------------------------------------------

void CarSelector::Awake() {
    // why: an advert that finishes loading while a locked vehicle is on show offers itself at
    // once, rather than after the next browse.
    rewardReadyToken_ = AdMob_Manager::OnRewardAdReady().Add([this] {
        if (CarInfo* info = CurrentInfo(); info && !IsCarOpen(currentCar)) ShowLocked(*info);
    });
}

void CarSelector::Start() {
    VehicleUnlock::Register(*this, *this);
    if (Prefs::HasKey(kCarKey)) {
        const int stored = Prefs::GetInt(kCarKey, 0);
        if (stored >= 0 && stored < static_cast<int>(cars.size())) {
            currentCar = stored;
        } else {
            Log::Warning("Stored garage vehicle " + std::to_string(stored) +
                         " does not exist; showing the first one");
            currentCar = 0;
        }
    }
    for (int i = 0; i < static_cast<int>(cars.size()); ++i)
        ShowCar(i, i == currentCar);
    // IsCarOpen compares the miles goal with this value, so it has to be loaded before the refresh
    // at the end of Start.
    TotalDriveDistance = Prefs::GetFloat(kDriveDistanceKey, 0.0f);
    // The police look chosen earlier is still the one the game rides with: show it.
    if (CarInfo* info = CurrentInfo();
        info && CarInfo::PoliceSelected() && StoredState(*info) == kPoliceBought) {
        // SelectPoliceVersion is a toggle and the stored choice is already on, so calling it alone
        // would switch the look off. Clearing the choice first makes the toggle end on.
        info->ResetPolice();
        info->SelectPoliceVersion();
    }
    CheckCarOpen();
}

void CarSelector::OnDestroy() {
    // The callback added in Awake captures this object's pointer, so it must not outlive the
    // object.
    AdMob_Manager::OnRewardAdReady().Remove(rewardReadyToken_);
    VehicleUnlock::Unregister(*this);
}

// --- browsing ------------------------------------------------------------------------------------

CarInfo* CarSelector::InfoAt(int index) const {
    if (index < 0 || index >= static_cast<int>(cars.size())) return nullptr;
    SceneObject* car = cars[static_cast<std::size_t>(index)].Get();
    return car ? car->GetComponent<CarInfo>() : nullptr;
}

CarInfo* CarSelector::CurrentInfo() const { return InfoAt(currentCar); }

void CarSelector::ShowCar(int index, bool show) {
    if (index >= 0 && index < static_cast<int>(cars.size()))
        SetActive(cars[static_cast<std::size_t>(index)], show);
}

void CarSelector::MoveCar(bool forward) {
    const int count = static_cast<int>(cars.size());
    if (count == 0) return;
    // This has to run before currentCar changes: afterwards CurrentInfo returns the vehicle
    // arrived at, and the one left would keep its police look.
    if (CarInfo* info = CurrentInfo()) info->ResetPolice();
    ShowCar(currentCar, false);
    // Adding count before the second remainder keeps the index from going negative, as -1 % 5 is
    // -1 in C++. With 5 vehicles, back from 0 gives (-1 + 5) % 5 = 4, and forward from 4 gives 0.
    currentCar = ((currentCar + (forward ? 1 : -1)) % count + count) % count;
    ShowCar(currentCar, true);
    CheckCarOpen();
}

// Stored states 1 and 2 both count as open, so buying the police version of a vehicle opened by
// miles also makes its opening permanent.
bool CarSelector::IsCarOpen(int index) const {
    const CarInfo* info = InfoAt(index);
    if (!info) return false;
    // note: opening by miles is never stored; it is decided from the distance every time.
    return info->unlocked || StoredState(*info) > 0 ||
           (info->canUnlockByMiles && TotalDriveDistance >= static_cast<float>(info->needsMeleToUnlock));
}

// --- refresh -------------------------------------------------------------------------------------

void CarSelector::AnimateRatings(const CarInfo& info) {
    FillTo(speedImg, info.speed);
    FillTo(handImg, info.handling);
    FillTo(offImg, info.offroad);
}

void CarSelector::ShowOpen(const CarInfo& info) {
    // Written for open vehicles only, so browsing past a locked one leaves the last open choice
    // stored.
    Prefs::SetInt(kCarKey, currentCar);
    if (Button* drive = driveBtn.Get()) drive->SetInteractable(true);
    SetActive(lockPanel, false);
    // Relies on CheckCarOpen having hidden both police buttons; one of them is switched on here
    // and the other is not touched.
    if (StoredState(info) == kPoliceBought) {
        SetActive(selectPoliceBtn, true);
    } else {
        SetActive(buyPoliceBtn, true);
        SetText(policePriceLabel, UpgradeText(info.policePrice));
    }
}

void CarSelector::ShowLocked(const CarInfo& info) {
    if (Button* drive = driveBtn.Get()) drive->SetInteractable(false);
    SetActive(lockPanel, true);
    // Hidden first and shown again below only if an advert is ready. When one becomes ready later,
    // the callback from Awake runs this method again.
    SetActive(watchRewardBtn, false);
    SetText(priceLabel, FormatN0(info.price));
    if (info.canUnlockByMiles) {
        // Both callers have found the vehicle closed, so the goal is still above the distance: a
        // goal of 100 with 62.5 driven leaves 37.5.
        const float left = static_cast<float>(info.needsMeleToUnlock) - TotalDriveDistance;
        SetText(milesLabel, "or drive " + FormatF2(left) + " more miles");
    } else {
        SetText(milesLabel, "");
    }
    const AdMob_Manager* ads = AdMob_Manager::instance.Get();
    if (info.canUnlockByReward && ads && ads->rewardIsReady) {
        SetActive(watchRewardBtn, true);
        SetText(rewardLabel, RewardText(RemainingAdverts(info)));
    }
}

void CarSelector::CheckCarOpen() {
    CarInfo* info = CurrentInfo();
    if (!info) return;
    SetText(nameLabel, info->displayName);
    AnimateRatings(*info);
    SetActive(buyPoliceBtn, false);
    SetActive(selectPoliceBtn, false);
    if (IsCarOpen(currentCar)) {
        ShowOpen(*info);
    } else {
        ShowLocked(*info);
    }
}

// --- buying --------------------------------------------------------------------------------------

bool CarSelector::Spend(int amount) {
    SaveDataManager* save = SaveDataManager::Instance.Get();
    // Having exactly the price is enough. Without save data nothing can be paid, so that case ends
    // in the same notice and false, with no money taken.
    if (!save || save->PlayerAnalytics.PlayerMoney < amount) {
        if (MenuLogic* menu = MenuLogic::Instance.Get()) menu->NotEnoughMoneyScreen();
        return false;
    }
    save->PlayerAnalytics.PlayerMoney -= amount;
    save->SaveData();
    return true;
}

void CarSelector::RefreshMoneyTexts() {
    if (MenuLogic* menu = MenuLogic::Instance.Get()) menu->UpdateText();
    MoneyLabels::Refresh();
}

// Writes an index and a name that must belong together, so `info` has to be the vehicle at
// currentCar.
void CarSelector::StoreOpened(const CarInfo& info, int state) {
    Prefs::SetInt(kCarKey, currentCar);
    Prefs::SetInt(info.GetObject().Name(), state);
}

void CarSelector::UnlockCar() {
    CarInfo* info = CurrentInfo();
    // The order of the test matters: Spend takes the money, so it may run only once there is a
    // vehicle to open.
    if (!info || !Spend(info->price)) return;
    info->unlocked = true;
    StoreOpened(*info, kOpened);
    // Does by hand what ShowOpen does for state 1, without CheckCarOpen, so the rating bars do not
    // start filling again.
    if (Button* drive = driveBtn.Get()) drive->SetInteractable(true);
    SetActive(lockPanel, false);
    RefreshMoneyTexts();
    SetActive(buyPoliceBtn, true);
    SetText(policePriceLabel, UpgradeText(info->policePrice));
}

void CarSelector::UnlockPoliceVersion() {
    CarInfo* info = CurrentInfo();
    if (!info || !Spend(info->policePrice)) return;
    info->unlockedPolice = true;
    StoreOpened(*info, kPoliceBought);
    if (Button* drive = driveBtn.Get()) drive->SetInteractable(true);
    SetActive(lockPanel, false);
    // The new police version goes on show (the look is a toggle: switch it on, never off).
    if (!CarInfo::PoliceSelected()) info->SelectPoliceVersion();
    RefreshMoneyTexts();
    SetActive(buyPoliceBtn, false);
    SetActive(selectPoliceBtn, true);
}

void CarSelector::PressSelectPolice() {
    if (CarInfo* info = CurrentInfo()) info->SelectPoliceVersion();
}

// --- rewarded adverts ----------------------------------------------------------------------------

void CarSelector::RewardAdWatched() {
    CarInfo* info = CurrentInfo();
    if (!info) return;
    const int remaining = RemainingAdverts(*info);
    // note: a counter of 1 or less means this advert was the last one needed.
    if (remaining <= 1) {
        SetActive(watchRewardBtn, false);
        info->unlocked = true;
        StoreOpened(*info, kOpened);
        if (Button* drive = driveBtn.Get()) drive->SetInteractable(true);
        SetActive(lockPanel, false);
        RefreshMoneyTexts();
    } else {
        // With 3 adverts needed, the first stores 2, the second stores 1, and the third finds 1
        // and takes the branch above.
        Prefs::SetInt(info->AdsKey(), remaining - 1);
        SetText(rewardLabel, RewardText(remaining - 1));
    }
    if (RewardAdMessage* message = RewardAdMessage::Instance.Get()) {
        message->message = RewardAdMessage::adMessage::Car;
        message->ShowMessage(0);
    }
    CheckCarOpen();
    if (AdMob_Manager* ads = AdMob_Manager::instance.Get()) {
        ads->DestroyRewardAd();
        ads->LoadRewardAd(false);
    }
}

}  // namespace tr

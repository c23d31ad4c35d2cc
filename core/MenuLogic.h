#pragma once

#include "ads/AdMenuListener.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class Label;
class SceneObject;

/// The main-menu scene: the title menu, the map selector with the second map's lock, the money
/// screen with its rewarded-advert offer, the not-enough-money notice, the back/quit screen and the
/// overlay shown while a rewarded advert loads. Chooses the map and loads the game scene, sells the
/// second map for in-game money and pays rewarded-advert money by the daily rule. The newest one
/// registers when its scene starts; the advert manager reaches it through its menu call-outs. Main
/// thread only.
class MenuLogic : public Component, public AdMenuListener {
public:
    /// Price of the second map, in-game money.
    static constexpr int kSecondMapPrice = 500000;
    /// Below this amount the rewarded-advert offer is not shown.
    static constexpr int kMinimumReward = 50;
    /// Game time the menu waits for an interstitial before loading the game, seconds.
    static constexpr float kLoadAdsWaitSeconds = 4.0f;
    /// Index of the game scene.
    static constexpr int kGameScene = 1;

    /// The menu of the loaded menu scene (empty in the game scene).
    static inline Handle<MenuLogic> Instance;

    // --- scene values ---
    /// Text showing the player's money.
    Handle<Label> moneyLabel;
    /// The lock overlay on the second map's button.
    Handle<SceneObject> megonaLockButton;
    /// The pages: title menu, map selector, money screen with the rewarded-advert offer,
    /// not-enough-money notice, back/quit screen, loading-advert overlay.
    Handle<SceneObject> menuScreen;
    Handle<SceneObject> mapScreen;
    Handle<SceneObject> shopScreen;
    Handle<SceneObject> moneyScreen;
    Handle<SceneObject> backScreen;
    Handle<SceneObject> loadingAdsScreen;
    /// The rewarded-advert offer and its amount text.
    Handle<SceneObject> rewardButton;
    Handle<Label> rewardLabelValue;

    // --- state ---
    /// The advert being watched unlocks a vehicle instead of paying money.
    bool carReward = false;
    /// The amount offered and paid.
    int rewardValue = 1000;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Stores the map choice ("Map" = `levelNumber`) and loads the game scene.
    void LoadLevel(int levelNumber);
    /// Loads an interstitial behind its wait screen (without showing it yet), waits 4 seconds of
    /// game time, then loads the game scene with the stored map. Started by a menu button:
    /// `menu.StartRoutine(menu.WaitForLoadAds())`.
    Routine WaitForLoadAds();
    /// The second map was bought.
    bool megonaUnlock() const;
    /// Buys the second map for 500000, or opens the money screen when the player has less.
    void BuyMegonaMap();
    /// Shows the money screen (the rewarded-advert offer) in place of the menu and map pages.
    void OpenShop();
    /// Shows the map selector in place of the title menu; the second map's lock only while it is
    /// not bought.
    void OpenMapSelector();
    /// Shows the player's money on `moneyLabel` ("n0").
    void UpdateText();
    /// Shows the notice that the player has not enough money.
    void NotEnoughMoneyScreen();
    void QuitGame();
    void OpenRateLink();
    /// Opens or closes the back screen (the back key), with the banner and cross-promotion.
    void ToggleBackScreen();
    /// Asks the advert manager to show the rewarded advert; `car` makes it count towards the
    /// garage's vehicle unlock instead of paying money.
    void PressShowReward(bool car);

    // --- the advert manager's call-outs ---
    void ShowLoadingAds(bool show) override;
    void ShowRewardBtn() override;
    void GetReward() override;
    void RewardFailed(bool closed) override;
};

}  // namespace tr

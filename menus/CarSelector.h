#pragma once

#include <string>
#include <vector>

#include "core/VehicleUnlock.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class Button;
class CarInfo;
class Label;
class SceneObject;
class Sprite;

/// The garage of the main menu: one vehicle on show at a time with its ratings as bar fills, the
/// arrows to browse, and what opens it — its price in money, the miles still to drive, or the
/// rewarded adverts still to watch — then the police version for a second price and the police
/// look. Unlocks are stored under the vehicle object's name (1 opened, 2 police version bought),
/// the advert counter under carName + "Ads", the vehicle last shown while open under "Car". It
/// sits on the menu logic's object, which tells it about an advert watched for a vehicle, and
/// registers as the menu's vehicle unlock. Main thread only.
class CarSelector : public Component, public VehicleUnlock {
public:
    static constexpr const char* kCarKey = "Car";
    static constexpr const char* kDriveDistanceKey = "DriveDistance";
    /// Time the rating bars take to fill, seconds of real time.
    static constexpr float kFillSeconds = 0.5f;

    // --- scene values ---
    /// The vehicle objects, each with its CarInfo; one shows at a time.
    std::vector<Handle<SceneObject>> cars;
    Handle<Button> driveBtn;
    Handle<SceneObject> lockPanel;
    Handle<SceneObject> watchRewardBtn;
    Handle<SceneObject> buyPoliceBtn;
    Handle<SceneObject> selectPoliceBtn;
    /// Filled bar sprites of the speed, handling and off-road ratings.
    Handle<Sprite> speedImg;
    Handle<Sprite> handImg;
    Handle<Sprite> offImg;
    Handle<Label> priceLabel;
    Handle<Label> rewardLabel;
    Handle<Label> policePriceLabel;
    /// Optional: the miles still to drive for a vehicle that opens by distance.
    Handle<Label> milesLabel;
    /// Optional: the name of the vehicle on show.
    Handle<Label> nameLabel;

    // --- state ---
    /// Index of the vehicle on show.
    int currentCar = 0;
    /// Miles driven over every run.
    float TotalDriveDistance = 0.0f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Shows the next (or previous) vehicle, wrapping at both ends; the one left goes back to its
    /// normal look.
    void MoveCar(bool forward);
    /// Refreshes the ratings, buttons and labels for the vehicle on show.
    void CheckCarOpen();
    /// Opens the vehicle on show for its price, or shows the not-enough-money notice.
    void UnlockCar();
    /// Buys the police version of the vehicle on show, or shows the not-enough-money notice.
    void UnlockPoliceVersion();
    /// Toggles the police look of the vehicle on show.
    void PressSelectPolice();
    /// Counts one rewarded advert watched for the vehicle on show.
    void RewardAdWatched() override;

    /// The vehicle on show (null without vehicles).
    CarInfo* CurrentInfo() const;
    /// Vehicle `index` is open: bought in this run, stored as opened, or driven far enough.
    bool IsCarOpen(int index) const;
    /// Rewarded adverts still to watch for vehicle `info`.
    static int RemainingAdverts(const CarInfo& info);

    /// "UPGRADE \n" and the police price ("n0").
    static std::string UpgradeText(int policePrice);
    /// "Watch: N \n reward ads to unlock car".
    static std::string RewardText(int remaining);

private:
    CarInfo* InfoAt(int index) const;
    void ShowCar(int index, bool show);
    void AnimateRatings(const CarInfo& info);
    void ShowOpen(const CarInfo& info);
    void ShowLocked(const CarInfo& info);
    /// Stores the vehicle on show as opened (`state` 1) or with its police version (2).
    void StoreOpened(const CarInfo& info, int state);
    bool Spend(int amount);
    void RefreshMoneyTexts();

    EventToken rewardReadyToken_ = 0;
};

}  // namespace tr

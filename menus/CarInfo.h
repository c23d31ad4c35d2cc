#pragma once

#include <memory>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class Material;
class MeshRenderer;
class SceneObject;

/// One vehicle of the garage: its ratings, what opens it (money, miles driven or watched
/// adverts), the price of its police version, and the two looks of its body. Values come from the
/// scene; `unlocked` and `unlockedPolice` record what was bought in this run of the garage.
class CarInfo : public Component {
public:
    /// The material slot that the second police paint goes into on models flagged `buggati`.
    static constexpr int kBuggatiSlot = 3;

    /// Stem of the stored advert counter (carName + "Ads").
    std::string carName;
    /// The name the garage shows.
    std::string displayName;
    /// Money to open the vehicle, and to buy its police version.
    int price = 0;
    int policePrice = 0;
    bool unlocked = false;
    bool unlockedPolice = false;
    /// Ratings shown as bar fills, 0…1.
    float speed = 0.0f;
    float handling = 0.0f;
    float offroad = 0.0f;
    /// Opens after `rewardCount` rewarded adverts.
    bool canUnlockByReward = false;
    int rewardCount = 0;
    /// Opens once the player has driven `needsMeleToUnlock` miles in all.
    bool canUnlockByMiles = false;
    // note: `needsMeleToUnlock`, `standartMat` and `buggati…` keep the names the garage scenes use.
    int needsMeleToUnlock = 0;
    /// The police paint, the normal paint, and the second police paint for slot 3.
    std::shared_ptr<Material> policeVersion;
    std::shared_ptr<Material> standartMat;
    std::shared_ptr<Material> buggatiExtraMat;
    /// The light bar, shown on the police version.
    Handle<SceneObject> siren;
    /// The body whose material slot `materialNumber` changes.
    Handle<MeshRenderer> body;
    int materialNumber = 0;
    /// The model also changes slot 3.
    bool buggati = false;

    /// Stored key of the advert counter.
    std::string AdsKey() const { return carName + "Ads"; }

    /// Toggles the police look: paint, light bar and the stored police choice together.
    void SelectPoliceVersion();
    /// Back to the normal look; clears the stored police choice.
    void ResetPolice();
    /// True while the stored police choice is set (the look follows it).
    static bool PoliceSelected();

private:
    void PaintSlot(int slot, const std::shared_ptr<Material>& material);
    void ShowSiren(bool show);
    static void StorePoliceChoice(bool police);
};

}  // namespace tr

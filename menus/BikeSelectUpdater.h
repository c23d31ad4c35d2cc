#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class Label;
class SceneObject;

/// One vehicle's card on the in-game vehicle screen.
struct BikeSelection {
    /// Optional: how the vehicle opens (the miles still to drive).
    Handle<Label> UnlockMethodLabel;
    /// "Unlocked! …" or the miles still to drive.
    Handle<Label> BottomLabel;
    /// Optional: the lock drawn over a card the player cannot use yet.
    Handle<SceneObject> LockOverlay;
};

/// The in-game vehicle screen: the miles driven, and per vehicle of the vehicle manager (same
/// order) whether it can be used or how many miles are still to drive. Refreshes when the screen
/// opens, which also stops the flashing of the in-game vehicle button. The newest one registers
/// as `Instance` when it wakes. Main thread only.
class BikeSelectUpdater : public Component {
public:
    static inline Handle<BikeSelectUpdater> Instance;

    Handle<Label> MilesDrivenLabel;
    /// One entry per vehicle of the vehicle manager, in its order.
    std::vector<BikeSelection> BikeOptions;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    /// Refreshes the miles and every card.
    void UpdateScreen();

    /// The miles text, both distances with two decimals.
    static std::string MilesText(float totalMiles, float sessionMiles);
    /// The text of a card whose vehicle still needs `milesLeft` miles.
    static std::string MilesLeftText(float milesLeft);
    static std::string UnlockMethodText(float milesLeft);
    static constexpr const char* kUnlockedText = "Unlocked! Tap to use this car!";
};

}  // namespace tr

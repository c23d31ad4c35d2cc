#pragma once

#include "core/FuelTank.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneObject.h"

namespace tr {

class Widget;

/// The tank of the player's vehicle, measured in miles of driving: it drains with the miles the
/// vehicle manager reports (not during a mission), shows its level as the HUD bar's right edge,
/// and when it runs dry freezes the game on the out-of-fuel screen with the tank refilled for the
/// return. The first manager created registers (also as the shell's fuel tank); a second one
/// destroys its object.
class FuelManager : public Component, public FuelTank {
public:
    static inline Handle<FuelManager> Instance;

    /// At or below this level the tank counts as empty, miles.
    static constexpr float kEmptyLevel = 0.2f;
    /// Inset of the bar's right edge from its anchor, UI units.
    static constexpr float kBarInset = -5.0f;

    // --- scene values ---
    /// Tank size, miles of driving (> 0).
    float MaxFuel = 5.0f;
    /// The bar whose right edge shows the level; its right anchor is moved.
    Handle<Widget> FuelbarForeground;
    /// The whole gauge.
    Handle<SceneObject> FuelContainer;

    // --- state ---
    float RemainingFuel = 0.0f;
    bool onMission = false;
    /// The application has focus (kept up to date, not otherwise used).
    bool FocusState = true;

    /// Burns `DrainAmount` miles (its absolute value: reversing burns fuel too).
    void DrainFuel(float DrainAmount) override;
    void SetFuel(float Value) override;
    /// Full tank.
    void ResetFuel() { SetFuel(MaxFuel); }
    /// Tops the tank up to a quarter if it holds less.
    void SetMinFuel();
    /// A mission is running (no drain, gauge hidden) or over.
    void OnMission(bool mission);

    float GetMaxFuel() const override { return MaxFuel; }
    float GetRemainingFuel() const override { return RemainingFuel; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override { FocusState = hasFocus; }

private:
    void RunDry();
    static bool IsTvBuild();
};

}  // namespace tr

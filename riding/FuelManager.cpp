/*
 * The level lives in RemainingFuel, and SetFuel is the one place in this code that writes it, so
 * the bar follows each change. DrainFuel lowers it and hands over to RunDry once it reaches the
 * empty level. RunDry leaves time stopped and the game paused; the refuelling button is what
 * resumes both.
 */
#include "riding/FuelManager.h"

#include <cmath>

#include "core/GameManager.h"
#include "core/PlayerInput.h"
#include "core/ScreenManager.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Widget.h"

namespace tr {

void FuelManager::Awake() {
    // A duplicate leaves before registering, and OnDestroy compares against Instance, so its
    // destruction cannot unregister the first manager.
    if (Instance) {
        GetObject().GetScene().Destroy(GetObject());
        return;
    }
    Instance = this;
    FuelTank::Register(*this, *this);
    SetFuel(MaxFuel);
}

void FuelManager::Start() {
    if (IsTvBuild()) {
        if (SceneObject* gauge = FuelContainer.Get()) gauge->SetActive(false);
    }
}

void FuelManager::OnDestroy() {
    if (Instance.Get() != this) return;
    Instance.Reset();
    FuelTank::Unregister(*this);
}

bool FuelManager::IsTvBuild() {
    const GameManager* game = GameManager::Instance.Get();
    return game && game->IsAndroidTVBuild;
}

void FuelManager::SetFuel(float Value) {
    RemainingFuel = Value;
    Widget* bar = FuelbarForeground.Get();
    if (!bar) return;
    WidgetAnchor& right = bar->RightAnchor();
    // With MaxFuel 5, a level of 2 puts the edge at 0.4 of the anchor's span; a zero tank size
    // avoids the division.
    right.relative = MaxFuel > 0.0f ? Value / MaxFuel : 0.0f;
    right.absolute = kBarInset;
    bar->ResetAnchors();
    bar->UpdateAnchors();
}

void FuelManager::DrainFuel(float DrainAmount) {
    if (onMission || RemainingFuel <= kEmptyLevel) return;
    SetFuel(RemainingFuel - std::fabs(DrainAmount));
    // From 0.3, a drain of 0.15 leaves 0.15, which is under 0.2 and counts as dry.
    if (RemainingFuel <= kEmptyLevel) RunDry();
}

void FuelManager::RunDry() {
    Time::SetTimeScale(0.0f);
    GameManager* game = GameManager::Instance.Get();
    if (game) game->SetPausedState(true);
    if (ScreenManager* screens = ScreenManager::Instance.Get())
        screens->SetScreen(ScreenType::OutOfFuel, true);
    // Held touch buttons let go: the player comes back to a standing vehicle.
    PlayerInput::ZeroTouchAxes();
    if (game) game->AnalyticsTotalRefuels += 1;
    SetFuel(MaxFuel);
}

void FuelManager::SetMinFuel() {
    if (RemainingFuel < MaxFuel * 0.25f) SetFuel(MaxFuel * 0.25f);
}

void FuelManager::OnMission(bool mission) {
    onMission = mission;
    SceneObject* gauge = FuelContainer.Get();
    if (!gauge) return;
    gauge->SetActive(!mission && !IsTvBuild());
}

}  // namespace tr

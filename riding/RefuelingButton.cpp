/*
 * Enabling the button restarts a countdown in unscaled time, which Update uses to move the meter
 * and step the label's dots. When it reaches zero the button switches once to its ready look, and
 * from then on RefuelButtonClick is accepted. The click undoes what FuelManager's RunDry set up:
 * the pause, the zero time scale and the screen.
 */
#include "riding/RefuelingButton.h"

#include <string>

#include "ads/AdMob_Manager.h"
#include "core/GameManager.h"
#include "core/PlayerInput.h"
#include "core/ScreenManager.h"
#include "platform/core/Profile.h"
#include "platform/core/Time.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Widget.h"

namespace tr {

void RefuelingButton::Awake() {
    if (Instance) return;
    Instance = this;
    RefuelControl::Register(*this, *this);
}

void RefuelingButton::OnDestroy() {
    if (Instance.Get() != this) return;
    Instance.Reset();
    RefuelControl::Unregister(*this);
}

std::string RefuelingButton::WaitText(int dots) {
    // Accepts 0 to 3 dots only, since a negative count would turn into a huge size. One dot gives
    // "Refueling." plus two spaces, so the text keeps the same number of characters.
    return "Refueling" + std::string(static_cast<std::size_t>(dots), '.') +
           std::string(static_cast<std::size_t>(3 - dots), ' ');
}

void RefuelingButton::OnEnable() {
    RemainingReadyTime = TotalReadyTime;
    CurWaitDots = 0;
    TimeSinceLastLabelUpdate = 0.0f;
    SetLabel("Refueling", LabelWaitColor);
    SetSprite("Gas Station");
    SetMeter(0.0f);
}

void RefuelingButton::Update() {
    TR_PROFILE_SCOPE("RefuelingButton.Update");
    const float dt = Time::UnscaledDeltaTime();
    RemainingReadyTime -= dt;
    TimeSinceLastLabelUpdate += dt;
    // With a total of 5 and 2 seconds remaining the meter stands at 0.6; a total of zero counts as
    // finished.
    const float fraction = TotalReadyTime > 0.0f ? 1.0f - RemainingReadyTime / TotalReadyTime : 1.0f;
    if (RemainingReadyTime <= 0.0f) {
        const Label* label = FuelingLabel.Get();
        // The label's colour doubles as the "already switched" flag, so the wait and ready colours
        // must differ and the label must exist for the ready look to appear.
        if (label && label->GetColor() != LabelReadyColor) {
            SetLabel("Continue >", LabelReadyColor);
            SetSprite("Motorbike");
            SetMeter(fraction);
        }
        return;
    }
    SetMeter(fraction);
    if (TimeSinceLastLabelUpdate <= kDotStep) return;
    TimeSinceLastLabelUpdate = 0.0f;
    // Runs through 0, 1, 2, 3 and back to 0, one step on the first frame past kDotStep.
    CurWaitDots = CurWaitDots == 3 ? 0 : CurWaitDots + 1;
    SetLabel(WaitText(CurWaitDots), LabelWaitColor);
    SetSprite("Gas Station");
}

void RefuelingButton::RefuelButtonClick() {
    if (RemainingReadyTime > 0.0f) return;
    AdMob_Manager* ads = AdMob_Manager::instance.Get();
    if (ads) {
        ads->HideBannerAd(false);
        ads->LoadInterstitialAd(true, true);
    }
    if (GameManager* game = GameManager::Instance.Get()) game->SetPausedState(false);
    Time::SetTimeScale(1.0f);
    if (ScreenManager* screens = ScreenManager::Instance.Get()) screens->SetScreen(ScreenType::Ingame, true);
    if (PlayerInput* input = PlayerInput::Current()) {
        // Clears the axes so that input from before the stop does not drive the vehicle on return.
        for (const char* axis : {"Vertical", "Horizontal", "Acceleration"})
            input->SetAxis(axis, 0.0f);
    }
    if (ads) ads->LoadBannerAd(AdSize::SmartBanner(), AdPosition::Top, true);
}

void RefuelingButton::SetMeter(float fraction) {
    Widget* meter = RefuelMeter.Get();
    if (!meter) return;
    meter->RightAnchor().relative = fraction;
    meter->ResetAnchors();
    meter->UpdateAnchors();
}

void RefuelingButton::SetLabel(const std::string& text, const Color& color) {
    Label* label = FuelingLabel.Get();
    if (!label) return;
    label->SetText(text);
    label->SetColor(color);
}

void RefuelingButton::SetSprite(const char* name) {
    Sprite* sprite = FuelingSprite.Get();
    if (sprite && sprite->SpriteName() != name) sprite->SetSpriteName(name);
}

}  // namespace tr

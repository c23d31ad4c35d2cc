/*
 * Runs the consent page from the player's toggles to the recorded answer. OnPreferenceToggled
 * changes only the choice in memory and the page's look; OnContinueClicked acts on that choice,
 * storing an acceptance, reporting the answer and moving the game on. The advert manager, save
 * data, screens and game manager are looked up when needed, and each may be absent without
 * stopping the remaining steps.
 */
#include "ads/consent/PersonalisationManager.h"

#include <string>

#include "ads/AdMob_Manager.h"
#include "core/GameManager.h"
#include "core/SaveDataManager.h"
#include "core/ScreenManager.h"
#include "platform/core/Color.h"
#include "platform/core/Prefs.h"
#include "platform/scene/Singleton.h"
#include "platform/ui/Label.h"
#include "platform/ui/Tween.h"
#include "platform/ui/Widget.h"
#include "services/FirebaseAnalyticsManager.h"

namespace tr {
namespace {

const Color kEnabledBackground(0.1803922f, 0.654902f, 0.2335321f, 1.0f);
const Color kDisabledBackground(0.654902f, 0.2068862f, 0.1803922f, 1.0f);
const Color kEnabledTrack(0.268698f, 0.764151f, 0.1477839f, 1.0f);
const Color kDisabledTrack(0.7647059f, 0.2293955f, 0.1490196f, 1.0f);

// An unset handle is skipped, here and in SetText, so a page that lacks some of its widgets still
// updates the others.
void SetColor(const Handle<Widget>& widget, const Color& color) {
    if (Widget* target = widget.Get()) target->SetColor(color);
}

void SetText(const Handle<Label>& label, const char* text) {
    if (Label* target = label.Get()) target->SetText(text);
}

}  // namespace

void PersonalisationManager::Awake() { RegisterFirstInstance(instance, this); }

void PersonalisationManager::OnDestroy() { UnregisterInstance(instance, this); }

void PersonalisationManager::ShowAdPersonalisationScreen() {
    if (ScreenManager* screens = ScreenManager::Instance.Get())
        screens->SetScreen(ScreenType::AdPersonalisation, true);
}

void PersonalisationManager::OnPreferenceToggled() {
    // Flipped first, because ApplyChoice reads the field.
    isPersonalisationEnabled = !isPersonalisationEnabled;
    ApplyChoice();
}

// Runs only after a toggle, so until then the page looks the way the scene set it up; that look
// has to match the initial value of `isPersonalisationEnabled`.
void PersonalisationManager::ApplyChoice() {
    const bool on = isPersonalisationEnabled;
    SetColor(personalisationSettingsBackground, on ? kEnabledBackground : kDisabledBackground);
    SetText(personalisationSettingsLabel, on ? kEnabledText : kDisabledText);
    SetColor(personalisationSliderBackground, on ? kEnabledTrack : kDisabledTrack);
    SetText(continueButtonLabel, on ? kAgreeCaption : kDeclineCaption);
    Widget* knob = personalisationSliderForeground.Get();
    if (!knob) return;
    // note: the knob keeps the anchor target the page gave it; the track when it has none.
    Widget* track =
        knob->LeftAnchor().target ? knob->LeftAnchor().target.Get() : personalisationSliderBackground.Get();
    // The knob covers one half of the track: the left half (0 to 0.5) when on, the right half (0.5
    // to 1) when off. On a track 100 units wide that is 0 to 50 or 50 to 100, with no extra
    // offset.
    knob->LeftAnchor().Set(track, on ? 0.0f : 0.5f, 0.0f);
    knob->RightAnchor().Set(track, on ? 0.5f : 1.0f, 0.0f);
    knob->ResetAnchors();
    knob->UpdateAnchors();
}

void PersonalisationManager::OnManagePreferencesClicked() {
    Tween* tween = personalisationSettingsTween.Get();
    // The state flips even without a tween, so the caption and the flag stay in step with each
    // other.
    isManagePreferencesOpen = !isManagePreferencesOpen;
    if (isManagePreferencesOpen) {
        if (tween) tween->PlayForward();
        SetText(managePreferencesButtonLabel, kCloseCaption);
    } else {
        if (tween) tween->PlayReverse();
        SetText(managePreferencesButtonLabel, kManageCaption);
    }
}

void PersonalisationManager::OnContinueClicked() {
    const bool accepted = isPersonalisationEnabled;
    if (accepted) {
        if (AdMob_Manager* ads = AdMob_Manager::instance.Get()) {
            ads->SetPersonalisationGranted(true);
        } else {
            // why: the player's answer is kept even when this scene has no advert manager.
            Prefs::SetInt(AdMob_Manager::PREF_PERSONALISATION, 1);
        }
    }
    FirebaseAnalyticsManager::SetUserProperty("personalised", accepted ? "yes" : "no");
    const SaveDataManager* save = SaveDataManager::Instance.Get();
    // Without save data the count is 0. An acceptance at a count of 3 is logged as
    // "accepted_3_launch", a refusal as "declined_3_launch".
    const int launches = save ? save->PlayerAnalytics.TotalLaunches : 0;
    FirebaseAnalyticsManager::LogEvent(
        "personalisation", (accepted ? "accepted_" : "declined_") + std::to_string(launches) + "_launch");
    HideAdPersonalisationScreen();
    // This screen change is what leaves the page, since HideAdPersonalisationScreen does nothing.
    if (ScreenManager* screens = ScreenManager::Instance.Get()) screens->SetScreen(ScreenType::Menu, true);
    // Comes after the consent was handed over above, so the advert manager has an acceptance
    // before it is asked for the banner.
    if (AdMob_Manager* ads = AdMob_Manager::instance.Get()) ads->ShowBannerAd(true);
    if (GameManager* game = GameManager::Instance.Get()) game->ContinueAfterConsent();
}

}  // namespace tr

#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class Label;
class Tween;
class Widget;

/// The Ad Personalisation page: a two-state slider for personalised adverts, a panel that explains
/// the choice, and the continue button that records it. Accepting stores the consent through the
/// advert manager; declining stores nothing, so the page comes back at the next start and every
/// advert request stays non-personalised. The first manager created keeps the registration. Main
/// thread only.
class PersonalisationManager : public Component {
public:
    static constexpr const char* kEnabledText =
        "Awesome! Personalisation is currently enabled, this allows us to deliver relavent personalised "
        "content "
        "and improve the game!";
    static constexpr const char* kDisabledText =
        "Oh no! Personalisation is currently disabled, content delivered to you won't be personalised; "
        "negatively affecting your experience!";
    static constexpr const char* kAgreeCaption =
        "[FFFF00][b]AGREE & CONTINUE[-]\n[sup]PERSONALISED[/B][/sup]";
    static constexpr const char* kDeclineCaption =
        "[FFFF00][b]DECLINE & CONTINUE[-]\n[sup]UNPERSONALISED[/B][/sup]";
    static constexpr const char* kManageCaption = "[FFFF00]MANAGE[-]\n[sup]PREFERENCES[/sup]";
    static constexpr const char* kCloseCaption = "[FFFF00]CLOSE[-]\n[sup]PREFERENCES[/sup]";

    /// The registered page: the first one created.
    static inline Handle<PersonalisationManager> instance;

    // --- scene values ---
    /// Fades the preferences panel in (forward) and out (reverse).
    Handle<Tween> personalisationSettingsTween;
    /// Background of the panel and its explanation, tinted and worded by the choice.
    Handle<Widget> personalisationSettingsBackground;
    Handle<Label> personalisationSettingsLabel;
    /// The slider's knob (placed by its left and right anchors on the track) and its track.
    Handle<Widget> personalisationSliderForeground;
    Handle<Widget> personalisationSliderBackground;
    /// Captions of the continue and manage-preferences buttons.
    Handle<Label> continueButtonLabel;
    Handle<Label> managePreferencesButtonLabel;

    // --- state ---
    bool isManagePreferencesOpen = false;
    /// The player's current choice on the page (the page opens on "enabled").
    bool isPersonalisationEnabled = true;

    void Awake() override;
    void OnDestroy() override;

    /// Opens the page (closing the others).
    void ShowAdPersonalisationScreen();
    /// Nothing: the continue action changes the screen itself.
    void HideAdPersonalisationScreen() {}
    bool IsPersonalisationEnabled() const { return isPersonalisationEnabled; }
    /// Flips the choice and sets the page's colours, texts and knob to match.
    void OnPreferenceToggled();
    /// Opens or closes the preferences panel.
    void OnManagePreferencesClicked();
    /// The continue button: records the choice (accepting stores the consent, declining stores
    /// nothing), reports it, shows the main menu with the banner and lets the game scene's first
    /// level entry go on.
    void OnContinueClicked();

private:
    void ApplyChoice();
};

}  // namespace tr

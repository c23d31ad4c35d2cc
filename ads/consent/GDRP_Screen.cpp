/*
 * Asks for consent to personalised adverts and keeps the stored answer in step with a toggle.
 * Start reads the preference, opens the screen if it is due and subscribes to the toggle; from
 * then on each change runs ChangePrefs, which updates the look and stores the answer. Closing the
 * screen stores nothing.
 */
#include "ads/consent/GDRP_Screen.h"

#include "ads/AdMob_Manager.h"
#include "core/SaveDataManager.h"
#include "platform/core/Color.h"
#include "platform/core/Prefs.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/Widget.h"

namespace tr {

void GDRP_Screen::Start() {
    const bool granted = Prefs::GetInt(AdMob_Manager::PREF_PERSONALISATION, 0) == 1;
    SaveDataManager* save = SaveDataManager::Instance.Get();
    // The flag sits in the save manager rather than in this component, so a later Start that finds
    // it set leaves the screen closed. Without a save manager, Start does not open the screen.
    if (!granted && save && !save->SameSession) {
        if (SceneObject* screen = gdprScreen.Get()) screen->SetActive(true);
        save->SameSession = true;
    }
    // why: consent is the player's own answer. The screen starts at what is stored (off until the
    // player turns it on) and stores nothing by itself; only the toggle's changes are stored.
    if (Toggle* toggle = _toggle.Get()) {
        // The value is set before the listener is added, so this first setting cannot reach
        // ChangePrefs and be stored as an answer.
        toggle->SetValue(granted, false);
        toggleToken_ = toggle->onChange.Add([this](bool) { ChangePrefs(); });
    }
    ShowToggleState(granted);
}

void GDRP_Screen::OnDestroy() {
    // The listener captures `this`, so it must go before the component does; token 0 means nothing
    // was subscribed.
    if (Toggle* toggle = _toggle.Get(); toggle && toggleToken_) toggle->onChange.Remove(toggleToken_);
    toggleToken_ = 0;
}

void GDRP_Screen::ShowToggleState(bool on) {
    if (Widget* tinted = background.Get())
        tinted->SetColor(on ? Color(0.0f, 1.0f, 0.0f, 1.0f) : Color(1.0f, 0.0f, 0.0f, 1.0f));
    if (Label* text = _prefText.Get()) text->SetText(on ? acceptPref : declinePref);
}

void GDRP_Screen::ChangePrefs() {
    const Toggle* toggle = _toggle.Get();
    // A missing toggle counts as off, and 0 is stored.
    const bool on = toggle && toggle->Value();
    ShowToggleState(on);
    Prefs::SetInt(AdMob_Manager::PREF_PERSONALISATION, on ? 1 : 0);
}

void GDRP_Screen::OpenClosePrefs() {
    if (SceneObject* panel = prefsPanel.Get()) panel->SetActive(!panel->ActiveSelf());
}

void GDRP_Screen::CloseGdrp() {
    if (SceneObject* screen = gdprScreen.Get()) screen->SetActive(false);
    if (AdMob_Manager* ads = AdMob_Manager::instance.Get()) ads->ShowBannerAd(true);
}

}  // namespace tr

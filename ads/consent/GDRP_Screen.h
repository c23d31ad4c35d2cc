#pragma once

#include <string>

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class Label;
class SceneObject;
class Toggle;
class Widget;

/// A simple consent screen: a toggle for personalised adverts with a tinted background and an
/// explanation, a preferences panel and a close control. It opens once per run while consent is
/// not stored, and stores "personalisation_granted" only when the player turns the toggle (the
/// toggle starts at the stored answer). The stored value is used by the next advert manager that
/// is created. Main thread only.
class GDRP_Screen : public Component {
public:
    // --- scene values ---
    /// The consent screen itself.
    Handle<SceneObject> gdprScreen;
    /// The preferences panel OpenClosePrefs opens and closes.
    Handle<SceneObject> prefsPanel;
    /// Background tinted by the toggle: green when on, red when off.
    Handle<Widget> background;
    /// The consent toggle; the screen listens to its changes.
    Handle<Toggle> _toggle;
    /// Explanation under the toggle.
    Handle<Label> _prefText;
    std::string acceptPref =
        "Awesome! Personalisation is currently enabled, this allow us to \n deliver relevant personalised "
        "content and improve the game!";
    std::string declinePref =
        "Oh no! Personalisation is currently disabled, content \n delivered to you won't be personalised; "
        "negatively affecting your experience!";

    void Start() override;
    void OnDestroy() override;

    /// The toggle changed: tints, explains and stores the new answer (1 on, 0 off).
    void ChangePrefs();
    /// Opens or closes the preferences panel.
    void OpenClosePrefs();
    /// The close control: hides the screen and shows the banner (forced).
    void CloseGdrp();

private:
    void ShowToggleState(bool on);

    EventToken toggleToken_ = 0;
};

}  // namespace tr

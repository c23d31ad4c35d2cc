#pragma once

#include <vector>

#include "core/ScreenType.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class Label;
class SceneObject;

/// Switches the game scene's full-screen pages. Keeps the stack of the screens shown (each at most
/// once, topmost last), reports every screen entered to analytics and applies each screen's banner
/// rule when it is entered. The first manager created keeps the registration. Main thread only.
class ScreenManager : public Component {
public:
    /// Caption of the pause screen's menu button, during a mission and otherwise.
    static constexpr const char* kLeaveMissionCaption = "Leave Mission";
    static constexpr const char* kGarageCaption = "Enter The Garage";

    /// The registered manager: the first one created.
    static inline Handle<ScreenManager> Instance;

    /// One page object per ScreenType value, indexed by the value (authored in the scene); an
    /// entry may be empty.
    std::vector<Handle<SceneObject>> ScreenObj;
    /// The screen stack, topmost last; never cleared (pages hidden by CloseOthers keep their
    /// entries).
    std::vector<ScreenType> ActiveScreens;
    /// Label of the pause screen's menu button.
    Handle<Label> menuButtonLabel;
    /// The wait screen the advert manager shows before an interstitial.
    Handle<SceneObject> adLoading;

    void Awake() override;
    void OnDestroy() override;

    /// Shows a screen: with `CloseOthers` every other page is hidden first. The screen goes to
    /// the top of the stack, is reported and its banner rule applied.
    void SetScreen(ScreenType RequestedScreen, bool CloseOthers);
    /// Hides a screen if it shows: pops the top of the stack (whichever screen that is) and
    /// enters the new top again (reported, banner rule applied). Nothing when it is not showing.
    void HideScreen(ScreenType RequestedScreen);
    /// Its page object is active; false for a value without a page.
    bool IsScreenActive(ScreenType screen) const;
    bool IsIngame() const { return IsScreenActive(ScreenType::Ingame); }
    /// It is the last entry of the stack.
    bool IsScreenTopmost(ScreenType screen) const;
    /// Brings `screen` to the top of the stack, reports its analytics name and applies its banner
    /// rule.
    void LogScreen(ScreenType screen);
    /// Loads and shows the smart banner at the top, or hides it (`IsOverlay` pushes one overlay
    /// level).
    void SetShowSmartBanner(bool DoShow, bool IsOverlay);

private:
    SceneObject* PageOf(ScreenType screen) const;
    void ApplyBannerRule(ScreenType screen);
    void UpdatePauseMenuCaption();
};

}  // namespace tr

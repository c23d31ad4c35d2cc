#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"

namespace tr {

class Button;
class Scene;
class Label;
class UiRoot;

/// The advert check page of `--demo ads`: a column of buttons that drive the advert manager with
/// the developer test actions (smart banner at the top, hide, destroy, interstitial with the wait
/// screen, rewarded advert, mediation test suite) plus a personalisation switch, and a status line
/// with the manager's flags. Each advert action is queued to the main thread and runs at the next
/// frame. Put it in a scene with an AdMob_Manager (and, on the desktop, a LocalAdsOverlay).
class AdsDemoPanel : public Component {
public:
    /// Names of the buttons, top to bottom.
    static constexpr const char* kShowSmartBanner = "DoShowSmartBanner";
    static constexpr const char* kHideBanner = "DoHideBanner";
    static constexpr const char* kDestroyBanner = "DoDestroyBanner";
    static constexpr const char* kShowInterstitial = "DoShowInterstitial";
    static constexpr const char* kShowReward = "DoShowReward";
    static constexpr const char* kShowMediationTestSuite = "DoShowMediationTestSuite";
    static constexpr const char* kTogglePersonalisation = "TogglePersonalisation";

    /// Setting that makes the page ask for a rewarded advert at start.
    static constexpr const char* kStartRewardedSetting = "ads.demo.start_rewarded";

    void Awake() override;
    void Start() override;
    void Update() override;

    /// The button of an action; null for an unknown name.
    Button* ButtonFor(std::string_view action) const;
    /// The status line as shown.
    const std::string& StatusText() const;

private:
    Routine StartAdverts();
    void AddButton(const char* action, const char* caption, int row);

    UiRoot* root_ = nullptr;
    std::vector<std::pair<std::string, Button*>> buttons_;
    Label* status_ = nullptr;
};

/// Builds the `--demo ads` scene: a camera, the advert manager (with trace lines), the desktop
/// creatives' overlay and the check page. The page asks for the smart banner at the top when it
/// starts; with the setting "ads.demo.start_rewarded" on it also asks for a rewarded advert (so a
/// screenshot can show one without clicks).
void BuildAdsDemoScene(Scene& scene);

}  // namespace tr

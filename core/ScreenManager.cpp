/*
 * Switches pages by activating scene objects and keeps a stack of the screens entered. SetScreen
 * and HideScreen both go through LogScreen, which updates the stack, reports to analytics and
 * applies the banner rule, so these three stay in step. Page visibility and the stack are
 * separate: hiding the other pages does not remove their entries.
 */
#include "core/ScreenManager.h"

#include <algorithm>

#include "ads/AdMob_Manager.h"
#include "core/MissionProgress.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Singleton.h"
#include "platform/ui/Label.h"
#include "services/FirebaseAnalyticsManager.h"

namespace tr {

void ScreenManager::Awake() {
    // A manager that is not the first leaves the advert callout alone.
    if (!RegisterFirstInstance(Instance, this)) return;
    // The callout captures nothing and looks the manager up on each call, so it yields null once
    // no manager is registered.
    AdMob_Manager::Callouts().waitScreen = [] {
        ScreenManager* screens = Instance.Get();
        return screens ? screens->adLoading.Get() : nullptr;
    };
}

void ScreenManager::OnDestroy() { UnregisterInstance(Instance, this); }

SceneObject* ScreenManager::PageOf(ScreenType screen) const {
    const auto index = static_cast<std::int64_t>(screen);
    if (index < 0 || index >= static_cast<std::int64_t>(ScreenObj.size())) return nullptr;
    return ScreenObj[static_cast<std::size_t>(index)].Get();
}

void ScreenManager::SetScreen(ScreenType RequestedScreen, bool CloseOthers) {
    if (CloseOthers) {
        for (const Handle<SceneObject>& page : ScreenObj) {
            if (SceneObject* object = page.Get()) object->SetActive(false);
        }
    }
    if (SceneObject* page = PageOf(RequestedScreen)) {
        page->SetActive(true);
    } else {
        Log::Warningf("Screen {} has no page in this scene", static_cast<int>(RequestedScreen));
    }
    // Runs even when the page is missing, so the stack, analytics and banner still follow the
    // request.
    LogScreen(RequestedScreen);
    if (RequestedScreen == ScreenType::Pause) UpdatePauseMenuCaption();
}

void ScreenManager::HideScreen(ScreenType RequestedScreen) {
    SceneObject* page = PageOf(RequestedScreen);
    if (!page || !page->ActiveSelf()) return;
    page->SetActive(false);
    // With the stack Menu, Ingame, Pause, hiding Pause leaves Ingame on top, which is then
    // reported again. If the stack becomes empty, nothing is reported and the banner stays as it
    // is.
    if (!ActiveScreens.empty()) ActiveScreens.pop_back();
    if (!ActiveScreens.empty()) LogScreen(ActiveScreens.back());
}

bool ScreenManager::IsScreenActive(ScreenType screen) const {
    const SceneObject* page = PageOf(screen);
    return page && page->ActiveSelf();
}

bool ScreenManager::IsScreenTopmost(ScreenType screen) const {
    return !ActiveScreens.empty() && ActiveScreens.back() == screen;
}

void ScreenManager::LogScreen(ScreenType screen) {
    // Removing the earlier entry first keeps each screen in the stack at most once: Menu, Pause,
    // Menu becomes Pause, Menu. The parameter is a copy, so passing ActiveScreens.back() is fine
    // while the vector changes.
    ActiveScreens.erase(std::remove(ActiveScreens.begin(), ActiveScreens.end(), screen), ActiveScreens.end());
    ActiveScreens.push_back(screen);
    FirebaseAnalyticsManager::LogScreen(ScreenAnalyticsName(screen));
    ApplyBannerRule(screen);
}

void ScreenManager::ApplyBannerRule(ScreenType screen) {
    const ScreenBannerRule rule = BannerRuleOf(screen);
    switch (rule.action) {
        case ScreenBannerRule::Action::Show:
            SetShowSmartBanner(true, false);
            break;
        case ScreenBannerRule::Action::Hide:
            SetShowSmartBanner(false, rule.isOverlay);
            break;
        case ScreenBannerRule::Action::Unchanged:
            break;
    }
}

void ScreenManager::SetShowSmartBanner(bool DoShow, bool IsOverlay) {
    AdMob_Manager* ads = AdMob_Manager::instance.Get();
    if (!ads) return;
    if (DoShow) {
        ads->LoadBannerAd(AdSize::SmartBanner(), AdPosition::Top, true);
    } else {
        ads->HideBannerAd(IsOverlay);
    }
}

// Refreshed each time SetScreen enters the pause screen, since the mission state may differ from
// the last time.
void ScreenManager::UpdatePauseMenuCaption() {
    if (Label* label = menuButtonLabel.Get())
        label->SetText(MissionProgress::InMission() ? kLeaveMissionCaption : kGarageCaption);
}

}  // namespace tr

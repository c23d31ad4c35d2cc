/*
 * Gathers the shell's part of the state report: each field is a function that reads a manager, the
 * scene or the stored preferences when it is called. The rider and garage fields are added first
 * by their own functions, then the shell's. Screens, Pages and Ads hold the longer lookups, while
 * the short ones are lambdas in AddShellReportFields.
 */
#include "content/report/ShellReport.h"

#include "ads/AdMob_Manager.h"
#include "content/pages/PageName.h"
#include "content/report/ButtonSurvey.h"
#include "content/report/GarageReport.h"
#include "content/report/RiderReport.h"
#include "core/GameManager.h"
#include "core/SaveDataManager.h"
#include "core/ScreenManager.h"
#include "platform/core/Prefs.h"
#include "platform/core/Time.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/StateReport.h"
#include "platform/ui/UiRoot.h"

namespace tr {
namespace {

using Json = nlohmann::json;

Json Screens() {
    // Starting from array() makes the empty case [], where a plain Json would report null.
    Json screens = Json::array();
    if (const ScreenManager* manager = ScreenManager::Instance.Get()) {
        for (ScreenType screen : manager->ActiveScreens)
            screens.push_back(ToString(screen));
    }
    return screens;
}

Json Pages() {
    Json pages = Json::array();
    Engine* engine = Engine::Instance();
    if (!engine) return pages;
    for (UiRoot* root : engine->GetScene().FindObjectsOfType<UiRoot>()) {
        // Looks only at the direct children of each UI root, so a PageName nested deeper is not
        // listed.
        for (Transform* child : root->GetTransform().Children()) {
            const PageName* named = child->GetObject().GetComponent<PageName>();
            // ActiveInHierarchy also rules out a page that is itself on but sits under a root that
            // is switched off.
            if (named && child->GetObject().ActiveInHierarchy()) pages.push_back(named->name);
        }
    }
    return pages;
}

Json Ads() {
    const AdMob_Manager* ads = AdMob_Manager::instance.Get();
    if (!ads) return Json();
    // nlohmann json turns a braced list of pairs that each start with a string into an object, so
    // this returns named flags and not an array of arrays.
    return {{"initialised", ads->isAdMobInitialized},    {"personalised", ads->isGrantedPersonalisation},
            {"banner_visible", ads->bannerIsVisible},    {"banner_wanted", ads->bannerWantedVisible},
            {"interstitial_visible", ads->intIsVisible}, {"rewarded_ready", ads->rewardIsReady},
            {"rewarded_visible", ads->rewardIsVisible}};
}

}  // namespace

void AddShellReportFields() {
    AddRiderReportFields();
    AddGarageReportFields();
    StateReport::SetField("scene", [] { return Json(SceneManager::GetActiveSceneIndex()); });
    StateReport::SetField("screens", Screens);
    StateReport::SetField("pages", Pages);
    StateReport::SetField("paused", [] {
        const GameManager* game = GameManager::Instance.Get();
        // The && makes this a bool, so without a game manager the field is false, as "muted" is.
        // The "map" field below gives null in that case.
        return Json(game && game->IsPaused);
    });
    StateReport::SetField("muted", [] {
        const GameManager* game = GameManager::Instance.Get();
        return Json(game && game->IsMuted);
    });
    StateReport::SetField("time_scale", [] { return Json(Time::TimeScale()); });
    StateReport::SetField("map", [] {
        const GameManager* game = GameManager::Instance.Get();
        return game ? Json(game->ActiveMapID) : Json();
    });
    StateReport::SetField("consent", [] {
        // The key is tested first so that a stored 0 reports 0 and an absent key reports null.
        // GetInt with its default of 0 could not tell the two apart.
        return Prefs::HasKey(AdMob_Manager::PREF_PERSONALISATION)
                   ? Json(Prefs::GetInt(AdMob_Manager::PREF_PERSONALISATION, 0))
                   : Json();
    });
    StateReport::SetField("money", [] {
        const SaveDataManager* save = SaveDataManager::Instance.Get();
        return save ? Json(save->PlayerAnalytics.PlayerMoney) : Json();
    });
    StateReport::SetField("ads", Ads);
    StateReport::SetField("buttons", SurveyButtons);
}

}  // namespace tr

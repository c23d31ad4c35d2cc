/*
 * Builds the chosen scene with an extra component that opens one page and then pins which pages
 * are visible. Parse splits the argument into scene and page, and Register wraps the scene's
 * builder so that the component is added after the scene's own objects. LateUpdate then counts
 * frames, calls Open once and KeepShown from that frame on. CompanionsOf picks the pages left
 * behind the shown one, and its answer steers both Open and KeepShown.
 */
#include "tools/pages/PageGallery.h"

#include <algorithm>

#include "ads/RewardAdMessage.h"
#include "content/pages/PageName.h"
#include "content/scenes/GameScene.h"
#include "content/scenes/GameScenes.h"
#include "content/scenes/MenuScene.h"
#include "core/MenuLogic.h"
#include "core/MessagePopupManager.h"
#include "core/ScreenManager.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiRoot.h"

namespace tr {
namespace {

/// The pages a page is seen over in the game.
std::vector<std::string> CompanionsOf(int scene, const std::string& page) {
    if (scene == kMenuSceneIndex) {
        // These menu pages keep the menu page behind them as well as the backdrop; "shopScreen",
        // for one, keeps the backdrop alone.
        const bool overlay = page == "moneyScreen" || page == "backScreen" || page == "loadingAdsScreen" ||
                             page == "RewardMessage";
        if (overlay) return {"menuBackground", "menuScreen"};
        return {"menuBackground"};
    }
    // Names are compared with case: "Backscreen" here, "backScreen" in the menu. A game page
    // missing from this list counts as standing alone, which also changes how Open sets it.
    static const std::vector<std::string> kOverIngame = {
        "Pause",       "Backscreen",  "ControlSelect", "ControlSelectAdvanced", "BikeSelect",   "OutOfFuel",
        "MissionInfo", "MissionFail", "MissionWin",    "RewardMessage",         "MessagePopup", "adLoading"};
    if (std::find(kOverIngame.begin(), kOverIngame.end(), page) != kOverIngame.end()) return {"Ingame"};
    return {};
}

void AddGallery(Scene& scene, int sceneIndex, const std::string& page) {
    SceneObject& object = scene.Create("Page Gallery");
    PageGallery& gallery = object.AddComponent<PageGallery>();
    gallery.scene = sceneIndex;
    gallery.page = page;
    gallery.companions = CompanionsOf(sceneIndex, page);
}

void ShowSampleReward() {
    if (RewardAdMessage* reward = RewardAdMessage::Instance.Get()) {
        reward->message = RewardAdMessage::adMessage::Money;
        reward->ShowMessage(1000);
    }
}

}  // namespace

bool PageGallery::Parse(const std::string& text, int& outScene, std::string& outPage, std::string& outError) {
    const std::size_t colon = text.find(':');
    // Empty text, or text without a colon, fails the first test before text[0] is read. "1:Pause"
    // gives 1 and "Pause"; "1:" is refused for its empty page. The page name itself is not
    // checked.
    if (colon != 1 || (text[0] != '0' && text[0] != '1') || colon + 1 >= text.size()) {
        outError = "must be SCENE:PAGE with scene 0 or 1, e.g. 1:Pause";
        return false;
    }
    outScene = text[0] - '0';
    outPage = text.substr(colon + 1);
    return true;
}

void PageGallery::Register(SceneManager& scenes, int scene, const std::string& page) {
    // note: the scene to show is registered as scene 0 too, so that it is the one loaded first.
    const auto build = [scene, page](Scene& target) {
        if (scene == kMenuSceneIndex) {
            BuildMenuScene(target);
        } else {
            BuildGameScene(target);
        }
        AddGallery(target, scene, page);
    };
    RegisterGameScenes(scenes);
    scenes.RegisterScene(kMenuSceneIndex, "Page Gallery", build);
}

void PageGallery::LateUpdate() {
    if (++frames_ < kSettleFrames) return;
    // Equality makes this happen once, on the 120th call; the 119 before it return above.
    if (frames_ == kSettleFrames) Open(scene);
    KeepShown();
}

void PageGallery::Open(int sceneIndex) {
    if (sceneIndex == kMenuSceneIndex) {
        MenuLogic* menu = MenuLogic::Instance.Get();
        if (!menu) return;
        if (page == "mapScreen") menu->OpenMapSelector();
        if (page == "shopScreen") menu->OpenShop();
        if (page == "moneyScreen") menu->NotEnoughMoneyScreen();
        if (page == "backScreen") menu->ToggleBackScreen();
        if (page == "loadingAdsScreen") menu->ShowLoadingAds(true);
        if (page == "RewardMessage") ShowSampleReward();
        return;
    }
    ScreenManager* screens = ScreenManager::Instance.Get();
    if (!screens) return;
    const std::vector<std::string> below = CompanionsOf(sceneIndex, page);
    const bool overIngame = !below.empty();
    if (overIngame) screens->SetScreen(ScreenType::Ingame, true);
    if (const std::optional<ScreenType> screen = ParseScreenType(page)) {
        // Pause has a companion, so Ingame is set first with true and Pause then with false; a
        // page without companions is set with true.
        screens->SetScreen(*screen, !overIngame);
    } else if (page == "RewardMessage") {
        ShowSampleReward();
    } else if (page == "MessagePopup") {
        if (MessagePopupManager* popup = MessagePopupManager::Instance.Get())
            popup->ShowMessage("Vehicle does not have a siren attached!",
                               "This vehicle does not have a siren!");
    }
}

void PageGallery::KeepShown() {
    // The pages are the named children of the scene's UI roots.
    for (UiRoot* root : GetObject().GetScene().FindObjectsOfType<UiRoot>()) {
        for (Transform* child : root->GetTransform().Children()) {
            const PageName* named = child->GetObject().GetComponent<PageName>();
            if (!named) continue;
            const bool shown = named->name == page || std::find(companions.begin(), companions.end(),
                                                                named->name) != companions.end();
            // Repeated each frame, so a page that other code switches on or off is put back at the
            // next LateUpdate. Children without a PageName keep their state.
            if (child->GetObject().ActiveSelf() != shown) child->GetObject().SetActive(shown);
        }
    }
}

}  // namespace tr

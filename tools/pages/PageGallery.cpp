#include "tools/pages/PageGallery.h"

#include <algorithm>

#include "content/pages/PageName.h"
#include "content/scenes/GameScene.h"
#include "content/scenes/GameScenes.h"
#include "content/scenes/MenuScene.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiRoot.h"

namespace tr {
namespace {

/// The pages a page is seen over in the game.
std::vector<std::string> CompanionsOf(int scene, const std::string& page) {
    if (scene == kMenuSceneIndex) return {"menuBackground"};
    static const std::vector<std::string> kOverIngame = {
        "Pause",       "Backscreen",  "ControlSelect", "ControlSelectAdvanced", "BikeSelect",   "OutOfFuel",
        "MissionInfo", "MissionFail", "MissionWin",    "RewardMessage",         "MessagePopup", "adLoading"};
    if (std::find(kOverIngame.begin(), kOverIngame.end(), page) != kOverIngame.end()) return {"Ingame"};
    return {};
}

void AddGallery(Scene& scene, int sceneIndex, const std::string& page) {
    SceneObject& object = scene.Create("Page Gallery");
    PageGallery& gallery = object.AddComponent<PageGallery>();
    gallery.page = page;
    gallery.companions = CompanionsOf(sceneIndex, page);
}

}  // namespace

bool PageGallery::Parse(const std::string& text, int& outScene, std::string& outPage, std::string& outError) {
    const std::size_t colon = text.find(':');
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
    // The pages are the named children of the scene's UI roots.
    for (UiRoot* root : GetObject().GetScene().FindObjectsOfType<UiRoot>()) {
        for (Transform* child : root->GetTransform().Children()) {
            const PageName* named = child->GetObject().GetComponent<PageName>();
            if (!named) continue;
            const bool shown = named->name == page || std::find(companions.begin(), companions.end(),
                                                                named->name) != companions.end();
            if (child->GetObject().ActiveSelf() != shown) child->GetObject().SetActive(shown);
        }
    }
}

}  // namespace tr

#include "content/scenes/MenuScene.h"

#include "content/pages/GamePages.h"
#include "content/pages/MenuPages.h"
#include "content/scenes/SharedObjects.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UiRoot.h"

namespace tr {
namespace {

/// Every page of the menu scene.
struct MenuPageSet {
    MenuBackground background;
    TitleMenuPage menu;
    MapSelectorPage map;
    ShopPage shop;
    NotEnoughMoneyPage money;
    BackscreenPage back;
    LoadingAdsPage loadingAds;
    RewardMessagePanel rewardMessage;
};

MenuPageSet BuildPages(PageKit& kit) {
    MenuPageSet pages;
    pages.background = BuildMenuBackground(kit);
    pages.menu = BuildTitleMenuPage(kit);
    pages.map = BuildMapSelectorPage(kit);
    pages.shop = BuildShopPage(kit);
    pages.money = BuildNotEnoughMoneyPage(kit);
    pages.back = BuildBackscreenPage(kit, "Back Screen", "backScreen", MenuPageDepth::kBackScreen,
                                     "Do you want to quit the game?");
    pages.loadingAds = BuildLoadingAdsPage(kit);
    pages.rewardMessage = BuildRewardMessagePanel(kit);
    return pages;
}

}  // namespace

void BuildMenuScene(Scene& scene) {
    AddSharedObjects(scene);
    SceneObject& cameraObject = scene.Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.clear = CameraClear::SolidColor;
    camera.backgroundColor = Color(0.05f, 0.07f, 0.11f, 1.0f);

    SceneObject& rootObject = scene.Create("UI Root");
    UiRoot& root = rootObject.AddComponent<UiRoot>();
    PageKit kit(scene, root);
    MenuPageSet pages = BuildPages(kit);
    (void)pages;
}

}  // namespace tr

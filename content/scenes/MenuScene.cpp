/*
 * Assembles the main-menu scene: persistent managers first, then the camera and UI root, then the
 * pages, and last the logic and handlers put on those pages. BuildMenuPages returns a set of
 * widget pointers that the later steps read. MenuLogic gets its screens from that set, and the
 * button actions reach the logic through handles checked at each press. The order matters: the
 * logic must exist before the buttons and the garage are connected to it, and navigation comes
 * after the buttons have their actions.
 */
#include "content/scenes/MenuScene.h"

#include "ads/RewardAdMessage.h"
#include "content/pages/ButtonOperation.h"
#include "content/pages/GamePages.h"
#include "content/pages/MenuPages.h"
#include "content/report/ShellReport.h"
#include "content/scenes/DeveloperObjects.h"
#include "content/scenes/Garage.h"
#include "content/scenes/MenuNavigation.h"
#include "content/scenes/PromoSlot.h"
#include "content/scenes/SettingsScene.h"
#include "content/scenes/SharedObjects.h"
#include "core/MenuLogic.h"
#include "core/MessagePopupManager.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UiRoot.h"

namespace tr {
namespace {

/// The menu logic over the pages: its fields, and the pages shown first (the title menu).
MenuLogic& AddMenuLogic(Scene& scene, const MenuPageSet& pages) {
    SceneObject& object = scene.Create("MenuLogic");
    // The object sleeps while the fields below are filled, so MenuLogic wakes with its labels and
    // screens in place. Added to an active object, it would wake before they were set.
    object.SetActive(false);
    MenuLogic& menu = object.AddComponent<MenuLogic>();
    menu.moneyLabel = pages.background.moneyLabel;
    menu.megonaLockButton = pages.map.megonaLock.object;
    menu.menuScreen = &pages.menu.page->GetObject();
    menu.mapScreen = &pages.map.page->GetObject();
    menu.shopScreen = &pages.shop.page->GetObject();
    menu.moneyScreen = &pages.money.page->GetObject();
    menu.backScreen = &pages.back.page->GetObject();
    menu.loadingAdsScreen = &pages.loadingAds.page->GetObject();
    menu.rewardButton = pages.shop.rewardButton.object;
    menu.rewardLabelValue = pages.shop.rewardLabelValue;
    // The title menu is left out of this list, so it is the page left showing. The pages are
    // hidden before the logic wakes, not after.
    for (Panel* hidden : {pages.map.page, pages.shop.page, pages.money.page, pages.back.page,
                          pages.loadingAds.page, pages.rewardMessage.page})
        hidden->GetObject().SetActive(false);
    // Hidden by itself, so opening the shop page does not bring the button up; the logic holds the
    // same object in rewardButton.
    pages.shop.rewardButton.object->SetActive(false);
    object.SetActive(true);
    return menu;
}

/// The reward message panel of the menu scene.
void AddRewardMessage(Scene& scene, const RewardMessagePanel& panel) {
    SceneObject& object = scene.Create("RewardAdMessage");
    RewardAdMessage& message = object.AddComponent<RewardAdMessage>();
    message.adsMessage = &panel.page->GetObject();
    message.messageHeaderN = panel.header;
    message.messageMainN = panel.body;
    // The action keeps a handle rather than the reference, so a press after the message component
    // is gone does nothing.
    ButtonOperation::Bind(panel.close, "RewardAdMessage.CloseScreen",
                          [self = Handle<RewardAdMessage>(&message)] {
                              if (self) self->CloseScreen();
                          });
}

/// Which menu operation each button of the menu scene calls.
void BindButtons(MenuLogic& menu, const MenuPageSet& pages) {
    // Each action below copies this handle. The actions outlive this function, so capturing the
    // local references instead would leave them dangling.
    const Handle<MenuLogic> self(&menu);
    // The menu's call, made only while the menu still exists.
    auto call = [self](void (MenuLogic::*operation)()) {
        // For example, call(&MenuLogic::OpenShop) gives an action without arguments that looks the
        // menu up at each press and then runs OpenShop on it.
        return [self, operation] {
            if (MenuLogic* live = self.Get()) (live->*operation)();
        };
    };
    // Back from a page to the title menu.
    auto backToMenu = [self](Panel* from) {
        return [self, from = Handle<Panel>(from)] {
            MenuLogic* live = self.Get();
            // Both are checked before anything changes: hiding the page without a live menu would
            // leave no way to find the title screen to show in its place.
            if (!live || !from) return;
            from->GetObject().SetActive(false);
            if (SceneObject* title = live->menuScreen.Get()) title->SetActive(true);
        };
    };
    // The text only names the operation and the last argument is what runs, so the two have to be
    // changed together.
    ButtonOperation::Bind(pages.menu.play, "MenuLogic.OpenMapSelector", call(&MenuLogic::OpenMapSelector));
    ButtonOperation::Bind(pages.menu.getMoney, "MenuLogic.OpenShop", call(&MenuLogic::OpenShop));
    ButtonOperation::Bind(pages.menu.rate, "MenuLogic.OpenRateLink", call(&MenuLogic::OpenRateLink));
    ButtonOperation::Bind(pages.menu.quit, "MenuLogic.ToggleBackScreen", call(&MenuLogic::ToggleBackScreen));

    // LoadLevel takes an argument, which the call helper cannot pass, so the level index is
    // written into the lambda: 0 for map1 and 1 for map2.
    ButtonOperation::Bind(pages.map.map1, "MenuLogic.LoadLevel(0)", [self] {
        if (MenuLogic* live = self.Get()) live->LoadLevel(0);
    });
    ButtonOperation::Bind(pages.map.map2, "MenuLogic.LoadLevel(1)", [self] {
        if (MenuLogic* live = self.Get()) live->LoadLevel(1);
    });
    // AddMenuLogic gives this same button object to the logic as megonaLockButton.
    ButtonOperation::Bind(pages.map.megonaLock, "MenuLogic.BuyMegonaMap", call(&MenuLogic::BuyMegonaMap));
    ButtonOperation::Bind(pages.map.back, "Page.Show(menuScreen)", backToMenu(pages.map.page));

    ButtonOperation::Bind(pages.shop.rewardButton, "MenuLogic.PressShowReward(false)", [self] {
        if (MenuLogic* live = self.Get()) live->PressShowReward(false);
    });
    ButtonOperation::Bind(pages.shop.back, "Page.Show(menuScreen)", backToMenu(pages.shop.page));

    // The two checks are separate, so the notice still closes when the menu is gone. It is hidden
    // before the shop opens.
    ButtonOperation::Bind(pages.money.getMoney, "MenuLogic.OpenShop",
                          [self, notice = Handle<Panel>(pages.money.page)] {
                              if (notice) notice->GetObject().SetActive(false);
                              if (MenuLogic* live = self.Get()) live->OpenShop();
                          });
    // Only the notice is hidden; whichever page is beneath it stays as it was.
    ButtonOperation::Bind(pages.money.ok, "Page.Hide(moneyScreen)",
                          [notice = Handle<Panel>(pages.money.page)] {
                              if (notice) notice->GetObject().SetActive(false);
                          });

    // This is the one button here that calls QuitGame. The title menu's quit button toggles the
    // back screen instead, and resume calls the same toggle.
    ButtonOperation::Bind(pages.back.quit, "MenuLogic.QuitGame", call(&MenuLogic::QuitGame));
    ButtonOperation::Bind(pages.back.resume, "MenuLogic.ToggleBackScreen",
                          call(&MenuLogic::ToggleBackScreen));
    ButtonOperation::Bind(pages.back.rate, "MenuLogic.OpenRateLink", call(&MenuLogic::OpenRateLink));
}

/// The cross-promotion pictures: the square and tall main slots on the title menu, offsets 1 to 3
/// of the square slot on the back screen.
void MakePromoSlots(const MenuPageSet& pages) {
    MakePromoSlot(*pages.menu.squarePromo, 1, 0);
    MakePromoSlot(*pages.menu.tallPromo, 2, 0);
    // With i running 0, 1, 2 the offsets are 1, 2, 3. Offset 0 of the square slot belongs to the
    // title menu, so the four square pictures all ask for different offsets.
    for (int i = 0; i < 3; ++i)
        MakePromoSlot(*pages.back.promos[static_cast<std::size_t>(i)], 1, i + 1);
}

}  // namespace

void BuildMenuScene(Scene& scene) {
    // The managers made here persist and are created only when no instance exists, so building the
    // menu again after a level does not add a second set.
    AddSharedObjects(scene);
    AddShellReportFields();
    SceneObject& cameraObject = scene.Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.clear = CameraClear::SolidColor;
    camera.backgroundColor = Color(0.05f, 0.07f, 0.11f, 1.0f);

    SceneObject& rootObject = scene.Create("UI Root");
    UiRoot& root = rootObject.AddComponent<UiRoot>();
    PageKit kit(scene, root);
    const MenuPageSet pages = BuildMenuPages(kit);
    MakePromoSlots(pages);
    AddRewardMessage(scene, pages.rewardMessage);
    MenuLogic& menu = AddMenuLogic(scene, pages);
    BindButtons(menu, pages);
    AddGarage(scene, pages, menu, camera);
    // The settings button gets no action in BindButtons; it gets one here, as an opener. That is
    // why navigation is added after this call.
    AddSettingsPage(kit, MenuPageDepth::kSettings, {&pages.menu.settings});
    AddMenuSceneNavigation(pages);
    // The developer tools answer through a popup of their own here.
    MessagePopupManager::CreatePage(rootObject);
    AddDeveloperTools(kit, *pages.menu.page, *pages.menu.title);
}

}  // namespace tr

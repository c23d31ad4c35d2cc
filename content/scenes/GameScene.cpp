#include "content/scenes/GameScene.h"

#include <array>
#include <string>

#include "content/pages/GamePages.h"
#include "content/scenes/GameWorld.h"
#include "content/scenes/SharedObjects.h"
#include "content/vehicles/PlayerVehicleCatalog.h"
#include "platform/core/Prefs.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UiRoot.h"

namespace tr {
namespace {

/// Every page of the game scene.
struct GamePageSet {
    LoadingPage loading;
    GameMenuPage menu;
    IngamePage ingame;
    PausePage pause;
    BackscreenPage backscreen;
    ControlSelectPage controlSelect;
    TitledPage outOfFuel;
    LevelSelectPage levelSelect;
    BikeSelectPage bikeSelect;
    ControlSelectPage controlSelectAdvanced;
    AdPersonalisationPage adPersonalisation;
    TitledPage missionInfo;
    TitledPage missionFail;
    TitledPage missionWin;
    AdvertWaitPage advertWait;
    RewardMessagePanel rewardMessage;
    MessagePopupPage popup;
};

/// Names on the vehicle cards: the first four of the player's vehicle list.
std::array<std::string, 4> VehicleNames() {
    std::array<std::string, 4> names{"Vehicle 1", "Vehicle 2", "Vehicle 3", "Vehicle 4"};
    const std::vector<PlayerVehicleEntry> vehicles = PlayerVehicleCatalog::Build(nullptr);
    for (std::size_t i = 0; i < names.size() && i < vehicles.size(); ++i)
        names[i] = vehicles[i].name;
    return names;
}

GamePageSet BuildPages(PageKit& kit) {
    GamePageSet pages;
    pages.loading = BuildLoadingPage(kit);
    pages.menu = BuildGameMenuPage(kit);
    pages.ingame = BuildIngamePage(kit);
    pages.pause = BuildPausePage(kit);
    pages.backscreen = BuildBackscreenPage(kit, "Backscreen", "Backscreen", GamePageDepth::kBackscreen,
                                           "Do you want to quit the game?");
    pages.controlSelect = BuildControlSelectPage(kit, false);
    pages.outOfFuel = BuildTitledPage(kit, "Out Of Fuel", "OutOfFuel", "OUT OF FUEL");
    pages.levelSelect = BuildLevelSelectPage(kit);
    pages.bikeSelect = BuildBikeSelectPage(kit, VehicleNames());
    pages.controlSelectAdvanced = BuildControlSelectPage(kit, true);
    pages.adPersonalisation = BuildAdPersonalisationPage(kit);
    pages.missionInfo = BuildTitledPage(kit, "Mission Info", "MissionInfo", "MISSION");
    pages.missionFail = BuildTitledPage(kit, "Mission Fail", "MissionFail", "MISSION FAILED");
    pages.missionWin = BuildTitledPage(kit, "Mission Win", "MissionWin", "MISSION COMPLETE");
    pages.advertWait = BuildAdvertWaitPage(kit);
    pages.rewardMessage = BuildRewardMessagePanel(kit);
    pages.popup = BuildMessagePopupPage(kit);
    return pages;
}

}  // namespace

void BuildGameScene(Scene& scene) {
    AddSharedObjects(scene);
    const GameWorld world = GameWorld::Build(scene, Prefs::GetInt("Map", 0));

    SceneObject& rootObject = scene.Create("UI Root");
    UiRoot& root = rootObject.AddComponent<UiRoot>();
    PageKit kit(scene, root);
    GamePageSet pages = BuildPages(kit);
    (void)pages;
}

}  // namespace tr

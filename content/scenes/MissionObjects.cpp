/*
 * Adds the managers for missions, the ghost race, in-game messages and labels, and fuel, and
 * connects them to widgets the pages already hold. Those made through AddManager wake only after
 * their fields are filled. Buttons are connected in two ways: accept and decline call the mission
 * manager through a handle, while the result pages and the refuel button carry a ButtonHandler
 * with an action type.
 */
#include "content/scenes/MissionObjects.h"

#include "content/pages/ButtonOperation.h"
#include "content/pages/GamePages.h"
#include "content/report/MissionReport.h"
#include "content/scenes/GameWorld.h"
#include "content/scenes/SceneManagerObject.h"
#include "menus/ButtonHandler.h"
#include "menus/GameOptions.h"
#include "missions/GhostRace.h"
#include "missions/IngameLabelManager.h"
#include "missions/IngameMessageManager.h"
#include "missions/MissionManager.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Sprite.h"
#include "riding/FuelManager.h"
#include "riding/RefuelingButton.h"

namespace tr {
namespace {

// The settings page stores the choice the ghost race reads.
static_assert(std::string_view(GhostRace::kGhostsPref) == GameOptions::kGhostsKey);

// Marks a button with one of the ButtonType actions instead of binding a callable. Each call adds
// another component, so call it once per button.
void Act(const PageButton& button, ButtonType action) {
    button.object->AddComponent<ButtonHandler>().ButtonActionType = action;
}

void AddMissionManager(Scene& scene, const GameWorld& world, const GamePageSet& pages) {
    const MissionHud& hud = pages.ingame.mission;
    // The setup runs inside AddManager before it returns, so the locals it captures by reference
    // are still alive.
    MissionManager& manager = AddManager<MissionManager>(scene, "MissionManager", [&](MissionManager& m) {
        m.uiMissionBox = pages.missionInfo.box;
        m.missionTxt = pages.missionInfo.missionName;
        m.rewardTxt = pages.missionInfo.reward;
        m.fadeScreen = pages.missionFade.page;
        m.counter = hud.counter;
        m.winScreen = &pages.missionWin.page->GetObject();
        m.failScreen = &pages.missionFail.page->GetObject();
        m.cashRewardLabel = pages.missionWin.cashReward;
        m.cashInGameLabel = pages.ingame.moneyLabel;
        m.timeTrailBox = hud.timeTrailBox;
        m.timerLabel = hud.timerLabel;
        m.checkpointLabel = hud.checkpointLabel;
        m.checkpointUI = hud.checkpointUI;
        // The map order is fixed: index 0 is the big map's trigger group and index 1 the mega
        // map's. AddPlayerVehicles picks the spawn point by the same indices, so reordering the
        // maps affects both.
        m.missionsPrefabBig = world.maps[0].MissionGroup;
        m.missionPrefabMega = world.maps[1].MissionGroup;
        m.driftScoreLabel = hud.driftScoreLabel;
        m.driftUI = hud.driftUI;
        m.driftMissionScoreLabel = hud.driftMissionScoreLabel;
        m.speedCheckScreen = hud.speedCheckScreen;
        m.speedCont = hud.speedCont;
        m.failSpeedCont = hud.failSpeedCont;
        m.speedFade = hud.speedFade;
        m.speedValue = hud.speedValue;
        m.needSpeed = hud.needSpeed;
    });
    const Handle<MissionManager> self(&manager);
    ButtonOperation::Bind(pages.missionInfo.accept, "MissionManager.AcceptMission", [self] {
        if (self) self->AcceptMission();
    });
    ButtonOperation::Bind(pages.missionInfo.decline, "MissionManager.DeclineMission", [self] {
        if (self) self->DeclineMission();
    });
    // Closing a result is the same action on both pages: the win page has it on its primary
    // button, the fail page on its secondary, because restarting takes the primary there.
    Act(pages.missionWin.primary, ButtonType::CloseReward);
    Act(pages.missionFail.primary, ButtonType::RestartMission);
    Act(pages.missionFail.secondary, ButtonType::CloseReward);
    // Hidden after the manager has woken with this panel as its fadeScreen.
    pages.missionFade.page->GetObject().SetActive(false);
}

void AddMessagesAndLabels(Scene& scene, const MissionHud& hud) {
    AddManager<IngameMessageManager>(scene, "IngameMessageManager", [&](IngameMessageManager& messages) {
        messages.MessageContainer = hud.messageContainer;
        messages.MessageLabel = hud.messageLabel;
    });
    AddManager<IngameLabelManager>(scene, "IngameLabelManager",
                                   [&](IngameLabelManager& labels) { labels.SirenLabel = hud.sirenLabel; });
}

void AddFuel(Scene& scene, const GamePageSet& pages) {
    AddManager<FuelManager>(scene, "FuelManager", [&](FuelManager& fuel) {
        fuel.FuelbarForeground = pages.ingame.fuelBar;
        fuel.FuelContainer = pages.ingame.fuelGauge;
    });
    const OutOfFuelPage& page = pages.outOfFuel;
    // The refuel button carries two components: this one gets the caption, icon and meter, and the
    // ButtonHandler added by Act names the DoRefuel action.
    RefuelingButton& button = page.refuel.object->AddComponent<RefuelingButton>();
    button.FuelingLabel = page.refuel.caption;
    button.FuelingSprite = page.icon;
    button.RefuelMeter = page.meter;
    Act(page.refuel, ButtonType::DoRefuel);
}

}  // namespace

void AddMissionObjects(Scene& scene, const GameWorld& world, const GamePageSet& pages) {
    // AddRatePrompt copies MissionManager::Instance when it is built, so this has to run before it
    // for the prompt to get the manager.
    AddMissionManager(scene, world, pages);
    // Nothing has to be set before it wakes, so it is added directly to an active object.
    scene.Create("GhostRace").AddComponent<GhostRace>();
    AddMessagesAndLabels(scene, pages.ingame.mission);
    AddFuel(scene, pages);
    AddMissionReportFields();
}

}  // namespace tr

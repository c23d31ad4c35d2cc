/*
 * Runs the page builders one after another on the same kit and gathers their results in one set.
 * The vehicle cards get their names from the player's vehicle catalogue, so that list is built
 * once here just to be read. The order is free for most pages, but the mission widgets need the
 * in-game page to exist first.
 */
#include <array>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "content/pages/GamePages.h"
#include "content/vehicles/PlayerVehicleCatalog.h"

namespace tr {
namespace {

/// Names on the vehicle cards, in the player's vehicle list's order.
std::array<std::string, BikeSelectPage::kCards> VehicleNames() {
    std::array<std::string, BikeSelectPage::kCards> names;
    const std::vector<PlayerVehicleEntry> vehicles = PlayerVehicleCatalog::Build(nullptr);
    // A card beyond the end of the list gets a numbered name: with four vehicles the fifth reads
    // "Vehicle 5". Vehicles beyond the last card are ignored.
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = i < vehicles.size() ? vehicles[i].name : fmt::format("Vehicle {}", i + 1);
    return names;
}

}  // namespace

GamePageSet BuildGamePages(PageKit& kit) {
    GamePageSet pages;
    pages.loading = BuildLoadingPage(kit);
    pages.menu = BuildGameMenuPage(kit);
    pages.ingame = BuildIngamePage(kit);
    pages.pause = BuildPausePage(kit);
    pages.backscreen = BuildBackscreenPage(kit, "Backscreen", "Backscreen", GamePageDepth::kBackscreen,
                                           "Do you want to quit the game?");
    pages.controlSelect = BuildControlSelectPage(kit, false);
    pages.outOfFuel = BuildOutOfFuelPage(kit);
    pages.levelSelect = BuildLevelSelectPage(kit);
    pages.bikeSelect = BuildBikeSelectPage(kit, VehicleNames());
    pages.controlSelectAdvanced = BuildControlSelectPage(kit, true);
    pages.adPersonalisation = BuildAdPersonalisationPage(kit);
    pages.missionInfo = BuildMissionCardPage(kit);
    pages.missionFail = BuildMissionResultPage(kit, false);
    pages.missionWin = BuildMissionResultPage(kit, true);
    pages.missionFade = BuildMissionFadePage(kit);
    // These widgets go onto the in-game page itself, so this has to follow the assignment of
    // `pages.ingame`, which would otherwise overwrite the result.
    pages.ingame.mission = BuildMissionHud(kit, *pages.ingame.page);
    pages.advertWait = BuildAdvertWaitPage(kit);
    pages.rewardMessage = BuildRewardMessagePanel(kit);
    pages.rate = BuildRatePage(kit);
    pages.popup = BuildMessagePopupPage(kit);
    return pages;
}

}  // namespace tr

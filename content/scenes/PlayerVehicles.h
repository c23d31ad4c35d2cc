#pragma once

#include "content/pages/GamePages.h"
#include "content/scenes/GameWorld.h"

namespace tr {

class PageKit;
class Scene;

/// Puts the player's vehicles into the game scene (all inactive, on the start map's spawn point),
/// the vehicle manager over them with the HUD's speed and distance labels, the camera manager on
/// the main camera, the HUD's notice and clock labels, and the lock states on the vehicle-select
/// page.
void AddPlayerVehicles(Scene& scene, const GameWorld& world, int startMap, PageKit& kit,
                       const IngamePage& hud, const BikeSelectPage& vehicleSelect);

}  // namespace tr

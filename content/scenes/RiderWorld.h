#pragma once

namespace tr {

class PageKit;
struct GameWorld;
struct IngamePage;

/// The rider's side of the game scene: the main camera's water sensor and the underwater
/// overlay on the in-game page, handed to the camera manager.
void AddRiderWorld(PageKit& kit, const GameWorld& world, const IngamePage& hud);

}  // namespace tr

#pragma once

namespace tr {

struct GamePageSet;
struct MenuPageSet;

/// Gives every navigable page of the game scene (and the message popup) its highlight handler,
/// listing the page's buttons and cross-promotion pictures in navigation order. Call after the
/// buttons have their actions.
void AddGameSceneNavigation(const GamePageSet& pages);
/// The same for the menu scene's pages.
void AddMenuSceneNavigation(const MenuPageSet& pages);

}  // namespace tr

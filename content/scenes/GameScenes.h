#pragma once

namespace tr {

class SceneManager;

/// Index of the main-menu scene, which the game starts in.
inline constexpr int kMenuSceneIndex = 0;
/// Index of the game scene with the two maps.
inline constexpr int kGameSceneIndex = 1;

/// Registers the game's two scenes: 0 the main menu, 1 the game.
void RegisterGameScenes(SceneManager& scenes);

}  // namespace tr

/*
 * Maps each fixed scene index to a name and a build callback, so a scene's objects are created
 * when its callback runs.
 */
#include "content/scenes/GameScenes.h"

#include "content/scenes/GameScene.h"
#include "content/scenes/MenuScene.h"
#include "platform/scene/SceneManager.h"

namespace tr {

void RegisterGameScenes(SceneManager& scenes) {
    scenes.RegisterScene(kMenuSceneIndex, "Main Menu", [](Scene& scene) { BuildMenuScene(scene); });
    scenes.RegisterScene(kGameSceneIndex, "Game", [](Scene& scene) { BuildGameScene(scene); });
}

}  // namespace tr

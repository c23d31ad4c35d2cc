#pragma once

namespace tr {

class Scene;

/// The main-menu scene: the shared objects, a camera and the menu pages run by the menu logic.
void BuildMenuScene(Scene& scene);

}  // namespace tr

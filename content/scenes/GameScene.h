#pragma once

namespace tr {

class Scene;

/// The game scene: the shared objects, both maps with their spawn points, the camera, every
/// screen page, and the managers that run the session over them.
void BuildGameScene(Scene& scene);

}  // namespace tr

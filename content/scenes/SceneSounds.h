#pragma once

namespace tr {

class Scene;

/// The game scene's shared sounds: a sound manager with one 2D source per SoundList entry (the
/// entries the game has no sound for stay empty).
void AddSceneSounds(Scene& scene);

}  // namespace tr

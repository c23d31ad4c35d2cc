#pragma once

namespace tr {

class Scene;
struct GameWorld;
struct GamePageSet;

/// The mission manager with its pages and the two maps' trigger groups, the in-game messages and
/// labels, the fuel gauge and the refuel button, and the state report's "mission",
/// "missions_won", "fuel" and "siren".
void AddMissionObjects(Scene& scene, const GameWorld& world, const GamePageSet& pages);

}  // namespace tr

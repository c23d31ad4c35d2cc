#pragma once

namespace tr {

class Scene;

/// The traffic demo (`--demo traffic` / `--demo traffic-hit`, `--map N`): map N with its full
/// traffic, looked at from above the junction nearest the spawn point. The player's stand-in (a
/// heavy blue box on the "Player" layer) stands on a lane into that junction, so a queue forms behind
/// it; with `ram` it then backs into that queue and knocks a vehicle off its lane.
void BuildTrafficDemo(Scene& scene, int mapIndex, bool ram);

}  // namespace tr

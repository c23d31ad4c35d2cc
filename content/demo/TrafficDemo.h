#pragma once

namespace tr {

class Scene;

/// The traffic demo (`--demo traffic` / `--demo traffic-hit`, `--map N`): map N with its full
/// traffic, looked at from above the junction nearest the spawn point. The player's stand-in (a
/// heavy box on the "Player" layer) stands on a lane into that junction, so a queue forms behind
/// it; with `ram` it drives into the traffic ahead instead and knocks a vehicle off its lane.
void BuildTrafficDemo(Scene& scene, int mapIndex, bool ram);

}  // namespace tr

#pragma once

namespace tr {

class Scene;

/// The mission showcase (`--demo missions`): the game scene with a police motorbike that a
/// director moves by hand (it stands in for the rider) through a tour of the missions and the
/// fuel screen: each mission card, a countdown, a checkpoint gate ahead, the win and fail panels,
/// a missed speed check, the out-of-fuel screen and a refuel, with the siren lights flashing.
/// Each step is logged with its frame ("Mission showcase: <step> at frame N"), so a screenshot
/// can be asked for at the step it should show.
void BuildMissionShowcase(Scene& scene);

}  // namespace tr

#pragma once

namespace tr {

class Scene;
struct RatePage;

/// The rate-the-game prompt over its page: the stars, the rate and skip buttons, and the mission
/// manager it reads. The page starts hidden.
void AddRatePrompt(Scene& scene, const RatePage& page);

}  // namespace tr

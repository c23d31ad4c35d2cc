#pragma once

namespace tr {

class Camera;
class MenuLogic;
class Scene;
struct MenuPageSet;

/// The garage of the menu scene: the showroom (a lit turntable with every player vehicle built
/// from its real look, one shown at a time, the menu camera orbiting it), the vehicle selector on
/// the menu logic's object with each vehicle's garage values, the money label updater, and the
/// buttons of the garage page. The title menu's Garage button opens it; the showroom is only
/// active while the page shows.
void AddGarage(Scene& scene, const MenuPageSet& pages, MenuLogic& menu, Camera& camera);

/// The showroom's root object name (hidden while the garage page is closed).
inline constexpr const char* kShowroomName = "Showroom";

}  // namespace tr

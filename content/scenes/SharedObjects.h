#pragma once

namespace tr {

class Scene;

/// Adds the objects both scenes share and that live for the whole run, the first time a scene is
/// built: the analytics and messaging services, the save-data manager (which loads the stored
/// records at once), the advert manager with the desktop advert overlay, and the cross-promotion
/// catalogue. A later scene finds them alive and adds nothing.
void AddSharedObjects(Scene& scene);

}  // namespace tr

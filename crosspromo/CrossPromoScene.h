#pragma once

namespace tr {

class Scene;

/// Adds the catalogue manager and one picture handler per preloaded slot position (slot 1 at
/// offsets 0 to 3, slot 2 at offset 0), each with a logging display, to `scene`, and routes the
/// catalogue's reports and device questions through the services layer (analytics wrapper and
/// native helper bridge). Until the game's own pages exist this lets a headless run download,
/// cache and show the catalogue.
void AddCrossPromoObjects(Scene& scene);

}  // namespace tr

#pragma once

#include "platform/scene/Component.h"

namespace tr {

/// Sits on a map's root: whenever that map is switched on (the game's start, a map chosen on the
/// pause page), the sky, fog and light become that map's look.
class MapLookKeeper : public Component {
public:
    /// The map whose look this root brings: 0 the city, 1 the towns.
    int MapIndex = 0;

    void OnEnable() override;
};

}  // namespace tr

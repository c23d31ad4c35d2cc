#pragma once

#include "content/world/MapBlueprint.h"
#include "content/world/MapGenerator.h"

namespace tr::test {

/// The map built with its default seed, generated once per test process.
inline const MapBlueprint& DefaultMap(int mapIndex) {
    static const MapBlueprint maps[2] = {MapGenerator::Generate(0, MapGenerator::DefaultSeed(0)),
                                         MapGenerator::Generate(1, MapGenerator::DefaultSeed(1))};
    return maps[mapIndex];
}

}  // namespace tr::test

#pragma once

#include <functional>
#include <vector>

#include "riding/SirenTypes.h"
#include "riding/VehicleData.h"

namespace tr {

class CarSoundSlot;

/// The three siren sources of one vehicle (a bike's sound sources or a car's audio slots); the
/// vehicle has a siren when its stinger source is there.
struct SirenSources {
    CarSoundSlot* Stinger = nullptr;
    CarSoundSlot* Wail = nullptr;
    CarSoundSlot* Yelp = nullptr;

    bool HasSiren() const { return Stinger != nullptr; }
    /// The source of `type`; null for None or a missing source.
    CarSoundSlot* For(SirenTypes type) const;
    void StopAll() const;
};

/// The siren rules of the vehicle list: one pattern plays at a time on the active vehicle, every
/// change first silencing every siren of every vehicle; the light bar follows the pattern.
class SirenSwitch {
public:
    using SourcesOf = std::function<SirenSources(const VehicleData&)>;

    /// Selects `requested` on `vehicles[activeId]` (None on a vehicle without a siren) and returns
    /// the pattern to remember as the last requested one. A pattern whose source is missing is
    /// recorded without touching the lights. An id out of range changes nothing and returns None.
    static SirenTypes ChangeSirenType(std::vector<VehicleData>& vehicles, int activeId,
                                      const SourcesOf& sourcesOf, SirenTypes requested);
    /// None → Stinger → Wail → Yelp → None.
    static SirenTypes Next(SirenTypes current);
};

}  // namespace tr

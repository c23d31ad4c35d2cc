/*
 * ChangeSirenType settles which pattern the active vehicle may have, stores it there, silences the
 * whole list, and only then starts the new source and its lights. Sources are looked up through
 * the caller's sourcesOf, which must be callable and is asked once per vehicle in the silencing
 * loop. Next supplies the cycling order and changes nothing itself.
 */
#include "riding/SirenSwitch.h"

#include "platform/vehicle/CarSoundSlot.h"
#include "riding/SirenHandler.h"

namespace tr {

CarSoundSlot* SirenSources::For(SirenTypes type) const {
    switch (type) {
        case SirenTypes::Stinger:
            return Stinger;
        case SirenTypes::Wail:
            return Wail;
        case SirenTypes::Yelp:
            return Yelp;
        default:
            return nullptr;
    }
}

void SirenSources::StopAll() const {
    for (CarSoundSlot* source : {Stinger, Wail, Yelp})
        if (source) source->Stop();
}

SirenTypes SirenSwitch::ChangeSirenType(std::vector<VehicleData>& vehicles, int activeId,
                                        const SourcesOf& sourcesOf, SirenTypes requested) {
    if (activeId < 0 || activeId >= static_cast<int>(vehicles.size())) return SirenTypes::None;
    VehicleData& active = vehicles[static_cast<std::size_t>(activeId)];
    const SirenSources own = sourcesOf(active);
    // The stinger decides alone: a Wail request on a vehicle without one becomes None, even if its
    // wail source exists.
    const SirenTypes type = own.HasSiren() ? requested : SirenTypes::None;
    active.ActiveSirenType = type;
    // Has to come before Play, because the loop also stops the active vehicle's own sources.
    for (const VehicleData& vehicle : vehicles)
        sourcesOf(vehicle).StopAll();
    SirenHandler* lights = active.Siren.Get();
    if (type == SirenTypes::None) {
        if (lights) lights->SetSirenState(false);
        return type;
    }
    if (CarSoundSlot* source = own.For(type)) {
        source->Play();
        if (lights) lights->SetSirenState(true);
    }
    return type;
}

SirenTypes SirenSwitch::Next(SirenTypes current) {
    switch (current) {
        case SirenTypes::None:
            return SirenTypes::Stinger;
        case SirenTypes::Stinger:
            return SirenTypes::Wail;
        case SirenTypes::Wail:
            return SirenTypes::Yelp;
        // Covers Yelp and any value outside the enum.
        default:
            return SirenTypes::None;
    }
}

}  // namespace tr

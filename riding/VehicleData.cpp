/*
 * Validates one vehicle entry; the finite check matters because infinity would pass the mileage
 * comparison.
 */
#include "riding/VehicleData.h"

#include <cmath>

namespace tr {

bool VehicleData::HasValidValues() const {
    return !BikeName.empty() && !carID.empty() && moneyToUnlock >= 0 && std::isfinite(MilageNeededToUse) &&
           MilageNeededToUse >= 0.0f && std::isfinite(Strength);
}

}  // namespace tr

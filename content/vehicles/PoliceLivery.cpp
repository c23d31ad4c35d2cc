/*
 * Switches a vehicle between police and normal paint together with its light bar; both switches
 * test every needed part before the first change, and the current state is read back from the
 * paint, not from a flag.
 */
#include "content/vehicles/PoliceLivery.h"

#include "content/vehicles/VehicleModel.h"

namespace tr {

bool PoliceLivery::IsComplete() const {
    VehicleModel* model = body.Get();
    if (!model || !siren) return false;
    if (!model->Material(materialNumber)) return false;
    // Slot 3 counts only with `buggati` set; other models pass without having one.
    return !buggati || model->Material(kExtraSlot) != nullptr;
}

bool PoliceLivery::ApplyPolice() {
    if (!IsComplete()) return false;
    body->SetMaterial(materialNumber, policeMaterial);
    if (buggati) body->SetMaterial(kExtraSlot, buggatiExtraMat);
    siren->SetActive(true);
    return true;
}

bool PoliceLivery::ApplyStandard() {
    if (!IsComplete()) return false;
    body->SetMaterial(materialNumber, standartMat);
    if (buggati) body->SetMaterial(kExtraSlot, standartMat);
    siren->SetActive(false);
    return true;
}

bool PoliceLivery::IsPolice() const {
    VehicleModel* model = body.Get();
    if (!model) return false;
    const VehicleMaterial* paint = model->Material(materialNumber);
    // Compares the paint by value; slot 3 and the light bar have no say.
    return paint && *paint == policeMaterial;
}

}  // namespace tr

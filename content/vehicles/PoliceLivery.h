#pragma once

#include "content/vehicles/VehicleMaterial.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneObject.h"

namespace tr {

class VehicleModel;

/// The police version of a player vehicle: which body slot takes the police paint, the paint
/// itself, the optional second paint for slot 3, and the light bar that the police version shows.
/// The garage and the riding scene decide when to switch; this only knows how.
class PoliceLivery : public Component {
public:
    /// The slot every model with a second police paint changes as well.
    static constexpr int kExtraSlot = 3;

    /// The model whose materials change.
    Handle<VehicleModel> body;
    /// Slot of the body paint (>= 0).
    int materialNumber = 0;
    VehicleMaterial policeMaterial;
    // note: `standartMat`, `buggati`, `buggatiExtraMat` are spelt as the garage knows them; kept on purpose.
    /// The normal paint of `materialNumber` (and of slot 3 for models with `buggati`).
    VehicleMaterial standartMat;
    /// The model also needs `buggatiExtraMat` in slot 3.
    bool buggati = false;
    VehicleMaterial buggatiExtraMat;
    /// The light bar with the siren lights; active only on the police version.
    Handle<SceneObject> siren;

    /// Paints the police version and shows the light bar. False when a needed slot is missing (the
    /// model is then left as it was).
    bool ApplyPolice();
    /// Back to the normal paint, light bar hidden. False when a needed slot is missing.
    bool ApplyStandard();
    /// True when the body shows the police paint in its slot.
    bool IsPolice() const;
    /// True when the body, its slots and the light bar are all there.
    bool IsComplete() const;
};

}  // namespace tr

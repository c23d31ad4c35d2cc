#pragma once

#include <string>
#include <vector>

#include "content/sounds/SoundBank.h"
#include "content/vehicles/ModelPart.h"
#include "content/vehicles/VehicleMaterial.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/SceneObject.h"
#include "platform/vehicle/VehicleLook.h"

namespace tr {

class VehicleModel;

/// Small building steps shared by the player and traffic vehicle recipes.
class VehicleBuild {
public:
    /// A child object at a local position and rotation (Euler degrees), on the parent's layer.
    static SceneObject& Child(Transform& parent, std::string name, const Vector3& localPosition,
                              const Vector3& localEuler = Vector3::Zero());
    /// A model on `object` with these material slots.
    static VehicleModel& Model(SceneObject& object, std::vector<VehicleMaterial> materials);
    /// A child holding a source with the bank's clip (not playing, not playing on wake).
    static AudioSource& Sound(Transform& parent, std::string name, SoundBank& bank, GameSound sound,
                              bool loop);
    /// A wheel centred on its object, turning about its local X axis: a tyre of `radius` and
    /// `width` (metres) on `tyreSlot` and a rim on `rimSlot`.
    static void AddWheelParts(VehicleModel& model, float radius, float width, int tyreSlot, int rimSlot);
    /// Gives every model below `root` (inactive ones included) its renderer; the last step of a
    /// recipe.
    static void AttachRenderers(SceneObject& root);
    /// Gives `root` its VehicleLook, with every "Lamp" slot of the models below it as a head lamp
    /// and every "TailLamp" slot as a tail lamp; after AttachRenderers. The recipe adds the wheels.
    static VehicleLook& AddLook(SceneObject& root);
    static ModelPart Box(const Vector3& size, const Vector3& position, int slot,
                         const Vector3& euler = Vector3::Zero());
    /// A profile part (see ModelPart): the side outline `outline` (z along, y up, in the model's
    /// space, convex, in order round it) pushed `width` across, the top `taper` as wide as the foot.
    static ModelPart Profile(float width, std::vector<Vector2> outline, float taper, int slot);
    /// The part of a convex side outline between `zFrom` and `zTo` and above `floorY` (still
    /// convex): a car body cut into the pieces between and over its wheel arches.
    static std::vector<Vector2> ClipOutline(const std::vector<Vector2>& outline, float zFrom, float zTo,
                                            float floorY);
    /// A car's lower body from its side outline, cut round the wheels: under each axle at
    /// `axleZ` the body stops `archTop` metres up, `archHalf` metres either side of the axle.
    static void BodyWithArches(VehicleModel& model, float width, const std::vector<Vector2>& outline,
                               float taper, const std::vector<float>& axleZ, float archHalf, float archTop,
                               int slot);
    /// A cylinder lying along the given local axis (0 X, 1 Y, 2 Z): `diameter` across, `length` long.
    static ModelPart Cylinder(float diameter, float length, int axis, const Vector3& position, int slot);
};

}  // namespace tr

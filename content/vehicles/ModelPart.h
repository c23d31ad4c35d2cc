#pragma once

#include <cstdint>

#include "platform/core/Vector3.h"

namespace tr {

/// The solid a model part is made of; each becomes one procedural mesh primitive.
enum class PrimitiveKind : std::uint8_t { Box, Cylinder, Sphere, Capsule, Torus };

/// One low-poly solid of a vehicle or rider model, placed in its object's local space.
///
/// `size` is the part's extent in metres along its own axes before `rotation`: a box's edges; a
/// cylinder's or capsule's diameter (x, z) and length along its Y axis (y); a sphere's diameter; a
/// torus's outer diameter (x, z) and tube thickness (y), lying in its XZ plane.
struct ModelPart {
    PrimitiveKind kind = PrimitiveKind::Box;
    Vector3 size = Vector3::One();
    /// Centre, metres, in the object's local space.
    Vector3 position = Vector3::Zero();
    /// Euler angles, degrees (Z, then X, then Y, like the transform's).
    Vector3 rotation = Vector3::Zero();
    /// Index into the model's material slots.
    int materialSlot = 0;
};

}  // namespace tr

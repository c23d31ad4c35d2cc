#pragma once

#include <cstdint>

#include <vector>

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace tr {

/// The solid a model part is made of; each becomes one procedural mesh primitive.
enum class PrimitiveKind : std::uint8_t { Box, Cylinder, Sphere, Capsule, Torus, Profile };

/// One low-poly solid of a vehicle or rider model, placed in its object's local space.
///
/// `size` is the part's extent in metres along its own axes before `rotation`: a box's edges; a
/// cylinder's or capsule's diameter (x, z) and length along its Y axis (y); a sphere's diameter; a
/// torus's outer diameter (x, z) and tube thickness (y), lying in its XZ plane; a profile's width
/// (x) and the extent of its outline (y, z).
///
/// A profile is a side outline pushed across the part: `profile` holds the outline's corners (z
/// along, y up, metres from `position`, in order round it, convex) and `taper` is how wide its top
/// is against its bottom (1 straight sides, 0.8 a cabin whose glass leans in). Profiles are flat
/// shaded, so that a car body reads as panels.
struct ModelPart {
    PrimitiveKind kind = PrimitiveKind::Box;
    Vector3 size = Vector3::One();
    /// Centre, metres, in the object's local space.
    Vector3 position = Vector3::Zero();
    /// Euler angles, degrees (Z, then X, then Y, like the transform's).
    Vector3 rotation = Vector3::Zero();
    /// Index into the model's material slots.
    int materialSlot = 0;
    /// Profile parts only (see above).
    std::vector<Vector2> profile;
    float taper = 1.0f;
};

}  // namespace tr

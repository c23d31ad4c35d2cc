#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace tr {

/// Dents a car's body mesh where it is hit, by the strength of the impact; Repair takes the dents
/// out. The mesh is a plain list of body vertices in the object's local space: content copies
/// Vertices() into the render mesh whenever Version() changes.
class CarDamage : public Component {
public:
    /// Most vertices a body mesh may have.
    static constexpr std::size_t kMaxVertices = 1u << 18;

    /// Sets the undamaged body (local space). False, keeping the old mesh, for non-finite points or
    /// too many of them.
    bool SetBodyVertices(std::vector<Vector3> vertices);
    /// The body as it is now (dented).
    const std::vector<Vector3>& Vertices() const { return vertices_; }
    const std::vector<Vector3>& OriginalVertices() const { return original_; }
    /// Grows with every change of Vertices().
    std::uint64_t Version() const { return version_; }

    /// Pushes the vertices within `deformRadius` of a local point along a local direction, by
    /// `strength` (an impact speed, m/s) × `deformPerSpeed`, fading with distance; no vertex moves
    /// further than `maxDeformation` from where it started.
    void ApplyImpact(const Vector3& localPoint, const Vector3& localDirection, float strength);
    /// Every vertex back where it started.
    void Repair();
    bool IsDamaged() const { return damaged_; }

    /// Impacts slower than this along the contact normal leave no dent, m/s.
    float minImpactSpeed = 3.0f;
    /// Metres.
    float deformRadius = 0.6f;
    /// Metres of dent per m/s of impact speed.
    float deformPerSpeed = 0.01f;
    /// Metres.
    float maxDeformation = 0.25f;

    void OnCollisionEnter(const Collision& collision) override;

private:
    std::vector<Vector3> original_;
    std::vector<Vector3> vertices_;
    std::uint64_t version_ = 0;
    bool damaged_ = false;
};

}  // namespace tr

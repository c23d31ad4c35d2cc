/*
 * Keeps two copies of the body, one as built and one dented. A collision is reduced to a local
 * point, direction and speed, which ApplyImpact turns into vertex offsets, while Repair copies the
 * built shape back. Each path that rewrites the dented copy also raises the version, so a reader
 * can compare numbers instead of vertices.
 */
#include "platform/vehicle/CarDamage.h"

#include <cmath>

#include "platform/core/Finite.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/SceneObject.h"

namespace tr {

bool CarDamage::SetBodyVertices(std::vector<Vector3> vertices) {
    if (vertices.size() > kMaxVertices) {
        Log::Warningf("CarDamage on '{}': {} body vertices is too many", GetObject().Name(), vertices.size());
        return false;
    }
    for (const Vector3& v : vertices) {
        if (!IsFinite(v)) {
            Log::Warningf("CarDamage on '{}': a body vertex is not a finite point", GetObject().Name());
            return false;
        }
    }
    // Copy first, then move, because the move gives the list away. Both lists end up equally long,
    // which ApplyImpact needs to index them with one counter.
    original_ = vertices;
    vertices_ = std::move(vertices);
    damaged_ = false;
    ++version_;
    return true;
}

void CarDamage::ApplyImpact(const Vector3& localPoint, const Vector3& localDirection, float strength) {
    // The negated test also rejects NaN. A positive radius keeps the falloff division valid.
    if (!(strength > 0.0f) || !std::isfinite(strength) || deformRadius <= 0.0f) return;
    Vector3 direction = localDirection.Normalized();
    if (direction == Vector3::Zero()) return;
    bool changed = false;
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        float distance = Vector3::Distance(vertices_[i], localPoint);
        if (distance >= deformRadius) continue;
        // With the default settings, a 10 m/s hit moves a vertex 0.3 m away by 10 * 0.01 * 0.5 =
        // 0.05 m.
        float falloff = 1.0f - distance / deformRadius;
        Vector3 moved = vertices_[i] + direction * (strength * deformPerSpeed * falloff);
        // The limit is measured from the built position, so repeated hits add up only as far as
        // maxDeformation.
        vertices_[i] = original_[i] + Vector3::ClampMagnitude(moved - original_[i], maxDeformation);
        changed = true;
    }
    if (changed) {
        damaged_ = true;
        ++version_;
    }
}

void CarDamage::Repair() {
    if (!damaged_) return;
    vertices_ = original_;
    damaged_ = false;
    ++version_;
}

void CarDamage::OnCollisionEnter(const Collision& collision) {
    if (collision.contacts.empty()) return;
    const ContactPoint& contact = collision.contacts.front();
    float speed = std::fabs(Vector3::Dot(collision.relativeVelocity, contact.normal));
    if (speed < minImpactSpeed) return;
    const Transform& transform = GetTransform();
    // The normal points from the other collider into the car: the body gives way along it.
    ApplyImpact(transform.InverseTransformPoint(contact.point),
                transform.InverseTransformDirection(contact.normal), speed);
}

}  // namespace tr

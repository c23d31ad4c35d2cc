#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Matrix4x4.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace tr {

class SceneObject;

/// Which frame a Translate or Rotate works in.
enum class Space : std::uint8_t { World, Self };

/// Position, rotation and scale of a scene object, relative to its parent. Left-handed, Y up,
/// Z forward; angles in degrees; Euler angles read back in [0, 360).
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& GetObject() const { return *owner_; }

    // --- local ---------------------------------------------------------------------------------
    const Vector3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& position);
    const Quaternion& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& rotation);
    const Vector3& LocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& scale);
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    // --- world ---------------------------------------------------------------------------------
    Vector3 Position() const;
    void SetPosition(const Vector3& position);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& rotation);
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
    /// World scale, ignoring any skew from rotated, non-uniformly scaled parents.
    Vector3 LossyScale() const;

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    /// Turns the object so that its forward axis points along `direction` (world up kept up).
    void SetForward(const Vector3& direction);

    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const;

    Vector3 TransformPoint(const Vector3& point) const;
    Vector3 InverseTransformPoint(const Vector3& point) const;
    /// Rotates a direction into world space (no scale).
    Vector3 TransformDirection(const Vector3& direction) const;
    Vector3 InverseTransformDirection(const Vector3& direction) const;
    /// Rotates and scales a vector into world space (no translation).
    Vector3 TransformVector(const Vector3& vector) const;
    Vector3 InverseTransformVector(const Vector3& vector) const;

    void Translate(const Vector3& offset, Space space = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    /// Turns the object about a world-space axis through `point`, moving it along the arc.
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    /// Points the forward axis at `target`, with `worldUp` as the up hint.
    void LookAt(const Vector3& target, const Vector3& worldUp = Vector3::Up());
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::Up());

    // --- hierarchy -----------------------------------------------------------------------------
    Transform* Parent() const { return parent_; }
    /// Re-parents; with `worldPositionStays` the world pose is kept, else the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& Root();
    const std::vector<Transform*>& Children() const { return children_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    /// A descendant by name; "a/b" walks one name per level.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    int SiblingIndex() const;

    /// Counts every change of this transform's pose (its own, not its parents'); the physics layer
    /// compares it to notice teleports.
    std::uint64_t Version() const { return version_; }

private:
    friend class SceneObject;
    friend class Scene;
    void Touch();
    /// Leaves the parent without any activation bookkeeping (the object is being destroyed).
    void Detach();

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_ = Vector3::Zero();
    Quaternion localRotation_ = Quaternion::Identity();
    Vector3 localScale_ = Vector3::One();
    std::uint64_t version_ = 0;
};

}  // namespace tr

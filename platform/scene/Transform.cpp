/*
 * Keeps a scene object's pose relative to its parent and works out world values on demand by
 * walking up the parent chain, so moving a parent needs no update of its children. World setters
 * convert into the parent's frame and then go through the local setters, which store the value and
 * raise the version. The hierarchy is held twice, as a parent pointer and as the parent's child
 * list, and both must change together.
 */
#include "platform/scene/Transform.h"

#include <algorithm>

#include "platform/core/Assert.h"
#include "platform/scene/SceneObject.h"

namespace tr {

void Transform::Touch() { ++version_; }

void Transform::Detach() {
    if (parent_) std::erase(parent_->children_, this);
    parent_ = nullptr;
}

void Transform::SetLocalPosition(const Vector3& position) {
    localPosition_ = position;
    Touch();
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
    // Normalising at every store keeps rounding errors from building up over many small turns.
    localRotation_ = rotation.Normalized();
    Touch();
}

void Transform::SetLocalScale(const Vector3& scale) {
    localScale_ = scale;
    Touch();
}

Vector3 Transform::Position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& position) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(position) : position);
}

Quaternion Transform::Rotation() const {
    return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& rotation) {
    // World rotation is parent * local, so the local part is inverse(parent) * world, in that
    // order.
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->Rotation()) * rotation : rotation);
}

// Goes through two setters, so the version rises by two.
void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

// Multiplies scales axis by axis up to the root: (1, 2, 1) under (2, 2, 2) under (3, 1, 1) gives
// (6, 4, 2).
Vector3 Transform::LossyScale() const {
    Vector3 scale = localScale_;
    for (const Transform* at = parent_; at; at = at->parent_)
        scale = Vector3::Scale(scale, at->localScale_);
    return scale;
}

void Transform::SetForward(const Vector3& direction) { SetRotation(Quaternion::LookRotation(direction)); }

Matrix4x4 Transform::LocalToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->LocalToWorldMatrix() * local : local;
}

Matrix4x4 Transform::WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }

Vector3 Transform::TransformPoint(const Vector3& point) const {
    // Scale, then rotate, then move: with scale 2 and position (5, 0, 0), unrotated, the point (1,
    // 0, 0) becomes (7, 0, 0).
    Vector3 local = localRotation_ * Vector3::Scale(point, localScale_) + localPosition_;
    return parent_ ? parent_->TransformPoint(local) : local;
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    // Undoes TransformPoint in reverse, outermost ancestor first: 7 goes back to (7 - 5) / 2 = 1.
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(point) : point;
    Vector3 unrotated = Quaternion::Inverse(localRotation_) * (inParent - localPosition_);
    // A zero scale flattens its axis, so the original coordinate cannot be recovered; 0 is
    // returned instead of an infinity or NaN.
    auto safeDiv = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
            safeDiv(unrotated.z, localScale_.z)};
}

Vector3 Transform::TransformDirection(const Vector3& direction) const { return Rotation() * direction; }

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
    return Quaternion::Inverse(Rotation()) * direction;
}

Vector3 Transform::TransformVector(const Vector3& vector) const {
    Vector3 local = localRotation_ * Vector3::Scale(vector, localScale_);
    return parent_ ? parent_->TransformVector(local) : local;
}

Vector3 Transform::InverseTransformVector(const Vector3& vector) const {
    // Subtracting the image of the origin cancels every translation. With scale 2 and position 5,
    // the vector 4 gives -0.5 - (-2.5) = 2.
    return InverseTransformPoint(vector) - InverseTransformPoint(Vector3::Zero());
}

void Transform::Translate(const Vector3& offset, Space space) {
    // A Self offset is rotated but not scaled, so the distance moved is in world units whatever
    // the object's scale.
    SetPosition(Position() + (space == Space::Self ? TransformDirection(offset) : offset));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
    Quaternion delta = Quaternion::Euler(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; on the left, as below, about
        // the world axes.
        SetLocalRotation(localRotation_ * delta);
    } else {
        SetRotation(delta * Rotation());
    }
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
    if (space == Space::Self) {
        SetLocalRotation(localRotation_ * Quaternion::AngleAxis(degrees, axis));
    } else {
        SetRotation(Quaternion::AngleAxis(degrees, axis) * Rotation());
    }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion turn = Quaternion::AngleAxis(degrees, axis);
    // Rotates the offset from the pivot: a half turn about Y through (1, 0, 0) takes (2, 0, 0) to
    // the origin.
    Vector3 position = point + turn * (Position() - point);
    SetPositionAndRotation(position, turn * Rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 direction = target - Position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (direction.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

void Transform::LookAt(const Transform& target, const Vector3& worldUp) {
    LookAt(target.Position(), worldUp);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A cycle would make the walks up the parent chain endless, so the hierarchy is left
    // untouched.
    if (parent && (parent == this || parent->IsChildOf(*this))) {
        TR_ASSERT(false, "a transform cannot become a child of itself or of its own descendant");
        return;
    }
    // The active state and world pose depend on the parent chain, so they are read before the
    // links change.
    bool wasActive = owner_->ActiveInHierarchy();
    Vector3 position = Position();
    Quaternion rotation = Rotation();
    Vector3 scale = LossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        localPosition_ = parent_ ? parent_->InverseTransformPoint(position) : position;
        localRotation_ =
            parent_ ? (Quaternion::Inverse(parent_->Rotation()) * rotation).Normalized() : rotation;
        Vector3 parentScale = parent_ ? parent_->LossyScale() : Vector3::One();
        // Under a zero parent scale no local value can restore the world scale, so the world value
        // itself is kept. Otherwise world 6 under parent 2 gives local 3.
        auto safeDiv = [](float v, float s) { return s != 0.0f ? v / s : v; };
        localScale_ = {safeDiv(scale.x, parentScale.x), safeDiv(scale.y, parentScale.y),
                       safeDiv(scale.z, parentScale.z)};
    }
    // The fields above are written directly, so the whole move counts as one change, even when the
    // local pose is kept.
    Touch();
    owner_->OnHierarchyActiveChanged(wasActive);
}

Transform& Transform::Root() {
    Transform* at = this;
    while (at->parent_)
        at = at->parent_;
    return *at;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

// Takes the first child of each name and never backtracks: if two children are called "a" and only
// the second holds "b", "a/b" gives null. An empty path gives null too, and "a/" gives "a".
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : at->children_) {
            if (child->owner_->Name() == name) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return at == this ? nullptr : const_cast<Transform*>(at);
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* at = this; at; at = at->parent_) {
        if (at == &ancestor) return true;
    }
    return false;
}

// Searches the parent's list, so the cost grows with the number of siblings; a root gives 0.
int Transform::SiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

}  // namespace tr

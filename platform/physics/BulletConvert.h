#pragma once

// Private to platform/physics and platform/vehicle implementation files: conversions between the
// engine's maths types and Bullet's. Both use the same component order and the same quaternion
// product, so values map one to one (Bullet is indifferent to handedness).

#include <btBulletDynamicsCommon.h>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace tr {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBt(const Vector3& position, const Quaternion& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

/// Tags in btCollisionObject::getUserIndex telling what the user pointer holds.
inline constexpr int kUserBody = 1;
inline constexpr int kUserCollider = 2;

}  // namespace tr

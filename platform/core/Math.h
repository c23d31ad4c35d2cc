#pragma once

// The whole maths library in one include: scalars, vectors, rotations, matrices and colours.
#include "platform/core/Color.h"
#include "platform/core/Mathf.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/core/Vector4.h"

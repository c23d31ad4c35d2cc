#pragma once

#include <string>
#include <string_view>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace tr {

/// Where the world viewer's fly camera starts: a world position and a heading and pitch.
struct ViewerCameraPose {
    /// World position, metres.
    Vector3 Position;
    /// Heading in degrees about up; 0 looks along +Z, 90 along +X.
    float YawDegrees = 0.0f;
    /// Degrees below the horizon (positive looks down), -89 .. 89.
    float PitchDegrees = 0.0f;

    /// Longest text `Parse` accepts, bytes.
    static constexpr std::size_t kMaxTextLength = 256;
    /// Farthest a position may lie from the origin along x and z, metres (a few map sides).
    static constexpr float kMaxHorizontal = 20000.0f;
    /// Height range, metres.
    static constexpr float kMinHeight = -500.0f;
    static constexpr float kMaxHeight = 10000.0f;

    /// The rotation of a camera with this heading and pitch.
    Quaternion Rotation() const { return Quaternion::Euler(PitchDegrees, YawDegrees, 0.0f); }

    /// Reads "x,y,z,yaw,pitch" (five decimal numbers, spaces allowed round them). On bad text
    /// returns false with `outError` saying what is wrong and leaves `out` unchanged.
    static bool Parse(std::string_view text, ViewerCameraPose& out, std::string& outError);
};

}  // namespace tr

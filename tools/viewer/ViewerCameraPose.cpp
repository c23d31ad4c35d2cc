/*
 * Turns pose text into numbers in two passes: a loop cuts the text at its commas and converts each
 * field, then the five values are checked against their ranges. `out` is written only after the
 * last check, which is what keeps it unchanged on failure. Each test returns at once, so the
 * message tells of the first problem found.
 */
#include "tools/viewer/ViewerCameraPose.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace tr {

bool ViewerCameraPose::Parse(std::string_view text, ViewerCameraPose& out, std::string& outError) {
    if (text.size() > kMaxTextLength) {
        outError = "camera pose is longer than " + std::to_string(kMaxTextLength) + " bytes";
        return false;
    }
    static constexpr const char* kNames[] = {"x", "y", "z", "yaw", "pitch"};
    std::array<float, 5> values{};
    std::size_t index = 0;
    std::size_t at = 0;
    while (true) {
        const std::size_t comma = text.find(',', at);
        // Copied into a string because strtof needs a terminating null, which a string_view does
        // not promise.
        std::string field(
            text.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
        // Tested before the conversion, so that a sixth field never indexes past `values` or
        // `kNames`. A trailing comma counts as a field: "1,2,3,4,5," is refused here.
        if (index >= values.size()) {
            outError = "camera pose needs exactly 5 numbers: x,y,z,yaw,pitch";
            return false;
        }
        const char* begin = field.c_str();
        char* end = nullptr;
        // strtof sets errno on overflow but never clears it; a stale ERANGE would reject a good
        // number.
        errno = 0;
        const float value = std::strtof(begin, &end);
        while (end && (*end == ' ' || *end == '\t'))
            ++end;
        // strtof accepts "nan" and "inf". The finite test must stop them here, since a NaN
        // compares false in the range checks below and would pass them.
        if (end == begin || !end || *end != '\0' || errno == ERANGE || !std::isfinite(value)) {
            outError = std::string("camera pose: '") + field + "' is not a number (" + kNames[index] + ")";
            return false;
        }
        values[index++] = value;
        if (comma == std::string_view::npos) break;
        at = comma + 1;
    }
    if (index != values.size()) {
        outError = "camera pose needs exactly 5 numbers: x,y,z,yaw,pitch";
        return false;
    }
    if (std::fabs(values[0]) > kMaxHorizontal || std::fabs(values[2]) > kMaxHorizontal) {
        outError = "camera pose: x and z must lie within " +
                   std::to_string(static_cast<int>(kMaxHorizontal)) + " m of the origin";
        return false;
    }
    if (values[1] < kMinHeight || values[1] > kMaxHeight) {
        outError = "camera pose: y must lie between " + std::to_string(static_cast<int>(kMinHeight)) +
                   " and " + std::to_string(static_cast<int>(kMaxHeight)) + " m";
        return false;
    }
    if (values[4] < -89.0f || values[4] > 89.0f) {
        outError = "camera pose: pitch must lie between -89 and 89 degrees";
        return false;
    }
    out.Position = {values[0], values[1], values[2]};
    // Brings any heading into -180..180 without changing the direction: 270 becomes -90 and 725
    // becomes 5.
    out.YawDegrees = std::remainder(values[3], 360.0f);
    out.PitchDegrees = values[4];
    return true;
}

}  // namespace tr

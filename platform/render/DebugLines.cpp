/*
 * Keeps one shared list of timed lines: Draw appends to it and ExpireDrawn thins it by game time.
 */
#include "platform/render/DebugLines.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"

namespace tr {
namespace {
std::vector<DebugLines::Line>& Store() {
    static std::vector<DebugLines::Line> lines;
    return lines;
}
}  // namespace

void DebugLines::Draw(const Vector3& from, const Vector3& to, const Color& color, float durationSeconds) {
    auto& lines = Store();
    if (lines.size() >= kMaxLines) return;
    // NaN and infinity become 0, or `expiresAt <= now` would never hold.
    const double duration = std::isfinite(durationSeconds) ? std::max(durationSeconds, 0.0f) : 0.0;
    lines.push_back({from, to, color, Time::GameTimePrecise() + duration});
}

const std::vector<DebugLines::Line>& DebugLines::Lines() { return Store(); }

void DebugLines::ExpireDrawn() {
    const double now = Time::GameTimePrecise();
    // With `<=`, a zero-duration line goes even while game time stands still.
    std::erase_if(Store(), [now](const Line& line) { return line.expiresAt <= now; });
}

void DebugLines::Clear() { Store().clear(); }

}  // namespace tr

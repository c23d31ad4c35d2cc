/*
 * Connects the physics debug lines to the window: a key press flips the shared on/off state, and
 * each SubmitLines call collects the lines and passes them to DebugLines.
 */
#include "platform/backend/sdl/PhysicsDebugView.h"

#include <SDL.h>

#include <vector>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsDebugDraw.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugLines.h"
#include "platform/scene/Transform.h"

namespace tr {

// The header spells the key as a number and needs no SDL include; this stops the build if the two
// ever differ.
static_assert(PhysicsDebugView::kToggleKey == SDLK_F3);

bool PhysicsDebugView::HandleKey(int sdlKey) {
    if (sdlKey != kToggleKey) return false;
    PhysicsDebugDraw::Toggle();
    Log::Infof("Physics debug view {}", PhysicsDebugDraw::Enabled() ? "on" : "off");
    return true;
}

void PhysicsDebugView::SubmitLines() {
    if (!PhysicsDebugDraw::Enabled()) return;
    PhysicsDebugDraw::Options options;
    if (Camera* camera = Camera::Main()) options.focus = camera->GetTransform().Position();
    // note: leave room in the debug-line budget for the game's own lines.
    options.maxLines = DebugLines::kMaxLines / 2;
    // Static so the buffer keeps its capacity between frames; calls must therefore stay on one
    // thread.
    static std::vector<DebugLine> lines;
    lines.clear();
    PhysicsDebugDraw::Collect(options, lines);
    for (const DebugLine& line : lines)
        DebugLines::Draw(line.from, line.to, line.color);
}

}  // namespace tr

#pragma once

namespace tr {

/// The physics debug view of the desktop window: F3 shows or hides collider outlines, wheel rays,
/// suspension forces and contacts as debug lines around the main camera.
class PhysicsDebugView {
public:
    /// The key that toggles the view.
    static constexpr int kToggleKey = 0x4000003C;  // SDLK_F3

    /// Flips the view when `sdlKey` is the toggle key; true when it was.
    static bool HandleKey(int sdlKey);
    /// Hands this frame's physics lines to the renderer's debug lines (nothing while hidden).
    static void SubmitLines();
};

}  // namespace tr

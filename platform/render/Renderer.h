#pragma once

#include <functional>

#include "platform/core/Image.h"

namespace tr {

struct UiDrawList;

/// The GPU side of the platform: draws the scene's cameras, then the UI on top. The desktop
/// backend implements it with OpenGL; headless runs have none. Game code never sees it; the
/// backend calls it from EngineBackend::Render.
class Renderer {
public:
    /// Hands the renderer the UI triangles of the frame (null when there is nothing to draw).
    using UiSource = std::function<const UiDrawList*()>;

    virtual ~Renderer() = default;
    virtual const char* Name() const = 0;
    /// Draws the current scene into the window's back buffer, `width` x `height` pixels.
    virtual void RenderFrame(int width, int height) = 0;
    /// Copies the last drawn frame (before it is shown) into `out`, rows bottom to top.
    virtual bool ReadPixels(Image& out) = 0;

    /// Registers a provider of UI triangles, drawn in registration order after the 3D scene
    /// (the UI toolkit's root registers itself). Returns a token for RemoveUiSource.
    static int AddUiSource(UiSource source);
    static void RemoveUiSource(int token);
    /// Calls `visit` with each non-null list the sources give this frame.
    static void ForEachUiList(const std::function<void(const UiDrawList&)>& visit);
};

}  // namespace tr

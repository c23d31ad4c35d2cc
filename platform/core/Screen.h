#pragma once

namespace tr {

/// The game window (or the headless frame) as the components see it. The backend sets it at
/// start-up and on every resize.
class Screen {
public:
    /// Drawable size in pixels.
    static int Width() { return width_; }
    static int Height() { return height_; }
    /// Dots per inch of the display; 0 when unknown.
    static float Dpi() { return dpi_; }
    static bool FullScreen() { return fullScreen_; }
    /// Asks the backend to go to or leave full screen on its next poll (the window backend does;
    /// a headless run has no window and leaves the request unanswered).
    static void RequestFullScreen(bool fullScreen) { fullScreenRequest_ = fullScreen ? 1 : 0; }

    // --- backend side ---
    static void SetSize(int width, int height) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
    }
    static void SetDpi(float dpi) { dpi_ = dpi > 0.0f ? dpi : 0.0f; }
    static void SetFullScreen(bool fullScreen) { fullScreen_ = fullScreen; }
    /// The pending request, cleared: 1 full screen, 0 windowed, −1 none.
    static int TakeFullScreenRequest() {
        const int request = fullScreenRequest_;
        fullScreenRequest_ = -1;
        return request;
    }

private:
    // note: headless runs keep the desktop's default window size, so layouts match screenshots.
    static inline int width_ = 1280;
    static inline int height_ = 720;
    static inline float dpi_ = 96.0f;
    static inline bool fullScreen_ = false;
    static inline int fullScreenRequest_ = -1;
};

}  // namespace tr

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

    // --- backend side ---
    static void SetSize(int width, int height) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
    }
    static void SetDpi(float dpi) { dpi_ = dpi > 0.0f ? dpi : 0.0f; }
    static void SetFullScreen(bool fullScreen) { fullScreen_ = fullScreen; }

private:
    // note: headless runs keep the desktop's default window size, so layouts match screenshots.
    static inline int width_ = 1280;
    static inline int height_ = 720;
    static inline float dpi_ = 96.0f;
    static inline bool fullScreen_ = false;
};

}  // namespace tr

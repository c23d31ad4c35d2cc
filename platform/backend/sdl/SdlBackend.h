#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Engine.h"

union SDL_Event;

namespace tr {

class ScriptedInput;

class GlRenderer;
class SdlInput;

/// Start-up values of the desktop window.
struct SdlBackendOptions {
    std::string title = "Torus Rider";
    /// Window size in screen coordinates (the drawable may be larger on high-density displays).
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    /// Wait for the display's refresh when showing a frame.
    bool vsync = true;
    /// Keep the window off screen (tests).
    bool hidden = false;
    /// Allow the window to be resized by the player.
    bool resizable = true;
};

/// The desktop backend: an SDL2 window with an OpenGL 3.3 core context and the GL renderer. The
/// window quits the game when closed, F11 toggles full screen, the Screen record follows the
/// drawable size, and the window's gaining and losing focus reach every component
/// (OnApplicationFocus). Input events go to the input layer (SdlInput); other platform layers can see
/// the raw events through event hooks.
class SdlBackend : public EngineBackend {
public:
    using EventHook = std::function<void(const SDL_Event&)>;

    /// Opens the window; null with `outError` set when there is no display or no usable GL.
    static std::unique_ptr<SdlBackend> Create(const SdlBackendOptions& options, std::string* outError);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    const char* Name() const override { return "sdl"; }
    void PollInput() override;
    void Render() override;
    bool QuitRequested() const override { return quitRequested_; }

    /// Writes frame `frame` (counted from 1 over the frames this backend drew) to a PNG at
    /// `path`, then asks the game to stop. The result is in ScreenshotWritten/ScreenshotError.
    void RequestScreenshot(std::string path, long long frame);
    void CaptureNextFrame(const std::function<void(const Image*)>& done) override;
    bool ScreenshotPending() const { return !screenshotPath_.empty() && !screenshotDone_; }
    bool ScreenshotWritten() const { return screenshotWritten_; }
    const std::string& ScreenshotError() const { return screenshotError_; }

    /// Every polled SDL event goes to the hooks, in the order they were added.
    int AddEventHook(EventHook hook);
    void RemoveEventHook(int token);

    void SetFullScreen(bool fullScreen);
    /// A script whose events are fed after the window's own each poll (a screenshot of a scripted
    /// moment); null for none. It must outlive the backend's polling.
    void SetScriptedInput(ScriptedInput* script) { script_ = script; }
    long long FramesRendered() const { return framesRendered_; }
    GlRenderer& GetRenderer() { return *renderer_; }
    /// The GL version and renderer strings, for the start-up log line.
    const std::string& GlDescription() const { return glDescription_; }

private:
    SdlBackend() = default;
    ScriptedInput* script_ = nullptr;
    /// Reads the drawable size (every frame) and, with `withDpi`, the display density.
    void RefreshScreenSize(bool withDpi);
    /// Hands the frame just drawn to the captures waiting for it.
    void DeliverCaptures();

    struct Window;
    std::unique_ptr<Window> window_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<SdlInput> input_;
    std::vector<std::pair<int, EventHook>> hooks_;
    int nextHook_ = 1;
    bool quitRequested_ = false;
    long long framesRendered_ = 0;
    std::vector<std::function<void(const Image*)>> captures_;
    std::string screenshotPath_;
    long long screenshotFrame_ = 0;
    bool screenshotDone_ = false;
    bool screenshotWritten_ = false;
    std::string screenshotError_;
    std::string glDescription_;
};

}  // namespace tr

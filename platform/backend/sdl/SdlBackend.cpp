/*
 * Runs the game's desktop window: it creates the SDL window, GL context, renderer and input layer,
 * then serves the engine through PollInput and Render. PollInput drains SDL's queue, giving each
 * event first to the input layer, then to the window's own handling, then to the hooks. Render
 * draws a frame, serves captures and a pending screenshot from it, and only then shows it. Closing
 * the window and finishing a screenshot both set the same quit flag, which the engine reads
 * through QuitRequested.
 */
#include "platform/backend/sdl/SdlBackend.h"

#include "platform/backend/sdl/PhysicsDebugView.h"

#include <SDL.h>

#include <epoxy/gl.h>
#include <utility>

#include <fmt/format.h>

#include "platform/backend/sdl/DriverLeakScope.h"

#include <algorithm>
#include <cstring>

#include "platform/backend/sdl/GlRenderer.h"
#include "platform/backend/sdl/SdlInput.h"
#include "platform/core/Image.h"
#include "platform/core/Log.h"
#include "platform/core/Profile.h"
#include "platform/core/Screen.h"
#include "platform/input/InputFeed.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/PngFile.h"

namespace tr {

// Owns the SDL handles, so a failed Create and a normal shutdown release them the same way:
// context, then window, then the video subsystem.
struct SdlBackend::Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoStarted = false;
    ~Window() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            // why: the last subsystem out shuts SDL down fully, which also releases its D-Bus link.
            if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
        }
    }
};

std::unique_ptr<SdlBackend> SdlBackend::Create(const SdlBackendOptions& options, std::string* outError) {
    auto fail = [&](std::string text) -> std::unique_ptr<SdlBackend> {
        if (outError) *outError = std::move(text);
        return nullptr;
    };
    const DriverLeakScope driverStartUp;
    std::unique_ptr<SdlBackend> backend(new SdlBackend());
    backend->window_ = std::make_unique<Window>();
    Window& w = *backend->window_;
    // An empty value counts as not asked for, here and in the invisible driver test below.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
#if defined(__linux__)
    // note: without either variable no X11 or Wayland server can be reached; asking SDL anyway
    // only adds the Wayland library's complaint to the terminal.
    if (!(asked && *asked) && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY"))
        return fail("DISPLAY and WAYLAND_DISPLAY are unset");
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(SDL_GetError());
    w.videoStarted = true;
    // why: with no display server SDL falls back to its invisible offscreen driver; a game
    // nobody can see is a headless run, unless the offscreen driver was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible =
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (invisible && !(asked && *asked)) return fail("no display server");

    // The attributes have to be in place before SDL_CreateWindow, because the window's pixel
    // format is chosen from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Keeps a bad setting from reaching SDL: a width of 0 becomes 64 and 20000 becomes 16384.
    const int width = std::clamp(options.width, 64, 16384);
    const int height = std::clamp(options.height, 64, 16384);
    w.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                height, flags);
    if (!w.window) return fail(fmt::format("cannot open a window: {}", SDL_GetError()));
    w.context = SDL_GL_CreateContext(w.window);
    if (!w.context) return fail(fmt::format("cannot create an OpenGL 3.3 core context: {}", SDL_GetError()));
    SDL_GL_MakeCurrent(w.window, w.context);
    // A missing vsync is no reason to fail; the game runs on without it, and the warning appears
    // only if vsync was asked for.
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync) {
        Log::Warningf("Vertical sync is not available: {}", SDL_GetError());
    }

    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    backend->glDescription_ = fmt::format("{} on {}", version ? version : "?", renderer ? renderer : "?");

    // The renderer is initialised after the context is made current, because GL calls need one.
    backend->renderer_ = std::make_unique<GlRenderer>();
    std::string error;
    if (!backend->renderer_->Initialise(&error)) {
        backend->renderer_.reset();
        return fail(error);
    }
    Screen::SetFullScreen(options.fullScreen);
    backend->RefreshScreenSize(true);
    InputFeed::Reset();
    backend->input_ = std::make_unique<SdlInput>();
    return backend;
}

// Input goes before the window so that its controller and sensor subsystems have already quit when
// Window checks whether any SDL subsystem is left. In the other order that check would still find
// them and skip the full SDL_Quit.
SdlBackend::~SdlBackend() {
    input_.reset();
    // The renderer's GL objects go while the context still exists.
    renderer_.reset();
    window_.reset();
}

// The size comes from the drawable in pixels, not from the window in screen coordinates; on a
// double-density display a 1280x720 window may give 2560x1440. If the display or its density
// cannot be read, the earlier DPI stays.
void SdlBackend::RefreshScreenSize(bool withDpi) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_->window, &w, &h);
    Screen::SetSize(w, h);
    if (!withDpi) return;
    float ddpi = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(window_->window);
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0) Screen::SetDpi(ddpi);
}

// Screen is updated only after SDL accepts the switch, so on failure its record still matches the
// real window.
void SdlBackend::SetFullScreen(bool fullScreen) {
    if (SDL_SetWindowFullscreen(window_->window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warningf("Cannot switch full screen: {}", SDL_GetError());
        return;
    }
    Screen::SetFullScreen(fullScreen);
    RefreshScreenSize(true);
}

void SdlBackend::PollInput() {
    TR_PROFILE_SCOPE("PollInput");
    // A negative request means none is waiting, 1 asks for full screen and other values ask for a
    // window. A request for the state already in force is dropped.
    if (const int request = Screen::TakeFullScreenRequest();
        request >= 0 && (request == 1) != Screen::FullScreen())
        SetFullScreen(request == 1);
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_->window, &ww, &wh);
    SDL_GL_GetDrawableSize(window_->window, &dw, &dh);
    // The sizes go in before any event is handled, because Handle uses them to convert pointer
    // positions.
    input_->SetSizes(ww, wh, dw, dh);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        input_->Handle(event);
        switch (event.type) {
            case SDL_QUIT:
                quitRequested_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    event.window.event == SDL_WINDOWEVENT_RESIZED)
                    RefreshScreenSize(true);
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) quitRequested_ = true;
                // note: fed as input, so that a recording keeps it; announced after the poll.
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                    event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    InputFeed::FocusChanged(event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
                break;
            case SDL_KEYDOWN:
                // Key repeats are skipped, or holding F11 would flip the window back and forth.
                if (event.key.keysym.sym == SDLK_F11 && event.key.repeat == 0)
                    SetFullScreen(!Screen::FullScreen());
                if (event.key.repeat == 0) PhysicsDebugView::HandleKey(event.key.keysym.sym);
                break;
            default:
                break;
        }
        // A copy: a hook may add or remove hooks.
        const auto hooks = hooks_;
        // The copy is taken anew for each event, so a hook added during a call first sees the next
        // event, and one removed during a call may still get the current one.
        for (const auto& [token, hook] : hooks)
            hook(event);
    }
    // The script feeds after the window's events but before FinishPoll, so its input belongs to
    // the same poll.
    if (script_) script_->Poll();
    InputFeed::FinishPoll();
    // Components hear of focus changes only here, once the whole queue is drained, and in the
    // order TakeFocusChanges returns them.
    if (Engine* engine = Engine::Instance()) {
        for (const bool hasFocus : InputFeed::TakeFocusChanges())
            engine->NotifyFocus(hasFocus);
    }
    input_->ApplyRumble();
}

void SdlBackend::Render() {
    RefreshScreenSize(false);
    PhysicsDebugView::SubmitLines();
    renderer_->RenderFrame(Screen::Width(), Screen::Height());
    ++framesRendered_;
    DeliverCaptures();
    // The comparison is "at least", so a frame number already passed takes the next frame drawn:
    // asking for frame 5 after 9 frames saves frame 10.
    if (ScreenshotPending() && framesRendered_ >= screenshotFrame_) {
        screenshotDone_ = true;
        Image picture;
        std::string error;
        if (!renderer_->ReadPixels(picture)) {
            screenshotError_ = "cannot read the frame's pixels";
        } else if (!PngFile::Write(screenshotPath_, picture, &error)) {
            screenshotError_ = error;
        } else {
            screenshotWritten_ = true;
            Log::Infof("Screenshot of frame {} written to {} ({}x{})", framesRendered_, screenshotPath_,
                       picture.width, picture.height);
        }
        if (!screenshotWritten_) Log::Errorf("Screenshot failed: {}", screenshotError_);
        // Set after a failure as well, so a run started for one screenshot ends either way; the
        // caller tells the outcomes apart with ScreenshotWritten.
        quitRequested_ = true;
    }
    TR_PROFILE_SCOPE("Present");
    // Swapping comes last because the back buffer's contents are undefined afterwards, and the
    // captures and screenshot read pixels before that.
    SDL_GL_SwapWindow(window_->window);
}

void SdlBackend::CaptureNextFrame(const std::function<void(const Image*)>& done) {
    if (done) captures_.push_back(done);
}

void SdlBackend::DeliverCaptures() {
    if (captures_.empty()) return;
    // note: taken first, so a capture that asks for another one gets the next frame.
    const auto waiting = std::exchange(captures_, {});
    Image picture;
    // One readback serves every waiting capture. The picture is a local, so a callback must copy
    // what it wants to keep; it gets null when the read failed.
    const bool read = renderer_->ReadPixels(picture);
    for (const auto& done : waiting)
        done(read ? &picture : nullptr);
}

// Starts a fresh request and clears the last one's result. Frames count from 1, so 0 or a negative
// number means frame 1. An empty path leaves nothing pending.
void SdlBackend::RequestScreenshot(std::string path, long long frame) {
    screenshotPath_ = std::move(path);
    screenshotFrame_ = frame < 1 ? 1 : frame;
    screenshotDone_ = false;
    screenshotWritten_ = false;
    screenshotError_.clear();
}

// Tokens count up from 1 and are not reused after a removal, so an old token cannot remove a newer
// hook.
int SdlBackend::AddEventHook(EventHook hook) {
    const int token = nextHook_++;
    hooks_.emplace_back(token, std::move(hook));
    return token;
}

// An unknown token matches nothing and is ignored.
void SdlBackend::RemoveEventHook(int token) {
    std::erase_if(hooks_, [token](const auto& slot) { return slot.first == token; });
}

}  // namespace tr

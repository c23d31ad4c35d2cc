#pragma once

#include <memory>
#include <string>

namespace tr {

/// Which kind of context to ask the driver for.
enum class GlContextKind { Core33, Es30 };

/// A hidden window with a current GL context, for checks that need a GPU but no visible window
/// (shader compilation, renderer tests, tools). Owns SDL's video subsystem while it lives.
class HiddenGlContext {
public:
    /// Null with `outError` set when there is no display or the driver refuses the context.
    static std::unique_ptr<HiddenGlContext> Create(GlContextKind kind, int width, int height,
                                                   std::string* outError);
    ~HiddenGlContext();
    HiddenGlContext(const HiddenGlContext&) = delete;
    HiddenGlContext& operator=(const HiddenGlContext&) = delete;

    /// True when the current context lists the extension (such as "GL_ARB_ES3_compatibility").
    bool HasExtension(const char* name) const;
    /// "version on renderer".
    std::string Description() const;
    bool IsEs() const { return kind_ == GlContextKind::Es30; }
    /// Shows the back buffer (lets a test run a renderer's whole frame).
    void Swap();

private:
    HiddenGlContext() = default;
    struct Parts;
    std::unique_ptr<Parts> parts_;
    GlContextKind kind_ = GlContextKind::Core33;
};

}  // namespace tr

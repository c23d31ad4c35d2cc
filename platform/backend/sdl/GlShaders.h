#pragma once

#include <string>
#include <vector>

namespace tr {

/// Which GLSL a shader body is compiled as: desktop 3.30 core or OpenGL ES 3.00 (phones).
enum class GlslDialect { Core330, Es300 };

/// One program's sources, without the version line: the bodies are written to compile as both
/// dialects, and `WithHeader` puts the right first lines in front.
struct ShaderSource {
    const char* name;
    const char* vertex;
    const char* fragment;
    /// Lines put before both bodies ("#define FADE\n" picks a variant); may be empty.
    const char* defines = "";
    /// Uniforms and functions both bodies use, put in front of each; may be empty.
    const char* common = "";
};

/// The switches of a surface program variant.
struct SurfaceFeatures {
    bool lit = false;
    bool gloss = false;
    bool textured = false;
    /// Dissolves towards its draw distance.
    bool fades = false;
    /// 0 none, 1 linear, 2 exponential, 3 exponential squared.
    int fog = 0;
    /// The water program's variant (lit every pixel).
    bool water = false;
    /// Moves each vertex up by its morph height (carried in the UV) times the batch's morph.
    bool morph = false;
};

class GlShaders {
public:
    /// Every program the renderer uses.
    static const std::vector<ShaderSource>& All();
    /// The surface programs with the given defines (see SurfaceDefines); the text must outlive
    /// the source.
    static ShaderSource Mesh(const char* defines);
    static ShaderSource Water(const char* defines);
    /// The define lines of a variant.
    static std::string SurfaceDefines(const SurfaceFeatures& features);
    /// The sky dome, the cloud deck and the sun.
    static const ShaderSource& Sky();
    static const ShaderSource& Clouds();
    static const ShaderSource& Sun();
    /// The UI's triangles: tinted texture, and plain vertex colour.
    static const ShaderSource& Ui();
    static const ShaderSource& UiPlain();
    static const ShaderSource& Lines();
    /// The version line (and, for ES, default precisions) followed by `body`.
    static std::string WithHeader(const char* body, GlslDialect dialect);

    /// Compiles and links a program in the current GL context; 0 with `outLog` set on failure.
    static unsigned Build(const ShaderSource& source, GlslDialect dialect, std::string* outLog);
};

}  // namespace tr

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
};

class GlShaders {
public:
    /// Every program the renderer uses.
    static const std::vector<ShaderSource>& All();
    static const ShaderSource& Mesh();
    static const ShaderSource& Sky();
    static const ShaderSource& Ui();
    static const ShaderSource& Lines();
    /// The version line (and, for ES, default precisions) followed by `body`.
    static std::string WithHeader(const char* body, GlslDialect dialect);

    /// Compiles and links a program in the current GL context; 0 with `outLog` set on failure.
    static unsigned Build(const ShaderSource& source, GlslDialect dialect, std::string* outLog);
};

}  // namespace tr

#include "platform/backend/sdl/GlShaders.h"

#include <epoxy/gl.h>

namespace tr {
namespace {

// Attribute locations shared by the mesh program and the renderer's vertex layout.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProjection * world;
}
)";

const char* const kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform float uUseTexture;
uniform float uLit;
uniform float uFogged;
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
// x: mode (0 off, 1 linear, 2 exponential, 3 exponential squared), y: start, z: end, w: density
uniform vec4 uFog;
out vec4 fragColor;
void main() {
    vec4 base = uColor * vColor;
    if (uUseTexture > 0.5) base *= texture(uTexture, vUv);
    vec3 rgb = base.rgb;
    if (uLit > 0.5) {
        vec3 n = normalize(vNormal);
        float diffuse = max(dot(n, -uLightDirection), 0.0);
        rgb = base.rgb * (uAmbient + uLightColor * diffuse);
    }
    if (uFogged > 0.5 && uFog.x > 0.5) {
        float d = distance(vWorld, uCameraPosition);
        float f;
        if (uFog.x < 1.5) {
            f = clamp((d - uFog.y) / max(uFog.z - uFog.y, 0.0001), 0.0, 1.0);
        } else if (uFog.x < 2.5) {
            f = 1.0 - exp(-uFog.w * d);
        } else {
            float k = uFog.w * d;
            f = 1.0 - exp(-k * k);
        }
        rgb = mix(rgb, uFogColor, f);
    }
    fragColor = vec4(rgb, base.a);
}
)";

// A triangle covering the viewport, made from gl_VertexID (no vertex buffer).
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vNdc = corner * 2.0 - 1.0;
    gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uExponent;
out vec4 fragColor;
void main() {
    vec4 nearPoint = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
    vec4 farPoint = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
    vec3 rgb;
    if (dir.y >= 0.0) {
        rgb = mix(uHorizon, uTop, pow(dir.y, 1.0 / max(uExponent, 0.01)));
    } else {
        rgb = mix(uHorizon, uBottom, pow(-dir.y, 0.5));
    }
    fragColor = vec4(rgb, 1.0);
}
)";

const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uTarget;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uTarget * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform float uUseTexture;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uUseTexture > 0.5) c *= texture(uTexture, vUv);
    fragColor = c;
}
)";

const char* const kLinesVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kLinesFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

unsigned CompileStage(GLenum stage, const std::string& text, std::string* outLog) {
    const GLuint shader = glCreateShader(stage);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        if (outLog) *outLog = (stage == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

const ShaderSource& GlShaders::Mesh() {
    static const ShaderSource s{"mesh", kMeshVertex, kMeshFragment};
    return s;
}
const ShaderSource& GlShaders::Sky() {
    static const ShaderSource s{"sky", kSkyVertex, kSkyFragment};
    return s;
}
const ShaderSource& GlShaders::Ui() {
    static const ShaderSource s{"ui", kUiVertex, kUiFragment};
    return s;
}
const ShaderSource& GlShaders::Lines() {
    static const ShaderSource s{"lines", kLinesVertex, kLinesFragment};
    return s;
}

const std::vector<ShaderSource>& GlShaders::All() {
    static const std::vector<ShaderSource> all{Mesh(), Sky(), Ui(), Lines()};
    return all;
}

std::string GlShaders::WithHeader(const char* body, GlslDialect dialect) {
    std::string text = dialect == GlslDialect::Core330
                           ? "#version 330 core\n"
                           : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    text += body;
    return text;
}

unsigned GlShaders::Build(const ShaderSource& source, GlslDialect dialect, std::string* outLog) {
    const unsigned vs = CompileStage(GL_VERTEX_SHADER, WithHeader(source.vertex, dialect), outLog);
    if (!vs) return 0;
    const unsigned fs = CompileStage(GL_FRAGMENT_SHADER, WithHeader(source.fragment, dialect), outLog);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(program, length, nullptr, log.data());
        if (outLog) *outLog = "link: " + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace tr

#include "platform/backend/sdl/GlShaders.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace tr {
namespace {

// The light and fog of the surface programs: a sun, ambient light that is a little brighter from
// above than from the side, an optional gloss highlight, and distance fog. The software
// rasteriser runs both sides of every branch and pays for every pixel, so each feature is a
// compile-time switch (LIT, GLOSS, TEXTURED, FADE, and FOG_LINEAR / FOG_EXP / FOG_EXP2), and
// everything that can be is worked out per vertex: the low-poly faces are flat, the ground is
// finely meshed where it is near, and the fog changes slowly. Glossy surfaces and water
// (PER_PIXEL) light every pixel instead.
const char* const kLightCommon = R"(
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
// x: unused, y: start, z: end, w: density
uniform vec4 uFog;
uniform float uGloss;
vec3 Light(vec3 n) {
    return uAmbient * (0.8 + 0.2 * n.y) + uLightColor * max(dot(n, -uLightDirection), 0.0);
}
vec3 Shine(vec3 n, vec3 toEye) {
#ifdef GLOSS
    vec3 h = normalize(toEye - uLightDirection);
    return uLightColor * (pow(max(dot(n, h), 0.0), 8.0 + 120.0 * uGloss) * uGloss *
                          step(0.001, dot(n, -uLightDirection)));
#else
    return vec3(0.0);
#endif
}
float FogAmount(float d) {
#if defined(FOG_LINEAR)
    return clamp((d - uFog.y) / max(uFog.z - uFog.y, 0.0001), 0.0, 1.0);
#elif defined(FOG_EXP)
    return 1.0 - exp(-uFog.w * d);
#elif defined(FOG_EXP2)
    float k = uFog.w * d;
    return 1.0 - exp(-k * k);
#else
    return 0.0;
#endif
}
vec3 Fogged(vec3 rgb, float d) { return mix(rgb, uFogColor, FogAmount(d)); }
)";

// Attribute locations shared by the mesh programs and the renderer's vertex layout. The normal
// goes through the model matrix divided by each axis's squared scale, which is the inverse
// transpose for any rotation and scale without the cost of inverting a matrix per vertex.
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
uniform vec3 uOffset;
#ifdef MORPH
uniform float uMorph;
#endif
out vec4 vColor;
out vec2 vUv;
#if defined(PER_PIXEL) || defined(FADE)
// note: the world position interpolates exactly across a triangle, its distance does not.
out vec3 vWorld;
#endif
#ifdef PER_PIXEL
out vec3 vNormal;
#else
out float vFog;
#endif
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
#ifdef MORPH
    vec4 world = model * vec4(aPosition + vec3(0.0, aUv.x * uMorph, 0.0), 1.0);
#else
    vec4 world = model * vec4(aPosition, 1.0);
#endif
    world.xyz += uOffset;
    mat3 m = mat3(model);
    vec3 inverseSquares = 1.0 / max(vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])), vec3(1e-12));
    vec3 n = normalize(m * (aNormal * inverseSquares));
    vUv = aUv;
#if defined(PER_PIXEL) || defined(FADE)
    vWorld = world.xyz;
#endif
#ifdef PER_PIXEL
    vNormal = n;
    vColor = aColor;
#else
    vFog = FogAmount(distance(world.xyz, uCameraPosition));
#ifdef LIT
    vColor = vec4(aColor.rgb * Light(n), aColor.a);
#else
    vColor = aColor;
#endif
#endif
    gl_Position = uViewProjection * world;
}
)";

// Surfaces near their draw distance dissolve in a fixed 4 x 4 pattern (the FADE variant only, so
// that every other surface keeps the early depth test).
const char* const kMeshFragment = R"(
in vec4 vColor;
in vec2 vUv;
#if defined(PER_PIXEL) || defined(FADE)
in vec3 vWorld;
#endif
#ifdef PER_PIXEL
in vec3 vNormal;
#else
in float vFog;
#endif
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform vec2 uFade;
out vec4 fragColor;
#ifdef FADE
float Threshold(vec2 pixel) {
    ivec2 p = ivec2(mod(pixel, 4.0));
    int i = p.x + p.y * 4;
    // The 4 x 4 ordered-dither matrix, row by row.
    int m = i == 0 ? 0 : i == 1 ? 8 : i == 2 ? 2 : i == 3 ? 10 : i == 4 ? 12 : i == 5 ? 4 : i == 6 ? 14
          : i == 7 ? 6 : i == 8 ? 3 : i == 9 ? 11 : i == 10 ? 1 : i == 11 ? 9 : i == 12 ? 15 : i == 13 ? 7
          : i == 14 ? 13 : 5;
    return (float(m) + 0.5) / 16.0;
}
#endif
void main() {
#if defined(PER_PIXEL) || defined(FADE)
    float d = distance(vWorld, uCameraPosition);
#endif
#ifdef FADE
    float fade = clamp((d - uFade.x) / max(uFade.y - uFade.x, 0.001), 0.0, 1.0);
    if (fade > Threshold(gl_FragCoord.xy)) discard;
#endif
    vec4 base = uColor * vColor;
#ifdef TEXTURED
    base *= texture(uTexture, vUv);
#endif
#ifdef PER_PIXEL
    vec3 rgb = base.rgb;
#ifdef LIT
    vec3 n = normalize(vNormal);
    vec3 toEye = (uCameraPosition - vWorld) / max(d, 0.001);
    rgb = base.rgb * Light(n) + Shine(n, toEye);
#endif
    fragColor = vec4(Fogged(rgb, d), base.a);
#else
    fragColor = vec4(mix(base.rgb, uFogColor, vFog), base.a);
#endif
}
)";

// Water: a few travelling waves bend the normal; the surface mixes its own colour with the sky it
// reflects (more at grazing angles) and catches the sun.
const char* const kWaterFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
uniform vec4 uColor;
uniform float uTime;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
out vec4 fragColor;
vec2 Wave(vec2 p, vec2 dir, float length, float height, float speed) {
    float k = 6.2831853 / length;
    return dir * (k * height * cos(dot(dir, p) * k - uTime * speed * k));
}
void main() {
    vec2 p = vWorld.xz;
    vec2 slope = Wave(p, vec2(0.8, 0.6), 24.0, 0.55, 2.4) + Wave(p, vec2(-0.5, 0.87), 9.0, 0.22, 1.6) +
                 Wave(p, vec2(0.2, -0.98), 5.3, 0.1, 1.2) + Wave(p, vec2(-0.93, -0.37), 2.7, 0.04, 0.8);
    vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));
    float d = distance(vWorld, uCameraPosition);
    vec3 toEye = (uCameraPosition - vWorld) / max(d, 0.001);
    vec3 reflected = reflect(-toEye, n);
    vec3 sky = mix(uSkyHorizon, uSkyTop, sqrt(clamp(reflected.y, 0.0, 1.0)));
    float facing = clamp(dot(n, toEye), 0.0, 1.0);
    float fresnel = 0.08 + 0.8 * pow(1.0 - facing, 4.0);
    vec4 base = uColor * vColor;
    vec3 body = base.rgb * (uAmbient + uLightColor * max(dot(n, -uLightDirection), 0.0) * 0.6);
    vec3 rgb = mix(body, sky, fresnel);
    rgb += uLightColor * pow(max(dot(reflected, -uLightDirection), 0.0), 180.0) * 1.5;
    fragColor = vec4(Fogged(rgb, d), mix(base.a, 1.0, fresnel));
}
)";

// The sky pieces sit round the camera and are pushed onto the far plane, so that the depth test
// shows them only where nothing else was drawn; their colours are worked out per vertex.
const char* const kSkyCommon = R"(
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uExponent;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform float uSunSize;
// rgb: the fog colour the horizon takes, a: 1 with fog
uniform vec4 uFogHorizon;
vec4 OnFarPlane(vec3 fromCamera) {
    vec4 clip = uViewProjection * vec4(uCameraPosition + fromCamera, 1.0);
    clip.z = clip.w;
    return clip;
}
vec3 SkyColor(vec3 dir) {
    vec3 rgb = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(dir.y, 1.0 / max(uExponent, 0.01)))
                            : mix(uHorizon, uBottom, pow(-dir.y, 0.5));
    float toSun = max(dot(dir, uSunDirection), 0.0);
    float glow = toSun * toSun;
    glow *= glow;
    glow *= glow;
    rgb += uSunColor * (glow * 0.18 * min(uSunSize, 1.0));
    if (uFogHorizon.w > 0.5) rgb = mix(rgb, uFogHorizon.rgb, 1.0 - smoothstep(0.0, 0.1, abs(dir.y)));
    return rgb;
}
)";

// The dome: a unit sphere of directions.
const char* const kSkyVertex = R"(
layout(location = 0) in vec3 aPosition;
out vec3 vColor;
void main() {
    vec3 dir = normalize(aPosition);
    vColor = SkyColor(dir);
    gl_Position = OnFarPlane(dir * 10.0);
}
)";

const char* const kSkyFragment = R"(
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// The cloud deck: each puff's centre (in the UV) drifts with the wind and is wrapped into the
// square round the camera; puffs low over the horizon fade into its colour.
const char* const kCloudVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform vec2 uCloudShift;
uniform float uCloudPeriod;
uniform float uCloudHeight;
uniform vec3 uCloudColor;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec3 vColor;
void main() {
    vec2 centre = mod(aUv + uCloudShift - uCameraPosition.xz + 0.5 * uCloudPeriod, uCloudPeriod) - 0.5 * uCloudPeriod;
    vec3 fromCamera = vec3(centre.x, uCloudHeight - uCameraPosition.y, centre.y) +
                      (aPosition - vec3(aUv.x, 0.0, aUv.y));
    vec3 dir = normalize(fromCamera);
    float sun = max(dot(normalize(aNormal), uSunDirection), 0.0);
    vec3 lit = aColor.rgb * uCloudColor * (0.62 + 0.38 * sun) + uSunColor * 0.06;
    vColor = mix(SkyColor(dir), lit, smoothstep(0.02, 0.2, dir.y));
    gl_Position = OnFarPlane(fromCamera);
}
)";

// The sun: a square facing the camera round the sun's direction, added onto the sky; a bright
// disc with a soft glow round it.
const char* const kSunVertex = R"(
out vec2 vAt;
void main() {
    vec2 corners[6] = vec2[6](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(1.0, 1.0), vec2(-1.0, -1.0), vec2(1.0, 1.0),
                              vec2(-1.0, 1.0));
    vAt = corners[gl_VertexID];
    vec3 side = normalize(cross(abs(uSunDirection.y) > 0.99 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 1.0, 0.0),
                                uSunDirection));
    vec3 up = cross(uSunDirection, side);
    float size = 0.28 * max(uSunSize, 0.01);
    gl_Position = OnFarPlane(uSunDirection + (side * vAt.x + up * vAt.y) * size);
}
)";

const char* const kSunFragment = R"(
in vec2 vAt;
out vec4 fragColor;
void main() {
    float r = length(vAt);
    float glow = max(1.0 - r, 0.0);
    glow *= glow * glow;
    float disc = 1.0 - smoothstep(0.07, 0.09, r);
    fragColor = vec4(uSunColor * (disc * 1.6 + glow * 0.45), 1.0);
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
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

// note: plain colour has a program of its own; a software rasteriser samples the texture even
// behind a uniform switch, and that sampling is most of a UI pixel's cost.
const char* const kUiPlainFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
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

ShaderSource GlShaders::Mesh(const char* defines) {
    return ShaderSource{"mesh", kMeshVertex, kMeshFragment, defines, kLightCommon};
}
ShaderSource GlShaders::Water(const char* defines) {
    return ShaderSource{"water", kMeshVertex, kWaterFragment, defines, kLightCommon};
}

std::string GlShaders::SurfaceDefines(const SurfaceFeatures& features) {
    std::string defines;
    if (features.lit) defines += "#define LIT\n";
    if (features.gloss || features.water) defines += "#define PER_PIXEL\n";
    if (features.gloss) defines += "#define GLOSS\n";
    if (features.textured) defines += "#define TEXTURED\n";
    if (features.fades) defines += "#define FADE\n";
    if (features.morph) defines += "#define MORPH\n";
    static const char* const kFog[] = {"", "#define FOG_LINEAR\n", "#define FOG_EXP\n", "#define FOG_EXP2\n"};
    defines += kFog[std::clamp(features.fog, 0, 3)];
    return defines;
}
const ShaderSource& GlShaders::Sky() {
    static const ShaderSource s{"sky", kSkyVertex, kSkyFragment, "", kSkyCommon};
    return s;
}
const ShaderSource& GlShaders::Clouds() {
    static const ShaderSource s{"clouds", kCloudVertex, kSkyFragment, "", kSkyCommon};
    return s;
}
const ShaderSource& GlShaders::Sun() {
    static const ShaderSource s{"sun", kSunVertex, kSunFragment, "", kSkyCommon};
    return s;
}
const ShaderSource& GlShaders::Ui() {
    static const ShaderSource s{"ui", kUiVertex, kUiFragment};
    return s;
}
const ShaderSource& GlShaders::UiPlain() {
    static const ShaderSource s{"ui plain", kUiVertex, kUiPlainFragment};
    return s;
}
const ShaderSource& GlShaders::Lines() {
    static const ShaderSource s{"lines", kLinesVertex, kLinesFragment};
    return s;
}

const std::vector<ShaderSource>& GlShaders::All() {
    // The fullest variant of each surface program for every fog kind, and the plainest one.
    static const std::vector<std::string> defines = [] {
        std::vector<std::string> made{SurfaceDefines({})};
        for (int fog = 1; fog <= 3; ++fog)
            made.push_back(SurfaceDefines({true, true, true, true, fog}));
        for (int fog = 0; fog <= 3; ++fog)
            made.push_back(SurfaceDefines({true, false, true, true, fog}));
        for (int fog = 0; fog <= 3; ++fog)
            made.push_back(SurfaceDefines({true, false, false, false, fog, false, true}));
        return made;
    }();
    static std::vector<std::string> waterDefines;
    static const std::vector<ShaderSource> all = [] {
        std::vector<ShaderSource> made;
        made.reserve(defines.size() + 10);  // the mesh shaders, four water shaders and six others
        for (const std::string& d : defines)
            made.push_back(Mesh(d.c_str()));
        for (int fog = 0; fog <= 3; ++fog) {
            SurfaceFeatures water;
            water.water = true;
            water.fog = fog;
            waterDefines.push_back(SurfaceDefines(water));
        }
        for (const std::string& d : waterDefines)
            made.push_back(Water(d.c_str()));
        made.insert(made.end(), {Sky(), Clouds(), Sun(), Ui(), UiPlain(), Lines()});
        return made;
    }();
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
    const std::string prefix = std::string(source.defines ? source.defines : "");
    const std::string common = source.common ? source.common : "";
    const std::string vertex = prefix + common + source.vertex;
    const std::string fragment = prefix + common + source.fragment;
    const unsigned vs = CompileStage(GL_VERTEX_SHADER, WithHeader(vertex.c_str(), dialect), outLog);
    if (!vs) return 0;
    const unsigned fs = CompileStage(GL_FRAGMENT_SHADER, WithHeader(fragment.c_str(), dialect), outLog);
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

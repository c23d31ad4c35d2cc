/*
 * Builds the registered shader programs in a hidden OpenGL context, once per GLSL dialect, and
 * checks the text rules that let one shader body serve both dialects. The tests that compile need
 * a live context and skip themselves on machines that cannot create one; the header test is pure
 * string work and needs none. A context that accepts the dialect has to exist before
 * ExpectAllCompile runs, so each caller creates it first and keeps it alive across the call.
 */
#include <gtest/gtest.h>

#include "platform/backend/sdl/GlShaders.h"
#include "platform/backend/sdl/HiddenGlContext.h"

namespace tr {
namespace {

// Reports with EXPECT rather than ASSERT, so one broken program does not hide the errors of those
// after it.
void ExpectAllCompile(GlslDialect dialect, const char* label) {
    for (const ShaderSource& source : GlShaders::All()) {
        std::string log;
        // Zero means the build failed. The log is declared inside the loop, so a failure message
        // holds only this program's text.
        const unsigned program = GlShaders::Build(source, dialect, &log);
        EXPECT_NE(program, 0u) << label << " " << source.name << ": " << log;
    }
}

TEST(Shaders, EveryProgramCompilesAsGlsl330Core) {
    std::string error;
    auto context = HiddenGlContext::Create(GlContextKind::Core33, 64, 64, &error);
    if (!context) GTEST_SKIP() << "No display server or OpenGL 3.3 core context: " << error;
    ExpectAllCompile(GlslDialect::Core330, "GLSL 3.30 core");
}

TEST(Shaders, EveryProgramCompilesAsGlslEs300) {
    std::string error;
    // An OpenGL ES 3.0 context compiles the phone dialect as a phone would.
    if (auto es = HiddenGlContext::Create(GlContextKind::Es30, 64, 64, &error)) {
        // Puts the context's description into the test report, which shows later which driver
        // accepted the sources.
        RecordProperty("context", es->Description());
        ExpectAllCompile(GlslDialect::Es300, "GLSL ES 3.00 (ES context)");
        return;
    }
    // Otherwise a desktop context with ES 3 compatibility accepts "#version 300 es" sources.
    std::string coreError;
    // A separate error string keeps the ES failure, so the skip message below can give both
    // reasons.
    auto core = HiddenGlContext::Create(GlContextKind::Core33, 64, 64, &coreError);
    if (!core) GTEST_SKIP() << "No display server: " << error << "; " << coreError;
    if (!core->HasExtension("GL_ARB_ES3_compatibility"))
        GTEST_SKIP() << "No OpenGL ES 3.0 context (" << error << ") and no GL_ARB_ES3_compatibility";
    ExpectAllCompile(GlslDialect::Es300, "GLSL ES 3.00 (desktop ES3 compatibility)");
}

TEST(Shaders, HeadersSwapOnlyTheFirstLines) {
    const std::string core = GlShaders::WithHeader("void main() {}\n", GlslDialect::Core330);
    const std::string es = GlShaders::WithHeader("void main() {}\n", GlslDialect::Es300);
    // A backward search starting at index 0 can only match at index 0, so this is a "starts with"
    // test.
    EXPECT_EQ(core.rfind("#version 330 core\n", 0), 0u);
    EXPECT_EQ(es.rfind("#version 300 es\nprecision highp float;\n", 0), 0u);
    for (const ShaderSource& source : GlShaders::All()) {
        // The bodies carry no version line of their own and no desktop-only built-ins.
        for (const char* body : {source.vertex, source.fragment}) {
            const std::string text = body;
            // These are plain substring searches, so even a mention inside a shader comment fails.
            EXPECT_EQ(text.find("#version"), std::string::npos) << source.name;
            EXPECT_EQ(text.find("gl_FragColor"), std::string::npos) << source.name;
            EXPECT_EQ(text.find("texture2D"), std::string::npos) << source.name;
        }
    }
}

TEST(Shaders, ABrokenShaderReportsItsLog) {
    std::string error;
    auto context = HiddenGlContext::Create(GlContextKind::Core33, 64, 64, &error);
    if (!context) GTEST_SKIP() << "No display server or OpenGL 3.3 core context: " << error;
    // The vertex stage is valid and only the fragment stage uses an undeclared name, so the log
    // has to name the fragment stage.
    const ShaderSource broken{"broken", "void main() { gl_Position = vec4(1.0); }\n",
                              "out vec4 c; void main() { c = nope; }\n"};
    std::string log;
    EXPECT_EQ(GlShaders::Build(broken, GlslDialect::Core330, &log), 0u);
    EXPECT_NE(log.find("fragment"), std::string::npos) << log;
}

}  // namespace
}  // namespace tr

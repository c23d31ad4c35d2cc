/*
 * Draws frames with OpenGL 3.3 core. RenderFrame has the collector fill frame_, draws its camera
 * views (opaque surfaces, sky, transparent surfaces, debug lines) and then lays the UI lists over
 * them. Meshes, pictures and fixed instance sets are copied to the GPU on first use, kept in maps
 * keyed by address, refreshed when their version changes and swept by EvictStale. Surface programs
 * are built on demand, one per combination of features, and take the view's uniforms once per
 * view, tracked by viewSerial_ and currentProgram_. Initialise must succeed before the first
 * frame, and the GL context must be current from then until the destructor has run.
 */
#include "platform/backend/sdl/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/backend/sdl/DriverLeakScope.h"
#include "platform/backend/sdl/GlShaders.h"
#include "platform/core/Log.h"
#include "platform/core/Profile.h"
#include "platform/render/DebugLines.h"
#include "platform/render/SkyMeshes.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiRoot.h"

namespace tr {
namespace {

// Interleaved mesh vertex: position, normal (signed bytes), colour (bytes), UV: 28 bytes rather
// than 48, since the software rasteriser's vertex fetch reads every one of them for every vertex.
struct MeshVertex {
    float position[3];
    // The fourth byte is padding that keeps the colour on a four-byte boundary; the vertex
    // attribute reads only three.
    std::int8_t normal[4];
    std::uint8_t color[4];
    float uv[2];
};

std::int8_t PackSigned(float v) {
    return static_cast<std::int8_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 127.0f));
}
// Maps 0…1 to 0…255; 0.5 gives 127.5 and rounds to 128. A colour above 1 is cut to 255 instead of
// wrapping round to a dark one.
std::uint8_t PackUnsigned(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

struct LineVertex {
    float position[3];
    float color[4];
};

// why: GPU copies of freed meshes and pictures go at the next sweep; copies of live ones stay
// while they are used at least once a minute, so that looking round the static world never sends
// its buffers again.
constexpr std::uint64_t kEvictAfterFrames = 3600;
// why: pictures are known by address only, and a new picture may take a freed one's address, so
// their copies go after two seconds unused, as they always have.
constexpr std::uint64_t kEvictPicturesAfterFrames = 120;
/// Triangles after which the frame so far is handed to the driver to start drawing.
constexpr long long kFlushTriangles = 16000;

}  // namespace

// The GL objects of one mesh. The destructor deletes them, so a slot may be dropped only while the
// GL context is current.
struct GlRenderer::GpuMesh {
    // Weak, so that the cache keeps no mesh alive; it also tells a mesh from a later one that took
    // the same address.
    std::weak_ptr<Mesh> owner;
    std::uint64_t version = 0;
    // False until Validate has passed for the version last seen; the draw methods skip the mesh
    // while it is.
    bool drawable = false;
    GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
    // The frameNumber_ of the last use, which EvictStale compares with the current one.
    std::uint64_t lastUsed = 0;
    ~GpuMesh() {
        glDeleteBuffers(1, &vertexBuffer);
        glDeleteBuffers(1, &indexBuffer);
        glDeleteVertexArrays(1, &vao);
    }
};

// Has no owner to watch, unlike the mesh and instance slots, so age alone decides when it goes.
struct GlRenderer::GpuTexture {
    GLuint texture = 0;
    std::uint64_t version = 0;
    int width = 0, height = 0;
    // The wrap mode now set on the GL texture, kept so that TextureFor changes it only when a
    // caller asks for the other one.
    bool repeat = false;
    std::uint64_t lastUsed = 0;
    ~GpuTexture() { glDeleteTextures(1, &texture); }
};

// A set of matrices that outlasts the frame, in a buffer of its own, and so need not travel with
// the per-view matrices.
struct GlRenderer::GpuInstances {
    std::weak_ptr<const InstanceList> owner;
    std::uint64_t version = 0;
    GLuint buffer = 0;
    std::uint64_t lastUsed = 0;
    ~GpuInstances() { glDeleteBuffers(1, &buffer); }
};

namespace {

/// Points the instance attributes (the model matrix's four columns) of the bound vertex array at
/// `buffer`, starting `firstMatrix` matrices in.
void BindInstanceColumns(GLuint buffer, std::size_t firstMatrix) {
    // glVertexAttribPointer records the buffer bound at that moment, so the bind comes first.
    // Instanced draws in GL 3.3 take no base instance, hence the start goes into the offset: with
    // 64-byte matrices, column 2 of matrix 5 begins at 5 × 64 + 32 = 352.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const std::size_t base = firstMatrix * sizeof(Matrix4x4);
    for (int column = 0; column < 4; ++column) {
        glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4x4),
                              reinterpret_cast<void*>(base + sizeof(float) * 4 * column));
    }
}

}  // namespace

GlRenderer::GlRenderer() = default;

// The context has to be current still, since the cache slots delete their GL objects as the maps
// are cleared. Surface programs that failed to build sit in their map as 0, which glDeleteProgram
// ignores.
GlRenderer::~GlRenderer() {
    meshes_.clear();
    textures_.clear();
    instanceSets_.clear();
    for (const auto& [key, slot] : surfacePrograms_)
        glDeleteProgram(slot.program);
    glDeleteProgram(skyProgram_);
    glDeleteProgram(cloudProgram_);
    glDeleteProgram(sunProgram_);
    glDeleteProgram(uiProgram_);
    glDeleteProgram(uiPlainProgram_);
    glDeleteProgram(linesProgram_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &uiVao_);
    glDeleteVertexArrays(1, &linesVao_);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteBuffers(1, &uiVertexBuffer_);
    glDeleteBuffers(1, &uiIndexBuffer_);
    glDeleteBuffers(1, &linesBuffer_);
    glDeleteTextures(1, &whiteTexture_);
}

// Builds the fixed programs and the shared buffers. It stops at the first program that fails, puts
// the shader's name and the build log in outError when one is given, and returns false.
bool GlRenderer::Initialise(std::string* outError) {
    const DriverLeakScope driverCompiles;  // the GL driver keeps compiler state for the process
    struct Wanted {
        const ShaderSource& source;
        unsigned* program;
    };
    for (const Wanted& w :
         {Wanted{GlShaders::Sky(), &skyProgram_}, Wanted{GlShaders::Clouds(), &cloudProgram_},
          Wanted{GlShaders::Sun(), &sunProgram_}, Wanted{GlShaders::Ui(), &uiProgram_},
          Wanted{GlShaders::UiPlain(), &uiPlainProgram_}, Wanted{GlShaders::Lines(), &linesProgram_}}) {
        std::string log;
        *w.program = GlShaders::Build(w.source, GlslDialect::Core330, &log);
        if (!*w.program) {
            if (outError) *outError = std::string("shader '") + w.source.name + "' failed: " + log;
            return false;
        }
    }
    {
        // The plainest surface program, so that a driver that cannot run them says so now.
        const std::string defines = GlShaders::SurfaceDefines({});
        std::string log;
        const unsigned plain = GlShaders::Build(GlShaders::Mesh(defines.c_str()), GlslDialect::Core330, &log);
        if (!plain) {
            if (outError) *outError = "shader 'mesh' failed: " + log;
            return false;
        }
        // Key 0 is what SurfaceProgramFor computes for a surface with no features, so the first
        // such batch finds its program already built.
        surfacePrograms_[0].program = plain;
    }
    // The core profile needs a bound vertex array even for a draw that reads no attributes; the
    // sun is drawn with this one.
    glGenVertexArrays(1, &emptyVao_);
    // Has to exist before the first Upload, which points every new mesh's vertex array at it.
    glGenBuffers(1, &instanceBuffer_);

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVertexBuffer_);
    glGenBuffers(1, &uiIndexBuffer_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVertexBuffer_);
    // The index buffer binding is part of the vertex array, so DrawUi gets it back by binding
    // uiVao_ alone; the vertex buffer binding is not.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndexBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    // 0xAABBGGRR in a little-endian word is the bytes R, G, B, A.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, rgba)));

    glGenVertexArrays(1, &linesVao_);
    glGenBuffers(1, &linesBuffer_);
    glBindVertexArray(linesVao_);
    glBindBuffer(GL_ARRAY_BUFFER, linesBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          reinterpret_cast<void*>(offsetof(LineVertex, color)));
    glBindVertexArray(0);

    // A single white pixel stands in wherever there is no usable picture, so a surface always has
    // a texture bound.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Only the mesh in memory is made here; the first DrawSky sends it to the GPU through Upload.
    skyDome_ = SkyMeshes::Dome();
    return true;
}

// Looks a location up once per program and name. A name the program lacks is remembered as -1,
// which the glUniform calls ignore, so callers may set uniforms that some shader variants leave
// out.
int GlRenderer::Uniform(unsigned program, const char* name) {
    // note: names are string literals, so their addresses identify them.
    const auto key = std::make_pair(program, name);
    auto it = uniforms_.find(key);
    if (it == uniforms_.end()) it = uniforms_.emplace(key, glGetUniformLocation(program, name)).first;
    return it->second;
}

// Finds or makes the GPU copy of a mesh and refreshes it when Version() differs from the one
// stored, so an edit shows only after the version has changed. The slot returned belongs to
// meshes_; callers must check drawable before they draw from it.
GlRenderer::GpuMesh* GlRenderer::Upload(const std::shared_ptr<Mesh>& mesh) {
    auto& slot = meshes_[mesh.get()];
    if (slot && slot->owner.lock() != mesh) slot.reset();  // a new mesh at a freed one's address
    if (!slot) {
        slot = std::make_unique<GpuMesh>();
        slot->owner = mesh;
        glGenVertexArrays(1, &slot->vao);
        glGenBuffers(1, &slot->vertexBuffer);
        glGenBuffers(1, &slot->indexBuffer);
        glBindVertexArray(slot->vao);
        glBindBuffer(GL_ARRAY_BUFFER, slot->vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot->indexBuffer);
        const GLsizei stride = sizeof(MeshVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        // Locations 4 to 7 take the model matrix, one column each. This is only a starting point:
        // BindInstanceColumns points them at the right buffer and offset before each instanced
        // draw.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        for (int column = 0; column < 4; ++column) {
            glEnableVertexAttribArray(4 + column);
            glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4x4),
                                  reinterpret_cast<void*>(sizeof(float) * 4 * column));
            // Divisor 1 moves on to the next matrix once per instance instead of once per vertex.
            glVertexAttribDivisor(4 + column, 1);
        }
        glBindVertexArray(0);
    }
    slot->lastUsed = frameNumber_;
    if (slot->version != mesh->Version()) {
        // Stored before the check, so that a broken mesh is reported once per version and not on
        // every frame.
        slot->version = mesh->Version();
        std::string problem;
        slot->drawable = mesh->Validate(&problem);
        if (!slot->drawable) {
            // The mesh stays as it is; it is skipped until an edit makes it whole again.
            Log::Errorf("Mesh '{}' cannot be drawn: {}", mesh->name, problem);
            return slot.get();
        }
        std::vector<MeshVertex> vertices(mesh->positions.size());
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            MeshVertex& v = vertices[i];
            const Vector3& p = mesh->positions[i];
            // Normals and colours are optional: a mesh without them gets upward normals and white
            // vertices.
            const Vector3 n = mesh->normals.empty() ? Vector3::Up() : mesh->normals[i];
            const Color c = mesh->colors.empty() ? Color::White() : mesh->colors[i];
            // note: a morphing mesh has no UVs; its vertices carry the morph height there instead.
            const Vector2 uv = !mesh->morphHeights.empty() ? Vector2{mesh->morphHeights[i], 0.0f}
                               : mesh->uvs.empty()         ? Vector2{}
                                                           : mesh->uvs[i];
            v = MeshVertex{{p.x, p.y, p.z},
                           {PackSigned(n.x), PackSigned(n.y), PackSigned(n.z), 0},
                           {PackUnsigned(c.r), PackUnsigned(c.g), PackUnsigned(c.b), PackUnsigned(c.a)},
                           {uv.x, uv.y}};
        }
        // The vertex array bound at this point would take the index buffer bound below as its own,
        // so none is left bound.
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, slot->vertexBuffer);
        // New storage under the same buffer name: the pointers recorded in the vertex array stay
        // valid and need no second setup.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                     vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot->indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                     mesh->indices.data(), GL_STATIC_DRAW);
    }
    return slot.get();
}

// Works like Upload: the weak owner guards against a reused address, and changed matrices are sent
// only once the list's version differs from the stored one.
unsigned GlRenderer::InstanceBufferFor(const std::shared_ptr<const InstanceList>& list) {
    auto& slot = instanceSets_[list.get()];
    if (slot && slot->owner.lock() != list) slot.reset();  // a new set at a freed one's address
    if (!slot) {
        slot = std::make_unique<GpuInstances>();
        slot->owner = list;
        glGenBuffers(1, &slot->buffer);
    }
    slot->lastUsed = frameNumber_;
    if (slot->version != list->version) {
        slot->version = list->version;
        glBindBuffer(GL_ARRAY_BUFFER, slot->buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->matrices.size() * sizeof(Matrix4x4)),
                     list->matrices.data(), GL_STATIC_DRAW);
    }
    return slot->buffer;
}

unsigned GlRenderer::TextureFor(const Image* image, bool repeat) {
    // A missing picture, or one whose pixel data does not fit its size (4 × 2 needs 32 bytes),
    // gives the white texture, because glTexImage2D would read past a shorter array. Nothing is
    // bound on this path, so the caller must bind the result.
    if (!image || image->Empty() ||
        image->pixels.size() != static_cast<std::size_t>(image->width) * image->height * 4)
        return whiteTexture_;
    auto& slot = textures_[image];
    if (!slot) {
        slot = std::make_unique<GpuTexture>();
        glGenTextures(1, &slot->texture);
        slot->version = image->version + 1;  // force the first upload
    }
    slot->lastUsed = frameNumber_;
    glBindTexture(GL_TEXTURE_2D, slot->texture);
    // The size is compared as well, so a resized picture is sent again even if its version stayed
    // the same.
    if (slot->version != image->version || slot->width != image->width || slot->height != image->height) {
        slot->version = image->version;
        slot->width = image->width;
        slot->height = image->height;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image->pixels.data());
        // The smaller levels are computed from the pixels just sent, so this has to follow each
        // upload; otherwise the picture would look outdated from afar.
        glGenerateMipmap(GL_TEXTURE_2D);
        // note: one mip level per pixel (not a blend of two) halves the software rasteriser's texture
        // reads; the low-poly pictures show no seam between levels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        slot->repeat = !repeat;  // set below
    }
    // One GL texture serves both wrap modes, so a picture used tiled and then clamped has its mode
    // switched between the two draws. After an upload the stored mode is always the opposite one,
    // which brings control in here.
    if (slot->repeat != repeat) {
        slot->repeat = repeat;
        const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }
    return slot->texture;
}

// Debug lines expire only after the views, because DrawView reads them, and pixel counts are
// collected once the frame's queries have ended. The counters in stats_ start from zero each time,
// so they describe one frame.
void GlRenderer::RenderFrame(int width, int height) {
    TR_PROFILE_SCOPE("Render");
    ++frameNumber_;
    stats_ = DrawStats{};
    // The size is kept at 1 or more, and ReadPixels uses it later to read back the frame last
    // drawn.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    collector_.Collect(width_, height_, frame_, collectOptions_);

    // glClear obeys the scissor box and the depth mask, and the last frame may have left either
    // set, so both are reset before the whole window is cleared.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width_, height_);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const CameraView& view : frame_.views)
        DrawView(view);

    // The widget toolkit's pages, then any other overlay (drawn on top).
    DrawUi(UiRoot::FrameDrawList(), width_, height_);
    Renderer::ForEachUiList([&](const UiDrawList& list) { DrawUi(list, width_, height_); });
    DebugLines::ExpireDrawn();
    CollectPixelCounts();
    if (frameNumber_ % 60 == 0) EvictStale();
    glBindVertexArray(0);
}

void GlRenderer::DrawView(const CameraView& view) {
    TR_PROFILE_SCOPE("DrawView");
    if (view.viewportWidth <= 0 || view.viewportHeight <= 0) return;
    glViewport(view.viewportX, view.viewportY, view.viewportWidth, view.viewportHeight);
    // The viewport does not limit glClear but the scissor box does; without it, a view that covers
    // part of the window would wipe the others.
    glEnable(GL_SCISSOR_TEST);
    glScissor(view.viewportX, view.viewportY, view.viewportWidth, view.viewportHeight);
    glDepthMask(GL_TRUE);
    switch (view.clear) {
        // The colour is left alone in both cases: DrawSky paints it later behind the surfaces, and
        // DepthOnly keeps what earlier views drew.
        case CameraClear::Sky:
        case CameraClear::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::SolidColor:
            glClearColor(view.background.r, view.background.g, view.background.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::Nothing:
            break;
    }
    currentView_ = &view;
    // The new serial makes each surface program take this view's uniforms at its first use, and a
    // currentProgram_ of 0 forces the first glUseProgram.
    ++viewSerial_;
    currentProgram_ = 0;
    std::vector<std::size_t> first;
    UploadFrameInstances(view, first);
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    // note: the left-handed world's front faces are clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    long long flushedAt = stats_.triangles;
    // Opaque batches go first and write depth, which then hides the parts of the sky and of
    // transparent surfaces that lie behind them. They are drawn in the order the collector gave.
    for (std::size_t i = 0; i < view.opaque.size(); ++i) {
        DrawOne(view.opaque[i], first[i]);
        // why: the software rasteriser starts on what it was sent only at a flush; handing it the
        // near surfaces early lets it draw them while the far ones are still being sent.
        if (stats_.triangles - flushedAt >= kFlushTriangles) {
            glFlush();
            flushedAt = stats_.triangles;
        }
    }
    if (view.clear == CameraClear::Sky) {
        // why: the sky's vertices (the cloud deck's) are worked out while the surfaces are drawn.
        glFlush();
        DrawSky(view);
    }

    // Transparent surfaces follow the sky so that they blend over it. They are tested against
    // depth but do not write it, so one never cuts away another behind it. The separate alpha
    // factors add up coverage: 0.5 over 0.5 gives 0.5 + 0.5 × 0.5 = 0.75.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    currentProgram_ = 0;
    for (std::size_t i = 0; i < view.transparent.size(); ++i)
        DrawOne(view.transparent[i], first[view.opaque.size() + i]);
    glDepthMask(GL_TRUE);

    DrawLines(view);
    glDisable(GL_SCISSOR_TEST);
}

// Sets what stays the same for a whole view. Uniform values are stored in the program, so
// SurfaceProgramFor need call this only once per program and view. It leaves the program in use,
// which the caller has to note in currentProgram_.
void GlRenderer::SetViewUniforms(unsigned program, const CameraView& view) {
    const RenderSettings& s = frame_.settings;
    const Matrix4x4 viewProjection = view.projection * view.view;
    glUseProgram(program);
    glUniformMatrix4fv(Uniform(program, "uViewProjection"), 1, GL_FALSE, viewProjection.Data());
    glUniform3f(Uniform(program, "uCameraPosition"), view.position.x, view.position.y, view.position.z);
    glUniform3f(Uniform(program, "uLightDirection"), frame_.lightDirection.x, frame_.lightDirection.y,
                frame_.lightDirection.z);
    glUniform3f(Uniform(program, "uLightColor"), frame_.lightColor.r, frame_.lightColor.g,
                frame_.lightColor.b);
    glUniform3f(Uniform(program, "uAmbient"), s.ambientColor.r, s.ambientColor.g, s.ambientColor.b);
    glUniform3f(Uniform(program, "uFogColor"), s.fogColor.r, s.fogColor.g, s.fogColor.b);
    // 0 is no fog, 1 linear, 2 exponential and 3 the remaining case, the same numbering as
    // features.fog in SurfaceProgramFor; the two must change together.
    const float fogMode = !s.fog                              ? 0.0f
                          : s.fogMode == FogMode::Linear      ? 1.0f
                          : s.fogMode == FogMode::Exponential ? 2.0f
                                                              : 3.0f;
    glUniform4f(Uniform(program, "uFog"), fogMode, s.fogStartDistance, s.fogEndDistance, s.fogDensity);
    // Texture unit 0, the one DrawView makes active before its first draw.
    glUniform1i(Uniform(program, "uTexture"), 0);
    glUniform1f(Uniform(program, "uTime"), frame_.time);
    glUniform3f(Uniform(program, "uSkyTop"), s.skyTopColor.r, s.skyTopColor.g, s.skyTopColor.b);
    glUniform3f(Uniform(program, "uSkyHorizon"), s.skyHorizonColor.r, s.skyHorizonColor.g,
                s.skyHorizonColor.b);
}

// Packs a view's matrices into one buffer, opaque batches first, and notes where each batch
// starts. Opaque batches of 3 and 2 matrices and a transparent one of 4 give 0, 3 and 5; DrawView
// finds the last at index opaque.size() + 0 = 2. A batch without matrices here still gets an
// entry, or the later indices would slip.
void GlRenderer::UploadFrameInstances(const CameraView& view, std::vector<std::size_t>& outFirst) {
    frameInstances_.clear();
    outFirst.clear();
    outFirst.reserve(view.opaque.size() + view.transparent.size());
    for (const auto* list : {&view.opaque, &view.transparent}) {
        for (const DrawBatch& batch : *list) {
            outFirst.push_back(frameInstances_.size());
            frameInstances_.insert(frameInstances_.end(), batch.instances.begin(), batch.instances.end());
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // note: a fresh store each view, so that the driver never waits for the last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frameInstances_.size() * sizeof(Matrix4x4)),
                 frameInstances_.empty() ? nullptr : frameInstances_.data(), GL_STREAM_DRAW);
}

// Serves the dome, the sun and the clouds alike. It sets currentProgram_ itself, so that the next
// surface does not take its own program to be still in use.
void GlRenderer::SetSkyUniforms(unsigned program, const CameraView& view) {
    const RenderSettings& s = frame_.settings;
    const Matrix4x4 viewProjection = view.projection * view.view;
    glUseProgram(program);
    currentProgram_ = program;
    glUniformMatrix4fv(Uniform(program, "uViewProjection"), 1, GL_FALSE, viewProjection.Data());
    glUniform3f(Uniform(program, "uCameraPosition"), view.position.x, view.position.y, view.position.z);
    glUniform3f(Uniform(program, "uTop"), s.skyTopColor.r, s.skyTopColor.g, s.skyTopColor.b);
    glUniform3f(Uniform(program, "uHorizon"), s.skyHorizonColor.r, s.skyHorizonColor.g, s.skyHorizonColor.b);
    glUniform3f(Uniform(program, "uBottom"), s.skyBottomColor.r, s.skyBottomColor.g, s.skyBottomColor.b);
    glUniform1f(Uniform(program, "uExponent"), s.skyExponent);
    // The light direction points away from the sun, so the sun stands the opposite way.
    const Vector3 sun = -frame_.lightDirection;
    // A black light counts as no sun: size 0 is sent, and DrawSky makes the same test before it
    // draws the sun.
    const bool hasSun = frame_.lightColor.r + frame_.lightColor.g + frame_.lightColor.b > 0.0f;
    glUniform3f(Uniform(program, "uSunDirection"), sun.x, sun.y, sun.z);
    glUniform3f(Uniform(program, "uSunColor"), s.sunColor.r, s.sunColor.g, s.sunColor.b);
    glUniform1f(Uniform(program, "uSunSize"), hasSun ? std::max(s.sunSize, 0.0f) : 0.0f);
    glUniform4f(Uniform(program, "uFogHorizon"), s.fogColor.r, s.fogColor.g, s.fogColor.b,
                s.fog ? 1.0f : 0.0f);
}

// Draws a whole mesh once, without instancing. It neither chooses a program nor sets a uniform, so
// SetSkyUniforms has to run first.
void GlRenderer::DrawSkyMesh(const std::shared_ptr<Mesh>& mesh) {
    GpuMesh* gpu = Upload(mesh);
    if (!gpu->drawable || mesh->indices.empty()) return;
    glBindVertexArray(gpu->vao);
    {
        const DriverLeakScope driverDraws;
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh->indices.size()), GL_UNSIGNED_INT, nullptr);
    }
    ++stats_.drawCalls;
    stats_.triangles += static_cast<long long>(mesh->indices.size() / 3);
    stats_.vertices += static_cast<long long>(mesh->positions.size());
}

// Paints the dome, adds the sun and lays the clouds over both. It relies on the depth the opaque
// surfaces have written, so that covered sky is rejected, and writes none of its own, so that the
// three layers do not hide one another.
void GlRenderer::DrawSky(const CameraView& view) {
    TR_PROFILE_SCOPE("DrawSky");
    const RenderSettings& s = frame_.settings;
    glEnable(GL_DEPTH_TEST);
    // With less-or-equal, sky that lands exactly on the cleared far depth still passes.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    // With culling off, the dome shows whichever way its triangles wind. Polygon offset is
    // switched off below because the last surface drawn may have left it on.
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    // The dome, the sun and the clouds are counted together under one name, hence a single query
    // round all their draws.
    BeginPixelCount("Sky");
    SetSkyUniforms(skyProgram_, view);
    DrawSkyMesh(skyDome_);

    const bool hasSun = frame_.lightColor.r + frame_.lightColor.g + frame_.lightColor.b > 0.0f;
    if (hasSun && s.sunSize > 0.0f) {
        SetSkyUniforms(sunProgram_, view);
        glEnable(GL_BLEND);
        // Adds the sun's light to the dome's colour instead of covering it. The six vertices are
        // two triangles that read no buffer. DrawView sets its own blend function again
        // afterwards.
        glBlendFunc(GL_ONE, GL_ONE);
        glBindVertexArray(emptyVao_);
        {
            const DriverLeakScope driverDraws;
            glDrawArrays(GL_TRIANGLES, 0, 6);
        }
        ++stats_.drawCalls;
        glDisable(GL_BLEND);
    }

    const float coverage = std::clamp(s.cloudCoverage, 0.0f, 1.0f);
    if (coverage != cloudsCoverage_) {
        // note: the deck is rebuilt only when the coverage changes (a scene's look, not a frame's).
        cloudsCoverage_ = coverage;
        clouds_ = coverage > 0.0f ? SkyMeshes::Clouds(coverage, 0x5EED) : nullptr;
    }
    // A coverage of 0 leaves clouds_ null, and the deck is skipped altogether.
    if (clouds_) {
        glEnable(GL_CULL_FACE);
        SetSkyUniforms(cloudProgram_, view);
        const float drift = std::fmod(frame_.time * s.cloudSpeed, SkyMeshes::kCloudPeriod);
        glUniform2f(Uniform(cloudProgram_, "uCloudShift"), drift, drift * 0.4f);
        glUniform1f(Uniform(cloudProgram_, "uCloudPeriod"), SkyMeshes::kCloudPeriod);
        glUniform1f(Uniform(cloudProgram_, "uCloudHeight"), SkyMeshes::kCloudHeight);
        glUniform3f(Uniform(cloudProgram_, "uCloudColor"), s.cloudColor.r, s.cloudColor.g, s.cloudColor.b);
        DrawSkyMesh(clouds_);
    }
    EndPixelCount();
    glDepthMask(GL_TRUE);
    // DrawView turns culling on only before the opaque surfaces, so it has to be back on here for
    // the transparent ones.
    glEnable(GL_CULL_FACE);
}

// Picks the shader variant a batch needs and builds it on first use. Water turns off every other
// feature except fog, so water batches that differ only in lighting, gloss, texture, fading or
// morphing share a program.
unsigned GlRenderer::SurfaceProgramFor(const DrawBatch& batch) {
    const Material& m = *batch.material;
    const RenderSettings& s = frame_.settings;
    const bool water = m.shading == Shading::Water;
    SurfaceFeatures features;
    features.lit = m.lit && !water;
    features.gloss = features.lit && m.gloss > 0.0f;
    features.textured = m.texture != nullptr && !water;
    features.fades = batch.fadeEnd > 0.0f && !water;
    features.water = water;
    features.morph = !batch.mesh->morphHeights.empty() && !water;
    // A morphing mesh carries its heights where the UVs would be, so it has nothing to look a
    // picture up with.
    if (features.morph) features.textured = false;
    features.fog = !s.fog || !m.fogged                 ? 0
                   : s.fogMode == FogMode::Linear      ? 1
                   : s.fogMode == FogMode::Exponential ? 2
                                                       : 3;
    // One bit per feature, with the fog number in bits 5 and 6: a lit, textured surface in linear
    // fog gives 1 + 4 + 32 = 37. A new feature needs a bit of its own, or two different variants
    // would share one program.
    const std::uint32_t key = (features.lit ? 1u : 0u) | (features.gloss ? 2u : 0u) |
                              (features.textured ? 4u : 0u) | (features.fades ? 8u : 0u) |
                              (water ? 16u : 0u) | (static_cast<std::uint32_t>(features.fog) << 5) |
                              (features.morph ? 128u : 0u);
    // A failed build stays in the map as 0, so it is logged once and not tried again; batches that
    // need it are left out.
    auto [it, inserted] = surfacePrograms_.try_emplace(key);
    SurfaceProgram& slot = it->second;
    if (inserted) {
        const DriverLeakScope driverCompiles;
        const std::string defines = GlShaders::SurfaceDefines(features);
        const ShaderSource source =
            water ? GlShaders::Water(defines.c_str()) : GlShaders::Mesh(defines.c_str());
        std::string log;
        slot.program = GlShaders::Build(source, GlslDialect::Core330, &log);
        if (!slot.program) Log::Errorf("Surface program '{}' ({}) failed: {}", source.name, defines, log);
    }
    // Brings the view's uniforms up to date when the program is first used in this view; later
    // batches with the same program skip this.
    if (slot.program && slot.viewSerial != viewSerial_ && currentView_) {
        SetViewUniforms(slot.program, *currentView_);
        slot.viewSerial = viewSerial_;
        currentProgram_ = slot.program;
    }
    return slot.program;
}

// Readies the program, its uniforms, the picture and the polygon offset for one batch. It returns
// false when the program did not build, and reads the batch's mesh and material unchecked, since
// DrawOne has tested both.
bool GlRenderer::UseSurface(const DrawBatch& batch) {
    const Material& m = *batch.material;
    const unsigned program = SurfaceProgramFor(batch);
    if (!program) return false;
    if (program != currentProgram_) {
        glUseProgram(program);
        currentProgram_ = program;
    }
    const bool fades = batch.fadeEnd > 0.0f;
    glUniform4f(Uniform(program, "uColor"), m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform1f(Uniform(program, "uGloss"), std::clamp(m.gloss, 0.0f, 1.0f));
    glUniform3f(Uniform(program, "uOffset"), batch.offset.x, batch.offset.y, batch.offset.z);
    if (fades) glUniform2f(Uniform(program, "uFade"), batch.fadeStart, batch.fadeEnd);
    if (!batch.mesh->morphHeights.empty()) glUniform1f(Uniform(program, "uMorph"), batch.morph);
    // The result is bound here even though TextureFor may have bound it already, because its white
    // fallback comes back unbound.
    glBindTexture(GL_TEXTURE_2D, m.texture ? TextureFor(m.texture.get(), m.tiled) : whiteTexture_);
    // A positive depthOffset makes both values negative, which moves the surface nearer to the
    // camera in the depth test, so that one lying flat on another wins; 2 gives -2 units. The
    // setting outlasts the draw, so a material without an offset must switch it off.
    if (m.depthOffset != 0.0f) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -m.depthOffset);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    return true;
}

// Uploads, readies and draws one batch, or quietly leaves it out if a part is missing or unusable.
// firstFrameInstance counts matrices in the shared per-view buffer and is ignored for a batch with
// fixedInstances, whose own buffer starts at 0.
void GlRenderer::DrawOne(const DrawBatch& batch, std::size_t firstFrameInstance) {
    const std::size_t instanceCount = batch.InstanceCount();
    if (!batch.mesh || !batch.material || instanceCount == 0) return;
    GpuMesh* gpu = Upload(batch.mesh);
    if (!gpu->drawable) return;
    const Mesh::Submesh range = batch.mesh->GetSubmesh(batch.submesh);
    // The GL call does not check the range against the indices, so an empty range or one that runs
    // past their end is turned away here.
    if (range.indexCount == 0 ||
        static_cast<std::size_t>(range.firstIndex) + range.indexCount > batch.mesh->indices.size())
        return;
    if (!UseSurface(batch)) return;
    const unsigned buffer = batch.fixedInstances ? InstanceBufferFor(batch.fixedInstances) : instanceBuffer_;
    glBindVertexArray(gpu->vao);
    // Comes after the bind, because the pointers are part of the vertex array; the array may still
    // point at the matrices of the batch that used this mesh before.
    BindInstanceColumns(buffer, batch.fixedInstances ? 0 : firstFrameInstance);
    BeginPixelCount(batch.material->name);
    {
        const DriverLeakScope driverDraws;  // llvmpipe builds per-state code on first use
        // The start is a byte offset into the mesh's index buffer, not an index: firstIndex 36
        // gives 36 × 4 = 144.
        glDrawElementsInstanced(
            GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<std::uintptr_t>(range.firstIndex) * sizeof(std::uint32_t)),
            static_cast<GLsizei>(instanceCount));
    }
    EndPixelCount();
    ++stats_.drawCalls;
    const auto instances = static_cast<long long>(instanceCount);
    stats_.instances += instances;
    stats_.triangles += static_cast<long long>(range.indexCount / 3) * instances;
    // An estimate that counts no more vertices than the mesh has: 36 indices over 24 positions
    // count as 24 per instance.
    stats_.vertices +=
        static_cast<long long>(std::min<std::size_t>(range.indexCount, batch.mesh->positions.size())) *
        instances;
}

// Turns each debug line into two vertices and draws them all in one call, using the blend function
// DrawView has set. The depth test is still on, so surfaces hide the lines behind them.
void GlRenderer::DrawLines(const CameraView& view) {
    TR_PROFILE_SCOPE("DrawLines");
    if (frame_.lines.empty()) return;
    std::vector<LineVertex> vertices;
    vertices.reserve(frame_.lines.size() * 2);
    for (const DebugLines::Line& line : frame_.lines) {
        const float c[4] = {line.color.r, line.color.g, line.color.b, line.color.a};
        vertices.push_back({{line.from.x, line.from.y, line.from.z}, {c[0], c[1], c[2], c[3]}});
        vertices.push_back({{line.to.x, line.to.y, line.to.z}, {c[0], c[1], c[2], c[3]}});
    }
    const Matrix4x4 viewProjection = view.projection * view.view;
    glUseProgram(linesProgram_);
    currentProgram_ = linesProgram_;
    glUniformMatrix4fv(Uniform(linesProgram_, "uViewProjection"), 1, GL_FALSE, viewProjection.Data());
    glBindVertexArray(linesVao_);
    glBindBuffer(GL_ARRAY_BUFFER, linesBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(LineVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    {
        const DriverLeakScope driverDraws;
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices.size()));
    }
    ++stats_.drawCalls;
}

// Draws one list over the whole window, its commands in order, so that later ones cover earlier
// ones. Depth testing and culling stay off when it returns; DrawView turns both on again for the
// next frame.
void GlRenderer::DrawUi(const UiDrawList& list, int width, int height) {
    TR_PROFILE_SCOPE("DrawUi");
    if (list.vertices.empty() || list.indices.empty() || list.commands.empty()) return;
    const std::size_t vertexCount = list.vertices.size();
    // The GPU would read past the vertex buffer for such an index, so a single bad one drops the
    // whole list, before any GL state has been touched.
    for (std::uint32_t index : list.indices) {
        if (index >= vertexCount) {
            Log::Error("UI draw list has an index past its vertices; the list is skipped");
            return;
        }
    }
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // note: the list is laid out in its own target size; the window may have changed since.
    const float tw = static_cast<float>(list.targetWidth > 0 ? list.targetWidth : width);
    const float th = static_cast<float>(list.targetHeight > 0 ? list.targetHeight : height);
    // Both programs take the target size up front, because the commands switch between them.
    // uiProgram_ comes last, so it is the one in use when the loop starts, as the variable
    // `program` assumes.
    glUseProgram(uiPlainProgram_);
    glUniform2f(Uniform(uiPlainProgram_, "uTarget"), tw, th);
    glUseProgram(uiProgram_);
    glUniform2f(Uniform(uiProgram_, "uTarget"), tw, th);
    glUniform1i(Uniform(uiProgram_, "uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(UiVertex)),
                 list.vertices.data(), GL_STREAM_DRAW);
    // Reaches uiIndexBuffer_ through the bound uiVao_, so it has to come after that bind.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)), list.indices.data(),
                 GL_STREAM_DRAW);
    // Clip boxes are in the list's units, scissor boxes in window pixels. A list laid out 800 wide
    // in a 1200 window gives sx = 1.5: clipX 15 becomes 22 (22.5 cut off) and clipWidth 15 becomes
    // 23 (22.5 rounded).
    const float sx = static_cast<float>(width) / tw, sy = static_cast<float>(height) / th;
    unsigned program = uiProgram_;
    for (const UiDrawCommand& command : list.commands) {
        if (command.indexCount == 0 ||
            static_cast<std::size_t>(command.firstIndex) + command.indexCount > list.indices.size())
            continue;
        if (command.clip) {
            // Nothing shows through an empty box, and glScissor refuses a negative size and would
            // keep the previous box.
            if (command.clipWidth <= 0 || command.clipHeight <= 0) continue;
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(command.clipX * sx), static_cast<GLint>(command.clipY * sy),
                      static_cast<GLsizei>(command.clipWidth * sx + 0.5f),
                      static_cast<GLsizei>(command.clipHeight * sy + 0.5f));
        } else {
            // Otherwise the box of the last clipped command would cut this one too.
            glDisable(GL_SCISSOR_TEST);
        }
        const unsigned wanted = command.texture ? uiProgram_ : uiPlainProgram_;
        if (wanted != program) {
            program = wanted;
            glUseProgram(program);
        }
        if (command.texture) glBindTexture(GL_TEXTURE_2D, TextureFor(command.texture));
        {
            const DriverLeakScope driverDraws;
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<std::uintptr_t>(command.firstIndex) *
                                                   sizeof(std::uint32_t)));
        }
        ++stats_.drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
}

// Starts counting the samples that pass the depth test, under the given name. GL runs one such
// query at a time, so EndPixelCount has to close it before the next one begins.
void GlRenderer::BeginPixelCount(const std::string& material) {
    if (!countPixels_) return;
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_SAMPLES_PASSED, query);
    pixelQueries_.emplace_back(query, material);
}

// countPixels_ must keep its value between the two calls, or this would end a query that never
// began.
void GlRenderer::EndPixelCount() {
    if (countPixels_) glEndQuery(GL_SAMPLES_PASSED);
}

void GlRenderer::CollectPixelCounts() {
    for (const auto& [query, material] : pixelQueries_) {
        GLuint64 pixels = 0;
        {
            const DriverLeakScope driverDraws;
            // Asking for GL_QUERY_RESULT waits until the GPU has finished that query, so a frame
            // with counting on takes longer.
            glGetQueryObjectui64v(query, GL_QUERY_RESULT, &pixels);
        }
        // Draws with the same material name add up to one figure.
        stats_.shadedPixels[material] += static_cast<long long>(pixels);
        glDeleteQueries(1, &query);
    }
    pixelQueries_.clear();
}

void GlRenderer::WaitForGpu() {
    const DriverLeakScope driverDraws;
    // Returns only when the GPU has completed every command given so far, unlike glFlush, which
    // merely hands them over.
    glFinish();
}

// Copies the frame last drawn into `out`, which stays untouched on failure. It has to be called
// before the buffers are swapped, since the back buffer's contents are undefined afterwards.
bool GlRenderer::ReadPixels(Image& out) {
    if (width_ <= 0 || height_ <= 0) return false;
    Image image(width_, height_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    {
        const DriverLeakScope driverDraws;
        // GL counts rows from the bottom, so the first row stored is the lowest one of the window.
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    }
    if (glGetError() != GL_NO_ERROR) return false;
    // A window picture is opaque, whatever blending left in the alpha channel.
    for (std::size_t i = 3; i < image.pixels.size(); i += 4)
        image.pixels[i] = 255;
    image.name = "Screenshot";
    image.Touch();
    out = std::move(image);
    return true;
}

// Runs every 60 frames, so an unused picture goes 121 to 180 frames after its last use. Erasing a
// slot deletes its GL objects. lastUsed is never later than frameNumber_, so the unsigned
// differences cannot wrap round.
void GlRenderer::EvictStale() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // The copy of a freed mesh goes at once, however recently it was drawn; a live mesh that
        // comes back after eviction is simply uploaded again.
        const bool gone = it->second->owner.expired();
        if (gone || frameNumber_ - it->second->lastUsed > kEvictAfterFrames) {
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = instanceSets_.begin(); it != instanceSets_.end();) {
        if (it->second->owner.expired() || frameNumber_ - it->second->lastUsed > kEvictAfterFrames) {
            it = instanceSets_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frameNumber_ - it->second->lastUsed > kEvictPicturesAfterFrames) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tr

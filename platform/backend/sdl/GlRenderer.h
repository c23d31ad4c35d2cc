#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/render/RenderCollector.h"
#include "platform/render/Renderer.h"

namespace tr {

/// The OpenGL 3.3 core renderer: lit and unlit meshes (instanced, with fixed placement sets kept
/// on the GPU), near to far; the sky with its sun and clouds where nothing was drawn; water,
/// blended meshes and particles; debug lines, then the UI draw lists. Needs a current GL context
/// for its whole life.
class GlRenderer : public Renderer {
public:
    GlRenderer();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Compiles the shaders; false with `outError` set when the context cannot run them.
    bool Initialise(std::string* outError);

    const char* Name() const override { return "OpenGL 3.3"; }
    void RenderFrame(int width, int height) override;
    bool ReadPixels(Image& out) override;

    /// The last frame's collected views (for statistics and tests).
    const tr::RenderFrame& LastFrame() const { return frame_; }
    /// What the last frame sent to the GPU.
    struct DrawStats {
        int drawCalls = 0;
        /// Triangles and vertices of every draw times its instances (a vertex is counted once
        /// per draw that uses it, as the driver's vertex stage sees it).
        long long triangles = 0;
        long long vertices = 0;
        long long instances = 0;
        /// Pixels that passed the depth test and were shaded, by material name (the sky as
        /// "Sky"); filled only while CountShadedPixels is on.
        std::map<std::string, long long> shadedPixels;
    };
    const DrawStats& LastStats() const { return stats_; }
    /// Draw calls issued in the last frame.
    int DrawCalls() const { return stats_.drawCalls; }
    /// Blocks until the GPU has finished every command sent so far (benchmarks time whole frames).
    void WaitForGpu();
    RenderCollector::Options& CollectOptions() { return collectOptions_; }
    /// Counts each frame's shaded pixels per material (an occlusion query round each draw, read
    /// back at the end of the frame: for measuring overdraw, not for play).
    void CountShadedPixels(bool on) { countPixels_ = on; }

private:
    struct GpuMesh;
    struct GpuTexture;
    struct GpuInstances;
    /// A compiled surface variant and the view whose uniforms it holds.
    struct SurfaceProgram {
        unsigned program = 0;
        std::uint64_t viewSerial = 0;
    };

    GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh);
    /// The GPU copy of a fixed placement set (made on first use, refreshed when its version moves).
    unsigned InstanceBufferFor(const std::shared_ptr<const InstanceList>& list);
    unsigned TextureFor(const Image* image, bool repeat = false);
    void DrawView(const CameraView& view);
    void SetViewUniforms(unsigned program, const CameraView& view);
    /// The program variant a batch's material and dissolve need (compiled on first use, with the
    /// view's uniforms set); 0 when it cannot be built.
    unsigned SurfaceProgramFor(const DrawBatch& batch);
    /// Puts every per-frame placement of the view's batches into one stream buffer; `outFirst`
    /// gets each batch's first matrix (opaque batches first, then transparent ones).
    void UploadFrameInstances(const CameraView& view, std::vector<std::size_t>& outFirst);
    void DrawSky(const CameraView& view);
    void SetSkyUniforms(unsigned program, const CameraView& view);
    /// Draws a mesh of the sky with the program in use (no instances).
    void DrawSkyMesh(const std::shared_ptr<Mesh>& mesh);
    void DrawOne(const DrawBatch& batch, std::size_t firstFrameInstance);
    /// Selects the program a batch draws with and sets its material; false when there is none.
    bool UseSurface(const DrawBatch& batch);
    void DrawLines(const CameraView& view);
    void DrawUi(const UiDrawList& list, int width, int height);
    void EvictStale();
    /// Starts counting the pixels of a draw of `material` (while CountShadedPixels is on).
    void BeginPixelCount(const std::string& material);
    void EndPixelCount();
    /// Reads back the frame's pixel counts into the stats.
    void CollectPixelCounts();
    /// Location of a uniform, looked up once per program and name (a string literal).
    int Uniform(unsigned program, const char* name);

    struct PairHash {
        std::size_t operator()(const std::pair<unsigned, const char*>& key) const {
            return std::hash<const char*>()(key.second) ^ (static_cast<std::size_t>(key.first) << 1);
        }
    };
    std::unordered_map<std::pair<unsigned, const char*>, int, PairHash> uniforms_;

    unsigned skyProgram_ = 0, cloudProgram_ = 0, sunProgram_ = 0, uiProgram_ = 0, uiPlainProgram_ = 0,
             linesProgram_ = 0;
    std::shared_ptr<Mesh> skyDome_;
    std::shared_ptr<Mesh> clouds_;
    float cloudsCoverage_ = -1.0f;
    std::unordered_map<std::uint32_t, SurfaceProgram> surfacePrograms_;
    const CameraView* currentView_ = nullptr;
    std::uint64_t viewSerial_ = 0;
    unsigned currentProgram_ = 0;
    unsigned emptyVao_ = 0;
    unsigned instanceBuffer_ = 0;
    std::vector<Matrix4x4> frameInstances_;
    unsigned uiVao_ = 0, uiVertexBuffer_ = 0, uiIndexBuffer_ = 0;
    unsigned linesVao_ = 0, linesBuffer_ = 0;
    unsigned whiteTexture_ = 0;
    std::unordered_map<const Mesh*, std::unique_ptr<GpuMesh>> meshes_;
    std::unordered_map<const Image*, std::unique_ptr<GpuTexture>> textures_;
    std::unordered_map<const InstanceList*, std::unique_ptr<GpuInstances>> instanceSets_;
    RenderCollector collector_;
    RenderCollector::Options collectOptions_;
    tr::RenderFrame frame_;
    std::uint64_t frameNumber_ = 0;
    DrawStats stats_;
    bool countPixels_ = false;
    /// The frame's pixel queries and the material each counts.
    std::vector<std::pair<unsigned, std::string>> pixelQueries_;
    int width_ = 0, height_ = 0;
};

}  // namespace tr

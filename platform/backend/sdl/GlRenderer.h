#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/render/RenderCollector.h"
#include "platform/render/Renderer.h"

namespace tr {

/// The OpenGL 3.3 core renderer: sky gradient, lit and unlit meshes (instanced), blended meshes
/// and particles, debug lines, then the UI draw lists. Needs a current GL context for its whole life.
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
    /// Draw calls issued in the last frame.
    int DrawCalls() const { return drawCalls_; }
    RenderCollector::Options& CollectOptions() { return collectOptions_; }

private:
    struct GpuMesh;
    struct GpuTexture;

    GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh);
    unsigned TextureFor(const Image* image);
    void DrawView(const CameraView& view);
    void DrawSky(const CameraView& view);
    void DrawOne(const DrawBatch& batch);
    void DrawLines(const CameraView& view);
    void DrawUi(const UiDrawList& list, int width, int height);
    void EvictStale();
    /// Location of a uniform, looked up once per program and name (a string literal).
    int Uniform(unsigned program, const char* name);

    struct PairHash {
        std::size_t operator()(const std::pair<unsigned, const char*>& key) const {
            return std::hash<const char*>()(key.second) ^ (static_cast<std::size_t>(key.first) << 1);
        }
    };
    std::unordered_map<std::pair<unsigned, const char*>, int, PairHash> uniforms_;

    unsigned meshProgram_ = 0, skyProgram_ = 0, uiProgram_ = 0, linesProgram_ = 0;
    unsigned emptyVao_ = 0;
    unsigned instanceBuffer_ = 0;
    unsigned uiVao_ = 0, uiVertexBuffer_ = 0, uiIndexBuffer_ = 0;
    unsigned linesVao_ = 0, linesBuffer_ = 0;
    unsigned whiteTexture_ = 0;
    std::unordered_map<const Mesh*, std::unique_ptr<GpuMesh>> meshes_;
    std::unordered_map<const Image*, std::unique_ptr<GpuTexture>> textures_;
    RenderCollector collector_;
    RenderCollector::Options collectOptions_;
    tr::RenderFrame frame_;
    std::uint64_t frameNumber_ = 0;
    int drawCalls_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace tr

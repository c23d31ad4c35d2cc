#include "content/world/TerrainTiles.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/world/MapColliders.h"
#include "content/world/WorldConstants.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"

namespace tr {
namespace {

constexpr int kCells = TerrainField::kGridCells;
constexpr float kSpacing = static_cast<float>(TerrainField::kGridSpacing);

Color Mix(const Color& a, const Color& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}

/// Ground colour by height above the road surface and slope: sand low down, grass (lush, darker or
/// dry in broad patches by `meadow`, -1..1), rock on steep slopes and high up, snow on the tops; a
/// faint patchwork keeps wide meadows from looking flat.
Color GroundColor(double height, double surface, double slope, double meadow, int i, int j) {
    static constexpr Color kSand{0.80f, 0.74f, 0.52f};
    static constexpr Color kLush{0.36f, 0.55f, 0.27f};
    static constexpr Color kDry{0.55f, 0.57f, 0.31f};
    static constexpr Color kDeep{0.27f, 0.47f, 0.22f};
    const Color kGrass = meadow > 0.0 ? Mix(kLush, kDry, static_cast<float>((meadow - 0.2) / 0.5))
                                      : Mix(kLush, kDeep, static_cast<float>((-meadow - 0.2) / 0.5));
    static constexpr Color kDarkGrass{0.26f, 0.44f, 0.22f};
    static constexpr Color kRock{0.50f, 0.47f, 0.44f};
    static constexpr Color kSnow{0.94f, 0.95f, 0.97f};
    const double above = height - surface;
    Color color = Mix(kGrass, kDarkGrass, static_cast<float>(above / 20.0));
    if (above < -1.0) color = Mix(kSand, color, static_cast<float>((above + 3.0) / 2.0));
    color = Mix(color, kRock, static_cast<float>((slope - 0.35) / 0.25));
    if (height > 95.0) color = Mix(color, kSnow, static_cast<float>((height - 95.0) / 10.0));
    // note: unsigned, so the hash wraps instead of overflowing.
    const std::uint32_t patch =
        (static_cast<std::uint32_t>(i / 5) * 73856093u) ^ (static_cast<std::uint32_t>(j / 5) * 19349663u);
    const float shade = 0.96f + 0.08f * static_cast<float>((patch >> 7) % 64) / 63.0f;
    return {color.r * shade, color.g * shade, color.b * shade, 1.0f};
}

/// Heights and shading of one tile's samples, with a margin of a coarsest step round the tile.
class TileSamples {
public:
    /// Samples kept round the tile on every side (the coarsest level's step).
    static constexpr int kMargin = 1 << (TerrainTiles::kLevels - 1);

    TileSamples(const TerrainField& terrain, const PeriodicNoise& meadows, int i0, int j0, int wide, int deep)
        : terrain_(terrain),
          meadows_(meadows),
          i0_(i0),
          j0_(j0),
          wide_(wide),
          deep_(deep),
          row_(wide + 2 * kMargin + 1) {
        for (int b = -kMargin; b <= deep + kMargin; ++b) {
            for (int a = -kMargin; a <= wide + kMargin; ++a) {
                heights_.push_back(terrain.GridHeight(i0 + a, j0 + b));
                const double x = -kWorldHalfMap + (i0 + a) * TerrainField::kGridSpacing;
                const double z = -kWorldHalfMap + (j0 + b) * TerrainField::kGridSpacing;
                road_.push_back(terrain.RoadClearance(WrapWorldCoordinate(x), WrapWorldCoordinate(z)) < 0.5);
            }
        }
    }

    float Height(int a, int b) const { return heights_[Index(a, b)]; }
    /// The road covers this sample (its ground does not show).
    bool UnderRoad(int a, int b) const { return road_[Index(a, b)]; }
    /// Unit normal from the neighbouring samples (the same at every level, so light never pops).
    Vector3 Normal(int a, int b) const {
        const float dx = Height(a + 1, b) - Height(a - 1, b);
        const float dz = Height(a, b + 1) - Height(a, b - 1);
        return Vector3{-dx, 2.0f * kSpacing, -dz}.Normalized();
    }
    Color Shade(int a, int b) const {
        const float dx = Height(a + 1, b) - Height(a - 1, b);
        const float dz = Height(a, b + 1) - Height(a, b - 1);
        const double slope = std::sqrt(dx * dx + dz * dz) / (2.0 * kSpacing);
        const double x = -kWorldHalfMap + (i0_ + a) * TerrainField::kGridSpacing;
        const double z = -kWorldHalfMap + (j0_ + b) * TerrainField::kGridSpacing;
        return GroundColor(Height(a, b), terrain_.RoadSurfaceHeight(x, z), slope, meadows_.Sample(x, z),
                           i0_ + a, j0_ + b);
    }
    int Wide() const { return wide_; }
    int Deep() const { return deep_; }

private:
    std::size_t Index(int a, int b) const {
        return static_cast<std::size_t>(b + kMargin) * static_cast<std::size_t>(row_) +
               static_cast<std::size_t>(a + kMargin);
    }

    const TerrainField& terrain_;
    const PeriodicNoise& meadows_;
    int i0_, j0_, wide_, deep_, row_;
    std::vector<float> heights_;
    std::vector<bool> road_;
};

/// Sample positions along a side at a level's step: 0, step, 2 step ... and always the last one.
std::vector<int> Stops(int cells, int step) {
    std::vector<int> stops;
    for (int a = 0; a < cells; a += step)
        stops.push_back(a);
    stops.push_back(cells);
    return stops;
}

/// The error of a level: the largest height difference between the full samples and the level's
/// surface (its triangles split each quad from corner (a0, b0) to (a1, b1), as the mesh does),
/// metres, where the ground shows, and kBuryWeight times the most it rises over a road bed (which
/// hides the road from far away, so it may only be a fraction of a pixel; dipping under a road
/// is not seen).
float LevelError(const TileSamples& samples, int step) {
    if (step == 1) return 0.0f;
    const std::vector<int> xs = Stops(samples.Wide(), step), zs = Stops(samples.Deep(), step);
    float worst = 0.0f;
    for (std::size_t qz = 0; qz + 1 < zs.size(); ++qz) {
        for (std::size_t qx = 0; qx + 1 < xs.size(); ++qx) {
            const int a0 = xs[qx], a1 = xs[qx + 1], b0 = zs[qz], b1 = zs[qz + 1];
            const float h00 = samples.Height(a0, b0), h10 = samples.Height(a1, b0);
            const float h01 = samples.Height(a0, b1), h11 = samples.Height(a1, b1);
            for (int b = b0; b <= b1; ++b) {
                for (int a = a0; a <= a1; ++a) {
                    const float u = static_cast<float>(a - a0) / static_cast<float>(a1 - a0);
                    const float v = static_cast<float>(b - b0) / static_cast<float>(b1 - b0);
                    // Above the diagonal (v > u) the triangle (00, 01, 11), below it (00, 11, 10).
                    const float h = v > u ? h00 + (h11 - h01) * u + (h01 - h00) * v
                                          : h00 + (h10 - h00) * u + (h11 - h10) * v;
                    const float fine = samples.Height(a, b);
                    worst = std::max(worst, samples.UnderRoad(a, b) ? (h - fine) * TerrainTiles::kBuryWeight
                                                                    : std::fabs(h - fine));
                }
            }
        }
    }
    return worst;
}

/// Height at sample (a, b) of the surface of the level with `step`: the quad round the sample
/// split from corner (a0, b0) to (a1, b1), as the meshes are.
float SurfaceHeight(const TileSamples& samples, int step, int a, int b) {
    auto span = [step](int at, int cells, int& outLow, int& outHigh) {
        outLow = std::min(at / step * step, cells);
        if (outLow == cells) outLow = std::max(0, (cells - 1) / step * step);
        outHigh = std::min(outLow + step, cells);
    };
    int a0 = 0, a1 = 0, b0 = 0, b1 = 0;
    span(a, samples.Wide(), a0, a1);
    span(b, samples.Deep(), b0, b1);
    const float u = a1 > a0 ? static_cast<float>(a - a0) / static_cast<float>(a1 - a0) : 0.0f;
    const float v = b1 > b0 ? static_cast<float>(b - b0) / static_cast<float>(b1 - b0) : 0.0f;
    const float h00 = samples.Height(a0, b0), h10 = samples.Height(a1, b0);
    const float h01 = samples.Height(a0, b1), h11 = samples.Height(a1, b1);
    // Above the diagonal (v > u) the triangle (00, 01, 11), below it (00, 11, 10).
    return v > u ? h00 + (h11 - h01) * u + (h01 - h00) * v : h00 + (h10 - h00) * u + (h11 - h10) * v;
}

/// Adds the triangle a-b-c, turned so that it faces along `facing`.
void AddFacing(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vector3& facing) {
    const Vector3 out =
        Vector3::Cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
    if (Vector3::Dot(out, facing) < 0.0f) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

/// The grid of one level, then a skirt `skirtDepth` metres deep round its four edges. Unless it
/// is the coarsest, each vertex carries its morph height onto the next level's surface.
std::shared_ptr<Mesh> LevelMesh(const TileSamples& samples, int step, bool morphs, float skirtDepth,
                                const std::string& name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    const std::vector<int> xs = Stops(samples.Wide(), step), zs = Stops(samples.Deep(), step);
    const auto row = static_cast<std::uint32_t>(xs.size());
    for (int b : zs) {
        for (int a : xs) {
            mesh->positions.push_back(
                {static_cast<float>(a) * kSpacing, samples.Height(a, b), static_cast<float>(b) * kSpacing});
            mesh->normals.push_back(samples.Normal(a, b));
            mesh->colors.push_back(samples.Shade(a, b));
            if (morphs)
                mesh->morphHeights.push_back(SurfaceHeight(samples, step * 2, a, b) - samples.Height(a, b));
        }
    }
    for (std::uint32_t qz = 0; qz + 1 < zs.size(); ++qz) {
        for (std::uint32_t qx = 0; qx + 1 < row; ++qx) {
            const std::uint32_t p = qz * row + qx;
            mesh->indices.insert(mesh->indices.end(), {p, p + row, p + row + 1, p, p + row + 1, p + 1});
        }
    }
    // The edges, walked with the outward direction of each.
    const auto columns = static_cast<std::uint32_t>(xs.size()), rows = static_cast<std::uint32_t>(zs.size());
    struct Edge {
        std::vector<std::uint32_t> vertices;
        Vector3 outward;
    };
    Edge edges[4] = {
        {{}, Vector3::Back()}, {{}, Vector3::Forward()}, {{}, Vector3::Left()}, {{}, Vector3::Right()}};
    for (std::uint32_t x = 0; x < columns; ++x) {
        edges[0].vertices.push_back(x);
        edges[1].vertices.push_back((rows - 1) * row + x);
    }
    for (std::uint32_t z = 0; z < rows; ++z) {
        edges[2].vertices.push_back(z * row);
        edges[3].vertices.push_back(z * row + columns - 1);
    }
    for (const Edge& edge : edges) {
        std::vector<std::uint32_t> lowered;
        for (std::uint32_t v : edge.vertices) {
            lowered.push_back(static_cast<std::uint32_t>(mesh->positions.size()));
            mesh->positions.push_back(mesh->positions[v] - Vector3{0.0f, skirtDepth, 0.0f});
            mesh->normals.push_back(mesh->normals[v]);
            mesh->colors.push_back(mesh->colors[v]);
            if (morphs) mesh->morphHeights.push_back(mesh->morphHeights[v]);
        }
        for (std::size_t k = 0; k + 1 < edge.vertices.size(); ++k) {
            AddFacing(*mesh, edge.vertices[k], lowered[k], lowered[k + 1], edge.outward);
            AddFacing(*mesh, edge.vertices[k], lowered[k + 1], edge.vertices[k + 1], edge.outward);
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

int TileCount() { return (kCells + TerrainTiles::kTileCells - 1) / TerrainTiles::kTileCells; }

}  // namespace

std::vector<TerrainTiles::Tile> TerrainTiles::Build(const TerrainField& terrain) {
    const int count = TileCount();
    // Patches of meadow a couple of hundred metres across, tiling with the map.
    const PeriodicNoise meadows(terrain.GetSettings().Seed ^ 0x6D6561646F77ull, 24, 2, 0.5);
    std::vector<Tile> tiles;
    std::vector<float> coarsest;
    std::vector<std::vector<float>> errors;
    for (int tz = 0; tz < count; ++tz) {
        for (int tx = 0; tx < count; ++tx) {
            Tile tile;
            tile.FirstCellX = tx * kTileCells;
            tile.FirstCellZ = tz * kTileCells;
            tile.CellsX = std::min(kTileCells, kCells - tile.FirstCellX);
            tile.CellsZ = std::min(kTileCells, kCells - tile.FirstCellZ);
            const TileSamples samples(terrain, meadows, tile.FirstCellX, tile.FirstCellZ, tile.CellsX,
                                      tile.CellsZ);
            std::vector<float> levelErrors;
            levelErrors.reserve(kLevels);
            for (int level = 0; level < kLevels; ++level)
                levelErrors.push_back(LevelError(samples, 1 << level));
            // note: a coarser level can only stray further; the errors are kept rising.
            for (std::size_t l = 1; l < levelErrors.size(); ++l)
                levelErrors[l] = std::max(levelErrors[l], levelErrors[l - 1] + 0.01f);
            coarsest.push_back(levelErrors.back());
            errors.push_back(std::move(levelErrors));
            tiles.push_back(std::move(tile));
        }
    }
    for (std::size_t t = 0; t < tiles.size(); ++t) {
        Tile& tile = tiles[t];
        const int tx = static_cast<int>(t) % count, tz = static_cast<int>(t) / count;
        // The gap to a neighbour is at most this tile's error plus the neighbour's (the neighbours
        // across the map edge are the tiles on the other side); every level hangs the same skirt,
        // so that all of them lie inside the full mesh's bounds.
        float neighbourError = 0.0f;
        for (const auto& [dx, dz] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
            const int nx = (tx + dx + count) % count, nz = (tz + dz + count) % count;
            neighbourError = std::max(neighbourError, coarsest[static_cast<std::size_t>(nz * count + nx)]);
        }
        const TileSamples samples(terrain, meadows, tile.FirstCellX, tile.FirstCellZ, tile.CellsX,
                                  tile.CellsZ);
        const std::string name = "Tile " + std::to_string(tx) + "," + std::to_string(tz);
        for (int level = 0; level < kLevels; ++level) {
            const float error = errors[t][static_cast<std::size_t>(level)];
            tile.Levels.push_back({LevelMesh(samples, 1 << level, level + 1 < kLevels,
                                             coarsest[t] + neighbourError + 0.5f, name),
                                   error});
        }
    }
    return tiles;
}

void TerrainTiles::Attach(const TerrainField& terrain, SceneObject& terrainRoot) {
    static const std::shared_ptr<Material> ground = [] {
        auto material = Material::Create("Ground", Color::White());
        // note: it hides little of what stands on it; drawn after it, its pixels behind fail.
        material->order = DrawOrder::Last;
        return material;
    }();
    const std::vector<Transform*> chunks = terrainRoot.GetTransform().Children();
    const int chunksPerSide = (kCells + MapColliders::kChunkCells - 1) / MapColliders::kChunkCells;
    for (Tile& tile : Build(terrain)) {
        const int chunkX = tile.FirstCellX / MapColliders::kChunkCells;
        const int chunkZ = tile.FirstCellZ / MapColliders::kChunkCells;
        const auto chunkIndex = static_cast<std::size_t>(chunkZ * chunksPerSide + chunkX);
        Transform* parent = chunkIndex < chunks.size() ? chunks[chunkIndex] : &terrainRoot.GetTransform();
        SceneObject& object = terrainRoot.GetScene().Create(tile.Levels.front().mesh->name, parent);
        object.GetTransform().SetPosition({static_cast<float>(-kWorldHalfMap + tile.FirstCellX * kSpacing),
                                           0.0f,
                                           static_cast<float>(-kWorldHalfMap + tile.FirstCellZ * kSpacing)});
        auto& renderer = object.AddComponent<MeshRenderer>(tile.Levels.front().mesh, ground);
        renderer.repeatsAcrossWorldEdges = true;
        renderer.lodLevels.assign(tile.Levels.begin() + 1, tile.Levels.end());
    }
}

}  // namespace tr

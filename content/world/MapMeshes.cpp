#include "content/world/MapMeshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "content/world/MapColliders.h"
#include "content/world/RoadCentreLine.h"
#include "content/world/WorldConstants.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

namespace tr {

namespace {

MapMeshes::Look MakeLook(std::shared_ptr<Mesh> mesh, const char* name, const Color& color,
                         bool transparent = false) {
    MapMeshes::Look look{std::move(mesh), Material::Create(name, color)};
    look.Surface->transparent = transparent;
    return look;
}

Color Mix(const Color& a, const Color& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}

/// Ground colour by height above the road surface and slope: sand low down, grass, rock on steep
/// slopes and high up, snow on the tops.
Color GroundColor(double height, double surface, double slope) {
    static constexpr Color kSand{0.80f, 0.74f, 0.52f};
    static constexpr Color kGrass{0.36f, 0.55f, 0.27f};
    static constexpr Color kDarkGrass{0.26f, 0.44f, 0.22f};
    static constexpr Color kRock{0.50f, 0.47f, 0.44f};
    static constexpr Color kSnow{0.94f, 0.95f, 0.97f};
    const double above = height - surface;
    Color color = Mix(kGrass, kDarkGrass, static_cast<float>(above / 20.0));
    if (above < -1.0) color = Mix(kSand, color, static_cast<float>((above + 3.0) / 2.0));
    color = Mix(color, kRock, static_cast<float>((slope - 0.35) / 0.25));
    if (height > 95.0) color = Mix(color, kSnow, static_cast<float>((height - 95.0) / 10.0));
    return color;
}

std::shared_ptr<Mesh> WedgeMesh(float width, float height, float length) {
    MeshBuilder builder("Ramp");
    const float w = width * 0.5f;
    builder.SetColor({0.85f, 0.55f, 0.15f});
    const Vector3 slope = Vector3{0.0f, length, -height}.Normalized();
    auto quad = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
        builder.AddQuad(builder.AddVertex(a, n), builder.AddVertex(b, n), builder.AddVertex(c, n),
                        builder.AddVertex(d, n));
    };
    quad({-w, 0, 0}, {-w, height, length}, {w, height, length}, {w, 0, 0}, slope);
    quad({w, 0, length}, {w, height, length}, {-w, height, length}, {-w, 0, length}, Vector3::Forward());
    builder.SetColor({0.60f, 0.38f, 0.10f});
    const auto l0 = builder.AddVertex({-w, 0, 0}, Vector3::Left());
    const auto l1 = builder.AddVertex({-w, 0, length}, Vector3::Left());
    const auto l2 = builder.AddVertex({-w, height, length}, Vector3::Left());
    builder.AddTriangle(l0, l1, l2);
    const auto r0 = builder.AddVertex({w, 0, 0}, Vector3::Right());
    const auto r1 = builder.AddVertex({w, height, length}, Vector3::Right());
    const auto r2 = builder.AddVertex({w, 0, length}, Vector3::Right());
    builder.AddTriangle(r0, r1, r2);
    return builder.Build();
}

}  // namespace

void MapMeshes::Attach(SceneObject& object, const Look& look, bool repeats) {
    auto& renderer = object.AddComponent<MeshRenderer>(look.MeshData, look.Surface);
    renderer.repeatsAcrossWorldEdges = repeats;
}

void MapMeshes::AddTerrain(const TerrainField& terrain, SceneObject& terrainRoot) {
    static const std::shared_ptr<Material> ground = Material::Create("Ground", Color::White());
    const int cells = TerrainField::kGridCells;
    const auto spacing = static_cast<float>(TerrainField::kGridSpacing);
    for (Transform* chunkTransform : terrainRoot.GetTransform().Children()) {
        const Vector3 origin = chunkTransform->Position();
        const int i0 = static_cast<int>(std::lround((origin.x + kWorldHalfMap) / TerrainField::kGridSpacing));
        const int j0 = static_cast<int>(std::lround((origin.z + kWorldHalfMap) / TerrainField::kGridSpacing));
        const int wide = std::min(MapColliders::kChunkCells, cells - i0);
        const int deep = std::min(MapColliders::kChunkCells, cells - j0);
        auto mesh = std::make_shared<Mesh>();
        mesh->name = chunkTransform->GetObject().Name();
        for (int b = 0; b <= deep; ++b) {
            for (int a = 0; a <= wide; ++a) {
                const double h = terrain.GridHeight(i0 + a, j0 + b);
                const double dx =
                    terrain.GridHeight(i0 + a + 1, j0 + b) - terrain.GridHeight(i0 + a - 1, j0 + b);
                const double dz =
                    terrain.GridHeight(i0 + a, j0 + b + 1) - terrain.GridHeight(i0 + a, j0 + b - 1);
                const double slope = std::sqrt(dx * dx + dz * dz) / (2.0 * spacing);
                const double x = origin.x + a * spacing;
                const double z = origin.z + b * spacing;
                mesh->positions.push_back({a * spacing, static_cast<float>(h), b * spacing});
                mesh->colors.push_back(GroundColor(h, terrain.RoadSurfaceHeight(x, z), slope));
            }
        }
        const auto row = static_cast<std::uint32_t>(wide + 1);
        for (int b = 0; b < deep; ++b) {
            for (int a = 0; a < wide; ++a) {
                const std::uint32_t p = static_cast<std::uint32_t>(b) * row + static_cast<std::uint32_t>(a);
                mesh->indices.insert(mesh->indices.end(), {p, p + row, p + row + 1, p, p + row + 1, p + 1});
            }
        }
        mesh->RecalculateNormals();
        mesh->RecalculateBounds();
        Attach(chunkTransform->GetObject(), {mesh, ground});
    }
}

void MapMeshes::AddRoads(const MapBlueprint& map, const RoadSurfaceMesh& surface,
                         const std::vector<SceneObject*>& roadObjects) {
    static const std::shared_ptr<Material> asphalt = Material::Create("Asphalt", {0.22f, 0.22f, 0.24f});
    static const std::shared_ptr<Material> paint = Material::Create("Road Markings", {0.95f, 0.95f, 0.90f});
    static const std::shared_ptr<Material> yellow = Material::Create("Centre Line", {0.95f, 0.78f, 0.20f});
    for (const RoadSurfaceMesh::Piece& piece : surface.Pieces()) {
        if (piece.RoadID < 0 || static_cast<std::size_t>(piece.RoadID) >= roadObjects.size()) continue;
        SceneObject& road = *roadObjects[static_cast<std::size_t>(piece.RoadID)];
        auto mesh = std::make_shared<Mesh>();
        mesh->name = road.Name();
        // A few centimetres over the collider, so that the pavement never flickers with the ground.
        for (const Vector3& v : piece.Vertices)
            mesh->positions.push_back(v + Vector3{0.0f, 0.03f, 0.0f});
        mesh->indices = piece.Triangles;
        mesh->RecalculateNormals();
        mesh->RecalculateBounds();
        Attach(road, {mesh, asphalt});

        const RoadBlueprint& blueprint = map.Roads[static_cast<std::size_t>(piece.RoadID)];
        if (blueprint.IntersectionID >= 0 || blueprint.Kind == RoadKind::Bend) continue;
        // Markings: a solid yellow centre line, and dashed white lines between lanes of one direction.
        MeshBuilder marks("Markings");
        const float chord = Vector3::Distance(blueprint.CentreStart, blueprint.CentreEnd);
        const int steps = std::max(2, static_cast<int>(chord * 1.1f / 3.0f));
        std::vector<float> offsets{0.0f};
        for (int k = 1; k < blueprint.LanesPerDirection; ++k) {
            offsets.push_back(static_cast<float>(k * kLaneWidth));
            offsets.push_back(-static_cast<float>(k * kLaneWidth));
        }
        for (std::size_t o = 0; o < offsets.size(); ++o) {
            if (o == 1) marks.BeginSubmesh();
            for (int s = 0; s < steps; ++s) {
                if (o > 0 && s % 3 == 2) continue;  // dashes
                const float t0 = static_cast<float>(s) / steps;
                const float t1 = static_cast<float>(s + 1) / steps;
                const Vector3 a = RoadCentrePoint(blueprint, t0);
                const Vector3 b = RoadCentrePoint(blueprint, t1);
                const Vector3 dir = Vector3{b.x - a.x, 0.0f, b.z - a.z}.Normalized();
                const Vector3 right{dir.z, 0.0f, -dir.x};
                const Vector3 lift{0.0f, 0.06f, 0.0f};
                const Vector3 ca = a + right * offsets[o] + lift;
                const Vector3 cb = b + right * offsets[o] + lift;
                const float half = 0.08f;
                marks.AddQuad(marks.AddVertex(ca - right * half), marks.AddVertex(cb - right * half),
                              marks.AddVertex(cb + right * half), marks.AddVertex(ca + right * half));
            }
        }
        SceneObject& markings = road.GetScene().Create("Markings", &road.GetTransform());
        auto& renderer = markings.AddComponent<MeshRenderer>(marks.Build(), yellow);
        renderer.SetMaterial(1, paint);
        renderer.repeatsAcrossWorldEdges = true;
    }
}

void MapMeshes::AddWater(SceneObject& waterVolume, const AreaBlueprint& area) {
    static const std::shared_ptr<Material> water = [] {
        auto material = Material::Create("Water", {0.20f, 0.45f, 0.75f, 0.8f});
        material->transparent = true;
        return material;
    }();
    // The visible lake reaches past the volume, over the shallow rim of the lake bed.
    const float radius = area.Size.x / 0.7f * 0.9f;
    SceneObject& disc = waterVolume.GetScene().Create("Water Surface", &waterVolume.GetTransform());
    disc.GetTransform().SetLocalPosition({0.0f, area.Size.y * 0.5f - 0.3f, 0.0f});
    auto mesh = Primitives::Cylinder(radius, 0.02f, 32);
    Attach(disc, {mesh, water});
}

void MapMeshes::AddProp(SceneObject& prop, PropKind kind) {
    static const std::array<Look, 6> looks = [] {
        std::array<Look, 6> made;
        static constexpr std::array<Color, 6> kColors{{{1.0f, 0.45f, 0.05f},
                                                       {0.15f, 0.35f, 0.70f},
                                                       {0.62f, 0.45f, 0.25f},
                                                       {0.45f, 0.30f, 0.18f},
                                                       {0.20f, 0.45f, 0.25f},
                                                       {0.90f, 0.90f, 0.90f}}};
        for (std::size_t k = 0; k < made.size(); ++k) {
            const Vector3 size = MapColliders::PropSize(static_cast<PropKind>(k));
            auto mesh = k == 0 ? Primitives::Cylinder(size.x * 0.5f, size.y, 8) : Primitives::Box(size);
            // Boxes and cylinders are centred; props stand on their base.
            for (Vector3& p : mesh->positions)
                p.y += size.y * 0.5f;
            mesh->RecalculateBounds();
            made[k] = MakeLook(mesh, "Prop", kColors[k]);
        }
        return made;
    }();
    Attach(prop, looks[static_cast<std::size_t>(kind)]);
}

void MapMeshes::AddRamp(SceneObject& ramp, const RampBlueprint& blueprint) {
    static const std::shared_ptr<Material> wood = Material::Create("Ramp", Color::White());
    Attach(ramp, {WedgeMesh(blueprint.Width, blueprint.Height, blueprint.Length), wood});
}

void MapMeshes::AddMissionMarker(SceneObject& look, SceneObject* ring, MissionKind kind) {
    static constexpr std::array<Color, 4> kKindColors{
        {{0.20f, 0.60f, 1.00f}, {1.00f, 0.25f, 0.20f}, {1.00f, 0.75f, 0.10f}, {0.35f, 0.90f, 0.35f}}};
    static const std::array<Look, 4> markers = [] {
        std::array<Look, 4> made;
        for (std::size_t k = 0; k < made.size(); ++k) {
            made[k] = MakeLook(Primitives::Cylinder(0.8f, 3.0f, 12), "Mission Marker", kKindColors[k]);
            made[k].Surface->lit = false;
        }
        return made;
    }();
    static const std::array<Look, 4> rings = [] {
        std::array<Look, 4> made;
        for (std::size_t k = 0; k < made.size(); ++k)
            made[k] = MakeLook(Primitives::Torus(4.0f, 0.25f, 32, 8), "Mission Ring", kKindColors[k]);
        return made;
    }();
    Attach(look, markers[static_cast<std::size_t>(kind)], false);
    if (ring) Attach(*ring, rings[static_cast<std::size_t>(kind)], false);
}

void MapMeshes::AddCheckpointGate(SceneObject& gate, float width) {
    static const std::shared_ptr<Material> glow = [] {
        auto material = Material::Create("Checkpoint", {1.0f, 0.85f, 0.1f, 0.85f}, false);
        material->transparent = true;
        return material;
    }();
    SceneObject& ring = gate.GetScene().Create("Gate", &gate.GetTransform());
    // A torus lies flat; stood up across the road it faces the rider.
    ring.GetTransform().SetLocalRotation(Quaternion::Euler(90.0f, 0.0f, 0.0f));
    Attach(ring, {Primitives::Torus(width * 0.5f, 0.3f, 32, 8), glow}, false);
}

const MapMeshes::Look& MapMeshes::Building() {
    static const Look look = [] {
        auto mesh = Primitives::Box(Vector3::One());
        for (Vector3& p : mesh->positions)
            p.y += 0.5f;
        mesh->RecalculateBounds();
        return MakeLook(mesh, "Building", {0.78f, 0.74f, 0.68f});
    }();
    return look;
}

const MapMeshes::Look& MapMeshes::Tree() {
    static const Look look = [] {
        MeshBuilder builder("Tree");
        builder.SetColor({0.42f, 0.28f, 0.15f});
        auto trunk = Primitives::Cylinder(0.25f, 2.0f, 6);
        for (std::size_t i = 0; i < trunk->positions.size(); ++i)
            builder.AddVertex(trunk->positions[i] + Vector3{0.0f, 1.0f, 0.0f}, trunk->normals[i]);
        for (std::size_t i = 0; i + 2 < trunk->indices.size(); i += 3)
            builder.AddTriangle(trunk->indices[i], trunk->indices[i + 1], trunk->indices[i + 2]);
        // A six-sided cone of leaves.
        builder.SetColor({0.18f, 0.42f, 0.20f});
        const std::uint32_t tip = builder.AddVertex({0.0f, 8.0f, 0.0f}, Vector3::Up());
        std::array<std::uint32_t, 7> rim{};
        for (int k = 0; k <= 6; ++k) {
            const Quaternion turn = Quaternion::AngleAxis(60.0f * static_cast<float>(k % 6), Vector3::Up());
            const Vector3 out = turn * Vector3{0.0f, 0.0f, 2.2f};
            rim[static_cast<std::size_t>(k)] =
                builder.AddVertex(out + Vector3{0.0f, 1.8f, 0.0f}, (out + Vector3{0, 1.5f, 0}).Normalized());
        }
        for (int k = 0; k < 6; ++k)
            builder.AddTriangle(tip, rim[static_cast<std::size_t>(k)], rim[static_cast<std::size_t>(k + 1)]);
        return MakeLook(builder.Build(), "Tree", Color::White());
    }();
    return look;
}

}  // namespace tr

/*
 * Gives scene objects their visible meshes; position and collision are set up by the callers.
 * Apart from the terrain, which goes to TerrainTiles, the looks pass through Attach, which adds
 * the renderer. Materials, and meshes whose size is fixed, sit in function-local statics made on
 * first use, so changing one changes each object that shares it. Water discs, ramps and gates
 * depend on their blueprint's size and get a new mesh per call.
 */
#include "content/world/MapMeshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "content/world/MapColliders.h"
#include "content/world/RoadCentreLine.h"
#include "content/world/TerrainTiles.h"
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

// The origin is the middle of the low edge: the ramp rises along +z from height 0 at z = 0 to full
// height at z = length. The underside has no face, as it rests on the ground.
std::shared_ptr<Mesh> WedgeMesh(float width, float height, float length) {
    MeshBuilder builder("Ramp");
    const float w = width * 0.5f;
    builder.SetColor({0.85f, 0.55f, 0.15f});
    // Perpendicular to the slope direction (0, height, length): for height 1 and length 4 the
    // normal (0, 4, -1) against (0, 1, 4) gives 4 - 4 = 0.
    const Vector3 slope = Vector3{0.0f, length, -height}.Normalized();
    // Corners are added anew for each face instead of being shared, so a face keeps its own normal
    // and the edges stay sharp.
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

// Pass false for `repeats` when the object should show only where it stands, as the mission
// markers and gates do.
void MapMeshes::Attach(SceneObject& object, const Look& look, bool repeats) {
    auto& renderer = object.AddComponent<MeshRenderer>(look.MeshData, look.Surface);
    renderer.repeatsAcrossWorldEdges = repeats;
}

void MapMeshes::AddTerrain(const TerrainField& terrain, SceneObject& terrainRoot) {
    TerrainTiles::Attach(terrain, terrainRoot);
}

void MapMeshes::AddWater(SceneObject& waterVolume, const AreaBlueprint& area) {
    static const std::shared_ptr<Material> water = [] {
        auto material = Material::Create("Water", {0.20f, 0.45f, 0.75f, 0.8f});
        material->transparent = true;
        return material;
    }();
    // The visible lake reaches past the volume, over the shallow rim of the lake bed.
    const float radius = area.Size.x / 0.7f * 0.9f;
    // The radius follows from the volume's width: 70 m gives 70 / 0.7 * 0.9 = 90 m. As a child of
    // the volume, the disc moves and switches off with it.
    SceneObject& disc = waterVolume.GetScene().Create("Water Surface", &waterVolume.GetTransform());
    // The volume's origin is its centre, so half the height reaches its top and the surface lies
    // 0.3 m under that: 1.7 m above the centre for a volume 4 m high.
    disc.GetTransform().SetLocalPosition({0.0f, area.Size.y * 0.5f - 0.3f, 0.0f});
    auto mesh = Primitives::Cylinder(radius, 0.02f, 32);
    Attach(disc, {mesh, water});
}

// `kind` is used directly as an index, so the order of PropKind must match the colour table, and a
// new kind needs a larger array and a colour of its own.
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
            // The size comes from the collider code, so what is seen and what is hit stay the same
            // size. Kind 0 is the one drawn as a cylinder.
            const Vector3 size = MapColliders::PropSize(static_cast<PropKind>(k));
            auto mesh = k == 0 ? Primitives::Cylinder(size.x * 0.5f, size.y, 8) : Primitives::Box(size);
            // Boxes and cylinders are centred; props stand on their base.
            for (Vector3& p : mesh->positions)
                p.y += size.y * 0.5f;
            // The vertices have just moved up by half the height; with the old bounds the renderer
            // would cull the prop by a box that sits too low.
            mesh->RecalculateBounds();
            made[k] = MakeLook(mesh, "Prop", kColors[k]);
        }
        return made;
    }();
    Attach(prop, looks[static_cast<std::size_t>(kind)]);
    // note: a cone or a bin is a few pixels at this distance; it dissolves before it.
    prop.GetComponent<MeshRenderer>()->maxDrawDistance = kPropDrawDistance;
    // Marks the prop as a detail, which the lowest graphics tier leaves out through `drawDetails`.
    prop.GetComponent<MeshRenderer>()->detail = true;
}

void MapMeshes::AddRamp(SceneObject& ramp, const RampBlueprint& blueprint) {
    static const std::shared_ptr<Material> wood = Material::Create("Ramp", Color::White());
    // Ramps differ in size, so the wedge is built for this one and only the material is shared.
    Attach(ramp, {WedgeMesh(blueprint.Width, blueprint.Height, blueprint.Length), wood});
}

void MapMeshes::AddMissionMarker(SceneObject& look, SceneObject* ring, MissionKind kind) {
    static constexpr std::array<Color, 4> kKindColors{
        {{0.20f, 0.60f, 1.00f}, {1.00f, 0.25f, 0.20f}, {1.00f, 0.75f, 0.10f}, {0.35f, 0.90f, 0.35f}}};
    static const std::array<Look, 4> markers = [] {
        std::array<Look, 4> made;
        for (std::size_t k = 0; k < made.size(); ++k) {
            made[k] = MakeLook(Primitives::Cylinder(0.8f, 3.0f, 12), "Mission Marker", kKindColors[k]);
            // Unlit, so the kind's colour looks the same whatever the map's ambient light.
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
    // A trigger without a ring passes null here and gets the marker alone.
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
    // The torus takes a radius, hence half the width: a gate 12 m wide gets a radius of 6 m.
    Attach(ring, {Primitives::Torus(width * 0.5f, 0.3f, 32, 8), glow}, false);
}

}  // namespace tr

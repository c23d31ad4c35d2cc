/*
 * Building steps that turn an object tree into a drawable vehicle. A recipe makes child objects,
 * gives them models and fills those with parts; only then does AttachRenderers bake the meshes,
 * and AddLook comes last because it registers lamps on the renderers made there. A car body passes
 * through BodyWithArches, which slices a side outline with ClipOutline and turns each slice into a
 * part with Profile. Nothing is kept between calls: the results live on the objects and models
 * passed in.
 */
#include "content/vehicles/VehicleBuild.h"

#include "content/vehicles/VehicleModel.h"

#include <algorithm>
#include "platform/core/Quaternion.h"
#include "platform/scene/Engine.h"

namespace tr {

SceneObject& VehicleBuild::Child(Transform& parent, std::string name, const Vector3& localPosition,
                                 const Vector3& localEuler) {
    SceneObject& child = CreateObject(std::move(name), &parent);
    // Layer and tag are read from the parent at this moment, so the parent needs its own before it
    // gets children.
    child.SetLayer(parent.GetObject().Layer());
    child.SetTag(parent.GetObject().Tag());
    child.GetTransform().SetLocalPosition(localPosition);
    child.GetTransform().SetLocalRotation(Quaternion::Euler(localEuler));
    return child;
}

VehicleModel& VehicleBuild::Model(SceneObject& object, std::vector<VehicleMaterial> materials) {
    auto& model = object.AddComponent<VehicleModel>();
    model.SetMaterials(std::move(materials));
    return model;
}

AudioSource& VehicleBuild::Sound(Transform& parent, std::string name, SoundBank& bank, GameSound sound,
                                 bool loop) {
    SceneObject& object = Child(parent, std::move(name), Vector3::Zero());
    auto& source = object.AddComponent<AudioSource>();
    source.SetPlayOnAwake(false);
    source.SetClip(bank.Get(sound));
    source.SetLoop(loop);
    source.SetSpatialBlend(1.0f);
    return source;
}

void VehicleBuild::AttachRenderers(SceneObject& root) {
    // A model that already has a renderer just returns it, so running this twice adds nothing, but
    // parts added after the first run do not reach the mesh.
    for (VehicleModel* model : root.GetComponentsInChildren<VehicleModel>(true))
        model->AttachRenderer();
}

VehicleLook& VehicleBuild::AddLook(SceneObject& root) {
    auto& look = root.AddComponent<VehicleLook>();
    for (VehicleModel* model : root.GetComponentsInChildren<VehicleModel>(true)) {
        MeshRenderer* renderer = model->Renderer();
        // Without AttachRenderers first, every model is skipped here and the look ends up with no
        // lamps.
        if (!renderer) continue;
        for (int slot = 0; slot < model->SlotCount(); ++slot) {
            // The slot is below SlotCount, so Material is not null. Lamps are found by exact
            // material name: a slot renamed in a recipe silently stops being a lamp.
            const std::string& name = model->Material(slot)->name;
            if (name == "Lamp") look.AddLamp(*renderer, slot, VehicleLook::LampKind::Head);
            if (name == "TailLamp") look.AddLamp(*renderer, slot, VehicleLook::LampKind::Tail);
        }
    }
    return look;
}

ModelPart VehicleBuild::Box(const Vector3& size, const Vector3& position, int slot, const Vector3& euler) {
    return {PrimitiveKind::Box, size, position, euler, slot};
}

ModelPart VehicleBuild::Profile(float width, std::vector<Vector2> outline, float taper, int slot) {
    Vector2 low = outline.empty() ? Vector2{} : outline[0], high = low;
    for (const Vector2& p : outline) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    // The outline is moved to be centred on zero and the offset goes into the part's position,
    // since the model rotates and measures parts about their position. An outline with z -2 to 1
    // and y 0.3 to 0.9 gives height 0.6, length 3 and position (0, 0.6, -0.5).
    const Vector2 centre = (low + high) * 0.5f;
    for (Vector2& p : outline)
        p = p - centre;
    ModelPart part{PrimitiveKind::Profile,
                   {width, high.y - low.y, high.x - low.x},
                   {0.0f, centre.y, centre.x},
                   Vector3::Zero(),
                   slot};
    part.profile = std::move(outline);
    part.taper = taper;
    return part;
}

std::vector<Vector2> VehicleBuild::ClipOutline(const std::vector<Vector2>& outline, float zFrom, float zTo,
                                               float floorY) {
    // Cut by one half-plane after another (each keeps the outline convex): a.x >= zFrom,
    // a.x <= zTo, a.y >= floorY.
    auto cut = [](const std::vector<Vector2>& in, auto inside, auto crossing) {
        // Walks the edges, wrapping from the last corner to the first. Cutting the rectangle (0,0)
        // (4,0) (4,1) (0,1) at x >= 1 gives (1,0) (4,0) (4,1) (1,1). An outline wholly outside
        // comes back empty.
        std::vector<Vector2> out;
        for (std::size_t i = 0; i < in.size(); ++i) {
            const Vector2& a = in[i];
            const Vector2& b = in[(i + 1) % in.size()];
            if (inside(a)) out.push_back(a);
            if (inside(a) != inside(b)) out.push_back(crossing(a, b));
        }
        return out;
    };
    auto along = [](float at) {
        return [at](const Vector2& a, const Vector2& b) {
            // Called only when a and b lie on opposite sides of the cut, so their x differ and the
            // division is by a nonzero number.
            const float t = (at - a.x) / (b.x - a.x);
            return Vector2{at, a.y + (b.y - a.y) * t};
        };
    };
    std::vector<Vector2> piece = cut(
        outline, [&](const Vector2& p) { return p.x >= zFrom; }, along(zFrom));
    piece = cut(
        piece, [&](const Vector2& p) { return p.x <= zTo; }, along(zTo));
    return cut(
        piece, [&](const Vector2& p) { return p.y >= floorY; },
        [&](const Vector2& a, const Vector2& b) {
            const float t = (floorY - a.y) / (b.y - a.y);
            return Vector2{a.x + (b.x - a.x) * t, floorY};
        });
}

void VehicleBuild::BodyWithArches(VehicleModel& model, float width, const std::vector<Vector2>& outline,
                                  float taper, const std::vector<float>& axleZ, float archHalf, float archTop,
                                  int slot) {
    // The outline must have at least one point.
    float low = outline.front().x, high = low, bottom = outline.front().y;
    for (const Vector2& p : outline) {
        low = std::min(low, p.x);
        high = std::max(high, p.x);
        bottom = std::min(bottom, p.y);
    }
    std::vector<float> axles = axleZ;
    // The walk below goes from the low end to the high end, each piece starting where the last
    // stopped, so the axles must be in rising order.
    std::sort(axles.begin(), axles.end());
    float from = low;
    auto add = [&](float z0, float z1, float floorY) {
        const std::vector<Vector2> piece = ClipOutline(outline, z0, z1, floorY);
        // Drops slivers, and the backward spans that come up when arches overlap or reach past the
        // body's end.
        if (piece.size() >= 3 && z1 - z0 > 0.01f) model.AddPart(Profile(width, piece, taper, slot));
    };
    // A body from -2 to 2 with axles at -1.3 and 1.3 and archHalf 0.4 becomes five pieces, split
    // at -1.7, -0.9, 0.9 and 1.7; the second and fourth start at archTop.
    for (float axle : axles) {
        add(from, axle - archHalf, bottom);
        add(axle - archHalf, axle + archHalf, archTop);
        from = axle + archHalf;
    }
    add(from, high, bottom);
}

ModelPart VehicleBuild::Cylinder(float diameter, float length, int axis, const Vector3& position, int slot) {
    // A cylinder's own length runs along Y; turn it onto X or Z.
    Vector3 euler = axis == 0   ? Vector3{0.0f, 0.0f, 90.0f}
                    : axis == 2 ? Vector3{90.0f, 0.0f, 0.0f}
                                : Vector3::Zero();
    // The size is given in the cylinder's own upright frame, before the turn, so the length stays
    // in y whichever axis is asked for.
    return {PrimitiveKind::Cylinder, {diameter, length, diameter}, position, euler, slot};
}

void VehicleBuild::AddWheelParts(VehicleModel& model, float radius, float width, int tyreSlot, int rimSlot) {
    // The tyre as a torus standing in the YZ plane, the rim as a short cylinder across it.
    model.AddPart({PrimitiveKind::Torus,
                   {radius * 2.0f, width, radius * 2.0f},
                   Vector3::Zero(),
                   {0.0f, 0.0f, 90.0f},
                   tyreSlot});
    // The rim reaches into the tyre's tube so no gap shows: with radius 0.3 and width 0.2 the
    // tyre's hole has radius 0.1, while the rim has radius 0.18 and is 0.16 wide.
    model.AddPart(Cylinder(radius * 1.2f, width * 0.8f, 0, Vector3::Zero(), rimSlot));
}

}  // namespace tr

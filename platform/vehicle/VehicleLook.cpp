/*
 * Turns stored spin, steering and light switches into part rotations and lamp materials. Each
 * setter records its value and at once re-poses or repaints the parts concerned, so no per-frame
 * update is needed. Pose and PaintLamps work from the rest rotation and the materials stored at
 * registration, so repeated calls do not add up. Parts are held by handle, and one whose handle
 * gives null is skipped.
 */
#include "platform/vehicle/VehicleLook.h"

#include <algorithm>
#include <cmath>

namespace tr {
namespace {

/// A lamp's material: its colour scaled by `strength`, unlit (shining) or lit (dark glass).
std::shared_ptr<Material> LampMaterial(const Material& built, float strength, bool shining) {
    // Works on a copy, so other users of the built material keep their colour. Alpha is not
    // scaled; a red of 0.8 at strength 0.55 becomes 0.44.
    auto made = std::make_shared<Material>(built);
    made->color = {std::min(built.color.r * strength, 1.0f), std::min(built.color.g * strength, 1.0f),
                   std::min(built.color.b * strength, 1.0f), built.color.a};
    made->lit = !shining;
    made->gloss = shining ? 0.0f : 0.7f;
    return made;
}

}  // namespace

int VehicleLook::AddWheel(SceneObject& wheel, bool steers) {
    // The rotation at this moment becomes the rest pose that every later pose starts from, so
    // register a wheel before turning it.
    wheels_.push_back({&wheel, wheel.GetTransform().LocalRotation(), steers, true, 0.0f});
    Pose(wheels_.back());
    return WheelCount() - 1;
}

void VehicleLook::AddSteerPivot(SceneObject& pivot) {
    pivots_.push_back({&pivot, pivot.GetTransform().LocalRotation(), true, false, 0.0f});
    Pose(pivots_.back());
}

void VehicleLook::AddLamp(MeshRenderer& renderer, int slot, LampKind kind) {
    std::shared_ptr<Material> built = renderer.MaterialForSlot(slot);
    // A slot without a material gets a white one, so the three variants can still be made.
    if (!built) built = Material::Create("Lamp", Color::White(), false);
    lamps_.push_back({&renderer, slot, kind, LampMaterial(*built, 1.0f, true),
                      LampMaterial(*built, 0.55f, true), LampMaterial(*built, 0.45f, false)});
    // Brings the new lamp in line with the current switches, since the light setters repaint only
    // on a change.
    PaintLamps();
}

int VehicleLook::LampCount(LampKind kind) const {
    return static_cast<int>(
        std::count_if(lamps_.begin(), lamps_.end(), [kind](const Lamp& lamp) { return lamp.kind == kind; }));
}

void VehicleLook::SetWheelSpin(int wheel, float degrees) {
    if (wheel < 0 || wheel >= WheelCount() || !std::isfinite(degrees)) return;
    Turning& part = wheels_[static_cast<std::size_t>(wheel)];
    // The remainder keeps the sign: 725 becomes 5 and -370 becomes -10. WheelSpin returns this
    // reduced value, not the total.
    part.spin = std::fmod(degrees, 360.0f);
    Pose(part);
}

float VehicleLook::WheelSpin(int wheel) const {
    if (wheel < 0 || wheel >= WheelCount()) return 0.0f;
    return wheels_[static_cast<std::size_t>(wheel)].spin;
}

void VehicleLook::SetSteerAngle(float degrees) {
    // A NaN stored here would spread to every steered part, including those registered later.
    if (!std::isfinite(degrees)) return;
    steer_ = degrees;
    for (const Turning& part : wheels_)
        if (part.steers) Pose(part);
    for (const Turning& part : pivots_)
        Pose(part);
}

void VehicleLook::SetHeadLights(bool on) {
    if (on == headLights_) return;
    headLights_ = on;
    PaintLamps();
}

void VehicleLook::SetBrakeLights(bool on) {
    if (on == brakeLights_) return;
    brakeLights_ = on;
    PaintLamps();
}

void VehicleLook::Pose(const Turning& part) const {
    SceneObject* object = part.object.Get();
    if (!object) return;
    // note: the steering is about the part's own up axis (after its rest rotation), the spin about
    // its own axle after the steering, so a steered wheel still rolls about its axle.
    Quaternion rotation = part.rest;
    if (part.steers) rotation = rotation * Quaternion::AngleAxis(steer_, Vector3::Up());
    if (part.rolls) rotation = rotation * Quaternion::AngleAxis(part.spin, Vector3::Right());
    object->GetTransform().SetLocalRotation(rotation);
}

void VehicleLook::PaintLamps() {
    for (const Lamp& lamp : lamps_) {
        MeshRenderer* renderer = lamp.renderer.Get();
        if (!renderer) continue;
        const std::shared_ptr<Material>* chosen = &lamp.dark;
        if (lamp.kind == LampKind::Head && headLights_) chosen = &lamp.shining;
        // Braking is tested before the head lights, so a tail lamp shines fully when both are on.
        if (lamp.kind == LampKind::Tail && brakeLights_)
            chosen = &lamp.shining;
        else if (lamp.kind == LampKind::Tail && headLights_)
            chosen = &lamp.glowing;
        renderer->SetMaterial(lamp.slot, *chosen);
    }
}

}  // namespace tr

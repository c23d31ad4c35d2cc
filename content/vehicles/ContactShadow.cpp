#include "content/vehicles/ContactShadow.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Profile.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/scene/Engine.h"

namespace tr {
namespace {

/// How far above the vehicle's origin the ray starts and how far down it looks, metres.
constexpr float kRayLift = 1.0f;
constexpr float kRayReach = 8.0f;
/// Lift over the ground against flicker, metres.
constexpr float kLift = 0.03f;

}  // namespace

std::shared_ptr<const Image> ContactShadow::Picture() {
    static const std::shared_ptr<const Image> picture = [] {
        constexpr int kSide = 64;
        auto image = std::make_shared<Image>(kSide, kSide);
        image->name = "Contact shadow";
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                // A rounded rectangle, dark over its inner three quarters (where the vehicle stands)
                // and fading out round the edge.
                const float u = std::fabs((static_cast<float>(x) + 0.5f) / kSide * 2.0f - 1.0f);
                const float v = std::fabs((static_cast<float>(y) + 0.5f) / kSide * 2.0f - 1.0f);
                const float r = std::pow(std::pow(u, 4.0f) + std::pow(v, 4.0f), 0.25f);
                const float a = std::clamp((1.0f - r) / 0.3f, 0.0f, 1.0f);
                std::uint8_t* p = image->At(x, y);
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<std::uint8_t>(a * a * (3.0f - 2.0f * a) * 255.0f);
            }
        }
        image->Touch();
        return image;
    }();
    return picture;
}

void ContactShadow::Awake() {
    static const std::shared_ptr<Mesh> quad = Primitives::Plane(1.0f, 1.0f, 1);
    material_ = Material::Create("Contact Shadow", {0.0f, 0.0f, 0.0f, darkness}, false);
    material_->texture = Picture();
    material_->transparent = true;
    material_->depthOffset = 4.0f;
    SceneObject& patch = CreateObject("Shadow", &GetTransform());
    patch.SetLayer(GetObject().Layer());
    patch.GetTransform().SetLocalPosition({0.0f, kLift, 0.0f});
    patch.AddComponent<MeshRenderer>(quad, material_).detail = true;
    patch_ = &patch;
}

void ContactShadow::Start() {
    // note: the recipe sets the size after the component is made, so it is applied here.
    if (SceneObject* patch = patch_.Get()) patch->GetTransform().SetLocalScale({size.x, 1.0f, size.y});
    material_->color.a = darkness;
}

void ContactShadow::LateUpdate() {
    TR_PROFILE_SCOPE("ContactShadow");
    SceneObject* patch = patch_.Get();
    if (!patch || !followGround) return;
    const Transform& vehicle = GetTransform();
    const Vector3 from = vehicle.Position() + Vector3::Up() * kRayLift;
    const RaycastHit* ground = nullptr;
    const std::vector<RaycastHit> hits = Physics::RaycastAll(
        from, Vector3::Down(), kRayReach, kDefaultRaycastLayers, QueryTriggerInteraction::Ignore);
    for (const RaycastHit& hit : hits) {
        const Transform& hitTransform = hit.collider->GetTransform();
        if (&hitTransform == &vehicle || hitTransform.IsChildOf(vehicle)) continue;  // the vehicle's own
        if (!ground || hit.distance < ground->distance) ground = &hit;
    }
    if (!ground) {
        patch->SetActive(false);
        return;
    }
    patch->SetActive(true);
    const float height = std::max(0.0f, ground->distance - kRayLift);
    material_->color.a = darkness * std::clamp(1.0f - height / fadeHeight, 0.0f, 1.0f);
    // Flat on the ground, turned with the vehicle's heading.
    Vector3 forward = vehicle.Forward() - ground->normal * Vector3::Dot(vehicle.Forward(), ground->normal);
    if (forward.SqrMagnitude() < 1e-6f) forward = Vector3::Forward();
    const Quaternion lying = Quaternion::LookRotation(forward.Normalized(), ground->normal);
    patch->GetTransform().SetPositionAndRotation(ground->point + ground->normal * kLift, lying);
}

}  // namespace tr

/*
 * Resolves materials per slot, keeps the object's world matrix between calls and passes visibility
 * changes on to the object's components. WorldBounds goes through LocalToWorld, which recomputes
 * only when PlacementHolds finds a changed transform chain. OnEnable and OnDisable maintain the
 * registry behind All, and disabling also ends visibility.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace tr {

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
    : mesh_(std::move(mesh)) {
    if (material) materials_.push_back(std::move(material));
}

std::shared_ptr<Material> MeshRenderer::GetMaterial(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(materials_.size())) return nullptr;
    return materials_[slot];
}

void MeshRenderer::SetMaterial(int slot, std::shared_ptr<Material> material) {
    if (slot < 0 || slot >= kMaxSlots) return;
    // Slots skipped by the growth stay null: setting slot 3 of a one-entry list leaves 1 and 2 to
    // the fallback in MaterialForSlot.
    if (slot >= static_cast<int>(materials_.size())) materials_.resize(slot + 1);
    materials_[slot] = std::move(material);
}

std::shared_ptr<Material> MeshRenderer::MaterialForSlot(int slot) const {
    if (slot >= 0 && slot < static_cast<int>(materials_.size()) && materials_[slot]) return materials_[slot];
    for (auto it = materials_.rbegin(); it != materials_.rend(); ++it) {
        if (*it) return *it;
    }
    static const std::shared_ptr<Material> missing = Material::Create("Missing", Color::Magenta(), false);
    return missing;
}

Bounds MeshRenderer::WorldBounds() const {
    const Transform& transform = GetTransform();
    if (!mesh_) return Bounds{transform.Position(), Vector3::Zero()};
    return mesh_->GetBounds().Transformed(LocalToWorld());
}

bool MeshRenderer::PlacementHolds() const {
    if (keptDepth_ == 0) return false;
    const Transform* at = &GetTransform();
    // Walks from the object towards its root, comparing both identity and version, so a changed
    // parent is noticed as well as a moved one.
    for (int level = 0; level < keptDepth_; ++level, at = at->Parent()) {
        if (at != keptChain_[level].transform || at->Version() != keptChain_[level].version) return false;
    }
    // The chain must also end here; a former root that gained a parent fails this test.
    return at == nullptr;
}

// The reference points at the kept matrix, so a later recomputation changes what the caller sees;
// copy it to hold on to a value.
const Matrix4x4& MeshRenderer::LocalToWorld() const {
    if (PlacementHolds()) return keptMatrix_;
    const Transform& transform = GetTransform();
    keptMatrix_ = transform.LocalToWorldMatrix();
    // Zero marks the chain as not kept while it is refilled, and it remains so on the early
    // return.
    keptDepth_ = 0;
    int depth = 0;
    for (const Transform* at = &transform; at; at = at->Parent()) {
        // Twelve levels fit; reaching a thirteenth gives up on keeping.
        if (depth == kKeptDepth) return keptMatrix_;  // too deep to keep: keptDepth_ stays 0
        keptChain_[depth++] = {at, at->Version()};
    }
    keptDepth_ = depth;
    return keptMatrix_;
}

void MeshRenderer::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    // Copy: a notice may add components.
    std::vector<Component*> targets;
    for (const auto& component : GetObject().Components())
        targets.push_back(component.get());
    for (Component* component : targets) {
        // This renderer is notified even when no longer enabled, since OnDisable itself calls
        // SetVisible(false).
        if (!component->IsActiveAndEnabled() && component != this) continue;
        Scene::Guard(*component, visible ? "OnBecameVisible" : "OnBecameInvisible",
                     visible ? &Component::OnBecameVisible : &Component::OnBecameInvisible);
    }
}

namespace {
std::vector<MeshRenderer*>& Registry() {
    static std::vector<MeshRenderer*> renderers;
    return renderers;
}
}  // namespace

const std::vector<MeshRenderer*>& MeshRenderer::All() { return Registry(); }

MeshRenderer::~MeshRenderer() { std::erase(Registry(), this); }

void MeshRenderer::OnEnable() { Registry().push_back(this); }

void MeshRenderer::OnDisable() {
    std::erase(Registry(), this);
    SetVisible(false);
}

}  // namespace tr

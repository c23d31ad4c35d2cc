#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/Bounds.h"
#include "platform/render/LodLevel.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

namespace tr {

/// Draws a mesh at its object's transform, one material per submesh slot. Slots can be replaced
/// at run time; a slot without a material (or beyond the list) draws with the last material,
/// and a renderer with no material at all draws magenta so that the gap is seen.
class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);

    const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

    /// The material of slot 0 (null when there is none).
    std::shared_ptr<Material> GetMaterial() const { return GetMaterial(0); }
    std::shared_ptr<Material> GetMaterial(int slot) const;
    /// Replaces slot 0.
    void SetMaterial(std::shared_ptr<Material> material) { SetMaterial(0, std::move(material)); }
    /// Replaces one slot, growing the list when `slot` is past its end (0..63; others are ignored).
    void SetMaterial(int slot, std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& Materials() const { return materials_; }
    void SetMaterials(std::vector<std::shared_ptr<Material>> materials) { materials_ = std::move(materials); }
    /// The material a submesh slot draws with (see the class note for the fallbacks).
    std::shared_ptr<Material> MaterialForSlot(int slot) const;

    /// Drawn also at the world's shifted copies (static scenery of the wrapping map).
    bool repeatsAcrossWorldEdges = false;
    /// A detail (a loose prop, a contact shadow) that the lowest graphics tier leaves out (see
    /// RenderSettings::drawDetails).
    bool detail = false;
    /// Cheaper meshes for distance (see LodLevel); empty: the mesh is drawn at every distance.
    /// Culling uses the mesh's bounds, so the levels must lie inside them.
    std::vector<LodLevel> lodLevels;
    /// Not drawn farther than this from the camera, metres (0: no limit of its own); the last
    /// stretch before the limit dissolves, so that nothing pops out of view.
    float maxDrawDistance = 0.0f;

    /// Mesh bounds moved by the object's transform; empty box at the object when there is no mesh.
    Bounds WorldBounds() const;
    /// The object's local-to-world matrix, kept between calls until a transform from the object
    /// up to its root moves, turns, scales or changes parent (culling asks for it every frame).
    const Matrix4x4& LocalToWorld() const;

    /// True while some camera kept this renderer in the last frame (drawn, or in a headless run
    /// culled as a window of the screen's size would).
    bool IsVisible() const { return visible_; }
    /// Renderer side: records this frame's visibility, sending OnBecameVisible/OnBecameInvisible
    /// to every component of the object when it changes.
    void SetVisible(bool visible);

    /// Every enabled renderer on an active object, in enabling order.
    static const std::vector<MeshRenderer*>& All();

    ~MeshRenderer() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Most slots a renderer keeps.
    static constexpr int kMaxSlots = 64;

private:
    /// Whether the kept matrix still holds: the same transforms, each at the version it had.
    bool PlacementHolds() const;

    std::shared_ptr<Mesh> mesh_;
    std::vector<std::shared_ptr<Material>> materials_;
    bool visible_ = false;
    /// The kept local-to-world matrix and the transforms it was made from (the object's first);
    /// chains deeper than the list are made afresh every time.
    static constexpr int kKeptDepth = 12;
    struct KeptLevel {
        const Transform* transform = nullptr;
        std::uint64_t version = 0;
    };
    mutable Matrix4x4 keptMatrix_ = Matrix4x4::Identity();
    mutable std::array<KeptLevel, kKeptDepth> keptChain_{};
    mutable int keptDepth_ = 0;
};

}  // namespace tr

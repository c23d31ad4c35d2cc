#pragma once

#include <memory>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector3.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

namespace tr {

class MeshRenderer;

/// Tyre marks left on the ground: a ring buffer of mark points in world space, each joined to the
/// one a wheel laid before it by a dark, blended strip. Wheels call AddSkidMark every step they
/// slide and keep the returned index for the next call. Put it on an object at the origin without
/// rotation or scale; it adds the MeshRenderer that draws the strips.
class SkidMarks : public Component {
public:
    /// Marks kept before the oldest are reused (16..65536, fixed at Awake).
    int maxMarks = 2048;
    /// Strip width, metres.
    float markWidth = 0.3f;
    /// Lift above the ground against z-fighting, metres.
    float groundOffset = 0.02f;
    /// A new point closer than this to the previous one is skipped, metres.
    float minDistance = 0.25f;
    Color color{0.08f, 0.08f, 0.08f, 1.0f};

    /// Lays a mark at `position` on a surface with `normal`; `intensity` 0..1 is the strip's
    /// opacity, `lastIndex` the index returned for the same wheel last time (-1 to start a new
    /// strip). Returns the index to pass next time (or `lastIndex` when the point was skipped).
    int AddSkidMark(const Vector3& position, const Vector3& normal, float intensity, int lastIndex);
    int MarkCount() const { return static_cast<int>(marks_.size()); }
    /// The strip mesh (rebuilt in LateUpdate after new marks).
    const std::shared_ptr<Mesh>& StripMesh() const { return mesh_; }
    /// Rebuilds the strip mesh now if marks were added.
    void RebuildIfChanged();

    void Awake() override;
    void LateUpdate() override;

private:
    struct Mark {
        Vector3 position;
        Vector3 normal;
        Vector3 side;  // half-width vector across the strip
        float intensity = 0.0f;
        int previous = -1;
        bool valid = false;
    };

    std::vector<Mark> marks_;
    int next_ = 0;
    bool dirty_ = false;
    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<Material> material_;
};

}  // namespace tr

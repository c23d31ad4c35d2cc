#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/render/MeshBuilder.h"

namespace tr {

/// Builds flat-shaded low-poly solids out of coloured faces: every face gets its own corners and
/// normal, and is wound to face the way it is told (or, for the shapes, outwards), so that callers
/// never hand-check the clockwise rule. Shapes are given in a local space that `SetPlacement` maps
/// into the mesh (rotation and translation; scale would bend the normals), which lets one helper
/// place a part of a house or a car. Sizes are metres.
class SolidBuilder {
public:
    explicit SolidBuilder(std::string name = "Solid") : builder_(std::move(name)) {}

    /// Colour of the faces added from now on.
    SolidBuilder& SetColor(const Color& color) {
        builder_.SetColor(color);
        return *this;
    }
    /// Maps the local space of the next shapes into the mesh (identity by default).
    void SetPlacement(const Matrix4x4& placement) { placement_ = placement; }
    const Matrix4x4& Placement() const { return placement_; }
    /// Starts a new material slot (see MeshBuilder::BeginSubmesh).
    void BeginSubmesh() { builder_.BeginSubmesh(); }
    std::uint32_t VertexCount() const { return builder_.VertexCount(); }

    /// A flat convex polygon (3 or more corners in order round it) facing along `facing`; UVs are
    /// optional (empty, or one per corner).
    void Face(const std::vector<Vector3>& corners, const Vector3& facing,
              const std::vector<Vector2>& uvs = {});
    /// A quad a-b-c-d (in order round it) facing along `facing`.
    void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& facing) {
        Face({a, b, c, d}, facing);
    }
    /// A box of `size` centred on `centre`, along the local axes; `withBottom` false leaves the
    /// underside open (things standing on the ground).
    void Box(const Vector3& centre, const Vector3& size, bool withBottom = true);
    /// An upright prism from `bottom` up `height` metres with `sides` faces round a circle of
    /// `radius` (a radius at the top too, for a tapering post); caps optional.
    void Prism(const Vector3& bottom, float radius, float topRadius, float height, int sides,
               bool topCap = true, bool bottomCap = false);
    /// A prism lying along the local x axis (a wheel, an axle): `radius`, `width` across, centred.
    void Drum(const Vector3& centre, float radius, float width, int sides);
    /// An upright cone from a ring of `radius` at `bottom` to a point `height` above it.
    void Cone(const Vector3& bottom, float radius, float height, int sides, bool bottomCap = false);
    /// A shape whose outline (x across, y up, in order round it) is pushed `length` metres along
    /// z, centred; the outline must be convex. Caps front and back.
    void Extrusion(const std::vector<Vector2>& outline, float length, const Vector3& centre);

    /// A smooth strip between two rows of points (in order along it) that share their vertices:
    /// quad k joins left[k], left[k+1], right[k+1], right[k], facing along `facing`. Normals are
    /// `facing` throughout (a road, a ribbon of ground). Rows of different length are cut to the
    /// shorter.
    void Strip(const std::vector<Vector3>& left, const std::vector<Vector3>& right, const Vector3& facing);

    /// Finishes the mesh (bounds computed) and leaves the builder empty.
    std::shared_ptr<Mesh> Build() { return builder_.Build(); }

private:
    Vector3 Point(const Vector3& local) const { return placement_.MultiplyPoint3x4(local); }
    Vector3 Direction(const Vector3& local) const { return placement_.MultiplyVector(local).Normalized(); }

    MeshBuilder builder_;
    Matrix4x4 placement_ = Matrix4x4::Identity();
};

}  // namespace tr

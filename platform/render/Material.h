#pragma once

#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Image.h"

namespace tr {

/// Which shading a surface gets: the standard lit or unlit colour, or moving water (ripples
/// that catch the sky and the sun, over the material's colour as the water's own).
enum class Shading { Standard, Water };

/// Where an opaque surface comes in the frame's order, which decides how many of its pixels the
/// depth test spares instead of shading them and painting over them. Within each group the
/// surfaces go near to far.
enum class DrawOrder {
    /// Before every other opaque surface, whatever its distance: a surface lying on top of
    /// another (the roads over the ground), so that the covered pixels of the one beneath fail.
    First,
    /// Near to far among the others.
    ByDistance,
    /// After every other opaque surface: the ground, which lies beneath what stands on it and
    /// hides little of it, so that its pixels behind buildings fail instead of being painted over.
    Last,
};

/// How a surface is shaded: a colour, an optional texture (multiplied with the colour and the
/// vertex colours), lit by the directional and ambient light or unlit (full colour), and
/// optionally alpha blended. Shared between renderers through std::shared_ptr.
struct Material {
    std::string name = "Material";
    Color color = Color::White();
    /// Null: plain colour. The renderer re-uploads whenever the image's `version` changes.
    std::shared_ptr<const Image> texture;
    bool lit = true;
    /// Shine of a lit surface: 0 matte .. 1 polished (a highlight of the sun, tighter when higher).
    float gloss = 0.0f;
    /// Drawn after the opaque objects, blended by alpha, without writing depth.
    bool transparent = false;
    /// Fog applies to this surface (sky-like or UI-like surfaces switch it off).
    bool fogged = true;
    Shading shading = Shading::Standard;
    /// The texture repeats beyond 0..1 (façades tile one window bay); else its edges stretch.
    bool tiled = false;
    /// Painted onto another surface (road markings on asphalt): drawn a hair nearer the camera
    /// than its depth, so that the two never flicker through each other. 0 for ordinary surfaces.
    float depthOffset = 0.0f;
    /// Where it comes among the opaque surfaces (see DrawOrder).
    DrawOrder order = DrawOrder::ByDistance;

    static std::shared_ptr<Material> Create(std::string materialName, const Color& materialColor,
                                            bool isLit = true) {
        auto material = std::make_shared<Material>();
        material->name = std::move(materialName);
        material->color = materialColor;
        material->lit = isLit;
        return material;
    }
};

}  // namespace tr

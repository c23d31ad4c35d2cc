#pragma once

#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Image.h"

namespace tr {

/// How a surface is shaded: a colour, an optional texture (multiplied with the colour and the
/// vertex colours), lit by the directional and ambient light or unlit (full colour), and
/// optionally alpha blended. Shared between renderers through std::shared_ptr.
struct Material {
    std::string name = "Material";
    Color color = Color::White();
    /// Null: plain colour. The renderer re-uploads whenever the image's `version` changes.
    std::shared_ptr<const Image> texture;
    bool lit = true;
    /// Drawn after the opaque objects, blended by alpha, without writing depth.
    bool transparent = false;
    /// Fog applies to this surface (sky-like or UI-like surfaces switch it off).
    bool fogged = true;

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

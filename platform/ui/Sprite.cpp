/*
 * Turns a named atlas sprite into quads for the UI mesh by one of three routes: the whole picture,
 * a share of it, or nine pieces around its borders. Fill looks the sprite up anew on each call, so
 * a changed name takes effect at the next one. Parts that the atlas has marked as uniform are
 * drawn without a texture, or left out when clear, but only where the sprite is magnified enough
 * for that to look the same. Texture coordinates are in atlas texels throughout.
 */
#include "platform/ui/Sprite.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

namespace tr {
namespace {

// note: drawn at this many window pixels per texel or more, a sprite is magnified and sampled
// from its full-size level only, where its uniform areas were found.
constexpr float kFullLevelPixelsPerTexel = 1.0f;

// Compares window pixels with texels on both axes: 64 texels over 50 units at 1.5 pixels per unit
// cover 75 pixels and pass; at 1 pixel per unit they cover only 50 and fail. A quad with no
// texture extent fails too.
bool AtFullLevel(const UiQuad& quad, float pixelsPerUnit) {
    const float du = std::fabs(quad.u1 - quad.u0), dv = std::fabs(quad.v1 - quad.v0);
    return du > 0.0f && dv > 0.0f &&
           std::fabs(quad.x1 - quad.x0) * pixelsPerUnit >= kFullLevelPixelsPerTexel * du &&
           std::fabs(quad.y1 - quad.y0) * pixelsPerUnit >= kFullLevelPixelsPerTexel * dv;
}

/// The part of a uniform area that shows: in the tint alone (no texture to sample), or nothing.
void AddUniform(UiMesh& mesh, UiQuad quad, SpriteArea area) {
    if (area == SpriteArea::Clear) return;
    quad.texture = nullptr;
    quad.u0 = quad.v0 = quad.u1 = quad.v1 = 0.0f;
    mesh.Add(quad);
}

/// Adds a textured quad of the sprite. Where it covers the sprite's plain or clear inner
/// rectangle, it is cut in nine: the uniform middle goes last (the pieces do not overlap), so
/// a widget's textured pieces stay together.
void AddCut(UiMesh& mesh, const UiQuad& quad, const SpriteInfo& info, float pixelsPerUnit) {
    // Intersects the uniform rectangle with the part of the sprite this quad shows, since a Filled
    // quad may cover only some of it. When nothing is left, the quad goes out whole.
    const float a = std::max(quad.u0, info.innerLeft), b = std::min(quad.u1, info.innerRight);
    const float c = std::max(quad.v0, info.innerBottom), d = std::min(quad.v1, info.innerTop);
    if (info.inner == SpriteArea::Mixed || quad.u0 >= quad.u1 || quad.v0 >= quad.v1 || a >= b || c >= d ||
        !AtFullLevel(quad, pixelsPerUnit)) {
        mesh.Add(quad);
        return;
    }
    // These map a texel coordinate to its place on the quad: with u from 0 to 50 over x from 0 to
    // 100, u = 20 lands at 40. The test above has ruled out a zero divisor.
    auto x = [&](float u) { return quad.x0 + (quad.x1 - quad.x0) * (u - quad.u0) / (quad.u1 - quad.u0); };
    auto y = [&](float v) { return quad.y0 + (quad.y1 - quad.y0) * (v - quad.v0) / (quad.v1 - quad.v0); };
    const float xs[4] = {quad.x0, x(a), x(b), quad.x1};
    const float ys[4] = {quad.y0, y(c), y(d), quad.y1};
    const float us[4] = {quad.u0, a, b, quad.u1};
    const float vs[4] = {quad.v0, c, d, quad.v1};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Where the uniform part reaches the quad's edge, as when a equals quad.u0, the strip
            // beside it is empty and dropped.
            if ((row == 1 && column == 1) || us[column + 1] <= us[column] || vs[row + 1] <= vs[row]) continue;
            mesh.Add(UiQuad{xs[column], ys[row], xs[column + 1], ys[row + 1], us[column], vs[row],
                            us[column + 1], vs[row + 1], quad.color, quad.texture});
        }
    }
    AddUniform(mesh, UiQuad{xs[1], ys[1], xs[2], ys[2], a, c, b, d, quad.color, quad.texture}, info.inner);
}

}  // namespace

void Sprite::SetSpriteName(std::string name) {
    // Setting the same name again keeps the flag, so code that does so every frame does not repeat
    // the warning.
    if (name != spriteName_) warned_ = false;
    spriteName_ = std::move(name);
}

void Sprite::SetFillAmount(float amount) {
    // Infinity of either sign gives 0, not a full bar.
    fillAmount_ = std::isfinite(amount) ? Mathf::Clamp01(amount) : 0.0f;
}

void Sprite::MakePixelPerfect() {
    // An unknown name leaves the size as it was.
    if (const SpriteInfo* info = SpriteAtlas::Default().Find(spriteName_)) SetSize(info->width, info->height);
}

void Sprite::Fill(UiMesh& mesh, const UiFillContext& context) {
    const SpriteAtlas& atlas = SpriteAtlas::Default();
    const SpriteInfo* info = atlas.Find(spriteName_);
    const UiRect rect = LocalRect();
    const Color color = TintColor();
    if (!info) {
        if (!warned_) {
            Log::Warningf("Sprite \"{}\" on {}: no such sprite in the atlas", spriteName_,
                          GetObject().Name());
            warned_ = true;
        }
        mesh.Add(UiQuad{rect.left, rect.bottom, rect.right, rect.top, 0, 0, 0, 0, color, nullptr});
        return;
    }
    const Image* texture = &atlas.Texture();
    // note: half a texel in, so bilinear sampling never reaches the neighbours in the atlas.
    const float u0 = info->x + 0.5f, v0 = info->y + 0.5f;
    const float u1 = info->x + info->width - 0.5f, v1 = info->y + info->height - 0.5f;

    if (type_ == SpriteType::Filled) {
        UiQuad quad{rect.left, rect.bottom, rect.right, rect.top, u0, v0, u1, v1, color, texture};
        if (fillAmount_ <= 0.0f) return;
        if (fillDirection_ == FillDirection::Horizontal) {
            // Position and texture are cut at the same share, so the picture is uncovered, not
            // squeezed. On a width of 200 an amount of 0.25 keeps the left 50 units, or, inverted,
            // the right 50, from 150 on.
            const float cutX = rect.left + rect.Width() * (invertFill_ ? 1.0f - fillAmount_ : fillAmount_);
            const float cutU = u0 + (u1 - u0) * (invertFill_ ? 1.0f - fillAmount_ : fillAmount_);
            if (invertFill_) {
                quad.x0 = cutX;
                quad.u0 = cutU;
            } else {
                quad.x1 = cutX;
                quad.u1 = cutU;
            }
        } else {
            const float cutY = rect.bottom + rect.Height() * (invertFill_ ? 1.0f - fillAmount_ : fillAmount_);
            const float cutV = v0 + (v1 - v0) * (invertFill_ ? 1.0f - fillAmount_ : fillAmount_);
            if (invertFill_) {
                quad.y0 = cutY;
                quad.v0 = cutV;
            } else {
                quad.y1 = cutY;
                quad.v1 = cutV;
            }
        }
        AddCut(mesh, quad, *info, context.minPixelsPerUnit);
        return;
    }
    const bool hasBorder = info->borderLeft + info->borderRight + info->borderBottom + info->borderTop > 0;
    if (type_ == SpriteType::Simple || !hasBorder) {
        AddCut(mesh, UiQuad{rect.left, rect.bottom, rect.right, rect.top, u0, v0, u1, v1, color, texture},
               *info, context.minPixelsPerUnit);
        return;
    }
    // Sliced: borders keep one UI unit per texel, shrunk together when the widget is smaller.
    float left = static_cast<float>(info->borderLeft), right = static_cast<float>(info->borderRight);
    float bottom = static_cast<float>(info->borderBottom), top = static_cast<float>(info->borderTop);
    // Two borders of 20 in a width of 30 get k = 0.75 and 15 each, which leaves the middle column
    // empty. Each axis shrinks on its own, so corners may change shape.
    if (left + right > rect.Width() && left + right > 0.0f) {
        const float k = rect.Width() / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > rect.Height() && bottom + top > 0.0f) {
        const float k = rect.Height() / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float xs[4] = {rect.left, rect.left + left, rect.right - right, rect.right};
    const float ys[4] = {rect.bottom, rect.bottom + bottom, rect.top - top, rect.top};
    // The inner cuts fall on whole texels and neighbouring pieces share them, so no half-texel
    // inset is needed there; only the outer edges border on other sprites.
    const float us[4] = {u0, static_cast<float>(info->x + info->borderLeft),
                         static_cast<float>(info->x + info->width - info->borderRight), u1};
    const float vs[4] = {v0, static_cast<float>(info->y + info->borderBottom),
                         static_cast<float>(info->y + info->height - info->borderTop), v1};
    // A plain or clear centre goes last, without the texture.
    const UiQuad centre{xs[1], ys[1], xs[2], ys[2], us[1], vs[1], us[2], vs[2], color, texture};
    const bool uniformCentre =
        info->centre != SpriteArea::Mixed && AtFullLevel(centre, context.minPixelsPerUnit);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Borders of zero and shrunken middles give cells without extent.
            if (xs[column + 1] <= xs[column] || ys[row + 1] <= ys[row]) continue;
            if (row == 1 && column == 1 && uniformCentre) continue;
            mesh.Add(UiQuad{xs[column], ys[row], xs[column + 1], ys[row + 1], us[column], vs[row],
                            us[column + 1], vs[row + 1], color, texture});
        }
    }
    if (uniformCentre && xs[2] > xs[1] && ys[2] > ys[1]) AddUniform(mesh, centre, info->centre);
}

}  // namespace tr

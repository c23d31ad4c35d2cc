#include "platform/ui/Sprite.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

namespace tr {

void Sprite::SetSpriteName(std::string name) {
    if (name != spriteName_) warned_ = false;
    spriteName_ = std::move(name);
}

void Sprite::SetFillAmount(float amount) {
    fillAmount_ = std::isfinite(amount) ? Mathf::Clamp01(amount) : 0.0f;
}

void Sprite::MakePixelPerfect() {
    if (const SpriteInfo* info = SpriteAtlas::Default().Find(spriteName_)) SetSize(info->width, info->height);
}

void Sprite::Fill(UiMesh& mesh, const UiFillContext& /*context*/) {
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
        mesh.Add(quad);
        return;
    }
    const bool hasBorder = info->borderLeft + info->borderRight + info->borderBottom + info->borderTop > 0;
    if (type_ == SpriteType::Simple || !hasBorder) {
        mesh.Add(UiQuad{rect.left, rect.bottom, rect.right, rect.top, u0, v0, u1, v1, color, texture});
        return;
    }
    // Sliced: borders keep one UI unit per texel, shrunk together when the widget is smaller.
    float left = static_cast<float>(info->borderLeft), right = static_cast<float>(info->borderRight);
    float bottom = static_cast<float>(info->borderBottom), top = static_cast<float>(info->borderTop);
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
    const float us[4] = {u0, static_cast<float>(info->x + info->borderLeft),
                         static_cast<float>(info->x + info->width - info->borderRight), u1};
    const float vs[4] = {v0, static_cast<float>(info->y + info->borderBottom),
                         static_cast<float>(info->y + info->height - info->borderTop), v1};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (xs[column + 1] <= xs[column] || ys[row + 1] <= ys[row]) continue;
            mesh.Add(UiQuad{xs[column], ys[row], xs[column + 1], ys[row + 1], us[column], vs[row],
                            us[column + 1], vs[row + 1], color, texture});
        }
    }
}

}  // namespace tr

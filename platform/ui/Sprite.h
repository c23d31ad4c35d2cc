#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Widget.h"

namespace tr {

/// How a sprite covers its rectangle.
enum class SpriteType : std::uint8_t {
    /// Stretched over the whole rectangle.
    Simple,
    /// Nine pieces: corners keep their size, edges and centre stretch.
    Sliced,
    /// Only the `FillAmount` share is drawn (bars and meters).
    Filled,
};

enum class FillDirection : std::uint8_t { Horizontal, Vertical };

/// A named sprite of the UI atlas, tinted by the widget's colour. An unknown name draws a plain
/// rectangle in the widget's colour and logs one warning per name.
class Sprite : public Widget {
public:
    const std::string& SpriteName() const { return spriteName_; }
    void SetSpriteName(std::string name);
    SpriteType GetType() const { return type_; }
    void SetType(SpriteType type) { type_ = type; }
    FillDirection GetFillDirection() const { return fillDirection_; }
    void SetFillDirection(FillDirection direction) { fillDirection_ = direction; }
    /// Share drawn when Filled, 0..1, from the left (bottom) edge, or from the right (top) edge
    /// with InvertFill.
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    bool InvertFill() const { return invertFill_; }
    void SetInvertFill(bool invert) { invertFill_ = invert; }
    /// Sets the size to the sprite's size in texels (one UI unit each).
    void MakePixelPerfect();

    void Fill(UiMesh& mesh, const UiFillContext& context) override;

private:
    std::string spriteName_ = "White";
    SpriteType type_ = SpriteType::Simple;
    FillDirection fillDirection_ = FillDirection::Horizontal;
    float fillAmount_ = 1.0f;
    bool invertFill_ = false;
    bool warned_ = false;
};

}  // namespace tr

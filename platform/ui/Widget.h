#pragma once

#include <cstdint>

#include "platform/core/Color.h"
#include "platform/core/Vector2.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/ui/UiMesh.h"
#include "platform/ui/UiRect.h"

namespace tr {

class Panel;
class UiRoot;
class Widget;

/// Where a widget's position sits on its rectangle. The numbers are the game's (TopLeft 0 …
/// BottomRight 8).
enum class Pivot : std::uint8_t {
    TopLeft = 0,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight
};

/// The pivot as offsets (px, py) in 0…1 from the rectangle's bottom-left corner.
Vector2 PivotOffsets(Pivot pivot);

/// Ties one side of a widget to a side of another widget (or panel, or the root):
/// side = target.low + relative × (target.high − target.low) + absolute, where low/high are the
/// target's left/right (for the widget's left and right sides) or bottom/top sides. Relative 0 is
/// the target's left (bottom) edge, 1 its right (top) edge; absolute is in UI units of the
/// widget's parent. An anchor without a target leaves its side free.
struct WidgetAnchor {
    Handle<Widget> target;
    float relative = 0.0f;
    float absolute = 0.0f;

    bool IsSet() const { return static_cast<bool>(target); }
    void Set(Widget* anchorTarget, float relativePosition, float absoluteOffset) {
        target = anchorTarget;
        relative = relativePosition;
        absolute = absoluteOffset;
    }
    void Clear() { *this = WidgetAnchor{}; }
};

/// When an anchored widget recomputes its rectangle by itself.
enum class AnchorUpdate : std::uint8_t {
    /// Every frame, before drawing: the widget follows its targets.
    Always,
    /// When it is enabled, and once after each ResetAnchors.
    OnEnable,
};

/// Base of everything drawn by the UI: a rectangle around a pivot, a depth, a colour with alpha
/// and four anchors. The widget's position is its object's local position (UI units, relative to
/// the parent object; the root object's origin is the screen centre), scaled by the local scales
/// of its ancestors; rotations are not used by the UI.
///
/// Rectangle around the pivot (px, py) = PivotOffsets: left = x − px·W, right = left + W,
/// bottom = y − py·H, top = bottom + H. Anchored sides come from the anchor formula; a free side
/// keeps the size. Alpha multiplies down the hierarchy: a widget's final alpha is its own times
/// its nearest ancestor widget's final alpha.
class Widget : public Component {
public:
    Pivot GetPivot() const { return pivot_; }
    void SetPivot(Pivot pivot) { pivot_ = pivot; }
    Vector2 PivotOffset() const { return PivotOffsets(pivot_); }

    /// Size in UI units (≥ 0).
    float Width() const { return width_; }
    float Height() const { return height_; }
    void SetWidth(float width);
    void SetHeight(float height);
    void SetSize(float width, float height) {
        SetWidth(width);
        SetHeight(height);
    }

    /// Draw order inside the widget's panel: higher draws on top (and is hit first).
    int Depth() const { return depth_; }
    void SetDepth(int depth) { depth_ = depth; }

    const Color& GetColor() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    float Alpha() const { return color_.a; }
    void SetAlpha(float alpha) { color_.a = alpha; }
    /// Own alpha times the ancestors' (0..1).
    float FinalAlpha() const;
    /// The colour with alpha 1 (alpha is applied by the root through FinalAlpha).
    Color TintColor() const { return color_.WithAlpha(1.0f); }

    WidgetAnchor& LeftAnchor() { return anchors_[0]; }
    WidgetAnchor& RightAnchor() { return anchors_[1]; }
    WidgetAnchor& BottomAnchor() { return anchors_[2]; }
    WidgetAnchor& TopAnchor() { return anchors_[3]; }
    const WidgetAnchor& LeftAnchor() const { return anchors_[0]; }
    const WidgetAnchor& RightAnchor() const { return anchors_[1]; }
    const WidgetAnchor& BottomAnchor() const { return anchors_[2]; }
    const WidgetAnchor& TopAnchor() const { return anchors_[3]; }
    bool IsAnchored() const;
    /// Stretches over `target`: every side at the matching side of it plus the absolute offsets.
    void SetAnchor(Widget* target, float left = 0.0f, float bottom = 0.0f, float right = 0.0f,
                   float top = 0.0f);
    void ClearAnchors();
    AnchorUpdate GetAnchorUpdate() const { return anchorUpdate_; }
    void SetAnchorUpdate(AnchorUpdate update) { anchorUpdate_ = update; }
    /// Re-reads the anchors after their targets or values changed: the widget recomputes its
    /// rectangle at the next update even when it updates only on enable.
    void ResetAnchors() { anchorsPending_ = true; }
    /// Recomputes the rectangle from the anchors now.
    void UpdateAnchors();

    /// Whether pointer events can hit this widget (it has a "collider").
    bool TakesEvents() const { return takesEvents_; }
    void SetTakesEvents(bool takesEvents) { takesEvents_ = takesEvents; }

    /// Rectangle around the pivot in the widget's own units.
    UiRect LocalRect() const;
    /// Rectangle in the root's UI units, now.
    UiRect UiRectNow() const;
    /// Where the pivot is and how large one own unit is, in the root's UI units.
    Vector2 UiPosition() const;
    Vector2 UiScale() const;
    /// The rectangle other widgets anchor to (panels without clipping give the whole screen).
    virtual UiRect AnchorRect() const { return UiRectNow(); }

    /// The root this widget is drawn by, and the panel it belongs to (null for none).
    UiRoot* Root() const;
    Panel* GetPanel() const;

    /// Writes the widget's quads (own units, around the pivot). Plain widgets draw nothing.
    virtual void Fill(UiMesh& /*mesh*/, const UiFillContext& /*context*/) {}

    // --- root side ------------------------------------------------------------------------------
    /// Brings the anchors up to date once per build `stamp`, targets first.
    void UpdateAnchorsForBuild(std::uint64_t stamp);

    void OnEnable() override { anchorsPending_ = true; }

protected:
    /// Position and scale of the parent's space in the root's UI units.
    void ParentFrame(Vector2& position, Vector2& scale) const;

private:
    Pivot pivot_ = Pivot::Center;
    float width_ = 100.0f;
    float height_ = 100.0f;
    int depth_ = 0;
    Color color_ = Color::White();
    WidgetAnchor anchors_[4];
    AnchorUpdate anchorUpdate_ = AnchorUpdate::Always;
    bool anchorsPending_ = true;
    bool takesEvents_ = false;
    std::uint64_t anchorStamp_ = 0;
};

}  // namespace tr

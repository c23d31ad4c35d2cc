/*
 * Works out where a widget sits, how opaque it is and what its anchors do to its size by walking
 * the Transform parents up to the root object. ParentFrame composes the ancestors' offsets and
 * scales, and positions, scales and rectangles are computed from it on request, not cached.
 * Anchoring goes the other way: target rectangles in root units are mapped back into the parent's
 * space, then stored as size and local position. UpdateAnchorsForBuild orders that work so targets
 * settle before the widgets that follow them.
 */
#include "platform/ui/Widget.h"

#include <cmath>
#include <vector>

#include "platform/scene/SceneObject.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UiRoot.h"

namespace tr {
namespace {

// NaN, infinity, zero and negative sizes all become 0, which keeps the stored width and height
// finite and at least 0.
float CleanSize(float value) { return std::isfinite(value) && value > 0.0f ? value : 0.0f; }

bool IsRootObject(const Transform& transform) { return UiRoot::IsRootObject(transform.GetObject()); }

/// The widget on this object or the nearest ancestor (for alpha), stopping after a root.
const Widget* ParentWidget(const Transform& transform) {
    if (IsRootObject(transform)) return nullptr;
    for (const Transform* at = transform.Parent(); at; at = at->Parent()) {
        // The widget test comes before the root test, so a widget on the root object itself still
        // passes its alpha down.
        if (const Widget* widget = at->GetObject().GetComponent<Widget>()) return widget;
        if (IsRootObject(*at)) return nullptr;
    }
    return nullptr;
}

}  // namespace

Vector2 PivotOffsets(Pivot pivot) {
    const int index = static_cast<int>(pivot);
    // The enum runs row by row from the top left, so it splits into column and row: Right is 5,
    // giving column 2 and row 1, hence (1, 0.5).
    const int column = index % 3;
    const int row = index / 3;
    return {column * 0.5f, 1.0f - row * 0.5f};
}

void Widget::SetWidth(float width) { width_ = CleanSize(width); }
void Widget::SetHeight(float height) { height_ = CleanSize(height); }

float Widget::FinalAlpha() const {
    float alpha = Mathf::Clamp01(color_.a);
    for (const Widget* parent = ParentWidget(GetTransform()); parent;
         parent = ParentWidget(parent->GetTransform())) {
        // Each factor is clamped before multiplying, so an ancestor with alpha 2 counts as 1 and
        // cannot undo the fading of another.
        alpha *= Mathf::Clamp01(parent->color_.a);
    }
    return alpha;
}

bool Widget::IsAnchored() const {
    for (const auto& anchor : anchors_) {
        if (anchor.IsSet()) return true;
    }
    return false;
}

void Widget::SetAnchor(Widget* target, float left, float bottom, float right, float top) {
    LeftAnchor().Set(target, 0.0f, left);
    RightAnchor().Set(target, 1.0f, right);
    BottomAnchor().Set(target, 0.0f, bottom);
    TopAnchor().Set(target, 1.0f, top);
    // Needed for a widget set to OnEnable, which would otherwise keep its old rectangle until it
    // was enabled again.
    ResetAnchors();
}

void Widget::ClearAnchors() {
    for (auto& anchor : anchors_)
        anchor.Clear();
}

UiRect Widget::LocalRect() const {
    const Vector2 p = PivotOffset();
    const float left = -p.x * width_;
    const float bottom = -p.y * height_;
    return {left, bottom, left + width_, bottom + height_};
}

void Widget::ParentFrame(Vector2& position, Vector2& scale) const {
    position = Vector2::Zero();
    scale = Vector2::One();
    const Transform& own = GetTransform();
    if (IsRootObject(own)) return;
    // Walk up to the root; each ancestor maps its local point p to its parent as pos + scale × p.
    for (const Transform* at = own.Parent(); at && !IsRootObject(*at); at = at->Parent()) {
        const Vector3 local = at->LocalPosition();
        const Vector3 localScale = at->LocalScale();
        const Vector2 ancestorScale(localScale.x, localScale.y);
        // Runs from the nearest ancestor outwards, so what is gathered so far is scaled by each
        // further one. A parent at x 10 with scale 2, under one at x 100 with scale 3, gives
        // position 100 + 3 × 10 = 130 and scale 6.
        position = Vector2(local.x, local.y) + ancestorScale * position;
        scale = ancestorScale * scale;
    }
}

Vector2 Widget::UiPosition() const {
    if (IsRootObject(GetTransform())) return Vector2::Zero();
    Vector2 position, scale;
    ParentFrame(position, scale);
    const Vector3 local = GetTransform().LocalPosition();
    return position + scale * Vector2(local.x, local.y);
}

Vector2 Widget::UiScale() const {
    if (IsRootObject(GetTransform())) return Vector2::One();
    Vector2 position, scale;
    ParentFrame(position, scale);
    const Vector3 localScale = GetTransform().LocalScale();
    return scale * Vector2(localScale.x, localScale.y);
}

UiRect Widget::UiRectNow() const {
    const Vector2 position = UiPosition();
    const Vector2 scale = UiScale();
    const UiRect local = LocalRect();
    UiRect rect{position.x + scale.x * local.left, position.y + scale.y * local.bottom,
                position.x + scale.x * local.right, position.y + scale.y * local.top};
    // A negative scale mirrors the rectangle and swaps its sides; putting them back in order keeps
    // left ≤ right and bottom ≤ top for callers.
    if (rect.right < rect.left) std::swap(rect.left, rect.right);
    if (rect.top < rect.bottom) std::swap(rect.bottom, rect.top);
    return rect;
}

UiRoot* Widget::Root() const { return GetObject().GetComponentInParent<UiRoot>(); }

Panel* Widget::GetPanel() const {
    for (const Transform* at = &GetTransform(); at; at = at->Parent()) {
        if (Panel* panel = at->GetObject().GetComponent<Panel>()) return panel;
        if (IsRootObject(*at)) return nullptr;
    }
    return nullptr;
}

void Widget::UpdateAnchors() {
    if (!IsAnchored()) return;
    Vector2 parentPosition, parentScale;
    ParentFrame(parentPosition, parentScale);
    // The mapping below divides by this scale. Returning here leaves anchorsPending_ as it was, so
    // a pending OnEnable widget tries again at a later build.
    if (parentScale.x == 0.0f || parentScale.y == 0.0f) return;
    const Vector3 localPosition = GetTransform().LocalPosition();
    const Vector3 localScale = GetTransform().LocalScale();
    const float sx = localScale.x != 0.0f ? localScale.x : 1.0f;
    const float sy = localScale.y != 0.0f ? localScale.y : 1.0f;
    const Vector2 p = PivotOffset();

    // The current rectangle in the parent's space.
    float left = localPosition.x - p.x * width_ * sx;
    float right = left + width_ * sx;
    float bottom = localPosition.y - p.y * height_ * sy;
    float top = bottom + height_ * sy;

    // A target side in the parent's space: its UI position mapped back, then the offset.
    auto side = [&](const WidgetAnchor& anchor, bool horizontal) {
        const UiRect target = anchor.target->AnchorRect();
        if (horizontal) {
            const float ui = target.left + anchor.relative * (target.right - target.left);
            return (ui - parentPosition.x) / parentScale.x + anchor.absolute;
        }
        const float ui = target.bottom + anchor.relative * (target.top - target.bottom);
        return (ui - parentPosition.y) / parentScale.y + anchor.absolute;
    };
    const bool hasLeft = LeftAnchor().IsSet(), hasRight = RightAnchor().IsSet();
    const bool hasBottom = BottomAnchor().IsSet(), hasTop = TopAnchor().IsSet();
    if (hasLeft) left = side(LeftAnchor(), true);
    if (hasRight) right = side(RightAnchor(), true);
    // With one side anchored the free side follows at the current width, so the widget moves; with
    // both anchored the width stretches to fit. The vertical sides work alike.
    if (hasLeft && !hasRight) right = left + width_ * sx;
    if (hasRight && !hasLeft) left = right - width_ * sx;
    if (hasBottom) bottom = side(BottomAnchor(), false);
    if (hasTop) top = side(TopAnchor(), false);
    if (hasBottom && !hasTop) top = bottom + height_ * sy;
    if (hasTop && !hasBottom) bottom = top - height_ * sy;

    SetWidth((right - left) / sx);
    SetHeight((top - bottom) / sy);
    // The position is the pivot's place on the new rectangle: sides at 0 and 200 with a centred
    // pivot give x = 100. Depth along z is kept.
    GetTransform().SetLocalPosition(
        Vector3(left + p.x * (right - left), bottom + p.y * (top - bottom), localPosition.z));
    anchorsPending_ = false;
}

void Widget::UpdateAnchorsForBuild(std::uint64_t stamp) {
    if (anchorStamp_ == stamp) return;
    anchorStamp_ = stamp;  // why: set first, so anchor cycles end instead of recursing
    if (!IsAnchored()) return;
    // An OnEnable widget with nothing pending stops here, before visiting its targets.
    if (anchorUpdate_ != AnchorUpdate::Always && !anchorsPending_) return;
    for (auto& anchor : anchors_) {
        // Targets go first because UpdateAnchors reads their AnchorRect, which would otherwise
        // still show the previous layout.
        if (Widget* target = anchor.target.Get()) target->UpdateAnchorsForBuild(stamp);
    }
    UpdateAnchors();
}

}  // namespace tr

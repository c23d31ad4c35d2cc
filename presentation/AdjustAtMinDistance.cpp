/*
 * Checks one side of the own widget against a target widget and moves that side's anchor when the
 * gap gets too small. Awake has to run first, because it records the own widget and the starting
 * anchor and size that UpdateDistance compares with and restores. SelectedRunOn decides which one
 * of the four lifecycle methods makes the check. A changed anchor takes effect through Apply in
 * the same call.
 */
#include "presentation/AdjustAtMinDistance.h"

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Widget.h"

namespace tr {
namespace {

// A point in the root's UI units expressed in `widget`'s own units around its pivot.
Vector2 ToWidgetSpace(const Widget& widget, Vector2 ui) {
    Vector2 origin = widget.UiPosition();
    Vector2 scale = widget.UiScale();
    // A zero scale leaves the offset undivided instead of giving infinity. With origin 100 and
    // scale 2, a point at 140 becomes 20.
    auto divide = [](float value, float by) { return by != 0.0f ? value / by : value; };
    return {divide(ui.x - origin.x, scale.x), divide(ui.y - origin.y, scale.y)};
}

}  // namespace

WidgetAnchor* AdjustAtMinDistance::SelectedAnchor() const {
    Widget* self = SelfWidget.Get();
    if (!self) return nullptr;
    switch (SelfSideToAdjust) {
        case Sides::Left:
            return &self->LeftAnchor();
        case Sides::Right:
            return &self->RightAnchor();
        case Sides::Top:
            return &self->TopAnchor();
        case Sides::Bottom:
            return &self->BottomAnchor();
    }
    // Reached only when the setting holds a number outside the four sides; callers treat null as
    // having nothing to adjust.
    return nullptr;
}

void AdjustAtMinDistance::Awake() {
    SelfWidget = GetObject().GetComponent<Widget>();
    // SelectedAnchor reads SelfWidget, so that is set first. An anchor that is not null also
    // proves the widget exists, which the size lines below rely on.
    if (WidgetAnchor* anchor = SelectedAnchor()) {
        InitialAnchorTransform = anchor->target;
        InitialAnchorRelative = anchor->relative;
        InitialAnchorAbsolute = anchor->absolute;
        InitialWidth = Mathf::RoundToInt(SelfWidget->Width());
        InitialHeight = Mathf::RoundToInt(SelfWidget->Height());
    }
    // Checked only after recording: against the initial sizes of 0, nearly any widget would count
    // as grown.
    if (SelectedRunOn == RunOn::Awake) UpdateDistance();
}

void AdjustAtMinDistance::Start() {
    if (SelectedRunOn == RunOn::Start) UpdateDistance();
}

void AdjustAtMinDistance::OnEnable() {
    if (SelectedRunOn == RunOn::Enable) UpdateDistance();
}

void AdjustAtMinDistance::Update() {
    if (SelectedRunOn == RunOn::Update) UpdateDistance();
}

void AdjustAtMinDistance::UpdateDistance() {
    Widget* self = SelfWidget.Get();
    Widget* target = TargetWidget.Get();
    WidgetAnchor* anchor = SelectedAnchor();
    if (!self || !target || target == self || !anchor) {
        // Warns once per component, since in Update mode the check would otherwise log every
        // frame.
        if (!warned_) {
            Log::Warningf(
                "AdjustAtMinDistance on '{}' needs a widget of its own and a different target widget",
                GetObject().Name());
            warned_ = true;
        }
        return;
    }

    // note: sizes are compared as whole UI units, as recorded, so that anchor arithmetic that
    // lands a hair above the recorded size does not count as growing.
    if (Mathf::RoundToInt(self->Width()) > InitialWidth ||
        Mathf::RoundToInt(self->Height()) > InitialHeight) {
        // Growth is handled before the gap and returns, so a widget larger than recorded keeps its
        // first anchor however close the target is. With a recorded width of 100, 100.3 still goes
        // on to the gap test and 101 stops here.
        anchor->Set(InitialAnchorTransform.Get(), InitialAnchorRelative, InitialAnchorAbsolute);
        Apply(*self);
        return;
    }

    UiRect own = self->UiRectNow();
    Vector2 middle = own.Center();
    Vector2 pivot = target->PivotOffset();
    float width = target->Width();
    float height = target->Height();
    // The target's edges as offsets from its pivot: a width of 200 with pivot 0.5 gives right 100
    // and left -100, with pivot 0 it gives 200 and 0.
    auto right = static_cast<float>(Mathf::RoundToInt((1.0f - pivot.x) * width));
    auto left = static_cast<float>(Mathf::RoundToInt(-pivot.x * width));
    auto top = static_cast<float>(Mathf::RoundToInt((1.0f - pivot.y) * height));
    auto bottom = static_cast<float>(Mathf::RoundToInt(-pivot.y * height));
    const float margin = MarginDistance;

    bool adjust = false;
    switch (SelfSideToAdjust) {
        case Sides::Left:
            // Only the coordinate across the chosen side is compared. With the target's right edge
            // at 100 and a margin of 10, a left side at 105 is within 110 and gets anchored 10
            // units beyond that edge.
            if (ToWidgetSpace(*target, {own.left, middle.y}).x <= right + margin) {
                anchor->Set(target, 1.0f, margin);
                adjust = true;
            }
            break;
        case Sides::Bottom:
            if (ToWidgetSpace(*target, {middle.x, own.bottom}).y <= top + margin) {
                anchor->Set(target, 1.0f, margin);
                adjust = true;
            }
            break;
        case Sides::Right:
            // Mirrored for the right side: with the target's left edge at -100 and a margin of 10,
            // a side at -105 has passed -110, so it is anchored at -10 from that edge.
            if (ToWidgetSpace(*target, {own.right, middle.y}).x >= left - margin) {
                anchor->Set(target, 0.0f, -margin);
                adjust = true;
            }
            break;
        case Sides::Top:
            if (ToWidgetSpace(*target, {middle.x, own.top}).y >= bottom - margin) {
                anchor->Set(target, 0.0f, -margin);
                adjust = true;
            }
            break;
    }
    if (adjust) Apply(*self);
}

void AdjustAtMinDistance::Apply(Widget& self) {
    self.ResetAnchors();
    self.UpdateAnchors();
}

}  // namespace tr

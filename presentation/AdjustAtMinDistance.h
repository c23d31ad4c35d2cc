#pragma once

#include <cstdint>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class Widget;
struct WidgetAnchor;

/// Keeps one UI widget from running into another: when the chosen side of the own widget comes
/// within `MarginDistance` of the target widget, that side is re-anchored to the target's facing
/// side with the margin as offset. When the own widget has grown beyond the size it had at
/// creation (a longer text, say), the side goes back to the anchor it had then.
class AdjustAtMinDistance : public Component {
public:
    enum class Sides : std::int32_t { Left = 0, Right = 1, Top = 2, Bottom = 3 };
    enum class RunOn : std::int32_t { Awake = 0, Start = 1, Enable = 2, Update = 3 };

    /// Scene settings (set before the object is first active).
    Handle<Widget> TargetWidget;
    /// Gap to keep, UI units.
    float MarginDistance = 0.0f;
    Sides SelfSideToAdjust = Sides::Left;
    RunOn SelectedRunOn = RunOn::Start;

    /// Recorded when the component is created: the widget on the same object, the chosen side's
    /// anchor target, relative and absolute values, and the widget's size (rounded, UI units).
    Handle<Widget> SelfWidget;
    Handle<Widget> InitialAnchorTransform;
    float InitialAnchorRelative = 0.0f;
    float InitialAnchorAbsolute = 0.0f;
    int InitialWidth = 0;
    int InitialHeight = 0;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;

    /// One check, applied at once (the widget has its new extent in the same frame). Without an
    /// own widget or a target (or with the own widget as target) it does nothing.
    void UpdateDistance();

    /// The own widget's anchor of the chosen side (null without an own widget).
    WidgetAnchor* SelectedAnchor() const;

private:
    void Apply(Widget& self);
    bool warned_ = false;
};

}  // namespace tr

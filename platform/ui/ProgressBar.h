#pragma once

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/ui/Widget.h"

namespace tr {

/// Shows a value 0..1 by its foreground: a Filled sprite gets the value as its fill amount; any
/// other widget is anchored inside the bar's own widget (on the same object) with its right side
/// at the value's share of the width. An optional thumb is placed at the value along the bar.
class ProgressBar : public Component {
public:
    Event<float> onChange;

    float Value() const { return value_; }
    /// Clamped to 0..1 (NaN reads 0); raises onChange when it changes.
    void SetValue(float value);
    void SetForeground(Widget* foreground);
    void SetThumb(Widget* thumb);
    Widget* Foreground() const { return foreground_.Get(); }
    Widget* Thumb() const { return thumb_.Get(); }
    /// The bar's own widget (its track), on the same object.
    Widget* Track() const;

    void Start() override { Apply(); }

protected:
    void Apply();

private:
    float value_ = 0.0f;
    Handle<Widget> foreground_;
    Handle<Widget> thumb_;
};

}  // namespace tr

#pragma once

#include "platform/ui/PointerReceiver.h"
#include "platform/ui/ProgressBar.h"

namespace tr {

/// A progress bar the player drags: pressing or dragging on the track sets the value from the
/// pointer's position along it (left 0, right 1). Its track takes pointer events.
class Slider : public ProgressBar, public PointerReceiver {
public:
    /// 0 for a continuous value; otherwise the value snaps to this many evenly spaced steps (≥ 2).
    int Steps() const { return steps_; }
    void SetSteps(int steps) { steps_ = steps < 2 ? 0 : steps; }

    void OnEnable() override;
    void OnPointerDown(const PointerEvent& event) override { SetFromPointer(event); }
    void OnPointerDrag(const PointerEvent& event) override { SetFromPointer(event); }

private:
    void SetFromPointer(const PointerEvent& event);
    int steps_ = 0;
};

}  // namespace tr

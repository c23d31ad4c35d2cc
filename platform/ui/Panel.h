#pragma once

#include "platform/ui/Widget.h"

namespace tr {

/// Groups the widgets below it: they draw together, sorted by depth, after the panels of lower
/// depth; the panel's alpha multiplies theirs; with clipping on, they are cut to the panel's
/// rectangle (its clip region) both when drawn and when hit by pointers.
class Panel : public Widget {
public:
    bool Clipping() const { return clipping_; }
    void SetClipping(bool clipping) { clipping_ = clipping; }
    /// Size of the clip region in UI units: the panel's own size with clipping, else the size of
    /// the whole screen in UI units (what full-screen layouts compute with).
    Vector2 ClipSize() const;
    /// The clip region in the root's UI units (the whole screen without clipping).
    UiRect ClipRect() const;
    UiRect AnchorRect() const override { return ClipRect(); }

private:
    bool clipping_ = false;
};

}  // namespace tr

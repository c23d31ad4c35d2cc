#pragma once

namespace tr {

/// The nine pivots of a UI widget, in the UI toolkit's order.
enum class WidgetPivot : int {
    TopLeft = 0,
    Top = 1,
    TopRight = 2,
    Left = 3,
    Center = 4,
    Right = 5,
    BottomLeft = 6,
    Bottom = 7,
    BottomRight = 8,
};

/// One anchored side of a widget: position = target's near edge + relative × target's size +
/// absolute (UI units).
struct WidgetAnchorSide {
    float relative = 0.0f;
    float absolute = 0.0f;
};

/// What banner placement needs of the UI widget that reserves a banner's rectangle, and of the
/// panel its anchors refer to. The UI toolkit's widgets are reached through an adapter that
/// implements this; tests use a plain one.
class BannerWidget {
public:
    virtual ~BannerWidget() = default;
    virtual WidgetAnchorSide LeftAnchor() const = 0;
    virtual WidgetAnchorSide TopAnchor() const = 0;
    /// Size, UI units.
    virtual float Width() const = 0;
    virtual float Height() const = 0;
    /// Anchors all four sides to the target panel with these relative positions (0 = the panel's
    /// left or bottom edge, 1 = its right or top edge) and zero offsets, then recomputes the
    /// rectangle.
    virtual void AnchorToPanel(float left, float bottom, float right, float top) = 0;
    /// Sets the absolute offsets of the left and top anchors, UI units.
    virtual void SetLeftTopOffsets(float left, float top) = 0;
    /// Recomputes the rectangle from the anchors.
    virtual void UpdateAnchors() = 0;
    /// The widget's top-left corner in screen pixels, y up from the bottom edge.
    virtual float ScreenLeft() const = 0;
    virtual float ScreenTop() const = 0;
    /// Sets the widget's size, UI units.
    virtual void SetSize(float width, float height) = 0;
    /// The UI root's pixel-size adjustment (UI units per screen pixel).
    virtual float RootPixelSizeAdjustment() const = 0;
    /// Orthographic size of the camera that draws the widget.
    virtual float AnchorCameraOrthographicSize() const = 0;
};

/// The full-screen panel a banner widget's anchors refer to.
class BannerPanel {
public:
    virtual ~BannerPanel() = default;
    /// Size of the panel's clip region, UI units.
    virtual float ClipWidth() const = 0;
    virtual float ClipHeight() const = 0;
};

}  // namespace tr

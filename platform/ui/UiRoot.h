#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/core/Vector2.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiMesh.h"

namespace tr {

/// The top of a UI tree: put it on a root object (at the origin) and the widgets on objects below.
/// UI units are y up with the origin at the screen centre; the root is `ReferenceHeight()` units
/// tall (720 by default) and as wide as the window's aspect gives, so a layout fills any window.
///
/// Every frame the root
/// - in Update, sends the touches of the frame (the mouse acts as one) to the widgets under them
///   (PointerReceiver), using the rectangles drawn last frame; a touch that begins where a root
///   of a higher root order takes the pointer belongs to that root alone;
/// - before rendering (an engine system), brings anchors up to date and builds its UiDrawList:
///   panels by depth, widgets by depth within them (ties in hierarchy order), in window pixels.
/// The renderer draws `UiRoot::FrameDrawList()` after the 3D scene.
class UiRoot : public Panel {
public:
    static constexpr int kDefaultReferenceHeight = 720;

    UiRoot();
    ~UiRoot() override;
    /// Whether a UI root sits on this object (widgets measure their place up to it).
    static bool IsRootObject(const SceneObject& object);

    int ReferenceHeight() const { return referenceHeight_; }
    /// UI units the screen is tall, 90..8640.
    void SetReferenceHeight(int height);
    /// UI units per window pixel: reference height ÷ window height.
    float PixelSizeAdjustment() const;
    Vector2 ScreenToUi(Vector2 pixel) const;
    Vector2 UiToScreen(Vector2 ui) const;
    /// Roots draw in ascending order of this (the Depth of other widgets is within a panel).
    int RootOrder() const { return rootOrder_; }
    void SetRootOrder(int order) { rootOrder_ = order; }

    /// Anchors, then the draw list, now (the engine does this every frame before rendering).
    void Build();
    /// This root's list from its last build.
    const UiDrawList& DrawList() const { return drawList_; }
    /// Every active root's list from this frame, in root order: what the renderer draws.
    static const UiDrawList& FrameDrawList();
    /// Builds every active root and merges them into FrameDrawList (the engine system's job;
    /// tests may call it directly).
    static void BuildAll();
    static const std::vector<UiRoot*>& Roots();

    /// The topmost widget that takes events under the window pixel, from the last build; null
    /// when none.
    Widget* WidgetAt(Vector2 pixel) const;
    /// The widget a touch at the window pixel goes to: the topmost one that takes events in the
    /// root drawn last among those that have one there; null when none.
    static Widget* TopmostWidgetAt(Vector2 pixel);
    /// Whether a pixel, or any current touch, is over a widget of any root that takes events.
    static bool IsPointerOverUI(Vector2 pixel);
    static bool IsPointerOverUI();

    /// The whole screen in UI units, centred on the origin.
    UiRect AnchorRect() const override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    struct Drawn {
        Handle<Widget> widget;
        UiRect pixels;  // clipped
    };
    struct Press {
        Handle<Widget> target;
        float startTime = 0.0f;
        Vector2 lastUi;
    };
    // The steps of Build, in order (the types are defined where the steps are).
    struct BuildEntry;
    struct BuildGroup;
    struct PixelMapping;
    struct ClipRegion;
    std::vector<BuildEntry> CollectWidgets();
    std::vector<BuildGroup> GroupByPanel(const std::vector<BuildEntry>& entries);
    ClipRegion ClipFor(const Panel& groupPanel, const PixelMapping& toPixels) const;
    void DrawGroup(BuildGroup& group, const PixelMapping& toPixels);
    void DrawWidget(const BuildEntry& entry, const ClipRegion& clip, const PixelMapping& toPixels);
    /// The draw command a quad over `pixels` joins: the latest one with its texture and clip that
    /// nothing drawn since overlaps there (the order of overlapping quads is kept), else a new one.
    std::size_t CommandFor(const Image* texture, const ClipRegion& clip, const UiRect& pixels);
    void AppendQuad(const UiQuad& quad, const Image* texture, std::uint32_t rgba, const ClipRegion& clip,
                    const PixelMapping& toPixels, Vector2 position, Vector2 scale);
    /// Lays the commands' triangles out one command after another in the draw list.
    void FlattenCommands();
    void AddHit(Widget& widget, const ClipRegion& clip, const PixelMapping& toPixels);

    void SyncToScreen();
    void DispatchPointers();
    /// A root drawn after this one has a widget that takes events at the pixel: touches there are
    /// that root's, not this one's.
    bool CoveredAt(Vector2 pixel) const;

    int referenceHeight_ = kDefaultReferenceHeight;
    int rootOrder_ = 0;
    UiDrawList drawList_;
    /// While building: each command's triangles and the window rectangles of its quads.
    struct Batch {
        std::vector<std::uint32_t> indices;
        std::vector<UiRect> quads;
    };
    std::vector<Batch> batches_;
    UiMesh mesh_;
    /// Widgets that take events, topmost first, as last drawn.
    std::vector<Drawn> hitList_;
    std::map<int, Press> presses_;
};

}  // namespace tr

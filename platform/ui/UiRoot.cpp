#include "platform/ui/UiRoot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Profile.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/scene/EngineLocal.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/PointerReceiver.h"

namespace tr {
namespace {

/// Builds the UI of every root once per frame, before the backend renders.
class UiFrameSystem : public EngineSystem {
public:
    void BeforeRender(float /*alpha*/) override { UiRoot::BuildAll(); }
};

/// The UI roots of one engine and the system that builds them, made with the engine's first root
/// and gone with the engine.
struct UiRoots {
    UiFrameSystem system;
    /// Whether `system` is on the engine (while any root is enabled).
    bool systemAdded = false;
    /// Enabled roots, in the order they were enabled.
    std::vector<UiRoot*> enabled;
    /// Every UI root that exists, enabled or not.
    std::vector<const UiRoot*> all;
    UiDrawList frameList;
    std::uint64_t buildStamp = 0;
};

EngineLocal<UiRoots> Shared;

std::uint32_t Pack(const Color& c) {
    // note: plain rounding is plenty for vertex colours, and much cheaper per quad than the
    // halves-to-even rounding of Color::ToBytes.
    auto byte = [](float v) {
        return static_cast<std::uint32_t>((v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f) * 255.0f + 0.5f);
    };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

template <typename Fn>
void ForReceivers(Widget* widget, Fn&& fn) {
    if (!widget) return;
    // note: a copy of the list, since a handler may add or destroy components.
    std::vector<Handle<Component>> receivers;
    for (const auto& component : widget->GetObject().Components()) {
        if (dynamic_cast<PointerReceiver*>(component.get())) receivers.emplace_back(component.get());
    }
    for (auto& handle : receivers) {
        Component* component = handle.Get();
        if (!component || !component->IsActiveAndEnabled() || component->IsDestroying()) continue;
        fn(*dynamic_cast<PointerReceiver*>(component));
    }
}

bool Usable(const Widget* widget) {
    return widget && widget->IsActiveAndEnabled() && !widget->IsDestroying() && widget->TakesEvents();
}

}  // namespace

UiRoot::UiRoot() { Shared->all.push_back(this); }

UiRoot::~UiRoot() { std::erase(Shared->all, this); }

bool UiRoot::IsRootObject(const SceneObject& object) {
    // why: widgets ask this for every ancestor several times a frame; a pointer scan over the few
    // roots is far cheaper than a component search.
    for (const UiRoot* root : Shared->all) {
        if (&root->GetObject() == &object) return true;
    }
    return false;
}

void UiRoot::SetReferenceHeight(int height) { referenceHeight_ = std::clamp(height, 90, 8640); }

float UiRoot::PixelSizeAdjustment() const {
    return static_cast<float>(referenceHeight_) / static_cast<float>(std::max(1, Screen::Height()));
}

Vector2 UiRoot::ScreenToUi(Vector2 pixel) const {
    const float adjustment = PixelSizeAdjustment();
    return {(pixel.x - Screen::Width() * 0.5f) * adjustment,
            (pixel.y - Screen::Height() * 0.5f) * adjustment};
}

Vector2 UiRoot::UiToScreen(Vector2 ui) const {
    const float adjustment = PixelSizeAdjustment();
    return {Screen::Width() * 0.5f + ui.x / adjustment, Screen::Height() * 0.5f + ui.y / adjustment};
}

UiRect UiRoot::AnchorRect() const {
    const float adjustment = PixelSizeAdjustment();
    const float halfWidth = Screen::Width() * adjustment * 0.5f;
    const float halfHeight = Screen::Height() * adjustment * 0.5f;
    return {-halfWidth, -halfHeight, halfWidth, halfHeight};
}

void UiRoot::SyncToScreen() {
    const UiRect rect = AnchorRect();
    SetPivot(Pivot::Center);
    SetSize(rect.Width(), rect.Height());
}

void UiRoot::Awake() { SyncToScreen(); }

void UiRoot::OnEnable() {
    Widget::OnEnable();
    UiRoots& shared = Shared;
    if (std::find(shared.enabled.begin(), shared.enabled.end(), this) == shared.enabled.end())
        shared.enabled.push_back(this);
    Engine* engine = Engine::Instance();
    if (engine && !shared.systemAdded) {
        // note: the system lives in the engine's own state, so it goes with the engine.
        engine->AddSystem(shared.system, 1000);
        shared.systemAdded = true;
    }
    Input::SetPointerOverUiQuery([](Vector2 pixel) { return UiRoot::IsPointerOverUI(pixel); });
}

void UiRoot::OnDisable() {
    UiRoots& shared = Shared;
    std::erase(shared.enabled, this);
    presses_.clear();
    if (shared.enabled.empty()) {
        if (Engine* engine = Engine::Instance(); engine && shared.systemAdded)
            engine->RemoveSystem(shared.system);
        shared.systemAdded = false;
        Input::SetPointerOverUiQuery({});
        shared.frameList.Clear();
    }
}

void UiRoot::OnDestroy() { std::erase(Shared->enabled, this); }

const std::vector<UiRoot*>& UiRoot::Roots() { return Shared->enabled; }
const UiDrawList& UiRoot::FrameDrawList() { return Shared->frameList; }

void UiRoot::BuildAll() {
    TR_PROFILE_SCOPE("UiBuild");
    UiDrawList& frameList = Shared->frameList;
    frameList.Clear();
    frameList.targetWidth = Screen::Width();
    frameList.targetHeight = Screen::Height();
    std::vector<UiRoot*> roots = Shared->enabled;
    std::stable_sort(roots.begin(), roots.end(),
                     [](const UiRoot* a, const UiRoot* b) { return a->RootOrder() < b->RootOrder(); });
    for (UiRoot* root : roots) {
        if (!root->IsActiveAndEnabled()) continue;
        root->Build();
        const UiDrawList& list = root->DrawList();
        const auto vertexBase = static_cast<std::uint32_t>(frameList.vertices.size());
        const auto indexBase = static_cast<std::uint32_t>(frameList.indices.size());
        frameList.vertices.insert(frameList.vertices.end(), list.vertices.begin(), list.vertices.end());
        for (std::uint32_t index : list.indices)
            frameList.indices.push_back(index + vertexBase);
        for (UiDrawCommand command : list.commands) {
            command.firstIndex += indexBase;
            frameList.commands.push_back(command);
        }
    }
}

/// A widget to draw in this build, with the panel whose group it joins and the alpha it ends with.
struct UiRoot::BuildEntry {
    Widget* widget;
    int order;  // in the hierarchy walk
    Panel* panel;
    float alpha;
};

/// The widgets of one panel: drawn together, by depth, under that panel's clip region.
struct UiRoot::BuildGroup {
    Panel* panel;
    int order;  // of the panel in the hierarchy walk; -1 for this root
    std::vector<BuildEntry> widgets;
};

/// UI units to window pixels (origin at the bottom-left corner) for this build.
struct UiRoot::PixelMapping {
    float adjustment;
    float centreX;
    float centreY;

    Vector2 operator()(Vector2 ui) const {
        return {centreX + ui.x / adjustment, centreY + ui.y / adjustment};
    }
    UiRect operator()(const UiRect& ui) const {
        const Vector2 low = (*this)(Vector2(ui.left, ui.bottom));
        const Vector2 high = (*this)(Vector2(ui.right, ui.top));
        return {low.x, low.y, high.x, high.y};
    }
};

/// Where a group's drawing is cut, in window pixels and as the whole-pixel scissor rectangle.
struct UiRoot::ClipRegion {
    bool clipped = false;
    UiRect pixels;
    int x = 0, y = 0, width = 0, height = 0;

    /// Clipped away entirely: nothing of the group can show.
    bool Closed() const { return clipped && (width == 0 || height == 0); }
};

void UiRoot::Build() {
    SyncToScreen();
    const std::uint64_t stamp = ++Shared->buildStamp;
    drawList_.Clear();
    drawList_.targetWidth = Screen::Width();
    drawList_.targetHeight = Screen::Height();
    hitList_.clear();

    const std::vector<BuildEntry> entries = CollectWidgets();
    // Anchors, targets before the widgets that follow them.
    UpdateAnchorsForBuild(stamp);
    for (const BuildEntry& entry : entries)
        entry.widget->UpdateAnchorsForBuild(stamp);

    const PixelMapping toPixels{PixelSizeAdjustment(), Screen::Width() * 0.5f, Screen::Height() * 0.5f};
    for (Batch& batch : batches_) {
        batch.indices.clear();
        batch.quads.clear();
    }
    for (BuildGroup& group : GroupByPanel(entries))
        DrawGroup(group, toPixels);
    FlattenCommands();
    std::reverse(hitList_.begin(), hitList_.end());
}

std::vector<UiRoot::BuildEntry> UiRoot::CollectWidgets() {
    // Widgets in hierarchy order, skipping inactive objects and the trees of other roots. Each
    // widget's panel and the alpha it inherits are carried down the walk.
    struct Visit {
        Transform* transform;
        Panel* panel;
        float alpha;
    };
    std::vector<BuildEntry> entries;
    int order = 0;
    std::vector<Visit> stack;
    const float rootAlpha = Mathf::Clamp01(Alpha());
    for (auto it = GetTransform().Children().rbegin(); it != GetTransform().Children().rend(); ++it)
        stack.push_back({*it, this, rootAlpha});
    while (!stack.empty()) {
        const Visit visit = stack.back();
        stack.pop_back();
        SceneObject& object = visit.transform->GetObject();
        if (!object.ActiveSelf() || object.IsDestroying() || IsRootObject(object)) continue;
        Panel* panel = visit.panel;
        if (Panel* own = object.GetComponent<Panel>()) panel = own;
        float childAlpha = visit.alpha;
        bool first = true;
        for (const auto& component : object.Components()) {
            auto* widget = dynamic_cast<Widget*>(component.get());
            if (!widget || widget->IsDestroying()) continue;
            const float alpha = visit.alpha * Mathf::Clamp01(widget->Alpha());
            if (first) {
                // Children inherit the alpha of the object's first widget, enabled or not.
                first = false;
                childAlpha = alpha;
            }
            if (widget->Enabled()) entries.push_back({widget, order++, panel, alpha});
        }
        for (auto child = visit.transform->Children().rbegin(); child != visit.transform->Children().rend();
             ++child)
            stack.push_back({*child, panel, childAlpha});
    }
    return entries;
}

std::vector<UiRoot::BuildGroup> UiRoot::GroupByPanel(const std::vector<BuildEntry>& entries) {
    // This root is the panel of widgets outside any other; groups draw by panel depth, ties in
    // hierarchy order.
    std::vector<BuildGroup> groups;
    std::map<Panel*, std::size_t> groupOf;
    std::map<const Panel*, int> panelOrder;
    panelOrder[this] = -1;
    for (const BuildEntry& entry : entries) {
        if (auto* panel = dynamic_cast<Panel*>(entry.widget)) panelOrder[panel] = entry.order;
    }
    for (const BuildEntry& entry : entries) {
        Panel* panel = entry.panel;
        auto [it, added] = groupOf.try_emplace(panel, groups.size());
        if (added) groups.push_back(BuildGroup{panel, panelOrder.count(panel) ? panelOrder[panel] : -1, {}});
        groups[it->second].widgets.push_back(entry);
    }
    std::stable_sort(groups.begin(), groups.end(), [](const BuildGroup& a, const BuildGroup& b) {
        if (a.panel->Depth() != b.panel->Depth()) return a.panel->Depth() < b.panel->Depth();
        return a.order < b.order;
    });
    return groups;
}

UiRoot::ClipRegion UiRoot::ClipFor(const Panel& groupPanel, const PixelMapping& toPixels) const {
    // Every clipping panel from the group's panel up to this root.
    ClipRegion clip;
    clip.pixels =
        UiRect{0.0f, 0.0f, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    for (const Transform* at = &groupPanel.GetTransform(); at; at = at->Parent()) {
        const Panel* panel = at->GetObject().GetComponent<Panel>();
        if (panel && panel->Clipping()) {
            clip.pixels = UiRect::Intersect(clip.pixels, toPixels(panel->ClipRect()));
            clip.clipped = true;
        }
        if (at == &GetTransform()) break;
    }
    if (clip.clipped) {
        clip.x = static_cast<int>(std::floor(clip.pixels.left));
        clip.y = static_cast<int>(std::floor(clip.pixels.bottom));
        clip.width = std::max(0, static_cast<int>(std::ceil(clip.pixels.right)) - clip.x);
        clip.height = std::max(0, static_cast<int>(std::ceil(clip.pixels.top)) - clip.y);
    }
    return clip;
}

void UiRoot::DrawGroup(BuildGroup& group, const PixelMapping& toPixels) {
    const ClipRegion clip = ClipFor(*group.panel, toPixels);
    std::stable_sort(group.widgets.begin(), group.widgets.end(),
                     [](const BuildEntry& a, const BuildEntry& b) {
                         if (a.widget->Depth() != b.widget->Depth())
                             return a.widget->Depth() < b.widget->Depth();
                         return a.order < b.order;
                     });
    for (const BuildEntry& entry : group.widgets) {
        const bool invisible = entry.alpha <= 0.0f || clip.Closed();
        if (!invisible) DrawWidget(entry, clip, toPixels);
        // note: hit rectangles are taken after Fill, since a growing label sizes itself there.
        AddHit(*entry.widget, clip, toPixels);
    }
}

void UiRoot::DrawWidget(const BuildEntry& entry, const ClipRegion& clip, const PixelMapping& toPixels) {
    Widget* widget = entry.widget;
    const Vector2 position = widget->UiPosition();
    const Vector2 scale = widget->UiScale();
    mesh_.Clear();
    UiFillContext context;
    context.pixelsPerUnit = std::fabs(scale.y) / toPixels.adjustment;
    context.minPixelsPerUnit = std::min(std::fabs(scale.x), std::fabs(scale.y)) / toPixels.adjustment;
    widget->Fill(mesh_, context);
    for (const UiQuad& quad : mesh_.quads) {
        Color color = quad.color;
        color.a *= entry.alpha;
        if (color.a <= 0.0f) continue;
        const Image* texture = quad.texture && !quad.texture->Empty() ? quad.texture : nullptr;
        AppendQuad(quad, texture, Pack(color), clip, toPixels, position, scale);
    }
}

std::size_t UiRoot::CommandFor(const Image* texture, const ClipRegion& clip, const UiRect& pixels) {
    // why: a software rasteriser pays for every draw and every change of program or texture;
    // quads that lie apart draw the same in any order, so they share their texture's draw.
    auto overlaps = [](const UiRect& a, const UiRect& b) {
        return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
    };
    for (std::size_t i = drawList_.commands.size(); i-- > 0;) {
        const UiDrawCommand& command = drawList_.commands[i];
        if (command.texture == texture && command.clip == clip.clipped && command.clipX == clip.x &&
            command.clipY == clip.y && command.clipWidth == clip.width && command.clipHeight == clip.height)
            return i;
        const std::vector<UiRect>& drawn = batches_[i].quads;
        if (std::any_of(drawn.begin(), drawn.end(), [&](const UiRect& r) { return overlaps(r, pixels); }))
            break;
    }
    UiDrawCommand command;
    command.texture = texture;
    command.clip = clip.clipped;
    command.clipX = clip.x;
    command.clipY = clip.y;
    command.clipWidth = clip.width;
    command.clipHeight = clip.height;
    drawList_.commands.push_back(command);
    if (batches_.size() < drawList_.commands.size()) batches_.emplace_back();
    return drawList_.commands.size() - 1;
}

void UiRoot::AppendQuad(const UiQuad& quad, const Image* texture, std::uint32_t rgba, const ClipRegion& clip,
                        const PixelMapping& toPixels, Vector2 position, Vector2 scale) {
    // The quad is in the widget's own units around its pivot: scaled, placed, then into pixels.
    const float tw = texture ? static_cast<float>(texture->width) : 1.0f;
    const float th = texture ? static_cast<float>(texture->height) : 1.0f;
    const auto base = static_cast<std::uint32_t>(drawList_.vertices.size());
    const Vector2 corners[4] = {
        {quad.x0, quad.y0}, {quad.x1, quad.y0}, {quad.x1, quad.y1}, {quad.x0, quad.y1}};
    const Vector2 uvs[4] = {{quad.u0, quad.v0}, {quad.u1, quad.v0}, {quad.u1, quad.v1}, {quad.u0, quad.v1}};
    UiRect pixels{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                  std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (int k = 0; k < 4; ++k) {
        const Vector2 pixel = toPixels(position + scale * corners[k]);
        UiVertex vertex;
        vertex.x = pixel.x;
        vertex.y = pixel.y;
        vertex.u = texture ? uvs[k].x / tw : 0.0f;
        vertex.v = texture ? uvs[k].y / th : 0.0f;
        vertex.rgba = rgba;
        drawList_.vertices.push_back(vertex);
        pixels = {std::min(pixels.left, pixel.x), std::min(pixels.bottom, pixel.y),
                  std::max(pixels.right, pixel.x), std::max(pixels.top, pixel.y)};
    }
    const std::size_t command = CommandFor(texture, clip, pixels);
    Batch& batch = batches_[command];
    for (std::uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u})
        batch.indices.push_back(base + index);
    batch.quads.push_back(pixels);
}

void UiRoot::FlattenCommands() {
    for (std::size_t i = 0; i < drawList_.commands.size(); ++i) {
        UiDrawCommand& command = drawList_.commands[i];
        const std::vector<std::uint32_t>& indices = batches_[i].indices;
        command.firstIndex = static_cast<std::uint32_t>(drawList_.indices.size());
        command.indexCount = static_cast<std::uint32_t>(indices.size());
        drawList_.indices.insert(drawList_.indices.end(), indices.begin(), indices.end());
    }
}

void UiRoot::AddHit(Widget& widget, const ClipRegion& clip, const PixelMapping& toPixels) {
    if (!widget.TakesEvents()) return;
    UiRect pixels = toPixels(widget.UiRectNow());
    if (clip.clipped) pixels = UiRect::Intersect(pixels, clip.pixels);
    hitList_.push_back(Drawn{&widget, pixels});
}

Widget* UiRoot::WidgetAt(Vector2 pixel) const {
    for (const Drawn& drawn : hitList_) {
        Widget* widget = drawn.widget.Get();
        if (Usable(widget) && drawn.pixels.Contains(pixel)) return widget;
    }
    return nullptr;
}

bool UiRoot::CoveredAt(Vector2 pixel) const {
    // why: a root drawn later that takes the pointer here lies on top; a tap on an advert overlay
    // must not press the page button under it.
    const Widget* top = TopmostWidgetAt(pixel);
    return top && top->Root() != this;
}

Widget* UiRoot::TopmostWidgetAt(Vector2 pixel) {
    // Roots draw in root order, equal orders in the order they were enabled: the last one that
    // has a widget here is on top.
    const UiRoot* top = nullptr;
    Widget* found = nullptr;
    for (const UiRoot* root : Shared->enabled) {
        if (!root->IsActiveAndEnabled()) continue;
        Widget* widget = root->WidgetAt(pixel);
        if (widget && (!top || root->RootOrder() >= top->RootOrder())) {
            top = root;
            found = widget;
        }
    }
    return found;
}

bool UiRoot::IsPointerOverUI(Vector2 pixel) {
    const std::vector<UiRoot*>& roots = Shared->enabled;
    return std::any_of(roots.begin(), roots.end(), [&](const UiRoot* root) {
        return root->IsActiveAndEnabled() && root->WidgetAt(pixel) != nullptr;
    });
}

bool UiRoot::IsPointerOverUI() {
    for (const Touch& touch : Input::Touches()) {
        if (IsPointerOverUI(touch.position)) return true;
    }
    return false;
}

void UiRoot::Update() {
    SyncToScreen();
    DispatchPointers();
}

void UiRoot::DispatchPointers() {
    const float now = Time::RealtimeSinceStartup();
    std::vector<int> seen;
    for (const Touch& touch : Input::Touches()) {
        seen.push_back(touch.fingerId);
        PointerEvent event;
        event.fingerId = touch.fingerId;
        event.screenPosition = touch.position;
        event.uiPosition = ScreenToUi(touch.position);
        auto pressed = presses_.find(touch.fingerId);
        const bool ending = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        if (pressed == presses_.end() && (touch.phase == TouchPhase::Began || ending)) {
            // note: a tap that began and ended between two frames arrives as Ended alone.
            Widget* target = WidgetAt(touch.position);
            if (!target || CoveredAt(touch.position)) continue;
            pressed = presses_.emplace(touch.fingerId, Press{target, now, event.uiPosition}).first;
            ForReceivers(target, [&](PointerReceiver& r) { r.OnPointerDown(event); });
        }
        if (pressed == presses_.end()) continue;
        Press& press = pressed->second;
        Widget* target = press.target.Get();
        event.uiDelta = event.uiPosition - press.lastUi;
        press.lastUi = event.uiPosition;
        if (ending) {
            ForReceivers(target, [&](PointerReceiver& r) { r.OnPointerUp(event); });
            if (touch.phase == TouchPhase::Ended && target && WidgetAt(touch.position) == target)
                ForReceivers(target, [&](PointerReceiver& r) { r.OnPointerClick(event); });
            presses_.erase(pressed);
            continue;
        }
        if (event.uiDelta != Vector2::Zero())
            ForReceivers(target, [&](PointerReceiver& r) { r.OnPointerDrag(event); });
        const float held = now - press.startTime;
        ForReceivers(target, [&](PointerReceiver& r) { r.OnPointerHeld(held); });
    }
    // Fingers that vanished without an end (devices reset) are forgotten quietly.
    std::erase_if(presses_, [&](const auto& entry) {
        return std::find(seen.begin(), seen.end(), entry.first) == seen.end();
    });
}

}  // namespace tr

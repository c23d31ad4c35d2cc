#include "platform/ui/UiRoot.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/PointerReceiver.h"

namespace tr {
namespace {

/// Builds the UI of every root once per frame, before the backend renders.
class UiFrameSystem : public EngineSystem {
public:
    void BeforeRender(float /*alpha*/) override { UiRoot::BuildAll(); }
};

UiFrameSystem gSystem;
Engine* gSystemEngine = nullptr;
std::vector<UiRoot*> gRoots;
UiDrawList gFrameList;
std::uint64_t gBuildStamp = 0;
/// Every UI root that exists, enabled or not.
std::vector<const UiRoot*> gAllRoots;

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

UiRoot::UiRoot() { gAllRoots.push_back(this); }

UiRoot::~UiRoot() { std::erase(gAllRoots, this); }

bool UiRoot::IsRootObject(const SceneObject& object) {
    // why: widgets ask this for every ancestor several times a frame; a pointer scan over the few
    // roots is far cheaper than a component search.
    for (const UiRoot* root : gAllRoots) {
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
    if (std::find(gRoots.begin(), gRoots.end(), this) == gRoots.end()) gRoots.push_back(this);
    Engine* engine = Engine::Instance();
    if (engine && gSystemEngine != engine) {
        // note: a system left on an engine that is gone is simply forgotten with it.
        engine->AddSystem(gSystem, 1000);
        gSystemEngine = engine;
    }
    Input::SetPointerOverUiQuery([](Vector2 pixel) { return UiRoot::IsPointerOverUI(pixel); });
}

void UiRoot::OnDisable() {
    std::erase(gRoots, this);
    presses_.clear();
    if (gRoots.empty()) {
        if (gSystemEngine && gSystemEngine == Engine::Instance()) gSystemEngine->RemoveSystem(gSystem);
        gSystemEngine = nullptr;
        Input::SetPointerOverUiQuery({});
        gFrameList.Clear();
    }
}

void UiRoot::OnDestroy() { std::erase(gRoots, this); }

const std::vector<UiRoot*>& UiRoot::Roots() { return gRoots; }
const UiDrawList& UiRoot::FrameDrawList() { return gFrameList; }

void UiRoot::BuildAll() {
    gFrameList.Clear();
    gFrameList.targetWidth = Screen::Width();
    gFrameList.targetHeight = Screen::Height();
    std::vector<UiRoot*> roots = gRoots;
    std::stable_sort(roots.begin(), roots.end(),
                     [](const UiRoot* a, const UiRoot* b) { return a->RootOrder() < b->RootOrder(); });
    for (UiRoot* root : roots) {
        if (!root->IsActiveAndEnabled()) continue;
        root->Build();
        const UiDrawList& list = root->DrawList();
        const auto vertexBase = static_cast<std::uint32_t>(gFrameList.vertices.size());
        const auto indexBase = static_cast<std::uint32_t>(gFrameList.indices.size());
        gFrameList.vertices.insert(gFrameList.vertices.end(), list.vertices.begin(), list.vertices.end());
        for (std::uint32_t index : list.indices)
            gFrameList.indices.push_back(index + vertexBase);
        for (UiDrawCommand command : list.commands) {
            command.firstIndex += indexBase;
            gFrameList.commands.push_back(command);
        }
    }
}

void UiRoot::Build() {
    SyncToScreen();
    const std::uint64_t stamp = ++gBuildStamp;
    drawList_.Clear();
    drawList_.targetWidth = Screen::Width();
    drawList_.targetHeight = Screen::Height();
    hitList_.clear();

    // 1. Widgets in hierarchy order, skipping inactive objects and the trees of other roots.
    // Each widget's panel and the alpha it inherits are carried down the walk.
    struct Entry {
        Widget* widget;
        int order;
        Panel* panel;
        float alpha;
    };
    struct Visit {
        Transform* transform;
        Panel* panel;
        float alpha;
    };
    std::vector<Entry> entries;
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

    // 2. Anchors, targets before the widgets that follow them.
    UpdateAnchorsForBuild(stamp);
    for (const Entry& entry : entries)
        entry.widget->UpdateAnchorsForBuild(stamp);

    // 3. Groups by panel (this root is the panel of widgets outside any other), sorted by depth.
    struct Group {
        Panel* panel;
        int order;
        std::vector<Entry> widgets;
    };
    std::vector<Group> groups;
    std::map<Panel*, std::size_t> groupOf;
    std::map<const Panel*, int> panelOrder;
    panelOrder[this] = -1;
    for (const Entry& entry : entries) {
        if (auto* panel = dynamic_cast<Panel*>(entry.widget)) panelOrder[panel] = entry.order;
    }
    for (const Entry& entry : entries) {
        Panel* panel = entry.panel;
        auto [it, added] = groupOf.try_emplace(panel, groups.size());
        if (added) groups.push_back(Group{panel, panelOrder.count(panel) ? panelOrder[panel] : -1, {}});
        groups[it->second].widgets.push_back(entry);
    }
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        if (a.panel->Depth() != b.panel->Depth()) return a.panel->Depth() < b.panel->Depth();
        return a.order < b.order;
    });

    // 4. Quads into window pixels.
    const float adjustment = PixelSizeAdjustment();
    const float centreX = Screen::Width() * 0.5f;
    const float centreY = Screen::Height() * 0.5f;
    auto toPixels = [&](Vector2 ui) {
        return Vector2(centreX + ui.x / adjustment, centreY + ui.y / adjustment);
    };
    const UiRect screen{0.0f, 0.0f, static_cast<float>(Screen::Width()),
                        static_cast<float>(Screen::Height())};

    for (Group& group : groups) {
        // The clip region: every clipping panel from this group's panel up to the root.
        bool clipped = false;
        UiRect clip = screen;
        for (const Transform* at = &group.panel->GetTransform(); at; at = at->Parent()) {
            const Panel* panel = at->GetObject().GetComponent<Panel>();
            if (panel && panel->Clipping()) {
                const UiRect ui = panel->ClipRect();
                const Vector2 low = toPixels({ui.left, ui.bottom});
                const Vector2 high = toPixels({ui.right, ui.top});
                clip = UiRect::Intersect(clip, UiRect{low.x, low.y, high.x, high.y});
                clipped = true;
            }
            if (at == &GetTransform()) break;
        }
        std::stable_sort(group.widgets.begin(), group.widgets.end(), [](const Entry& a, const Entry& b) {
            if (a.widget->Depth() != b.widget->Depth()) return a.widget->Depth() < b.widget->Depth();
            return a.order < b.order;
        });
        int clipX = 0, clipY = 0, clipWidth = 0, clipHeight = 0;
        if (clipped) {
            clipX = static_cast<int>(std::floor(clip.left));
            clipY = static_cast<int>(std::floor(clip.bottom));
            clipWidth = std::max(0, static_cast<int>(std::ceil(clip.right)) - clipX);
            clipHeight = std::max(0, static_cast<int>(std::ceil(clip.top)) - clipY);
        }

        // note: hit rectangles are taken after Fill, since a growing label sizes itself there.
        auto addHit = [&](Widget* widget) {
            if (!widget->TakesEvents()) return;
            const UiRect ui = widget->UiRectNow();
            const Vector2 low = toPixels({ui.left, ui.bottom});
            const Vector2 high = toPixels({ui.right, ui.top});
            UiRect pixels{low.x, low.y, high.x, high.y};
            if (clipped) pixels = UiRect::Intersect(pixels, clip);
            hitList_.push_back(Drawn{widget, pixels});
        };
        for (const Entry& entry : group.widgets) {
            Widget* widget = entry.widget;
            const Vector2 position = widget->UiPosition();
            const Vector2 scale = widget->UiScale();
            const float alpha = entry.alpha;
            if (alpha <= 0.0f || (clipped && (clipWidth == 0 || clipHeight == 0))) {
                addHit(widget);
                continue;
            }
            mesh_.Clear();
            UiFillContext context;
            context.pixelsPerUnit = std::fabs(scale.y) / adjustment;
            widget->Fill(mesh_, context);
            for (const UiQuad& quad : mesh_.quads) {
                Color color = quad.color;
                color.a *= alpha;
                if (color.a <= 0.0f) continue;
                const std::uint32_t rgba = Pack(color);
                const Image* texture = quad.texture && !quad.texture->Empty() ? quad.texture : nullptr;
                const float tw = texture ? static_cast<float>(texture->width) : 1.0f;
                const float th = texture ? static_cast<float>(texture->height) : 1.0f;
                if (drawList_.commands.empty() || drawList_.commands.back().texture != texture ||
                    drawList_.commands.back().clip != clipped || drawList_.commands.back().clipX != clipX ||
                    drawList_.commands.back().clipY != clipY ||
                    drawList_.commands.back().clipWidth != clipWidth ||
                    drawList_.commands.back().clipHeight != clipHeight) {
                    UiDrawCommand command;
                    command.texture = texture;
                    command.firstIndex = static_cast<std::uint32_t>(drawList_.indices.size());
                    command.clip = clipped;
                    command.clipX = clipX;
                    command.clipY = clipY;
                    command.clipWidth = clipWidth;
                    command.clipHeight = clipHeight;
                    drawList_.commands.push_back(command);
                }
                const auto base = static_cast<std::uint32_t>(drawList_.vertices.size());
                const Vector2 corners[4] = {
                    {quad.x0, quad.y0}, {quad.x1, quad.y0}, {quad.x1, quad.y1}, {quad.x0, quad.y1}};
                const Vector2 uvs[4] = {
                    {quad.u0, quad.v0}, {quad.u1, quad.v0}, {quad.u1, quad.v1}, {quad.u0, quad.v1}};
                for (int k = 0; k < 4; ++k) {
                    const Vector2 pixel = toPixels(position + scale * corners[k]);
                    UiVertex vertex;
                    vertex.x = pixel.x;
                    vertex.y = pixel.y;
                    vertex.u = texture ? uvs[k].x / tw : 0.0f;
                    vertex.v = texture ? uvs[k].y / th : 0.0f;
                    vertex.rgba = rgba;
                    drawList_.vertices.push_back(vertex);
                }
                for (std::uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u})
                    drawList_.indices.push_back(base + index);
                drawList_.commands.back().indexCount += 6;
            }
            addHit(widget);
        }
    }
    std::reverse(hitList_.begin(), hitList_.end());
}

Widget* UiRoot::WidgetAt(Vector2 pixel) const {
    for (const Drawn& drawn : hitList_) {
        Widget* widget = drawn.widget.Get();
        if (Usable(widget) && drawn.pixels.Contains(pixel)) return widget;
    }
    return nullptr;
}

bool UiRoot::IsPointerOverUI(Vector2 pixel) {
    return std::any_of(gRoots.begin(), gRoots.end(), [&](const UiRoot* root) {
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
            if (!target) continue;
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

/*
 * Turns Place descriptions into anchored widgets and builds the shared parts that pages are made
 * of. Each maker creates a scene object under its parent, adds the components, and passes the
 * Place to Apply, directly or through another maker. Apply sets depth, pivot and anchors. Layers
 * stack by the default depth each maker hands to Apply, which a Place can override. The kit stores
 * pointers to the scene, root and style it is given, so all three must outlive it.
 */
#include "content/pages/PageKit.h"

#include "content/pages/PageName.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/UiTexture.h"

namespace tr {

// Leaves the anchor point and pivot at the Place's defaults; only the size and the shift are set.
Place Place::Centre(float width, float height, float dx, float dy) {
    Place place;
    place.size = {width, height};
    place.offset = {dx, dy};
    return place;
}

// The same corner serves as the point on the parent and as the widget's own pivot, so with no
// offset the widget sits flush inside that corner. Offsets point right and up: from a top corner a
// negative `dy` moves it down into the parent.
Place Place::Corner(Pivot corner, float width, float height, float dx, float dy) {
    Place place;
    place.at = PivotOffsets(corner);
    place.pivot = corner;
    place.size = {width, height};
    place.offset = {dx, dy};
    return place;
}

// The four numbers are distances inwards from the parent's sides, positive on each side. No size
// is set, because the parent's size decides it.
Place Place::Fill(float left, float bottom, float right, float top) {
    Place place;
    place.fill = true;
    place.insetLeft = left;
    place.insetBottom = bottom;
    place.insetRight = right;
    place.insetTop = top;
    return place;
}

// Returns a shifted copy, so one Place can be reused for several widgets. The shift does nothing
// to a Fill place, since Apply ignores the offset there.
Place Place::Moved(float dx, float dy) const {
    Place moved = *this;
    moved.offset += Vector2(dx, dy);
    return moved;
}

Place Place::WithDepth(int drawDepth) const {
    Place changed = *this;
    changed.depth = drawDepth;
    return changed;
}

PageKit::PageKit(Scene& scene, UiRoot& root, const PageStyle& style)
    : scene_(&scene), root_(&root), style_(&style) {}

// Anchors `widget` to `target` as `place` says. A negative depth in the place means none was
// chosen, and `defaultDepth` is used; an explicit 0 is kept.
void PageKit::Apply(Widget& widget, Widget& target, const Place& place, int defaultDepth) {
    widget.SetDepth(place.depth >= 0 ? place.depth : defaultDepth);
    if (place.fill) {
        widget.SetPivot(Pivot::Center);
        // Anchor offsets grow to the right and up, so the right and top insets are negated to
        // point inwards: an inset of 14 puts the right side at the target's right edge minus 14.
        widget.SetAnchor(&target, place.insetLeft, place.insetBottom, -place.insetRight, -place.insetTop);
        return;
    }
    // Each side sits at the same target point, offset by where that side lies around the pivot.
    const Vector2 pivot = PivotOffsets(place.pivot);
    // For a 240 by 72 widget at the top with an offset of (0, -28), the pivot is (0.5, 1): left is
    // -120 and right 120, bottom is -100 and top -28, all from the middle of the target's top
    // edge.
    const float left = place.offset.x - pivot.x * place.size.x;
    const float bottom = place.offset.y - pivot.y * place.size.y;
    widget.SetPivot(place.pivot);
    widget.SetSize(place.size.x, place.size.y);
    widget.LeftAnchor().Set(&target, place.at.x, left);
    widget.RightAnchor().Set(&target, place.at.x, left + place.size.x);
    widget.BottomAnchor().Set(&target, place.at.y, bottom);
    widget.TopAnchor().Set(&target, place.at.y, bottom + place.size.y);
    // Comes last, once all four sides have their target and offset.
    widget.ResetAnchors();
}

SceneObject& PageKit::Child(Widget& parent, const std::string& name) const {
    return scene_->Create(name, &parent.GetTransform());
}

// Creates a full-screen panel directly under the root. The report name is kept in a PageName
// component, apart from the object's name, so either can differ from the other. The fill place has
// no depth of its own, so `depth` takes effect.
Panel& PageKit::Page(const std::string& objectName, const std::string& reportName, int depth) {
    SceneObject& object = scene_->Create(objectName, &root_->GetTransform());
    object.AddComponent<PageName>().name = reportName;
    Panel& panel = object.AddComponent<Panel>();
    Apply(panel, *root_, Place::Fill(), depth);
    return panel;
}

Widget& PageKit::Group(Widget& parent, const std::string& name, const Place& place) {
    // note: a plain Widget draws nothing; it only gives its children a frame to anchor to.
    Widget& group = Child(parent, name).AddComponent<Widget>();
    Apply(group, parent, place, kContentDepth);
    return group;
}

Sprite& PageKit::Fill(Widget& parent, const std::string& name, const Color& color, const Place& place,
                      const std::string& spriteName) {
    Sprite& sprite = Child(parent, name).AddComponent<Sprite>();
    // With no sprite name the style's plain sprite is used. The sprite type is not touched, so a
    // caller that passes a panel sprite and wants its corners kept sets Sliced itself.
    sprite.SetSpriteName(spriteName.empty() ? style_->plainSprite : spriteName);
    sprite.SetColor(color);
    Apply(sprite, parent, place, kBackgroundDepth);
    return sprite;
}

Sprite& PageKit::Box(Widget& parent, const std::string& name, const Place& place) {
    SceneObject& object = Child(parent, name);
    Sprite& edge = object.AddComponent<Sprite>();
    edge.SetSpriteName(style_->panelSprite);
    edge.SetType(SpriteType::Sliced);
    edge.SetColor(style_->panelEdge);
    Apply(edge, parent, place, kBoxDepth);
    // The inner sprite is a child inset by 3 on each side, so 3 units of the edge colour show as a
    // border. The edge is what is returned; content is parented to it and must be drawn above this
    // inner layer, which is one above the edge.
    Sprite& inside = Child(edge, name + " Inside").AddComponent<Sprite>();
    inside.SetSpriteName(style_->panelSprite);
    inside.SetType(SpriteType::Sliced);
    inside.SetColor(style_->panel);
    Apply(inside, edge, Place::Fill(3.0f, 3.0f, 3.0f, 3.0f), edge.Depth() + 1);
    return edge;
}

Label& PageKit::Text(Widget& parent, const std::string& name, const std::string& text, int fontSize,
                     const Place& place, const Color& color) {
    Label& label = Child(parent, name).AddComponent<Label>();
    label.SetFontSize(fontSize);
    // Text too long for its frame is made smaller instead of running out of it, so the size in the
    // Place is a hard limit and `fontSize` an upper one.
    label.SetOverflow(LabelOverflow::Shrink);
    label.SetColor(color);
    label.SetText(text);
    Apply(label, parent, place, kContentDepth + 2);
    return label;
}

Label& PageKit::Text(Widget& parent, const std::string& name, const std::string& text, int fontSize,
                     const Place& place) {
    return Text(parent, name, text, fontSize, place, style_->text);
}

Label& PageKit::Title(Widget& page, const std::string& text, float fromTop) {
    Label& title = Text(page, "Title", "[b]" + text + "[/b]", style_->titleSize,
                        Place::Corner(Pivot::Top, 1100.0f, 80.0f, 0.0f, -fromTop), style_->accent);
    title.SetAlignment(TextAlignment::Center);
    // note: the title may be wider than a 4:3 screen; it is kept inside the screen's width.
    title.LeftAnchor().Set(&page, 0.0f, style_->margin);
    // Only the left and right sides are anchored anew, to the page's edges less the margin. The
    // height and the distance from the top stay as Apply set them, and a long title shrinks to the
    // width left.
    title.RightAnchor().Set(&page, 1.0f, -style_->margin);
    return title;
}

PageButton PageKit::Button(Widget& parent, const std::string& name, const std::string& caption,
                           const Place& place, const Color& color) {
    PageButton made;
    made.object = &Child(parent, name);
    made.sprite = &made.object->AddComponent<Sprite>();
    made.sprite->SetSpriteName(style_->buttonSprite);
    made.sprite->SetType(SpriteType::Sliced);
    made.sprite->SetColor(color);
    Apply(*made.sprite, parent, place, kButtonDepth);
    // The namespace is needed here: inside the class, plain `Button` means this method and not the
    // component.
    made.button = &made.object->AddComponent<tr::Button>();
    made.button->normalColor = color;
    // Pressing darkens the colour to 70 percent and keeps its alpha: (1.0, 0.5, 0.0) becomes (0.7,
    // 0.35, 0.0).
    made.button->pressedColor = Color(color.r * 0.7f, color.g * 0.7f, color.b * 0.7f, color.a);
    made.button->SetTintTarget(made.sprite);
    made.caption = &Text(*made.sprite, "Caption", caption, style_->buttonTextSize,
                         Place::Fill(14.0f, 8.0f, 14.0f, 8.0f).WithDepth(made.sprite->Depth() + 1));
    made.caption->SetAlignment(TextAlignment::Center);
    return made;
}

// Makes a button with either an icon or a caption: given an icon sprite, `caption` is ignored and
// `made.caption` is not assigned; without one, `made.icon` is not. The inner sizes are worked out
// from `place.size`, so the Place needs a real size, which a Fill place does not set.
PageButton PageKit::RoundButton(Widget& parent, const std::string& name, const std::string& caption,
                                const Place& place, const std::string& iconSprite) {
    PageButton made;
    made.object = &Child(parent, name);
    made.sprite = &made.object->AddComponent<Sprite>();
    made.sprite->SetSpriteName(style_->roundSprite);
    made.sprite->SetColor(style_->hud);
    Apply(*made.sprite, parent, place, kButtonDepth);
    made.button = &made.object->AddComponent<tr::Button>();
    made.button->normalColor = style_->hud;
    made.button->pressedColor = Color(0.25f, 0.28f, 0.34f, 0.8f);
    made.button->SetTintTarget(made.sprite);
    Sprite& ring = Child(*made.sprite, "Ring").AddComponent<Sprite>();
    ring.SetSpriteName(style_->ringSprite);
    ring.SetColor(style_->hudEdge);
    Apply(ring, *made.sprite, Place::Fill(), made.sprite->Depth() + 1);
    if (!iconSprite.empty()) {
        const float side = place.size.y * 0.5f;
        made.icon = &Icon(*made.sprite, "Icon", iconSprite,
                          Place::Centre(side, side).WithDepth(made.sprite->Depth() + 2), style_->text);
    } else {
        // The insets keep the text away from the round edge: on a 100 by 100 button they are 14 at
        // the sides and 20 above and below, leaving 72 by 60.
        made.caption = &Text(
            *made.sprite, "Caption", caption, style_->smallSize,
            Place::Fill(place.size.x * 0.14f, place.size.y * 0.2f, place.size.x * 0.14f, place.size.y * 0.2f)
                .WithDepth(made.sprite->Depth() + 2));
        made.caption->SetAlignment(TextAlignment::Center);
    }
    return made;
}

PageButton PageKit::Cover(Widget& parent, const std::string& name, const Color& shade, int depth,
                          bool pressable) {
    PageButton made;
    made.object = &Child(parent, name);
    // why: children take the alpha of their parent's widget; the frame is opaque (and draws
    // nothing), so only the shade layer is see-through.
    Widget& frame = made.object->AddComponent<Widget>();
    Apply(frame, parent, Place::Fill(), depth);
    frame.SetTakesEvents(true);
    made.frame = &frame;
    // `made.sprite` is the shade and not the frame, so recolouring it leaves the opacity of the
    // frame's other children alone.
    made.sprite = &Fill(frame, name + " Shade", shade, Place::Fill().WithDepth(depth), style_->buttonSprite);
    made.sprite->SetType(SpriteType::Sliced);
    // The frame takes events with or without this component, so a cover that cannot be pressed
    // still blocks what lies under it. `made.button` is assigned only for a pressable one.
    if (pressable) made.button = &made.object->AddComponent<tr::Button>();
    return made;
}

std::vector<PageButton> PageKit::Column(Widget& parent, const std::vector<ButtonSpec>& buttons,
                                        const Place& first) {
    std::vector<PageButton> made;
    // Each button is placed one height plus the spacing below the last: a height of 80 and a
    // spacing of 12 give offsets of 0, -92 and -184. The result follows the order of `buttons`.
    const float step = first.size.y + style_->spacing;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const ButtonSpec& spec = buttons[i];
        made.push_back(Button(parent, spec.name, spec.caption,
                              first.Moved(0.0f, -step * static_cast<float>(i)), spec.color));
    }
    return made;
}

std::vector<PageButton> PageKit::Row(Widget& parent, const std::vector<ButtonSpec>& buttons,
                                     const Place& centre, float width) {
    std::vector<PageButton> made;
    const float step = width + style_->spacing;
    // Starts half the row's length to the left, so the row is centred on `centre`. Three buttons
    // 250 wide with a spacing of 20 step by 270 and land at -270, 0 and 270; two land at -135 and
    // 135. An empty list returns an empty vector.
    const float start = -0.5f * step * static_cast<float>(buttons.size() - 1);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        Place place = centre.Moved(start + step * static_cast<float>(i), 0.0f);
        // `width` replaces whatever width `centre` carried, so that the size always matches the
        // step.
        place.size.x = width;
        made.push_back(Button(parent, buttons[i].name, buttons[i].caption, place, buttons[i].color));
    }
    return made;
}

Sprite& PageKit::Icon(Widget& parent, const std::string& name, const std::string& spriteName,
                      const Place& place, const Color& color) {
    Sprite& icon = Child(parent, name).AddComponent<Sprite>();
    icon.SetSpriteName(spriteName);
    icon.SetColor(color);
    Apply(icon, parent, place, kContentDepth + 1);
    return icon;
}

UiTexture& PageKit::Picture(Widget& parent, const std::string& name, const Place& place) {
    Sprite& frame = Fill(parent, name + " Frame", style_->pictureSlot, place, style_->frameSprite);
    frame.SetType(SpriteType::Sliced);
    // Fill would leave the frame at the background depth, so a Place without a depth is raised to
    // the content depth. This has to happen before the picture is placed, because its depth is
    // read from the frame.
    if (place.depth < 0) frame.SetDepth(kContentDepth);
    UiTexture& picture = Child(frame, name).AddComponent<UiTexture>();
    Apply(picture, frame, Place::Fill(4.0f, 4.0f, 4.0f, 4.0f), frame.Depth() + 1);
    return picture;
}

}  // namespace tr

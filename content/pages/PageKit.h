#pragma once

#include <string>
#include <vector>

#include "content/pages/PageStyle.h"
#include "platform/core/Color.h"
#include "platform/core/Vector2.h"
#include "platform/ui/Widget.h"

namespace tr {

class Button;
class Label;
class Panel;
class Scene;
class SceneObject;
class Sprite;
class UiRoot;
class UiTexture;

/// Where a widget goes on its target (its parent widget: a page, a box, a group): the target's
/// point at relative (x, y) — 0..1 from its bottom-left corner — moved by an offset in UI units,
/// with the widget's pivot on that point. Every side is anchored, so the widget keeps its size
/// and follows its target when the window changes shape.
struct Place {
    Vector2 at{0.5f, 0.5f};
    Vector2 offset{0.0f, 0.0f};
    Vector2 size{100.0f, 100.0f};
    Pivot pivot = Pivot::Center;
    /// Stretches over the target instead, inset by these UI units on each side.
    bool fill = false;
    float insetLeft = 0.0f, insetBottom = 0.0f, insetRight = 0.0f, insetTop = 0.0f;
    /// Draw order inside the page; -1 takes the helper's own default.
    int depth = -1;

    /// Centred on the target, moved by (dx, dy).
    static Place Centre(float width, float height, float dx = 0.0f, float dy = 0.0f);
    /// On one of the target's nine points with the widget's matching point on it ("TopLeft" puts
    /// the widget's top-left corner on the target's), moved by (dx, dy).
    static Place Corner(Pivot corner, float width, float height, float dx = 0.0f, float dy = 0.0f);
    /// Over the whole target, inset on each side.
    static Place Fill(float left = 0.0f, float bottom = 0.0f, float right = 0.0f, float top = 0.0f);
    /// The same place moved by (dx, dy).
    Place Moved(float dx, float dy) const;
    Place WithDepth(int drawDepth) const;
};

/// A button as the pages make it: its object, the sliced sprite that takes the pointer, the
/// caption on it and the toolkit button.
struct PageButton {
    SceneObject* object = nullptr;
    Sprite* sprite = nullptr;
    Label* caption = nullptr;
    Button* button = nullptr;
    /// The icon of a round button made with one.
    Sprite* icon = nullptr;
    /// A cover's frame, the parent of what is drawn on the cover at full strength.
    Widget* frame = nullptr;
};

/// One entry of a column or row of buttons.
struct ButtonSpec {
    std::string name;
    std::string caption;
    Color color;
};

/// The small vocabulary the page builders are written in: pages, boxes, texts, buttons, icons
/// and picture slots, placed by anchors and drawn in the shared style. A page builder is then a
/// list of declarations; the helpers hold the arithmetic.
///
/// Draw depths inside a page: backgrounds 0, boxes 2, box contents 4, buttons 5 with their
/// captions 6; a helper's Place may ask for another depth.
class PageKit {
public:
    static constexpr int kBackgroundDepth = 0;
    static constexpr int kBoxDepth = 2;
    static constexpr int kContentDepth = 4;
    static constexpr int kButtonDepth = 5;

    PageKit(Scene& scene, UiRoot& root, const PageStyle& style = GamePageStyle());

    Scene& GetScene() const { return *scene_; }
    UiRoot& Root() const { return *root_; }
    const PageStyle& Style() const { return *style_; }

    /// A full-screen page under the UI root: a panel over the whole screen, drawn by `depth` among
    /// the pages, named `reportName` in the state report. Pages start active; the scene's screen
    /// logic hides them.
    Panel& Page(const std::string& objectName, const std::string& reportName, int depth);

    /// An empty widget placed on `parent`, for grouping (a HUD corner, a container to switch).
    Widget& Group(Widget& parent, const std::string& name, const Place& place);
    /// A plain coloured rectangle (a background or a dimming layer), from `spriteName` of the
    /// atlas (the plain sprite when empty).
    Sprite& Fill(Widget& parent, const std::string& name, const Color& color, const Place& place,
                 const std::string& spriteName = {});
    /// A framed box in the panel colour with an edge.
    Sprite& Box(Widget& parent, const std::string& name, const Place& place);
    /// A label; text that does not fit shrinks.
    Label& Text(Widget& parent, const std::string& name, const std::string& text, int fontSize,
                const Place& place, const Color& color);
    Label& Text(Widget& parent, const std::string& name, const std::string& text, int fontSize,
                const Place& place);
    /// The page's big title, centred `fromTop` units below the top of `page`.
    Label& Title(Widget& page, const std::string& text, float fromTop);
    /// A sliced, tinted button with a caption.
    PageButton Button(Widget& parent, const std::string& name, const std::string& caption, const Place& place,
                      const Color& color);
    /// A round HUD button over the world, with a short caption (or an icon when `iconSprite` is set).
    PageButton RoundButton(Widget& parent, const std::string& name, const std::string& caption,
                           const Place& place, const std::string& iconSprite = {});
    /// A cover over `parent` (a lock over a card, say) that takes the taps there: a plain frame
    /// with a `shade` layer (`sprite`); what is added to the `frame` draws at full strength above
    /// the shade. With `pressable` it is a button (`button` set), otherwise it only blocks.
    PageButton Cover(Widget& parent, const std::string& name, const Color& shade, int depth, bool pressable);
    /// Buttons of the style's size stacked downwards from `first` (the top one's place).
    std::vector<PageButton> Column(Widget& parent, const std::vector<ButtonSpec>& buttons,
                                   const Place& first);
    /// Buttons of `width` side by side, centred on `centre`.
    std::vector<PageButton> Row(Widget& parent, const std::vector<ButtonSpec>& buttons, const Place& centre,
                                float width);
    /// An atlas sprite.
    Sprite& Icon(Widget& parent, const std::string& name, const std::string& spriteName, const Place& place,
                 const Color& color);
    /// A cross-promotion picture slot: a dark frame with the picture widget inside it (the
    /// picture's object is the one that carries the slot handler).
    UiTexture& Picture(Widget& parent, const std::string& name, const Place& place);

    /// Puts `widget` at `place` on `target`.
    static void Apply(Widget& widget, Widget& target, const Place& place, int defaultDepth);

private:
    SceneObject& Child(Widget& parent, const std::string& name) const;

    Scene* scene_;
    UiRoot* root_;
    const PageStyle* style_;
};

}  // namespace tr

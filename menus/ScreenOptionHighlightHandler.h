#pragma once

#include <string>
#include <vector>

#include "core/ScreenType.h"
#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class Button;
class ButtonHandler;
class IAS_Handler;
class SceneObject;
class Sprite;
class UiTexture;

/// One selectable entry of a navigable page.
struct ScreenButtons {
    /// The button's image, tinted while highlighted (optional).
    Handle<Sprite> ButtonSprite;
    /// The action fired on confirm (optional).
    Handle<ButtonHandler> ButtonEvent;
    /// A cross-promotion slot's picture, tinted while highlighted (optional).
    Handle<UiTexture> IASTexture;
    /// Opened on confirm when there is no ButtonEvent (optional).
    Handle<IAS_Handler> IASHandler;
    /// A button without a button action (the menu scene's operations): confirm raises its click,
    /// as a tap does, when there is neither a ButtonEvent nor an IASHandler (optional).
    Handle<Button> ClickButton;
    /// What the entry does, as the state report's button list names it ("PauseGame").
    std::string ActionName;
    /// The entry's own tint, recorded when the handler is created.
    Color DefaultColor = Color::White();
};

/// Walks one page's entries without a pointer: while a controller is connected (or the keyboard
/// drives) and the page is on top, one entry is highlighted by its tint, the menu navigation moves
/// the highlight (wrapping at both ends) and confirm fires the entry's action exactly as a tap
/// would, or opens its cross-promotion advert. On TV builds, cross-promotion slots whose picture
/// has not loaded are skipped. Lives on the page's object, so showing the page starts it afresh.
class ScreenOptionHighlightHandler : public Component {
public:
    /// Tint of the highlighted entry: on a sprite, and on a cross-promotion picture.
    static constexpr Color kSpriteHighlight{0.53f, 0.25f, 0.0f, 0.59f};
    static constexpr Color kTextureHighlight{0.89f, 0.6f, 0.24f, 1.0f};

    // --- scene values ---
    /// The entries in navigation order.
    std::vector<ScreenButtons> Buttons;
    /// Entry highlighted first.
    int StartingSelection = 0;
    /// This handler belongs to the message popup rather than to a screen.
    bool IsPopupMessage = false;
    /// The game-scene screen this handler belongs to.
    tr::ScreenType ScreenType = tr::ScreenType::Menu;
    /// Pages outside the game scene's screen stack (the menu scene) set this instead: the handler
    /// is on top while its page is active and no other such page of a higher `PageDepth` is.
    bool OutsideScreenStack = false;
    int PageDepth = 0;
    /// A page shown over the screens (the settings page): while it shows, the screens' handlers
    /// stand still.
    bool IsOverlay = false;
    /// While set, the handler keeps its highlight but reads no navigation (a key is being bound).
    bool HoldNavigation = false;

    // --- state ---
    /// Index of the highlighted entry; −1 for none.
    int SelectedID = -1;
    /// The highlight has been applied since navigation became available.
    bool IsSetup = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    /// Applies the highlight (and, on TV builds, skips empty cross-promotion slots).
    void ChangeSelection();
    /// Removes the highlight and restores every entry's own colour.
    void RemoveHighlight();
    /// This handler's page takes the navigation now.
    bool IsActiveHandler() const;

    /// The highlighted entry's action name on the topmost navigable page; "" for none.
    static std::string TopmostHighlight();

private:
    bool SkipEmptySlots();
    bool IsShowing(int index) const;
    void Step(int step);
    void Confirm();

    /// The navigation and confirm held when this page took the navigation have been read.
    bool tookOver_ = false;
};

}  // namespace tr

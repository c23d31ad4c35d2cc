#include "menus/ScreenOptionHighlightHandler.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/MessagePopupManager.h"
#include "core/ScreenManager.h"
#include "crosspromo/IAS_Handler.h"
#include "input/InputManager.h"
#include "menus/ButtonHandler.h"
#include "platform/core/Profile.h"
#include "platform/scene/EngineLocal.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiTexture.h"

namespace tr {
namespace {

/// Every handler alive, for the report's "highlight" and the menu scene's topmost test.
EngineLocal<std::vector<Handle<ScreenOptionHighlightHandler>>> gHandlers;

bool NavigationAvailable() {
    const InputManager* input = InputManager::Instance.Get();
    return input && input->IsMenuNavigationAvailable();
}

bool PopupShown() {
    const MessagePopupManager* popup = MessagePopupManager::Instance.Get();
    return popup && popup->IsShown();
}

/// A page over the screens (the settings page) shows.
bool OverlayShown() {
    for (const Handle<ScreenOptionHighlightHandler>& handle : gHandlers.Get()) {
        const ScreenOptionHighlightHandler* handler = handle.Get();
        if (handler && handler->IsOverlay && handler->GetObject().ActiveInHierarchy()) return true;
    }
    return false;
}

/// A cross-promotion slot (no sprite of its own) whose picture has not arrived.
bool IsEmptySlot(const ScreenButtons& entry) {
    const UiTexture* texture = entry.IASTexture.Get();
    return !entry.ButtonSprite && texture && !texture->GetImage();
}

}  // namespace

void ScreenOptionHighlightHandler::Awake() {
    for (ScreenButtons& entry : Buttons) {
        if (const Sprite* sprite = entry.ButtonSprite.Get()) {
            entry.DefaultColor = sprite->GetColor();
        } else if (const UiTexture* texture = entry.IASTexture.Get()) {
            entry.DefaultColor = texture->GetColor();
        }
    }
    gHandlers->emplace_back(this);
}

void ScreenOptionHighlightHandler::OnDestroy() {
    auto& handlers = gHandlers.Get();
    std::erase_if(handlers, [this](const Handle<ScreenOptionHighlightHandler>& handler) {
        return !handler || handler.Get() == this;
    });
}

void ScreenOptionHighlightHandler::OnEnable() {
    SelectedID = StartingSelection;
    IsSetup = false;
    if (NavigationAvailable()) {
        ChangeSelection();
        return;
    }
    RemoveHighlight();
}

void ScreenOptionHighlightHandler::OnDisable() {
    // note: a hidden page keeps no tint, so it shows its own colours when a tap opens it again.
    SelectedID = -1;
    ChangeSelection();
    IsSetup = false;
}

void ScreenOptionHighlightHandler::RemoveHighlight() {
    SelectedID = -1;
    ChangeSelection();
    IsSetup = false;
}

bool ScreenOptionHighlightHandler::SkipEmptySlots() {
    const GameManager* game = GameManager::Instance.Get();
    if (!game || !game->IsAndroidTVBuild || SelectedID < 0) return true;
    const int count = static_cast<int>(Buttons.size());
    for (int i = 0; i < count; ++i) {
        if (i != SelectedID || !IsEmptySlot(Buttons[static_cast<std::size_t>(i)])) continue;
        if (count == 1) {
            RemoveHighlight();
            return false;
        }
        SelectedID = (SelectedID + 1) % count;
    }
    return true;
}

void ScreenOptionHighlightHandler::ChangeSelection() {
    if (!SkipEmptySlots()) return;
    for (std::size_t i = 0; i < Buttons.size(); ++i) {
        const ScreenButtons& entry = Buttons[i];
        const bool highlighted = static_cast<int>(i) == SelectedID;
        if (Sprite* sprite = entry.ButtonSprite.Get()) {
            sprite->SetColor(highlighted ? kSpriteHighlight : entry.DefaultColor);
        } else if (UiTexture* texture = entry.IASTexture.Get()) {
            texture->SetColor(highlighted ? kTextureHighlight : entry.DefaultColor);
        }
    }
    IsSetup = true;
}

bool ScreenOptionHighlightHandler::IsActiveHandler() const {
    if (!GetObject().ActiveInHierarchy() || !Enabled()) return false;
    if (IsPopupMessage) return PopupShown();
    if (PopupShown()) return false;
    if (!IsOverlay && OverlayShown()) return false;
    if (!OutsideScreenStack) {
        const ScreenManager* screens = ScreenManager::Instance.Get();
        return screens && screens->IsScreenTopmost(ScreenType);
    }
    for (const Handle<ScreenOptionHighlightHandler>& other : gHandlers.Get()) {
        const ScreenOptionHighlightHandler* handler = other.Get();
        if (!handler || handler == this || !handler->OutsideScreenStack || handler->IsPopupMessage) continue;
        if (handler->GetObject().ActiveInHierarchy() && handler->PageDepth > PageDepth) return false;
    }
    return true;
}

void ScreenOptionHighlightHandler::Update() {
    TR_PROFILE_SCOPE("ScreenOptionHighlightHandler.Update");
    if (!IsActiveHandler() || HoldNavigation) {
        tookOver_ = false;
        return;
    }
    if (!NavigationAvailable()) {
        if (IsSetup) RemoveHighlight();
        IsSetup = false;
        return;
    }
    InputManager* input = InputManager::Instance.Get();
    const float navigation = input->GetMenuNavigation();
    const bool confirm = input->GetMenuConfirm();
    if (!IsSetup || !tookOver_) {
        // note: the press that made navigation available (the keyboard's first key) only shows
        // the highlight; it neither moves it nor confirms.
        // why: the arrows and Space also ride the bike; what is still held when this page takes
        // the navigation (the throttle on Up as Escape opens the pause page, the handbrake on
        // Space) was pressed for the ride, so it neither moves the highlight nor confirms either.
        tookOver_ = true;
        if (!IsSetup) {
            SelectedID = StartingSelection;
            if (!IsShowing(SelectedID)) Step(1);
        }
        ChangeSelection();
        return;
    }
    if (navigation != 0.0f) Step(navigation > 0.0f ? 1 : -1);
    if (!IsShowing(SelectedID)) Step(1);
    // note: the highlight is applied every frame, as showing a page lets its buttons put their own
    // tint back.
    ChangeSelection();
    if (navigation == 0.0f && confirm) Confirm();
}

bool ScreenOptionHighlightHandler::IsShowing(int index) const {
    if (index < 0 || index >= static_cast<int>(Buttons.size())) return false;
    const ScreenButtons& entry = Buttons[static_cast<std::size_t>(index)];
    const Component* shown = entry.ButtonSprite.Get();
    if (!shown) shown = entry.IASTexture.Get();
    if (!shown) shown = entry.ClickButton.Get();
    return !shown || shown->GetObject().ActiveInHierarchy();
}

void ScreenOptionHighlightHandler::Step(int step) {
    const int count = static_cast<int>(Buttons.size());
    if (count == 0) return;
    // note: entries that are hidden right now (the popup's unused answers) are passed over; the
    // walk wraps at both ends.
    int next = std::max(SelectedID, 0);
    for (int tries = 0; tries < count; ++tries) {
        next = ((next + step) % count + count) % count;
        if (IsShowing(next)) break;
    }
    SelectedID = next;
}

void ScreenOptionHighlightHandler::Confirm() {
    if (!IsShowing(SelectedID)) return;
    const ScreenButtons& entry = Buttons[static_cast<std::size_t>(SelectedID)];
    if (ButtonHandler* action = entry.ButtonEvent.Get()) {
        action->OnControllerSelect();
    } else if (IAS_Handler* slot = entry.IASHandler.Get()) {
        slot->OnControllerSelect();
    } else if (Button* button = entry.ClickButton.Get()) {
        button->onClick.Raise();
    }
}

std::string ScreenOptionHighlightHandler::TopmostHighlight() {
    for (const Handle<ScreenOptionHighlightHandler>& handle : gHandlers.Get()) {
        const ScreenOptionHighlightHandler* handler = handle.Get();
        if (!handler || !handler->IsSetup || !handler->IsActiveHandler()) continue;
        if (handler->SelectedID < 0 || handler->SelectedID >= static_cast<int>(handler->Buttons.size()))
            continue;
        return handler->Buttons[static_cast<std::size_t>(handler->SelectedID)].ActionName;
    }
    return "";
}

}  // namespace tr

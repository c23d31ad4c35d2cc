#pragma once

#include <string>

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/ui/Label.h"
#include "platform/ui/PointerReceiver.h"

namespace tr {

/// An on-screen field for typed text. A click on its widget focuses it; while focused it takes
/// the text typed each frame (Input::InputString), Backspace removes the last character, Return
/// submits (onSubmit, then the field loses focus); Escape, or a touch elsewhere, just leaves.
/// Its label shows the text without markup, with a caret while focused, or the placeholder when
/// empty.
class TextField : public Component, public PointerReceiver {
public:
    Event<const std::string&> onChange;
    Event<const std::string&> onSubmit;

    const std::string& Text() const { return text_; }
    /// Cut to MaxLength characters.
    void SetText(std::string text);
    /// Characters (not bytes) the field holds, 1..1024 (default 64).
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length);
    void SetLabel(Label* label);
    void SetPlaceholder(std::string placeholder) {
        placeholder_ = std::move(placeholder);
        ShowText();
    }
    bool Focused() const { return focused_; }
    void SetFocused(bool focused);

    void OnEnable() override;
    void OnDisable() override { SetFocused(false); }
    void Update() override;
    void OnPointerClick(const PointerEvent& event) override;

private:
    void ShowText();
    std::string text_;
    std::string placeholder_;
    int maxLength_ = 64;
    bool focused_ = false;
    Handle<Label> label_;
};

}  // namespace tr

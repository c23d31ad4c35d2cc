/*
 * Edits a UTF-8 string from the keyboard while the field has focus and mirrors it into a label.
 * Update builds each frame's edits in a copy and passes it to SetText, which cuts it to the limit,
 * stores it and raises onChange at most once. Changes of text, focus or label end in ShowText,
 * which redraws the label from the current state.
 */
#include "platform/ui/TextField.h"

#include <algorithm>

#include "platform/core/Utf8.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiRoot.h"

namespace tr {
namespace {

std::size_t CountCharacters(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !utf8::IsContinuation(c); }));
}

// Cuts at the lead byte of the first character past the limit, so no sequence is split: with a
// limit of 2, "aéb" (4 bytes) is resized to 3 bytes.
void CutToCharacters(std::string& text, std::size_t characters) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!utf8::IsContinuation(text[i]) && seen++ == characters) {
            text.resize(i);
            return;
        }
    }
}

// Drops the trailing continuation bytes, then the lead byte, so a two-byte "é" goes as one
// character.
void RemoveLastCharacter(std::string& text) {
    while (!text.empty() && utf8::IsContinuation(text.back()))
        text.pop_back();
    if (!text.empty()) text.pop_back();
}

}  // namespace

void TextField::SetText(std::string text) {
    CutToCharacters(text, static_cast<std::size_t>(maxLength_));
    const bool changed = text != text_;
    text_ = std::move(text);
    ShowText();
    // Raised last, so handlers find the stored text and the label already updated.
    if (changed) onChange.Raise(text_);
}

void TextField::SetMaxLength(int length) {
    maxLength_ = std::clamp(length, 1, 1024);
    if (CountCharacters(text_) > static_cast<std::size_t>(maxLength_)) SetText(text_);
}

void TextField::SetLabel(Label* label) {
    label_ = label;
    ShowText();
}

void TextField::SetFocused(bool focused) {
    focused_ = focused;
    ShowText();
}

void TextField::OnEnable() {
    if (Widget* widget = GetObject().GetComponent<Widget>()) widget->SetTakesEvents(true);
    ShowText();
}

void TextField::OnPointerClick(const PointerEvent& /*event*/) { SetFocused(true); }

void TextField::ShowText() {
    Label* label = label_.Get();
    if (!label) return;
    label->SetSupportMarkup(false);
    if (focused_) {
        label->SetText(text_ + "|");
    } else {
        label->SetText(text_.empty() ? placeholder_ : text_);
    }
}

void TextField::Update() {
    if (!focused_) return;
    // A touch that starts anywhere else takes the focus away.
    if (const Widget* own = GetObject().GetComponent<Widget>()) {
        const UiRoot* root = own->Root();
        for (const Touch& touch : Input::Touches()) {
            if (touch.phase == TouchPhase::Began && root && root->WidgetAt(touch.position) != own) {
                SetFocused(false);
                return;
            }
        }
    }
    std::string text = text_;
    if (Input::GetKeyDown(KeyCode::Backspace)) RemoveLastCharacter(text);
    const std::string& typed = Input::InputString();
    // Typed text is added whole if there is room for one more character; SetText cuts the excess.
    if (!typed.empty() && CountCharacters(text) < static_cast<std::size_t>(maxLength_)) text += typed;
    if (text != text_) SetText(std::move(text));
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter)) {
        // Focus goes first, so an onSubmit handler can focus the field again.
        SetFocused(false);
        onSubmit.Raise(text_);
    } else if (Input::GetKeyDown(KeyCode::Escape)) {
        SetFocused(false);
    }
}

}  // namespace tr

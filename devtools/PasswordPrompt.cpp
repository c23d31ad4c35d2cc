/*
 * Runs a text prompt as a small state machine that its owner polls: Open makes it Visible, a
 * submit makes it Done, Cancel makes it Canceled, and Close returns it to Hidden. Finishing or
 * canceling does not hide the page; the owner does that with Close, after reading Text, because
 * Close clears the field.
 */
#include "devtools/PasswordPrompt.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/TextField.h"

namespace tr {

void PasswordPrompt::Awake() {
    if (TextField* text = field.Get()) {
        submitToken_ = text->onSubmit.Add([this](const std::string&) {
            // A submit that arrives after a cancel or a close is ignored, so it cannot revive an
            // ended entry.
            if (status_ == Status::Visible) status_ = Status::Done;
        });
    }
}

void PasswordPrompt::OnDestroy() {
    if (TextField* text = field.Get()) text->onSubmit.Remove(submitToken_);
}

void PasswordPrompt::Open(const std::string& placeholder) {
    status_ = Status::Visible;
    if (SceneObject* shown = page.Get()) shown->SetActive(true);
    if (TextField* text = field.Get()) {
        text->SetText("");
        text->SetPlaceholder(placeholder);
        text->SetFocused(true);
    }
}

void PasswordPrompt::Close() {
    status_ = Status::Hidden;
    if (TextField* text = field.Get()) {
        text->SetText("");
        text->SetFocused(false);
    }
    if (SceneObject* shown = page.Get()) shown->SetActive(false);
}

void PasswordPrompt::Cancel() {
    // Keeps a finished entry: once the status is Done, a late cancel changes nothing.
    if (status_ == Status::Visible) status_ = Status::Canceled;
}

std::string PasswordPrompt::Text() const {
    const TextField* text = field.Get();
    return text ? text->Text() : std::string();
}

}  // namespace tr

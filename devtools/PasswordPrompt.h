#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class SceneObject;
class TextField;

/// The on-screen text keyboard the developer tools type into: a page with one text field that
/// opens focused and empty, with a placeholder. Return finishes the entry ("done"); the page's
/// cancel button drops it. Single line, no autocorrection; what it holds is never logged.
class PasswordPrompt : public Component {
public:
    enum class Status : std::uint8_t { Hidden, Visible, Done, Canceled };

    // --- scene values ---
    /// The page shown while the keyboard is open.
    Handle<SceneObject> page;
    Handle<TextField> field;

    void Awake() override;
    void OnDestroy() override;

    /// Shows the page with an empty, focused field.
    void Open(const std::string& placeholder);
    /// Hides the page and forgets the text.
    void Close();
    /// The cancel button.
    void Cancel();

    Status GetStatus() const { return status_; }
    /// The text typed (meaningful once Done).
    std::string Text() const;

private:
    Status status_ = Status::Hidden;
    EventToken submitToken_ = 0;
};

}  // namespace tr

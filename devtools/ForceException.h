#pragma once

#include "platform/scene/Component.h"

namespace tr {

/// Two developer test actions, each bound to a button of the developer panel.
class ForceException : public Component {
public:
    static constexpr const char* kMessage = "test exception thrown";

    /// Throws an error with kMessage and lets it go: the engine catches it around the button's
    /// event and logs it, and the crash reporter records it as a non-fatal error.
    void ForceNonFatalException();
    /// Deletes every stored preference and quits.
    void ClearDataAndQuit();
};

}  // namespace tr

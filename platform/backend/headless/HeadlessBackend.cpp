#include "platform/backend/headless/HeadlessBackend.h"

#include <algorithm>

#include "platform/core/Profile.h"
#include "platform/core/Screen.h"
#include "platform/input/InputFeed.h"

namespace tr {

HeadlessBackend::HeadlessBackend() { InputFeed::Reset(); }

void HeadlessBackend::PollInput() {
    TR_PROFILE_SCOPE("PollInput");
    script_.Poll();
    InputFeed::FinishPoll();
    if (Engine* engine = Engine::Instance()) {
        for (const bool hasFocus : InputFeed::TakeFocusChanges())
            engine->NotifyFocus(hasFocus);
    }
}

void HeadlessBackend::Render() {
    ++framesRendered_;
    // note: the size a window's renderer would draw at (the recorded one in a replay).
    visibility_.UpdateVisibility(std::max(Screen::Width(), 1), std::max(Screen::Height(), 1),
                                 collectOptions_);
}

}  // namespace tr

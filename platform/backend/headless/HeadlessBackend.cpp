#include "platform/backend/headless/HeadlessBackend.h"

#include "platform/core/Profile.h"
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

}  // namespace tr

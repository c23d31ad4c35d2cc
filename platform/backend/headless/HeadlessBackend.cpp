#include "platform/backend/headless/HeadlessBackend.h"

#include "platform/input/InputFeed.h"

namespace tr {

HeadlessBackend::HeadlessBackend() { InputFeed::Reset(); }

void HeadlessBackend::PollInput() {
    script_.Poll();
    InputFeed::FinishPoll();
}

}  // namespace tr

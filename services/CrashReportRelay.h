#pragma once

#include "platform/scene/Component.h"

namespace tr {

/// Hands every exception the engine caught and logged (a component's hook, a routine, a button's
/// event that threw) to the crash reporter as a non-fatal error, while enabled. Sits on the
/// services object.
class CrashReportRelay : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    int token_ = -1;
};

}  // namespace tr

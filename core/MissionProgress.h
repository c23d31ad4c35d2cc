#pragma once

#include "platform/scene/RoleSlot.h"

namespace tr {

/// What the game shell and the buttons ask of the mission manager. The mission manager registers
/// itself when it becomes the shared instance; without one no mission is ever running.
class MissionProgress : public RoleInterface<MissionProgress> {
public:
    virtual ~MissionProgress() = default;

    /// A course mission is accepted and not yet left (the manager's `inMission`).
    virtual bool IsInMission() const = 0;
    virtual void ExitFromMission() = 0;
    virtual void MovePlayerToCheckpoint() = 0;
    virtual void RestartMission() = 0;
    /// Closes the win panel and pays a speed-check win.
    virtual void CloseRewardScreen() = 0;

    /// True while the registered mission manager runs a mission; false without one.
    static bool InMission() {
        const MissionProgress* missions = Current();
        return missions && missions->IsInMission();
    }

protected:
    MissionProgress() = default;
};

}  // namespace tr

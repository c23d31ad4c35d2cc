#pragma once

#include "platform/scene/RoleSlot.h"

namespace tr {

/// The money labels of the current scene, refreshed together after a change of money. The
/// labels' updater registers itself when its scene starts (the newest one wins).
class MoneyLabels : public RoleInterface<MoneyLabels> {
public:
    virtual ~MoneyLabels() = default;

    /// Shows the player's money on every registered label.
    virtual void UpdateTexts() = 0;

    /// UpdateTexts on the registered updater, if any.
    static void Refresh() {
        if (MoneyLabels* labels = Current()) labels->UpdateTexts();
    }

protected:
    MoneyLabels() = default;
};

}  // namespace tr

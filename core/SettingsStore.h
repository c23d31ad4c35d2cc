#pragma once

#include "core/ControlMethods.h"

namespace tr {

/// The player's settings, kept in the stored record "SavedData_Settings". The members are stored
/// by name in this order.
struct SettingsStore {
    /// Sound effects on.
    bool SoundEnabled = true;
    /// Music on.
    bool MusicEnabled = true;
    /// The chosen steering method.
    ControlMethods ControlMethod = ControlMethods::Joystick;
    /// Right-handed layout of the touch controls.
    bool IsRightHanded = true;

    /// The defaults: sound and music on, joystick, right-handed.
    SettingsStore() = default;
    /// A record with these choices; always right-handed.
    SettingsStore(bool InSoundEnabled, bool InMusicEnabled, ControlMethods InControlMethod);

    friend bool operator==(const SettingsStore&, const SettingsStore&) = default;
};

}  // namespace tr

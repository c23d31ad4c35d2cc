/*
 * Builds a settings record from three explicit choices, with the handedness fixed to right-handed
 * rather than passed in.
 */
#include "core/SettingsStore.h"

namespace tr {

SettingsStore::SettingsStore(bool InSoundEnabled, bool InMusicEnabled, ControlMethods InControlMethod)
    : SoundEnabled(InSoundEnabled),
      MusicEnabled(InMusicEnabled),
      ControlMethod(InControlMethod),
      IsRightHanded(true) {}

}  // namespace tr

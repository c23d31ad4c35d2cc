/*
 * Maps a sound's enumeration value to its name through a fixed table, with a fallback for values
 * outside it.
 */
#include "core/SoundList.h"

#include <array>

namespace tr {

const char* SoundListName(SoundList sound) {
    // Names must follow the order of the SoundList values; too few would leave null pointers at
    // the end.
    static constexpr std::array<const char*, kSoundListCount> kNames = {
        "Explosion1",   "Explosion2",   "MissileLaunch", "WaterSplash",    "BulletFire",
        "SirenStinger", "SirenWail",    "SirenYelp",     "OutOfAmmoClick", "NotificationBeep",
        "MenuMusic",    "NitroInitial", "WingOut",       "WingIn"};
    auto index = static_cast<std::int32_t>(sound);
    if (index < 0 || index >= kSoundListCount) return "Unknown";
    return kNames[static_cast<std::size_t>(index)];
}

}  // namespace tr

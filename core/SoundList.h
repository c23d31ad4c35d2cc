#pragma once

#include <cstdint>

namespace tr {

/// The game scene's shared, non-positional sounds: the index of each one's source in
/// SoundManager::SourceList.
enum class SoundList : std::int32_t {
    Explosion1 = 0,
    Explosion2 = 1,
    MissileLaunch = 2,
    WaterSplash = 3,  ///< a vehicle entering water
    BulletFire = 4,
    SirenStinger = 5,
    SirenWail = 6,
    SirenYelp = 7,
    OutOfAmmoClick = 8,
    NotificationBeep = 9,  ///< in-game messages and popups
    MenuMusic = 10,        ///< looped while the camera is in menu mode
    NitroInitial = 11,
    WingOut = 12,
    WingIn = 13,
};

/// Number of SoundList values (the length of a fully authored SourceList).
inline constexpr int kSoundListCount = 14;

/// The value's name, e.g. "MenuMusic"; "Unknown" outside the list.
const char* SoundListName(SoundList sound);

}  // namespace tr

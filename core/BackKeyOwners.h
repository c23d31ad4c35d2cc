#pragma once

namespace tr {

/// Pages shown over the screens that answer the back key themselves (the settings page closes on
/// it). While one is open, and through the frame the last one closed, the game manager and the
/// menu logic leave the back key alone, so that one press closes the page on top and nothing
/// underneath.
class BackKeyOwners {
public:
    static void Take(const void* owner);
    static void Release(const void* owner);
    static bool Taken();
};

}  // namespace tr

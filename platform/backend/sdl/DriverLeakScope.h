#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace tr {

/// While alive (in sanitizer builds), allocations are left out of the leak report. Wraps the
/// window-system and GL driver start-up, whose libraries (D-Bus, Mesa) keep small allocations
/// for the life of the process that are not ours to free.
class DriverLeakScope {
public:
#if defined(__SANITIZE_ADDRESS__)
    DriverLeakScope() { __lsan_disable(); }
    ~DriverLeakScope() { __lsan_enable(); }
#else
    // note: user-provided, so that scopes do not read as unused variables.
    DriverLeakScope() {}
    ~DriverLeakScope() {}
#endif
    DriverLeakScope(const DriverLeakScope&) = delete;
    DriverLeakScope& operator=(const DriverLeakScope&) = delete;
};

}  // namespace tr

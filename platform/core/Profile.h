#pragma once

// TR_PROFILE_SCOPE("name") marks a per-frame, physics-step or late-update pass. It compiles to
// nothing unless the build sets TR_PROFILE_ENABLED (the TR_PROFILE CMake option).
#if defined(TR_PROFILE_ENABLED)
#include <chrono>
#include <cstdint>

namespace tr {

/// Accumulates wall time per scope name; `ProfileReport()` returns one line per name.
class ProfileScope {
public:
    explicit ProfileScope(const char* name) : name_(name), start_(std::chrono::steady_clock::now()) {}
    ~ProfileScope();

private:
    const char* name_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace tr

#define TR_PROFILE_CONCAT_INNER(a, b) a##b
#define TR_PROFILE_CONCAT(a, b) TR_PROFILE_CONCAT_INNER(a, b)
#define TR_PROFILE_SCOPE(name) ::tr::ProfileScope TR_PROFILE_CONCAT(trProfileScope, __LINE__)(name)
#else
#define TR_PROFILE_SCOPE(name) \
    do {                       \
    } while (false)
#endif

#include <string>

namespace tr {
/// Totals of the profiled scopes so far (empty when profiling is compiled out).
std::string ProfileReport();
/// Forgets the totals (a benchmark reports each of its runs on its own).
void ProfileReset();
}  // namespace tr

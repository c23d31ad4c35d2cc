#pragma once

#include <functional>
#include <string_view>

namespace tr {

/// Called when a TR_ASSERT fails: the condition text, the message, the source location.
using AssertHandler =
    std::function<void(std::string_view condition, std::string_view message, const char* file, int line)>;

/// Replaces the assertion handler; returns the previous one. The default handler logs with
/// severity Assert and aborts.
AssertHandler SetAssertHandler(AssertHandler handler);

void AssertFailed(const char* condition, std::string_view message, const char* file, int line);

}  // namespace tr

// note: programmer errors only; bad data and failing services log and return instead.
#if !defined(NDEBUG) || defined(TR_ASSERTS_IN_RELEASE)
#define TR_ASSERT(cond, msg)                                               \
    do {                                                                   \
        if (!(cond)) ::tr::AssertFailed(#cond, (msg), __FILE__, __LINE__); \
    } while (false)
#else
#define TR_ASSERT(cond, msg) \
    do {                     \
        (void)sizeof(cond);  \
    } while (false)
#endif

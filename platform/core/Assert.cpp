/*
 * Routes a failed assertion to a replaceable handler kept under a mutex, falling back to logging
 * and aborting when none is set.
 */
#include "platform/core/Assert.h"

#include <cstdlib>
#include <mutex>

#include "platform/core/Log.h"

namespace tr {
namespace {

std::mutex gHandlerMutex;
AssertHandler gHandler;

void DefaultHandler(std::string_view condition, std::string_view message, const char* file, int line) {
    Log::Write(LogSeverity::Assert,
               fmt::format("{}:{}: assertion '{}' failed: {}", file, line, condition, message));
    std::abort();
}

}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
    std::lock_guard lock(gHandlerMutex);
    AssertHandler previous = std::move(gHandler);
    gHandler = std::move(handler);
    return previous;
}

void AssertFailed(const char* condition, std::string_view message, const char* file, int line) {
    // The handler is copied out and called after the lock is released, so one that calls
    // SetAssertHandler or fails another assertion does not block on the mutex its own thread
    // holds.
    AssertHandler handler;
    {
        std::lock_guard lock(gHandlerMutex);
        handler = gHandler;
    }
    if (handler) {
        handler(condition, message, file, line);
    } else {
        DefaultHandler(condition, message, file, line);
    }
}

}  // namespace tr

/*
 * Screens URLs and passes the ones that qualify to one process-wide opener held in a mutex-guarded
 * slot. Open runs IsAllowed first, copies the shared pointer out under the lock, then calls
 * OpenChecked with the lock released. The copy keeps that opener alive even if SetCurrent replaces
 * it during the call.
 */
#include "platform/net/UrlOpener.h"

#include <mutex>

#include "platform/core/Log.h"
#include "platform/net/UrlScheme.h"

namespace tr {

namespace {

std::mutex gOpenerMutex;
// Created on first use, so the slot does not depend on static initialisation order; callers hold
// gOpenerMutex while they use the reference.
std::shared_ptr<UrlOpener>& CurrentSlot() {
    static std::shared_ptr<UrlOpener> current = std::make_shared<LoggingUrlOpener>();
    return current;
}

}  // namespace

bool UrlOpener::IsAllowed(std::string_view url, std::string* reason) {
    auto refuse = [reason](const char* why) {
        if (reason) *reason = why;
        return false;
    };
    if (url.size() > kMaxUrlLength) return refuse("the URL is too long");
    std::size_t schemeLength = 0;
    if (HasUrlScheme(url, "https://")) {
        schemeLength = 8;
    } else if (HasUrlScheme(url, "market://")) {
        schemeLength = 9;
    } else {
        return refuse("only https and store links are opened");
    }
    if (url.size() == schemeLength) return refuse("the URL names nothing after its scheme");
    for (char c : url) {
        // Without the cast, bytes from 0x80 up could be negative and would fall under the 0x20
        // test.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F || c == '"' || c == '\'' || c == '\\' || c == '<' || c == '>' ||
            c == '`') {
            return refuse("the URL holds a blank, quote or control character");
        }
    }
    return true;
}

bool UrlOpener::Open(std::string_view url) {
    std::string reason;
    if (!IsAllowed(url, &reason)) {
        Log::Warningf("Refused to open URL '{}': {}", std::string(url.substr(0, 200)), reason);
        return false;
    }
    std::shared_ptr<UrlOpener> opener;
    {
        std::lock_guard lock(gOpenerMutex);
        opener = CurrentSlot();
    }
    if (!opener->OpenChecked(std::string(url))) {
        Log::Warningf("Could not open URL '{}'", std::string(url));
        return false;
    }
    return true;
}

void UrlOpener::SetCurrent(std::shared_ptr<UrlOpener> opener) {
    std::lock_guard lock(gOpenerMutex);
    CurrentSlot() = opener ? std::move(opener) : std::make_shared<LoggingUrlOpener>();
}

UrlOpener& UrlOpener::Current() {
    std::lock_guard lock(gOpenerMutex);
    return *CurrentSlot();
}

bool LoggingUrlOpener::OpenChecked(const std::string& url) {
    lastUrl_ = url;
    ++openCount_;
    Log::Infof("Opening URL {}", url);
    return true;
}

}  // namespace tr

#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tr {

/// Opens a web or store page in the system's browser or store application, never through a
/// shell. Open() checks the URL first; only implementations see URLs that passed.
///
/// The current opener starts as a LoggingUrlOpener (headless runs and tests); the desktop
/// backend installs an SdlUrlOpener.
class UrlOpener {
public:
    /// Scheme of the store application's own links ("market://details?id=...").
    static constexpr const char* kStoreScheme = "market";
    /// Longest URL opened, bytes.
    static constexpr std::size_t kMaxUrlLength = 2048;

    virtual ~UrlOpener() = default;

    /// True when `url` may be opened: it starts with "https://" or "market://" (any case), has
    /// something after the scheme, is at most kMaxUrlLength bytes and holds no blanks, quotes or
    /// control characters. Otherwise false with `reason` set.
    static bool IsAllowed(std::string_view url, std::string* reason = nullptr);

    /// Checks `url` and hands it to the current opener. A refused URL logs a warning and returns
    /// false; so does an opener that fails.
    static bool Open(std::string_view url);

    /// Replaces the current opener; null restores the logging one.
    static void SetCurrent(std::shared_ptr<UrlOpener> opener);
    static UrlOpener& Current();

protected:
    /// Opens a URL that passed IsAllowed; true on success.
    virtual bool OpenChecked(const std::string& url) = 0;
};

/// Writes "Opening URL <url>" to the log instead of opening anything, and remembers the last URL.
class LoggingUrlOpener : public UrlOpener {
public:
    const std::string& LastUrl() const { return lastUrl_; }
    int OpenCount() const { return openCount_; }

protected:
    bool OpenChecked(const std::string& url) override;

private:
    std::string lastUrl_;
    int openCount_ = 0;
};

}  // namespace tr

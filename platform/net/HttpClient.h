#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Image.h"

namespace tr {

/// Limits and trust settings of one request.
struct HttpOptions {
    /// Largest body accepted, bytes; a longer answer fails with an error.
    std::size_t maxBodyBytes = 1024u * 1024u;
    /// Time allowed to connect (and finish the TLS handshake), milliseconds.
    long connectTimeoutMs = 10000;
    /// Time allowed for the whole request, milliseconds.
    long totalTimeoutMs = 30000;
    /// PEM file of the certificate authorities to trust; empty uses the system's store.
    std::string caFile;

    /// Text downloads (catalogue files): 1 MiB cap, time-outs and CA file from the settings.
    static HttpOptions ForText();
    /// Picture downloads: 4 MiB cap, time-outs and CA file from the settings.
    static HttpOptions ForImage();
};

/// What a finished request yields. Exactly one of `error` and the body is meaningful.
struct HttpResponse {
    /// Empty on success; otherwise a sentence naming the failure (transport, HTTP status, size
    /// cap, refused scheme, picture decoding).
    std::string error;
    /// HTTP status of the answer, 0 when none arrived.
    long status = 0;
    /// The body as received (text, or the picture's encoded bytes).
    std::string body;
    /// The decoded picture of an image request; null otherwise.
    std::shared_ptr<const Image> image;

    bool Ok() const { return error.empty(); }
};

/// One request in flight. Created by HttpClient; completion is delivered on the main thread
/// through MainThreadQueue, so Done() and Response() are for the main thread only.
class HttpRequest {
public:
    bool Done() const { return done_; }
    /// Valid once Done().
    const HttpResponse& Response() const { return response_; }
    const std::string& Url() const { return url_; }
    /// Asks the worker to give up; the request then completes with an error.
    void Cancel() { cancelled_ = true; }

private:
    friend class HttpClient;
    friend class HttpWorkerPool;
    std::string url_;
    HttpOptions options_;
    bool decodeImage_ = false;
    std::function<void(const HttpResponse&)> onDone_;
    std::atomic<bool> cancelled_{false};
    bool done_ = false;
    HttpResponse response_;
};

/// HTTPS GET on worker threads (libcurl). Only "https://" URLs are fetched (redirects too); a
/// leading "http://" is upgraded first. Every answer, good or bad, completes on the main thread.
///
/// Settings: "net.ca_file" (PEM file of trusted authorities, default: the system's store),
/// "net.connect_timeout_s" (default 10), "net.total_timeout_s" (default 30) and "net.offline"
/// (default 0).
class HttpClient {
public:
    static constexpr const char* kCaFileSetting = "net.ca_file";
    static constexpr const char* kConnectTimeoutSetting = "net.connect_timeout_s";
    static constexpr const char* kTotalTimeoutSetting = "net.total_timeout_s";
    /// "1": no request reaches the network; each completes at the next frame with an error. A
    /// recorded run and its replay go offline, so that no answer arrives at a wall-clock moment.
    static constexpr const char* kOfflineSetting = "net.offline";
    /// Cap of catalogue and other text downloads, bytes.
    static constexpr std::size_t kMaxTextBytes = 1024u * 1024u;
    /// Cap of picture downloads, bytes.
    static constexpr std::size_t kMaxImageBytes = 4u * 1024u * 1024u;
    /// Longest URL accepted, bytes.
    static constexpr std::size_t kMaxUrlLength = 4096;

    /// Registers the settings above with their defaults.
    static void DeclareSettings();

    /// Starts a GET of `url` whose body is text. `onDone`, when given, runs on the main thread
    /// when the request completes (after Done() turns true).
    static std::shared_ptr<HttpRequest> GetText(std::string_view url,
                                                HttpOptions options = HttpOptions::ForText(),
                                                std::function<void(const HttpResponse&)> onDone = {});
    /// Starts a GET of a PNG or JPEG picture; the worker also decodes it (see ImageDecoder), and
    /// a picture that does not decode completes with an error.
    static std::shared_ptr<HttpRequest> GetImage(std::string_view url,
                                                 HttpOptions options = HttpOptions::ForImage(),
                                                 std::function<void(const HttpResponse&)> onDone = {});

    /// `url` with a leading plain-HTTP scheme ("http://", any case) replaced by "https://".
    static std::string UpgradeToHttps(std::string_view url);
    /// True when `url` starts with "https://" (any case), is at most kMaxUrlLength bytes and
    /// holds no blanks or control characters.
    static bool IsFetchableUrl(std::string_view url);

    /// Cancels every request and stops the worker threads (application exit). Requests started
    /// afterwards start the workers again.
    static void Shutdown();
    /// Requests queued or running on the workers.
    static std::size_t InFlight();

private:
    static std::shared_ptr<HttpRequest> Start(std::string_view url, HttpOptions options, bool decodeImage,
                                              std::function<void(const HttpResponse&)> onDone);
};

}  // namespace tr

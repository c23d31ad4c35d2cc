/*
 * Fetches HTTPS URLs with libcurl on a small pool of threads and hands the outcome to the main
 * thread. Start adjusts and checks the URL, then either refuses it or queues the request; a worker
 * takes it, runs the blocking transfer in Perform and passes the response to Complete, which posts
 * it to MainThreadQueue. Refused requests go through the same Complete, so callers have one path
 * to handle. The pool's mutex guards the queue, the thread list and the in-flight count, while the
 * cancel and stop flags are atomics that a running transfer polls without a lock.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/Settings.h"
#include "platform/net/ImageDecoder.h"
#include "platform/net/UrlScheme.h"

namespace tr {

namespace {

constexpr int kWorkerCount = 3;
constexpr long kMaxRedirects = 5;

// Holds the setting to 1..600 seconds and returns milliseconds, so 0 becomes 1000 and 900 becomes
// 600000. The lower bound matters because curl does not take 0 as "at once" but as its default or
// as no limit.
long SecondsSettingMs(const char* key, int fallbackSeconds) {
    int seconds = Settings::GetInt(key, fallbackSeconds);
    if (seconds < 1) seconds = 1;
    if (seconds > 600) seconds = 600;
    return static_cast<long>(seconds) * 1000L;
}

HttpOptions OptionsFromSettings(std::size_t cap) {
    HttpOptions options;
    options.maxBodyBytes = cap;
    options.connectTimeoutMs = SecondsSettingMs(HttpClient::kConnectTimeoutSetting, 10);
    options.totalTimeoutMs = SecondsSettingMs(HttpClient::kTotalTimeoutSetting, 30);
    options.caFile = Settings::GetString(HttpClient::kCaFileSetting);
    return options;
}

struct Transfer {
    std::string body;
    std::size_t cap = 0;
    bool overflow = false;
    // Both flags are borrowed; the worker keeps its shared_ptr to the request throughout Perform,
    // so they outlive the transfer.
    const std::atomic<bool>* cancelled = nullptr;
    const std::atomic<bool>* stopping = nullptr;
};

std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    // The min keeps the subtraction from wrapping below zero. With a cap of 100 and 90 bytes
    // stored, a chunk of 10 fits and one of 11 overflows. The flag tells Perform the cause, since
    // curl itself reports only a write error.
    if (length > transfer->cap - std::min(transfer->cap, transfer->body.size())) {
        transfer->overflow = true;
        return 0;  // aborts the transfer
    }
    transfer->body.append(data, length);
    return length;
}

// A non-zero return makes curl abort, which is how Cancel and Shutdown reach a transfer that is
// already running.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(user);
    return (transfer->cancelled->load() || transfer->stopping->load()) ? 1 : 0;
}

HttpResponse Perform(const std::string& url, const HttpOptions& options, bool decodeImage,
                     const std::atomic<bool>& cancelled, const std::atomic<bool>& stopping);

}  // namespace

class HttpWorkerPool {
public:
    ~HttpWorkerPool() { Shutdown(); }

    void Enqueue(std::shared_ptr<HttpRequest> request) {
        std::lock_guard lock(mutex_);
        // True for the first request and for the first one after a Shutdown, which leaves workers_
        // empty and stopping_ set. Curl's global set-up runs before any worker starts.
        if (workers_.empty()) {
            stopping_ = false;
            curl_global_init(CURL_GLOBAL_DEFAULT);
            for (int i = 0; i < kWorkerCount; ++i)
                workers_.emplace_back([this] { Run(); });
        }
        queue_.push_back(std::move(request));
        ++inFlight_;
        wake_.notify_one();
    }

    void Shutdown() {
        std::vector<std::thread> workers;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            // Only queued requests are subtracted here, and their onDone is not called; a running
            // one is counted down by its own worker.
            inFlight_ -= queue_.size();
            queue_.clear();
            // Leaves workers_ empty, so a second Shutdown finds nothing to join. The joins wait
            // until the lock is released, because a worker needs the mutex to wake and to lower
            // inFlight_.
            workers.swap(workers_);
        }
        wake_.notify_all();
        for (auto& worker : workers)
            worker.join();
    }

    std::size_t InFlight() {
        std::lock_guard lock(mutex_);
        return inFlight_;
    }

private:
    void Run() {
        for (;;) {
            std::shared_ptr<HttpRequest> request;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (stopping_) return;
                request = std::move(queue_.front());
                queue_.pop_front();
            }
            HttpResponse response = Perform(request->url_, request->options_, request->decodeImage_,
                                            request->cancelled_, stopping_);
            // note: once the game is closing nobody waits for the answer, and the queue may be gone.
            if (!stopping_) Complete(std::move(request), std::move(response));
            {
                // Counted down after Complete, so while the pool runs, a request leaves the count
                // only once its answer is posted.
                std::lock_guard lock(mutex_);
                --inFlight_;
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<HttpRequest>> queue_;
    std::vector<std::thread> workers_;
    std::size_t inFlight_ = 0;

    // Atomic because Run and OnProgress also read it without holding mutex_.
    std::atomic<bool> stopping_{false};

public:
    /// Hands the answer to the main thread, where the request turns done.
    static void Complete(std::shared_ptr<HttpRequest> request, HttpResponse response) {
        MainThreadQueue::Post([request = std::move(request), response = std::move(response)]() mutable {
            // response_ and done_ are plain fields, so they are written only in this posted
            // function; done_ is set before the callback runs.
            request->response_ = std::move(response);
            request->done_ = true;
            if (request->onDone_) {
                // Moved out so that the callback and its captures are freed after this one call,
                // even if it captured the request itself, which would otherwise keep both alive.
                auto onDone = std::move(request->onDone_);
                onDone(request->response_);
            }
        });
    }
};

HttpWorkerPool& GetPool() {
    static HttpWorkerPool pool;
    return pool;
}

namespace {

// Runs one blocking GET and also decodes pictures here, on the worker, to spare the main thread. A
// non-empty error marks failure; the status is kept even then.
HttpResponse Perform(const std::string& url, const HttpOptions& options, bool decodeImage,
                     const std::atomic<bool>& cancelled, const std::atomic<bool>& stopping) {
    HttpResponse response;
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "cannot start an HTTP transfer";
        return response;
    }
    Transfer transfer;
    transfer.cap = options.maxBodyBytes;
    transfer.cancelled = &cancelled;
    transfer.stopping = &stopping;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    // IsFetchableUrl sees only the first URL; this holds redirects to the same rule.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Keeps curl from using signals for time-outs, which do not mix with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    // Lets curl refuse early when the server announces the size; OnWrite enforces the cap when it
    // does not.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, options.caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "TorusRider");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    curl_easy_cleanup(curl);

    // The order matters: overflow and cancellation also surface as curl error codes, so they are
    // tested before the general case. A 404 still gives CURLE_OK, hence the separate status test.
    if (transfer.overflow || code == CURLE_FILESIZE_EXCEEDED) {
        response.error = "the answer is larger than " + std::to_string(options.maxBodyBytes) + " bytes";
    } else if (cancelled || stopping) {
        response.error = "the request was cancelled";
    } else if (code != CURLE_OK) {
        response.error = curl_easy_strerror(code);
        if (errorBuffer[0] != '\0') response.error += std::string(": ") + errorBuffer;
    } else if (response.status >= 400) {
        response.error = "HTTP status " + std::to_string(response.status);
    }
    if (!response.error.empty()) return response;

    response.body = std::move(transfer.body);
    if (decodeImage) {
        auto image = std::make_shared<Image>();
        std::string decodeError;
        auto bytes =
            std::span(reinterpret_cast<const std::uint8_t*>(response.body.data()), response.body.size());
        if (!ImageDecoder::Decode(bytes, *image, decodeError)) {
            response.error = "picture decode failed: " + decodeError;
            response.body.clear();
            return response;
        }
        image->name = url;
        response.image = std::move(image);
    }
    return response;
}

}  // namespace

HttpOptions HttpOptions::ForText() { return OptionsFromSettings(HttpClient::kMaxTextBytes); }
HttpOptions HttpOptions::ForImage() { return OptionsFromSettings(HttpClient::kMaxImageBytes); }

void HttpClient::DeclareSettings() {
    Settings::Declare({kCaFileSetting, ""});
    // This default and the next repeat the fallbacks 10 and 30 in OptionsFromSettings; change them
    // together.
    Settings::Declare({kConnectTimeoutSetting, "10"});
    Settings::Declare({kTotalTimeoutSetting, "30"});
    Settings::Declare({kOfflineSetting, "0"});
}

std::string HttpClient::UpgradeToHttps(std::string_view url) {
    if (HasUrlScheme(url, "http://")) return "https://" + std::string(url.substr(7));
    return std::string(url);
}

bool HttpClient::IsFetchableUrl(std::string_view url) {
    // The scheme alone is 8 bytes long, so a URL of that size names no host.
    if (url.size() > kMaxUrlLength || !HasUrlScheme(url, "https://") || url.size() == 8) return false;
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be -61 and count as a
    // control character.
    return std::none_of(url.begin(), url.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; });
}

std::shared_ptr<HttpRequest> HttpClient::GetText(std::string_view url, HttpOptions options,
                                                 std::function<void(const HttpResponse&)> onDone) {
    return Start(url, std::move(options), false, std::move(onDone));
}

std::shared_ptr<HttpRequest> HttpClient::GetImage(std::string_view url, HttpOptions options,
                                                  std::function<void(const HttpResponse&)> onDone) {
    return Start(url, std::move(options), true, std::move(onDone));
}

std::shared_ptr<HttpRequest> HttpClient::Start(std::string_view url, HttpOptions options, bool decodeImage,
                                               std::function<void(const HttpResponse&)> onDone) {
    auto request = std::make_shared<HttpRequest>();
    // Upgraded before the check, so a plain HTTP URL can pass, and Url() returns the changed form.
    request->url_ = UpgradeToHttps(url);
    request->options_ = std::move(options);
    request->decodeImage_ = decodeImage;
    request->onDone_ = std::move(onDone);
    if (!IsFetchableUrl(request->url_)) {
        // note: refused before any worker sees it; completes on the main thread like any failure.
        HttpResponse response;
        response.error = "only HTTPS URLs are fetched (refused '" + request->url_.substr(0, 200) + "')";
        HttpWorkerPool::Complete(request, std::move(response));
        return request;
    }
    if (Settings::GetInt(kOfflineSetting, 0) != 0) {
        HttpResponse response;
        response.error = "the network is off for this run";
        HttpWorkerPool::Complete(request, std::move(response));
        return request;
    }
    // The fields must be filled in by now, because a worker may read them at once and without a
    // lock.
    GetPool().Enqueue(request);
    return request;
}

void HttpClient::Shutdown() { GetPool().Shutdown(); }

std::size_t HttpClient::InFlight() { return GetPool().InFlight(); }

}  // namespace tr

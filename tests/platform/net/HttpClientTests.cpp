/*
 * Runs HttpClient against a local HTTPS server and checks delivery, scheme rules, limits and
 * errors. A request never finishes inside the call that starts it: its result comes in through
 * MainThreadQueue, so Wait has to drain that queue until Done() is true. The fixture gives each
 * test its own server and options that trust the server's certificate file. Refusals and failures
 * take the same path as successes and are told apart by Ok() and the error text.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "fixtures/HttpsTestServer.h"
#include "fixtures/TestPictures.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/net/HttpClient.h"

namespace tr {
namespace {

/// Drains the main-thread queue until the request completes (or a generous safety limit).
HttpResponse Wait(const std::shared_ptr<HttpRequest>& request) {
    // The limit is three times the 10 seconds in Options(), so a request that times out still
    // finishes before Wait gives up.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!request->Done() && std::chrono::steady_clock::now() < limit) {
        MainThreadQueue::Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(request->Done()) << request->Url();
    // The result is returned by value, so a caller may bind it to a const reference even when the
    // request was a temporary that is gone by then.
    return request->Response();
}

class HttpClientTest : public ::testing::Test {
protected:
    HttpOptions Options(std::size_t cap = HttpClient::kMaxTextBytes) const {
        HttpOptions options;
        options.maxBodyBytes = cap;
        // Without this file the server's certificate is not accepted, as the "untrusted
        // certificate" case shows.
        options.caFile = server.CaFile();
        options.connectTimeoutMs = 5000;
        options.totalTimeoutMs = 10000;
        return options;
    }
    test::HttpsTestServer server;
};

TEST_F(HttpClientTest, TextArrivesOnTheMainThreadWithItsCallback) {
    server.Serve("/ad/1.json", R"({"slots":[]})", "application/json");
    bool called = false;
    auto request =
        HttpClient::GetText(server.BaseUrl() + "/ad/1.json", Options(), [&](const HttpResponse& response) {
            called = true;
            EXPECT_TRUE(MainThreadQueue::IsMainThread());
            EXPECT_EQ(response.body, R"({"slots":[]})");
        });
    EXPECT_FALSE(request->Done());  // never completes inside the call
    const HttpResponse& response = Wait(request);
    EXPECT_TRUE(response.Ok()) << response.error;
    EXPECT_EQ(response.status, 200);
    EXPECT_TRUE(called);
}

TEST_F(HttpClientTest, PlainHttpPrefixIsUpgradedAndOtherSchemesRefused) {
    server.Serve("/ad/1.json", "{}");
    const std::string plain = "http://127.0.0.1:" + std::to_string(server.Port()) + "/ad/1.json";
    auto upgraded = HttpClient::GetText(plain, Options());
    // The URL is rewritten as the request is made, before any waiting; rfind from position 0
    // returns 0 only for a match at the very start.
    EXPECT_EQ(upgraded->Url().rfind("https://", 0), 0u);
    EXPECT_TRUE(Wait(upgraded).Ok()) << upgraded->Response().error;
    EXPECT_EQ(server.Hits("/ad/1.json"), 1);

    for (const char* url : {"ftp://127.0.0.1/ad/1.json", "file:///etc/passwd", "https://", "https://a b/"}) {
        SCOPED_TRACE(url);
        const HttpResponse& refused = Wait(HttpClient::GetText(url, Options()));
        EXPECT_NE(refused.error.find("only HTTPS"), std::string::npos) << refused.error;
    }
}

TEST_F(HttpClientTest, FailuresComeBackAsErrors) {
    server.Serve("/big", std::string(2000, 'x'));
    server.SetReply("/broken", {500, "There was an error"});
    // The target exists and would be served over HTTPS, so this case can only fail because of the
    // plain scheme in the redirect.
    server.SetReply("/to-plain",
                    {302, "", "text/plain", "http://127.0.0.1:" + std::to_string(server.Port()) + "/big"});
    // The reply is held back for 1500 ms, well past the 300 ms allowed in total.
    server.SetReply("/slow", {200, "late", "text/plain", "", 1500});
    HttpOptions slow = Options();
    slow.totalTimeoutMs = 300;
    HttpOptions untrusted = Options();
    untrusted.caFile.clear();

    struct Case {
        const char* name;
        std::string url;
        HttpOptions options;
        // A part of the error text. Some lack their first letter, so that "Timeout" and "timeout"
        // both match.
        const char* expected;
    } cases[] = {
        {"missing file", server.BaseUrl() + "/none", Options(), "HTTP status 404"},
        {"server error", server.BaseUrl() + "/broken", Options(), "HTTP status 500"},
        {"over the cap", server.BaseUrl() + "/big", Options(1000), "larger than 1000 bytes"},
        {"redirect to plain HTTP", server.BaseUrl() + "/to-plain", Options(), "rotocol"},
        {"time-out", server.BaseUrl() + "/slow", slow, "imeout"},
        {"untrusted certificate", server.BaseUrl() + "/big", untrusted, "certificate"},
        {"nothing listening", "https://127.0.0.1:1/ad/1.json", Options(), "onnect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResponse& response = Wait(HttpClient::GetText(c.url, c.options));
        EXPECT_FALSE(response.Ok());
        EXPECT_NE(response.error.find(c.expected), std::string::npos) << response.error;
        // A failed response carries no body, neither the server's own error text nor the part read
        // before the cap was reached.
        EXPECT_TRUE(response.body.empty());
    }
    // Exactly at the cap is fine.
    EXPECT_TRUE(Wait(HttpClient::GetText(server.BaseUrl() + "/big", Options(2000))).Ok());
}

TEST_F(HttpClientTest, PicturesArriveDecodedWithTheirBytes) {
    const std::string png = test::TestPng(8, 4);
    server.Serve("/uploads/adverts/pic.png", png, "image/png");
    // The declared type says PNG, so only decoding the bytes can reveal that this is no picture.
    server.Serve("/uploads/adverts/fake.png", "<html>not a picture</html>", "image/png");

    const HttpResponse& good =
        Wait(HttpClient::GetImage(server.BaseUrl() + "/uploads/adverts/pic.png", Options()));
    ASSERT_TRUE(good.Ok()) << good.error;
    // The encoded bytes stay in the body beside the decoded image.
    EXPECT_EQ(good.body, png);
    ASSERT_NE(good.image, nullptr);
    EXPECT_EQ(good.image->width, 8);
    EXPECT_EQ(good.image->height, 4);

    const HttpResponse& bad =
        Wait(HttpClient::GetImage(server.BaseUrl() + "/uploads/adverts/fake.png", Options()));
    EXPECT_NE(bad.error.find("picture decode failed"), std::string::npos) << bad.error;
    EXPECT_EQ(bad.image, nullptr);
}

TEST_F(HttpClientTest, CancelledRequestCompletesWithAnError) {
    server.SetReply("/slow", {200, "late", "text/plain", "", 2000});
    auto request = HttpClient::GetText(server.BaseUrl() + "/slow", Options());
    request->Cancel();
    // A cancelled request must still be waited for, since its completion comes through the queue
    // like any other.
    const HttpResponse& response = Wait(request);
    EXPECT_FALSE(response.Ok());
}

TEST(HttpClientUrls, UpgradeTouchesOnlyALeadingPlainHttpScheme) {
    EXPECT_EQ(HttpClient::UpgradeToHttps("http://a/b"), "https://a/b");
    EXPECT_EQ(HttpClient::UpgradeToHttps("HTTP://a/b"), "https://a/b");
    // Only the start of the URL is looked at: the second scheme, inside the path, stays as it is.
    EXPECT_EQ(HttpClient::UpgradeToHttps("https://a/http://b"), "https://a/http://b");
    EXPECT_EQ(HttpClient::UpgradeToHttps("ftp://a"), "ftp://a");
}

}  // namespace
}  // namespace tr

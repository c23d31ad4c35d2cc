/*
 * Checks which links the game may open. UrlOpener::Open applies the same kind of check as
 * IsAllowed and calls the installed opener only for a link that passes; LoggingUrlOpener just
 * records what reaches it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/net/UrlOpener.h"

namespace tr {
namespace {

TEST(UrlOpener, OnlyHttpsAndStoreLinksPassTheCheck) {
    struct Case {
        std::string url;
        bool allowed;
    } cases[] = {
        {"https://store.example/details?id=com.quokka.game", true},
        {"HTTPS://store.example/", true},
        {"market://details?id=com.quokka.game", true},
        {"http://store.example/", false},
        {"https://", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"  https://store.example/", false},
        {"https://store.example/a b", false},
        {"https://store.example/\n--x", false},
        {"https://store.example/\"; rm -rf ~", false},
        {"https://store.example/`id`", false},
        {"https://store.example/" + std::string(3000, 'a'), false},
        {"", false},
    };
    for (const Case& c : cases) {
        // The trace is cut to 60 characters because one URL has over 3000. Its characters are all
        // plain letters, so its length is what gets it refused.
        SCOPED_TRACE(c.url.substr(0, 60));
        std::string reason;
        EXPECT_EQ(UrlOpener::IsAllowed(c.url, &reason), c.allowed) << reason;
        if (!c.allowed) {
            EXPECT_FALSE(reason.empty());
        }
    }
}

TEST(UrlOpener, OpenHandsOnlyCheckedUrlsToTheCurrentOpener) {
    auto opener = std::make_shared<LoggingUrlOpener>();
    UrlOpener::SetCurrent(opener);
    EXPECT_FALSE(UrlOpener::Open("file:///etc/passwd"));
    // The refusal comes before the opener is called, so its count stays at 0.
    EXPECT_EQ(opener->OpenCount(), 0);
    EXPECT_TRUE(UrlOpener::Open("market://details?id=com.quokka.game"));
    EXPECT_EQ(opener->OpenCount(), 1);
    EXPECT_EQ(opener->LastUrl(), "market://details?id=com.quokka.game");
    UrlOpener::SetCurrent(nullptr);
    // Current() returns a reference, so clearing the opener must put another one in its place.
    EXPECT_NE(&UrlOpener::Current(), opener.get());
}

}  // namespace
}  // namespace tr

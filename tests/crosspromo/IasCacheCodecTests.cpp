/*
 * Takes a sample catalogue through Encode and Decode and checks that it comes back equal, then
 * checks the Base64 layer alone and the refusal of damaged text. SampleCatalogue supplies the data
 * for the round trip and for the damage cases, several of which change the raw bytes and wrap them
 * in Base64 again. Each test builds its own data, so none depends on another.
 */
#include <gtest/gtest.h>

#include <string>

#include "crosspromo/IasCacheCodec.h"

namespace tr {
namespace {

// Values sit at the edges: negative numbers, the largest signed 64-bit time, a letter outside
// ASCII, a slot without adverts and a file without slots.
std::vector<AdJsonFileData> SampleCatalogue() {
    AdData a(u'a');
    a.fileName = "1a.png";
    a.isTextureFileCached = true;
    a.isTextureReady = true;
    a.isInstalled = true;
    a.isSelf = false;
    a.isActive = true;
    a.isDownloading = true;
    a.lastUpdated = -5;
    a.newUpdateTime = 0x7FFFFFFFFFFFFFFF;
    a.imgUrl = "https://c/uploads/adverts/a.png";
    a.adUrl = "https://s/details?id=com.q.a";
    a.packageName = "com.q.a";
    a.adTextureId = 7;
    AdData b(u'\u00E9');
    b.isSelf = true;
    AdSlotData slot1(1);
    slot1.advert = {a, b};
    slot1.lastSlotId = -3;
    AdSlotData slot2(2);
    AdJsonFileData file;
    file.slotInts = {slot1, slot2};
    return {file, AdJsonFileData{}};
}

TEST(IasCacheCodec, EveryFieldSurvivesTheRoundTrip) {
    const auto catalogue = SampleCatalogue();
    const std::string text = IasCacheCodec::Encode(catalogue);
    std::vector<AdJsonFileData> back;
    std::string message;
    ASSERT_EQ(IasCacheCodec::Decode(text, back, message), IasCacheCodec::Result::Ok) << message;
    EXPECT_EQ(back, catalogue);
    EXPECT_EQ(IasCacheCodec::Encode(back), text);
}

TEST(IasCacheCodec, Base64IsStandardWithPaddingAndStrict) {
    EXPECT_EQ(IasCacheCodec::Base64Encode(""), "");
    EXPECT_EQ(IasCacheCodec::Base64Encode("f"), "Zg==");
    EXPECT_EQ(IasCacheCodec::Base64Encode("fo"), "Zm8=");
    EXPECT_EQ(IasCacheCodec::Base64Encode("foo"), "Zm9v");
    // The bits 11111011 11111111 split into 62, 63 and 60, which are +, / and 8, so both symbols
    // of the standard alphabet are covered.
    EXPECT_EQ(IasCacheCodec::Base64Encode("\xFB\xFF"), "+/8=");
    std::string bytes;
    EXPECT_TRUE(IasCacheCodec::Base64Decode("Zm9vYg==", bytes));
    EXPECT_EQ(bytes, "foob");
    // Zh== differs from the valid Zg== in bits that the padding throws away, and is still refused.
    for (const char* bad : {"Zg", "Zg=", "Z===", "Zh==", "Zm9v\n", "Zm 9", "Zg==Zg==", "Zm=v", "Zm9-"})
        EXPECT_FALSE(IasCacheCodec::Base64Decode(bad, bytes)) << bad;
}

TEST(IasCacheCodec, DamagedTextDecodesToNothingWithTheCause) {
    const std::string good = IasCacheCodec::Encode(SampleCatalogue());
    std::string raw;
    ASSERT_TRUE(IasCacheCodec::Base64Decode(good, raw));
    auto wrap = [](const std::string& bytes) { return IasCacheCodec::Base64Encode(bytes); };
    // Keeps the first five bytes and puts 0x7FFFFFFF, low byte first, where the file count stands.
    // The expected cause is "too many" rather than "ends early", so the count is judged before the
    // missing files are noticed.
    std::string hugeCount = raw.substr(0, 5) + std::string("\xFF\xFF\xFF\x7F", 4);
    std::string badVersion = raw;
    badVersion[4] = 9;

    struct Case {
        const char* name;
        std::string text;
        IasCacheCodec::Result expected;
        const char* message;
    } cases[] = {
        {"not base64", "@@@@", IasCacheCodec::Result::NotBase64, "Base64"},
        {"too long", std::string(IasCacheCodec::kMaxEncodedLength + 4, 'A'), IasCacheCodec::Result::NotBase64,
         "longer"},
        {"not a cache", wrap("hello world"), IasCacheCodec::Result::BadData, "not a cached catalogue"},
        {"unknown version", wrap(badVersion), IasCacheCodec::Result::BadData, "version"},
        {"cut short", wrap(raw.substr(0, raw.size() - 3)), IasCacheCodec::Result::BadData, "ends early"},
        {"trailing bytes", wrap(raw + "x"), IasCacheCodec::Result::BadData, "after"},
        {"huge file count", wrap(hugeCount), IasCacheCodec::Result::BadData, "too many"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts filled, so the emptiness check shows that a failed Decode clears old content.
        std::vector<AdJsonFileData> out = SampleCatalogue();
        std::string message;
        EXPECT_EQ(IasCacheCodec::Decode(c.text, out, message), c.expected);
        EXPECT_TRUE(out.empty());
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace tr

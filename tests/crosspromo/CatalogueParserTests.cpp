/*
 * Runs the static functions of CatalogueParser over literal JSON, slot ids and URLs, and compares
 * the records, result codes and strings that come back. Parse is tested first; the later tests
 * cover the helpers that split a slot id, find a package name and pick a picture extension.
 * MakeCacheFileName judges an id and a picture URL together, and its output has to satisfy
 * IsSafeCacheFileName. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "crosspromo/CatalogueParser.h"

namespace tr {
namespace {

using Result = CatalogueParser::Result;

// One complete entry, one with an empty string and wrong types, and one with a number as its id:
// all three stay in the list, so a bad field costs the field and not the entry. Extra keys don't
// stop the parse.
TEST(CatalogueParser, ReadsEntriesAndKeepsAbsentKeysApartFromEmptyOnes) {
    JsonFileData file;
    std::string message;
    const char* text = R"({"slots":[
        {"slotid":"1a","updatetime":1700000000123,"active":true,"adurl":"https://s/details?id=com.q.a","imgurl":"https://c/uploads/adverts/a.png","extra":[1,2]},
        {"slotid":"1b","adurl":"","updatetime":"7","active":"yes"},
        {"slotid":2}
      ],"containers":[{"slotid":"9z"}],"other":{"x":1}})";
    ASSERT_EQ(CatalogueParser::Parse(text, file, message), Result::Ok) << message;
    ASSERT_EQ(file.slots.size(), 3u);
    ASSERT_EQ(file.containers.size(), 1u);
    const JsonSlotData& a = file.slots[0];
    EXPECT_EQ(a.slotid, "1a");
    EXPECT_EQ(a.updatetime, 1700000000123);
    EXPECT_TRUE(a.active);
    EXPECT_EQ(a.adurl, "https://s/details?id=com.q.a");
    EXPECT_EQ(a.imgurl, "https://c/uploads/adverts/a.png");
    const JsonSlotData& b = file.slots[1];
    EXPECT_EQ(b.adurl, "");              // present but empty
    EXPECT_FALSE(b.imgurl.has_value());  // absent
    EXPECT_EQ(b.updatetime, 0);          // wrong types read as empty
    EXPECT_FALSE(b.active);
    // A wrong type makes a string field absent, while the number and the flag above fall back to 0
    // and false.
    EXPECT_FALSE(file.slots[2].slotid.has_value());
}

TEST(CatalogueParser, RejectsBrokenOversizedAndDeepCatalogues) {
    // Forty opened and forty closed brackets keep the text valid JSON, so depth is the sole reason
    // to refuse it.
    std::string deep = R"({"slots":[{"slotid":"1a"}],"x":)";
    for (int i = 0; i < 40; ++i)
        deep += "[";
    for (int i = 0; i < 40; ++i)
        deep += "]";
    deep += "}";
    // Brackets inside strings do not count as nesting.
    const std::string bracketsInText =
        R"({"slots":[{"slotid":"1a","adurl":"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["}]})";
    std::string manyEntries = R"({"slots":[)";
    for (int i = 0; i < 600; ++i)
        manyEntries += std::string(i ? "," : "") + R"({"slotid":"1a"})";
    manyEntries += "]}";
    // The run of x alone is exactly 1 MiB, so the JSON around it pushes the text over the limit.
    const std::string huge =
        R"({"slots":[{"slotid":"1a","adurl":")" + std::string(1024 * 1024, 'x') + R"("}]})";

    struct Case {
        const char* name;
        std::string text;
        Result expected;
        const char* message;
    } cases[] = {
        {"not json", "There is no catalogue here", Result::Invalid, ""},
        {"cut short", R"({"slots":[{"slotid":"1a")", Result::Invalid, ""},
        {"null", "null", Result::NoObject, ""},
        {"array", R"([{"slotid":"1a"}])", Result::NoObject, ""},
        {"no slots", R"({"containers":[]})", Result::NoSlots, ""},
        {"empty slots", R"({"slots":[]})", Result::NoSlots, ""},
        {"slots not an array", R"({"slots":{"slotid":"1a"}})", Result::NoSlots, ""},
        {"too deep", deep, Result::Invalid, "deeper than 16"},
        {"too many entries", manyEntries, Result::Invalid, "more than 512"},
        {"over 1 MiB", huge, Result::Invalid, "larger than"},
        {"brackets in text", bracketsInText, Result::Ok, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JsonFileData file;
        std::string message;
        EXPECT_EQ(CatalogueParser::Parse(c.text, file, message), c.expected);
        // An empty expected message is found at position 0 of whatever comes back, so those rows
        // put no demand on the wording.
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        if (c.expected == Result::Invalid) {
            EXPECT_FALSE(message.empty());
        }
        // A refused catalogue leaves no half-read slots behind, even when many good entries came
        // before the one over the limit.
        if (c.expected != Result::Ok) {
            EXPECT_TRUE(file.slots.empty());
        }
    }
}

// Digits are gathered from anywhere in the id and read as one number: a1b2 gives 12. No digits, or
// a number too large for the result, give no value rather than 0 or a wrapped number.
TEST(CatalogueParser, SlotIdSplitsIntoNumberAndLetters) {
    EXPECT_EQ(CatalogueParser::ParseSlotInt("1a"), 1);
    EXPECT_EQ(CatalogueParser::ParseSlotInt("a1b2"), 12);
    EXPECT_EQ(CatalogueParser::ParseSlotInt("007c"), 7);
    EXPECT_FALSE(CatalogueParser::ParseSlotInt("ab").has_value());
    EXPECT_FALSE(CatalogueParser::ParseSlotInt("99999999999a").has_value());
    EXPECT_EQ(CatalogueParser::SlotLetters("1a"), "a");
    EXPECT_EQ(CatalogueParser::SlotLetters("1ab"), "ab");
    EXPECT_EQ(CatalogueParser::SlotLetters("1A"), "");
    // Other characters are skipped, not refused, so a non-empty result doesn't show that the id is
    // well formed; MakeCacheFileName refuses this same id.
    EXPECT_EQ(CatalogueParser::SlotLetters("../1a"), "a");
}

TEST(CatalogueParser, PackageNameIsTheTextAfterIdUpToTheNextSeparator) {
    struct Case {
        const char* url;
        const char* package;
    } cases[] = {
        {"https://play.example/store/apps/details?id=com.quokka.bike&hl=en", "com.quokka.bike"},
        {"market://details?id=com.saffrongames.cars", "com.saffrongames.cars"},
        {"https://s/?id=com.a?ref=x", "com.a"},
        {"https://s/?bid=x&id=y", "x"},  // the first "id=" wins, as in "bid="
        {"https://s/details", ""},
        {"id=", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CatalogueParser::ExtractPackageName(c.url), c.package) << c.url;
}

// The search starts behind uploads/adverts/, so the dots of a host name don't count. The result is
// raw text: .png& and .b/ keep a character that belongs to no extension, and MakeCacheFileName
// turns them down. In x.?y.png the first dot has nothing usable after it, so the later .png is
// taken.
TEST(CatalogueParser, PictureExtensionFollowsTheServersPathPattern) {
    struct Case {
        const char* url;
        const char* extension;
    } cases[] = {
        {"https://c/uploads/adverts/pic.png", ".png"},      {"https://c/uploads/adverts/pic.png?v=2", ".png"},
        {"https://c/uploads/adverts/pic.jpeg\"", ".jpeg"},  {"https://c/uploads/adverts/pic.JPG", ".JPG"},
        {"https://c/uploads/adverts/pic.png&v=2", ".png&"}, {"https://c/uploads/adverts/a.b/c.png", ".b/"},
        {"https://c.example.com/uploads/adverts/pic", ""},  {"https://c/other/pic.png", ""},
        {"https://c/uploads/adverts/x.?y.png", ".png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CatalogueParser::ExtractPictureExtension(c.url), c.extension) << c.url;
}

// A name is the slot id followed by the extension, as in 12b with .jpeg giving 12b.jpeg, and an
// empty string means refused. The id has to be digits and then one lowercase letter. Ten digits
// are too many even though 1234567890 would fit a 32-bit int, so length is limited apart from
// value.
TEST(CatalogueParser, CacheFileNamesAreBuiltOnlyFromSafeParts) {
    struct Case {
        const char* slotid;
        const char* imgurl;
        const char* fileName;
    } cases[] = {
        {"1a", "https://c/uploads/adverts/pic.png", "1a.png"},
        {"12b", "https://c/uploads/adverts/pic.jpeg?v=1", "12b.jpeg"},
        {"2c", "https://c/uploads/adverts/pic.JPG", "2c.JPG"},
        {"../1a", "https://c/uploads/adverts/pic.png", ""},
        {"1a/../../x", "https://c/uploads/adverts/pic.png", ""},
        {"/tmp/1a", "https://c/uploads/adverts/pic.png", ""},
        {"1ab", "https://c/uploads/adverts/pic.png", ""},
        {"1A", "https://c/uploads/adverts/pic.png", ""},
        {"a", "https://c/uploads/adverts/pic.png", ""},
        {"1234567890a", "https://c/uploads/adverts/pic.png", ""},
        {"1a", "https://c/uploads/adverts/pic.exe", ""},
        {"1a", "https://c/uploads/adverts/pic.png&x", ""},
        {"1a", "https://c/uploads/adverts/a.b/c.png", ""},
        {"1a", "https://c/uploads/adverts/pic", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.slotid) + " " + c.imgurl);
        const std::string name = CatalogueParser::MakeCacheFileName(c.slotid, c.imgurl);
        EXPECT_EQ(name, c.fileName);
        if (!name.empty()) {
            EXPECT_TRUE(CatalogueParser::IsSafeCacheFileName(name));
        }
    }
    // Several of these hold a good name with something before or after it, so the whole string has
    // to match, not a part.
    for (const char* unsafe :
         {"", "1a", "../1a.png", "1a.png/../../x", "1a.png.sh", "x1a.png", "1a..png", "1a.PnG "})
        EXPECT_FALSE(CatalogueParser::IsSafeCacheFileName(unsafe)) << unsafe;
}

}  // namespace
}  // namespace tr

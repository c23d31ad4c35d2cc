/*
 * Checks that two stored save texts decode into known records and that encoding those records
 * gives the same text back. Each test hands ExpectGolden a file name and a hand-built record, and
 * both directions run through SaveRecordCodec with the default cipher. The stored file and the
 * builder for its record form a pair, so changing a value in one alone makes the test fail.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "core/SaveRecordCodec.h"

namespace tr {
namespace {

// Stored texts written by this game, kept so that every later build reads them the same way and
// writes the same records byte for byte.
std::string GoldenText(const char* fileName) {
    std::filesystem::path path = std::filesystem::path(__FILE__).parent_path() / "data" / fileName;
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << path;
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A line ending after the stored text is not part of it; left in, it would reach the decoder
    // and break the exact comparison with the encoded text.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

AnalyticsStore GoldenProgress() {
    AnalyticsStore record;
    record.TotalPlays = 12;
    // 3456.75 has an exact binary form, so comparing this float for equality does not depend on
    // rounding.
    record.TotalPlayTime = 3456.75f;
    record.TotalLaunches = 7;
    record.TotalCompleted = 5;
    record.TotalFailed = 2;
    record.TotalSkipped = 1;
    record.TotalRetries = 3;
    record.LastSelectedVehicleID = 4;
    record.TotalLevelsUnlocked = 1;
    record.PlayerMoney = -250;
    record.HasSelectedControls = true;
    record.mapPurchased = true;
    return record;
}

SettingsStore GoldenSettings() {
    SettingsStore record(true, false, ControlMethods::Tilt);
    record.IsRightHanded = false;
    return record;
}

template <typename Record>
void ExpectGolden(const char* fileName, const Record& expected) {
    const std::string golden = GoldenText(fileName);
    // ASSERT leaves this function at once, so a missing or empty file stops here, and the optional
    // is only dereferenced below once it holds an object.
    ASSERT_FALSE(golden.empty());
    std::optional<NrbfObject> object;
    std::string reason;
    ASSERT_TRUE(SaveRecordCodec::Decode(golden, SaveCipher::Default(), object, reason)) << reason;
    ASSERT_TRUE(object);
    Record read;
    ASSERT_TRUE(SaveRecordCodec::FromObject(*object, read, reason)) << reason;
    EXPECT_EQ(read, expected);

    std::string written;
    SaveRecordCodec::EncodeFailure failure{};
    // Encoding starts from the expected record rather than the one just read, so a wrong field on
    // the reading side cannot carry over into this comparison.
    ASSERT_TRUE(SaveRecordCodec::Encode(SaveRecordCodec::ToObject(expected), SaveCipher::Default(), written,
                                        failure, reason));
    EXPECT_EQ(written, golden);
}

TEST(SaveGolden, StoredSettingsReadAndWriteTheSame) { ExpectGolden("golden_settings.txt", GoldenSettings()); }

TEST(SaveGolden, StoredProgressReadsAndWritesTheSame) {
    ExpectGolden("golden_analytics.txt", GoldenProgress());
}

}  // namespace
}  // namespace tr

// Fuzzes the reading of stored save records: the first byte picks what the rest is.
//   even: a stored text (URL-encoded, scrambled Base64 of a binary object stream);
//   odd:  a binary object stream on its own.
// Whatever reads as a record must survive a write and a second read unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/AnalyticsStore.h"
#include "core/NrbfReader.h"
#include "core/SaveRecordCodec.h"
#include "core/SettingsStore.h"

namespace {

// Writes a record and reads it back; the second text must equal the first.
template <typename Record>
void CheckRoundTrip(const Record& record, const tr::SaveCipher& cipher) {
    std::string text;
    tr::SaveRecordCodec::EncodeFailure failure{};
    std::string reason;
    if (!tr::SaveRecordCodec::Encode(tr::SaveRecordCodec::ToObject(record), cipher, text, failure, reason)) {
        std::abort();
    }
    std::optional<tr::NrbfObject> object;
    Record again;
    if (!tr::SaveRecordCodec::Decode(text, cipher, object, reason) || !object ||
        !tr::SaveRecordCodec::FromObject(*object, again, reason)) {
        std::abort();
    }
    std::string second;
    if (!tr::SaveRecordCodec::Encode(tr::SaveRecordCodec::ToObject(again), cipher, second, failure, reason) ||
        second != text) {
        std::abort();
    }
}

void CheckObject(const tr::NrbfObject& object, const tr::SaveCipher& cipher) {
    std::string reason;
    tr::SettingsStore settings;
    if (tr::SaveRecordCodec::FromObject(object, settings, reason)) CheckRoundTrip(settings, cipher);
    tr::AnalyticsStore analytics;
    if (tr::SaveRecordCodec::FromObject(object, analytics, reason)) CheckRoundTrip(analytics, cipher);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const tr::SaveCipher cipher = tr::SaveCipher::Default();
    if (size == 0) return 0;
    std::span<const std::uint8_t> rest(data + 1, size - 1);
    std::string reason;
    if ((data[0] & 1) == 0) {
        std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());
        std::optional<tr::NrbfObject> object;
        if (tr::SaveRecordCodec::Decode(text, cipher, object, reason) && object) CheckObject(*object, cipher);
    } else {
        tr::NrbfObject object;
        if (tr::NrbfReader::Read(rest, object, reason)) CheckObject(object, cipher);
    }
    return 0;
}

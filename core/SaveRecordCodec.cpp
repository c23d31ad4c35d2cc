/*
 * Turns a save record into stored text and back. ToObject copies the fields named in a slot table
 * into an NrbfObject, and Encode takes that through a binary stream, Base64, scrambled UTF-16,
 * UTF-8 and form-URL text. Decode undoes these steps in reverse order, and FromObject then fills a
 * record from the object. Both directions share the slot tables, so a member's stored name and its
 * field are tied together in one place. Text can be read back only with the key and limit it was
 * written with.
 */
#include "core/SaveRecordCodec.h"

#include <fmt/format.h>

#include <variant>
#include <vector>

#include "core/NrbfReader.h"
#include "core/NrbfWriter.h"
#include "core/SaveTextCodec.h"
#include "platform/core/Utf8.h"

namespace tr {
namespace {

// One member of a record: its stored name and where it lives in the record.
template <typename Record>
struct MemberSlot {
    const char* name;
    // A pointer to member names a field without naming a record, so one table serves both reading
    // and writing. The type held here picks the branch in MakeObject and FillRecord. A new field
    // type needs its own branch in both, because their final else treats whatever is left as
    // ControlMethods.
    std::variant<bool Record::*, std::int32_t Record::*, float Record::*, ControlMethods Record::*> field;
};

// The order here is the order in which MakeObject adds the members, while FillRecord finds them by
// name. Renaming a string makes records stored under the old name unreadable.
const std::vector<MemberSlot<SettingsStore>>& SettingsMembers() {
    static const std::vector<MemberSlot<SettingsStore>> members = {
        {"SoundEnabled", &SettingsStore::SoundEnabled},
        {"MusicEnabled", &SettingsStore::MusicEnabled},
        {"ControlMethod", &SettingsStore::ControlMethod},
        {"IsRightHanded", &SettingsStore::IsRightHanded},
    };
    return members;
}

// Each slot is required on reading, so adding one makes FillRecord refuse records that were stored
// without that member.
const std::vector<MemberSlot<AnalyticsStore>>& AnalyticsMembers() {
    static const std::vector<MemberSlot<AnalyticsStore>> members = {
        {"TotalPlays", &AnalyticsStore::TotalPlays},
        {"TotalPlayTime", &AnalyticsStore::TotalPlayTime},
        {"TotalLaunches", &AnalyticsStore::TotalLaunches},
        {"TotalCompleted", &AnalyticsStore::TotalCompleted},
        {"TotalFailed", &AnalyticsStore::TotalFailed},
        {"TotalSkipped", &AnalyticsStore::TotalSkipped},
        {"TotalRetries", &AnalyticsStore::TotalRetries},
        {"LastSelectedVehicleID", &AnalyticsStore::LastSelectedVehicleID},
        {"TotalLevelsUnlocked", &AnalyticsStore::TotalLevelsUnlocked},
        {"PlayerMoney", &AnalyticsStore::PlayerMoney},
        {"HasSeenIntroTutorial", &AnalyticsStore::HasSeenIntroTutorial},
        {"HasSelectedControls", &AnalyticsStore::HasSelectedControls},
        {"mapPurchased", &AnalyticsStore::mapPurchased},
        {"selectedPoliceVersion", &AnalyticsStore::selectedPoliceVersion},
    };
    return members;
}

template <typename Record>
NrbfObject MakeObject(const Record& record, const char* className,
                      const std::vector<MemberSlot<Record>>& slots) {
    NrbfObject object;
    object.className = className;
    for (const MemberSlot<Record>& slot : slots) {
        NrbfValue value = std::visit(
            [&](auto field) {
                using Field = std::remove_reference_t<decltype(record.*field)>;
                // The record is a const reference here, so the deduced field type carries const.
                // FillRecord works on a mutable copy and compares against the plain types.
                if constexpr (std::is_same_v<Field, const bool>) {
                    return NrbfValue::Bool(record.*field);
                } else if constexpr (std::is_same_v<Field, const std::int32_t>) {
                    return NrbfValue::Int32(record.*field);
                } else if constexpr (std::is_same_v<Field, const float>) {
                    return NrbfValue::Single(record.*field);
                } else {
                    // Written as an enumeration value rather than a plain Int32, because
                    // FillRecord reads this member back with AsEnum.
                    return NrbfValue::Enum(SaveRecordCodec::kControlMethodsClassName,
                                           static_cast<std::int32_t>(record.*field));
                }
            },
            slot.field);
        object.members.push_back({slot.name, std::move(value)});
    }
    return object;
}

// Fills all the slots or none: values go into a copy, and outRecord is assigned only after the
// last slot succeeds. If the first three settings are good and the fourth is missing, the caller's
// record is unchanged. Members of the object that have no slot are ignored.
template <typename Record>
bool FillRecord(const NrbfObject& object, const std::vector<MemberSlot<Record>>& slots, Record& outRecord,
                std::string& outReason) {
    Record record = outRecord;
    for (const MemberSlot<Record>& slot : slots) {
        const NrbfMember* member = object.Find(slot.name);
        if (!member) {
            outReason = fmt::format("the record has no member {}", slot.name);
            return false;
        }
        const NrbfValue& value = member->value;
        bool filled = std::visit(
            [&](auto field) {
                using Field = std::remove_reference_t<decltype(record.*field)>;
                if constexpr (std::is_same_v<Field, bool>) {
                    if (auto read = value.AsBool()) {
                        record.*field = *read;
                        return true;
                    }
                    outReason = fmt::format("member {} holds {}, not Boolean", slot.name, value.Describe());
                } else if constexpr (std::is_same_v<Field, std::int32_t>) {
                    if (auto read = value.AsInt32()) {
                        record.*field = *read;
                        return true;
                    }
                    outReason = fmt::format("member {} holds {}, not Int32", slot.name, value.Describe());
                } else if constexpr (std::is_same_v<Field, float>) {
                    if (auto read = value.AsSingle()) {
                        record.*field = *read;
                        return true;
                    }
                    outReason = fmt::format("member {} holds {}, not Single", slot.name, value.Describe());
                } else {
                    // The stored number is checked against the known methods before the cast, so
                    // no other value reaches the record. A new control method must be added to
                    // this test, or records that hold it will be refused.
                    std::optional<std::int32_t> read = value.AsEnum();
                    if (!read) {
                        outReason = fmt::format("member {} holds {}, not an enumeration value", slot.name,
                                                value.Describe());
                    } else if (*read != static_cast<std::int32_t>(ControlMethods::Joystick) &&
                               *read != static_cast<std::int32_t>(ControlMethods::Tilt)) {
                        outReason =
                            fmt::format("member {} holds {}, which is no control method", slot.name, *read);
                    } else {
                        record.*field = static_cast<ControlMethods>(*read);
                        return true;
                    }
                }
                // Reached by the branches that stored nothing; outReason is already set by then.
                return false;
            },
            slot.field);
        if (!filled) return false;
    }
    outRecord = record;
    return true;
}

}  // namespace

NrbfObject SaveRecordCodec::ToObject(const SettingsStore& record) {
    return MakeObject(record, kSettingsClassName, SettingsMembers());
}

NrbfObject SaveRecordCodec::ToObject(const AnalyticsStore& record) {
    return MakeObject(record, kAnalyticsClassName, AnalyticsMembers());
}

bool SaveRecordCodec::FromObject(const NrbfObject& object, SettingsStore& outRecord, std::string& outReason) {
    return FillRecord(object, SettingsMembers(), outRecord, outReason);
}

bool SaveRecordCodec::FromObject(const NrbfObject& object, AnalyticsStore& outRecord,
                                 std::string& outReason) {
    return FillRecord(object, AnalyticsMembers(), outRecord, outReason);
}

// outText is cleared first and set only at the last step, so it is empty after a failure.
// outFailure is Serialisation up to the size check and Base64 from the key check on, and
// SaveDataManager chooses its log message by it.
bool SaveRecordCodec::Encode(const NrbfObject& object, const SaveCipher& cipher, std::string& outText,
                             EncodeFailure& outFailure, std::string& outReason) {
    outText.clear();
    outFailure = EncodeFailure::None;
    NrbfWriter::Output stream;
    if (!NrbfWriter::Write(object, stream, outReason)) {
        outFailure = EncodeFailure::Serialisation;
        return false;
    }
    // why: a record the reader would refuse must never replace a stored one.
    if (stream.buffer.size() > NrbfReader::kMaxInputSize) {
        outFailure = EncodeFailure::Serialisation;
        outReason = fmt::format("the record needs {} bytes, more than {}", stream.buffer.size(),
                                NrbfReader::kMaxInputSize);
        return false;
    }
    // Checked again here because the key and limit are public members of SaveDataManager and can
    // change after FromSettings has checked them.
    if (!SaveCipher::IsUsableKey(cipher.EncryptionKey) || cipher.IterationLimit < 1) {
        outFailure = EncodeFailure::Base64;
        outReason = "the scramble key or limit is not usable";
        return false;
    }
    // The whole buffer is encoded, zero padding included, not just the first stream.length bytes.
    // A 300-byte stream in a buffer that has doubled once to 512 bytes therefore gives 684 Base64
    // characters.
    std::string base64 = SaveTextCodec::Base64Encode(stream.buffer);
    std::u16string scrambled(base64.begin(), base64.end());
    // Base64 characters are below 0x80, so the XOR alters only the low seven bits of a key unit:
    // 'A' (0x41) with 0x0416 gives 0x0457. A key without surrogates therefore yields none in the
    // text.
    SaveTextCodec::Scramble(scrambled, cipher.EncryptionKey, cipher.IterationLimit);
    std::string utf8;
    if (!utf8::FromUtf16(scrambled, utf8)) {
        outFailure = EncodeFailure::Base64;
        outReason = "the scrambled text is not valid UTF-16";
        return false;
    }
    // Scrambling can produce control characters, even 0 where a key unit equals the character, so
    // URL encoding comes last to leave plain ASCII for the store.
    outText = SaveTextCodec::FormUrlEncode(utf8);
    return true;
}

// True with outObject empty means there was no text to read, and SaveDataManager then keeps its
// default record. Callers must test outObject as well as the result.
bool SaveRecordCodec::Decode(std::string_view storedText, const SaveCipher& cipher,
                             std::optional<NrbfObject>& outObject, std::string& outReason) {
    outObject.reset();
    // The length is tested before any decoding, so overlong text is refused before buffers are
    // filled from it.
    if (storedText.size() > kMaxStoredTextLength) {
        outReason = fmt::format("the stored text is {} characters, more than {}", storedText.size(),
                                kMaxStoredTextLength);
        return false;
    }
    if (!SaveCipher::IsUsableKey(cipher.EncryptionKey) || cipher.IterationLimit < 1) {
        outReason = "the scramble key or limit is not usable";
        return false;
    }
    std::string utf8;
    if (!SaveTextCodec::FormUrlDecode(storedText, utf8, outReason)) return false;
    std::u16string scrambled;
    if (!utf8::ToUtf16(utf8, scrambled)) {
        outReason = "the stored text is not UTF-8 once URL-decoded";
        return false;
    }
    if (scrambled.empty()) return true;
    // The same call undoes the scramble, since XOR is its own inverse: 0x0457 with 0x0416 gives
    // 0x41 again. The text has the same number of units as when it was encoded, so the limit
    // selects the same positions.
    SaveTextCodec::Scramble(scrambled, cipher.EncryptionKey, cipher.IterationLimit);
    std::string base64;
    base64.reserve(scrambled.size());
    for (std::size_t i = 0; i < scrambled.size(); ++i) {
        // The cast below keeps only the low byte. Without this test 0x0141 would become 0x41 and
        // pass as 'A'.
        if (scrambled[i] >= 0x80) {
            outReason = fmt::format("the text is not Base64: character {} is not a Base64 digit", i);
            return false;
        }
        base64 += static_cast<char>(scrambled[i]);
    }
    std::vector<std::uint8_t> bytes;
    if (!SaveTextCodec::Base64Decode(base64, bytes, outReason)) return false;
    // Reading goes into a local object, so outObject stays empty when Read fails part of the way
    // through.
    NrbfObject object;
    if (!NrbfReader::Read(bytes, object, outReason)) return false;
    outObject = std::move(object);
    return true;
}

}  // namespace tr

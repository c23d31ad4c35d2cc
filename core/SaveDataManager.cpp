#include "core/SaveDataManager.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "core/SaveRecordCodec.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/scene/Singleton.h"

namespace tr {

SaveDataManager::SaveDataManager() : EncryptionKey(SaveCipher::Default().EncryptionKey) {}

void SaveDataManager::Awake() {
    if (!RegisterPersistentInstance(Instance, this)) return;
    SaveCipher cipher = SaveCipher::FromSettings();
    EncryptionKey = std::move(cipher.EncryptionKey);
    IterationLimit = cipher.IterationLimit;
    // why: loading as the manager wakes (rather than when its scene starts) guarantees that every
    // component of the first scene finds the records loaded in its own Start, whatever their order.
    LoadData();
}

SaveCipher SaveDataManager::Cipher() const {
    SaveCipher cipher;
    cipher.EncryptionKey = EncryptionKey;
    cipher.IterationLimit = IterationLimit;
    return cipher;
}

void SaveDataManager::LoadData() {
    PlayerSettings = LoadRecord<SettingsStore>(SaveDataTypes::SavedData_Settings);
    PlayerAnalytics = LoadRecord<AnalyticsStore>(SaveDataTypes::SavedData_Analytics);
}

template <typename Record>
Record SaveDataManager::LoadRecord(SaveDataTypes type) {
    const char* key = ToString(type);
    if (!Prefs::HasKey(key)) return Record{};
    std::string text = Prefs::GetString(key);
    // note: the store hands back the default for a value of another type; two different defaults
    // tell such a value apart from a stored string.
    if (text.empty() && Prefs::GetString(key, "?") == "?") {
        Log::Errorf("Failed to load PlayerPrefs! Reason: the value stored under {} is not a string", key);
        return Record{};
    }
    bool failed = false;
    Record record = Decrypt(text, Record{}, failed);
    if (failed) {
        // why: the next save replaces the unreadable text; a copy is kept so that progress stored
        // under another key (or by a damaged build) can still be recovered by hand.
        std::string keep = UnreadableKey(type);
        if (Prefs::SetString(keep, text))
            Log::Warningf("Save data: the unreadable text is kept under {}", keep);
    }
    return record;
}

bool SaveDataManager::SaveData() {
    bool settingsSaved = SaveSingle(SaveDataTypes::SavedData_Settings);
    bool analyticsSaved = SaveSingle(SaveDataTypes::SavedData_Analytics);
    return settingsSaved && analyticsSaved;
}

bool SaveDataManager::SaveSingle(SaveDataTypes SelectedSave) {
    std::string text;
    switch (SelectedSave) {
        case SaveDataTypes::SavedData_Settings:
            text = EncryptData(PlayerSettings);
            break;
        case SaveDataTypes::SavedData_Analytics:
            text = EncryptData(PlayerAnalytics);
            break;
        case SaveDataTypes::SavedData_Levels:
            return true;
        default:
            Log::Errorf("Failed to save PlayerPrefs! Reason: {} is not a record type",
                        static_cast<int>(SelectedSave));
            return false;
    }
    // A record that could not be encoded is not written, so stored data is never lost to it.
    if (text.empty()) return false;
    return SaveEncryptedString(SelectedSave, text);
}

void SaveDataManager::AddMoney(std::int32_t money) {
    // note: saturating, so a very large reward can never wrap the balance negative.
    std::int64_t total = std::int64_t{PlayerAnalytics.PlayerMoney} + money;
    total = std::clamp<std::int64_t>(total, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max());
    PlayerAnalytics.PlayerMoney = static_cast<std::int32_t>(total);
    SaveData();
}

void SaveDataManager::DeleteSaveData() {
    Log::Info("Clearing all saved data!");
    Prefs::DeleteAll();
    LoadData();
    SaveData();
}

std::string SaveDataManager::EncryptData(const SettingsStore& record) const { return Encrypt(record); }

std::string SaveDataManager::EncryptData(const AnalyticsStore& record) const { return Encrypt(record); }

template <typename Record>
std::string SaveDataManager::Encrypt(const Record& record) const {
    std::string text;
    SaveRecordCodec::EncodeFailure failure = SaveRecordCodec::EncodeFailure::None;
    std::string reason;
    if (SaveRecordCodec::Encode(SaveRecordCodec::ToObject(record), Cipher(), text, failure, reason))
        return text;
    if (failure == SaveRecordCodec::EncodeFailure::Serialisation) {
        Log::Error("Save data serialization failed! Reason: " + reason);
    } else {
        Log::Error(
            "Current inventory is corrupted! It was not possible to convert the inventory to Base64 "
            "format! " +
            reason);
    }
    return {};
}

SettingsStore SaveDataManager::DecryptString(std::string_view data,
                                             const SettingsStore& defaultRecord) const {
    bool failed = false;
    return Decrypt(data, defaultRecord, failed);
}

AnalyticsStore SaveDataManager::DecryptString(std::string_view data,
                                              const AnalyticsStore& defaultRecord) const {
    bool failed = false;
    return Decrypt(data, defaultRecord, failed);
}

template <typename Record>
Record SaveDataManager::Decrypt(std::string_view data, const Record& defaultRecord, bool& outFailed) const {
    outFailed = false;
    std::optional<NrbfObject> object;
    std::string reason;
    Record record = defaultRecord;
    if (SaveRecordCodec::Decode(data, Cipher(), object, reason) &&
        (!object || SaveRecordCodec::FromObject(*object, record, reason))) {
        return record;
    }
    outFailed = true;
    Log::Error("Load data serialization failed! Reason: " + reason);
    return defaultRecord;
}

bool SaveDataManager::SaveEncryptedString(SaveDataTypes KeyName, std::string_view Data) {
    const char* key = ToString(KeyName);
    if (*key == '\0') {
        Log::Errorf("Failed to save PlayerPrefs! Reason: {} is not a record type", static_cast<int>(KeyName));
        return false;
    }
    if (!Prefs::SetString(key, Data)) {
        Log::Errorf("Failed to save PlayerPrefs! Reason: the store refused the write of {}", key);
        return false;
    }
    return true;
}

std::string SaveDataManager::UnreadableKey(SaveDataTypes type) {
    return std::string(ToString(type)) + ".unreadable";
}

}  // namespace tr

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/AnalyticsStore.h"
#include "core/SaveCipher.h"
#include "core/SaveDataTypes.h"
#include "core/SettingsStore.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

/// Keeps the player's settings and progress in the stored preferences.
///
/// Holds two records in memory, loads them when it is created and writes them back whenever
/// another component asks (after changing members in place). Each record is kept scrambled under
/// the name of its SaveDataTypes value. The first manager is kept for the whole run, across scene
/// loads; a later one destroys its own object. Main thread only.
class SaveDataManager : public Component {
public:
    /// The one live manager (empty before the first one wakes and after it is destroyed).
    static inline Handle<SaveDataManager> Instance;

    /// Progress in memory; other components change its members, then call a save.
    AnalyticsStore PlayerAnalytics;
    /// Settings in memory.
    SettingsStore PlayerSettings;
    /// The scrambling key (UTF-16 code units) and the text length from which only every n-th
    /// character is scrambled; read from the settings file when the manager wakes.
    std::u16string EncryptionKey;
    std::int32_t IterationLimit = SaveCipher::kDefaultIterationLimit;
    /// Not stored: the consent screen opens at most once per run.
    bool SameSession = false;

    SaveDataManager();

    void Awake() override;

    /// Reads both records from the stored preferences; each one that is absent or unreadable
    /// keeps its defaults (an unreadable one is logged and its stored text left as it is).
    void LoadData();
    /// Writes both records, settings first. False when a record could not be written.
    bool SaveData();
    /// Writes one record; SavedData_Levels writes nothing. False when the record could not be
    /// written.
    bool SaveSingle(SaveDataTypes SelectedSave);
    /// Adds `money` (negative to spend) to PlayerMoney, saturating at the 32-bit limits, then saves.
    void AddMoney(std::int32_t money);
    /// Erases every stored preference of the game, reloads the defaults and stores them.
    void DeleteSaveData();

    /// The stored text of a record, or "" when it could not be made (logged).
    std::string EncryptData(const SettingsStore& record) const;
    std::string EncryptData(const AnalyticsStore& record) const;
    /// The record held in `data`; `defaultRecord` when `data` is empty or unreadable (logged).
    SettingsStore DecryptString(std::string_view data, const SettingsStore& defaultRecord) const;
    AnalyticsStore DecryptString(std::string_view data, const AnalyticsStore& defaultRecord) const;
    /// Stores `Data` under the name of `KeyName`. False (logged) when the store refuses it.
    bool SaveEncryptedString(SaveDataTypes KeyName, std::string_view Data);

    /// The key under which an unreadable record's text is kept before a save replaces it
    /// ("SavedData_Analytics.unreadable").
    static std::string UnreadableKey(SaveDataTypes type);

private:
    SaveCipher Cipher() const;
    template <typename Record>
    std::string Encrypt(const Record& record) const;
    template <typename Record>
    Record Decrypt(std::string_view data, const Record& defaultRecord, bool& outFailed) const;
    template <typename Record>
    Record LoadRecord(SaveDataTypes type);
};

}  // namespace tr

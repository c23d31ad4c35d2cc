#pragma once

#include <cstdint>
#include <string>

namespace tr {

/// How stored records are scrambled: the repeating XOR key (UTF-16 code units) and the text
/// length from which only every n-th character is scrambled.
struct SaveCipher {
    /// The built-in key, as UTF-8: 14 characters, one of them ("§") outside ASCII.
    static constexpr const char* kDefaultEncryptionKeyUtf8 = "%t\xC2\xA7M_8?Z&Qv3!6";
    static constexpr std::int32_t kDefaultIterationLimit = 500;
    /// Names of the settings that replace the built-in values (the key is a secret).
    static constexpr const char* kEncryptionKeySetting = "SaveData.EncryptionKey";
    static constexpr const char* kIterationLimitSetting = "SaveData.IterationLimit";

    std::u16string EncryptionKey;
    std::int32_t IterationLimit = kDefaultIterationLimit;

    /// The built-in key and limit.
    static SaveCipher Default();
    /// Declares both settings (the key secret) and reads them. A key that is empty or holds a
    /// character outside the Basic Multilingual Plane, or a limit below 1, is refused with an
    /// error that never shows the key, and the built-in value is used instead.
    static SaveCipher FromSettings();
    /// True when `key` can scramble a record reversibly: not empty, and no UTF-16 surrogates
    /// (they would leave unpaired halves in the scrambled text, which UTF-8 cannot carry).
    static bool IsUsableKey(std::u16string_view key);
};

}  // namespace tr

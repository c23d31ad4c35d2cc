/*
 * Builds the key and limit that scramble stored records. FromSettings declares both settings,
 * starts from the built-in pair and replaces each half only when its own setting passes, so one
 * bad value does not discard the other. The record codec runs IsUsableKey again before it encodes
 * or decodes.
 */
#include "core/SaveCipher.h"

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/Utf8.h"

namespace tr {

SaveCipher SaveCipher::Default() {
    SaveCipher cipher;
    utf8::ToUtf16(kDefaultEncryptionKeyUtf8, cipher.EncryptionKey);
    cipher.IterationLimit = kDefaultIterationLimit;
    return cipher;
}

SaveCipher SaveCipher::FromSettings() {
    Settings::Declare({kEncryptionKeySetting, kDefaultEncryptionKeyUtf8, true});
    Settings::Declare({kIterationLimitSetting, std::to_string(kDefaultIterationLimit)});
    SaveCipher cipher = Default();

    std::u16string key;
    if (utf8::ToUtf16(Settings::GetString(kEncryptionKeySetting), key) && IsUsableKey(key)) {
        cipher.EncryptionKey = std::move(key);
    } else {
        // note: the key is a secret; the message names the setting, never its value.
        Log::Errorf(
            "Save data: the setting {} must be 1 or more characters of the Basic Multilingual Plane; "
            "using the built-in key",
            kEncryptionKeySetting);
    }

    std::int32_t limit = Settings::GetInt(kIterationLimitSetting, kDefaultIterationLimit);
    if (limit >= 1) {
        cipher.IterationLimit = limit;
    } else {
        Log::Errorf("Save data: the setting {} must be at least 1 (it is {}); using {}",
                    kIterationLimitSetting, limit, kDefaultIterationLimit);
    }
    return cipher;
}

bool SaveCipher::IsUsableKey(std::u16string_view key) {
    if (key.empty()) return false;
    for (char16_t unit : key) {
        // One range covers both halves of a pair: U+1F600 is held as 0xD83D 0xDE00, so a key
        // containing it is refused at the first of these units.
        if (unit >= 0xD800 && unit <= 0xDFFF) return false;
    }
    return true;
}

}  // namespace tr

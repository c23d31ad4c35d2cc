/*
 * Turns stored save strings into JSON and JSON back into stored strings for a command line. Run
 * parses the arguments, has LoadCipher pick the cipher, and then takes one of three paths:
 * DecodeAny for a single string, DecodeStore for a data folder, Encode for JSON. Reading goes from
 * text through SaveRecordCodec to an NrbfObject, then to a typed record and SaveJson; writing
 * takes the same steps backwards. The decode and encode helpers report failure by an empty
 * optional or false plus a reason, which their callers turn into a message on the error stream and
 * exit code 1.
 */
#include "tools/save/SaveTool.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/SaveCipher.h"
#include "core/SaveDataTypes.h"
#include "core/SaveRecordCodec.h"
#include "platform/core/PrefsStore.h"
#include "platform/core/Settings.h"
#include "tools/save/SaveJson.h"

namespace tr {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr const char* kSettingsName = "SavedData_Settings";
constexpr const char* kAnalyticsName = "SavedData_Analytics";

// Decodes one stored string into {"SavedData_...": {...}}; the record kind is found from its
// members. Nothing on failure, with the reason.
std::optional<Json> DecodeAny(const std::string& text, const SaveCipher& cipher, std::string& outReason) {
    // Decode can succeed and still leave the object empty, which happens for an empty text, so
    // both outcomes are checked.
    std::optional<NrbfObject> object;
    if (!SaveRecordCodec::Decode(text, cipher, object, outReason)) return std::nullopt;
    if (!object) {
        outReason = "the stored text is empty";
        return std::nullopt;
    }
    // Settings are tried first, then progress, each into its own record with its own reason, so
    // that the final message can say why both were refused.
    SettingsStore settings;
    std::string settingsReason;
    if (SaveRecordCodec::FromObject(*object, settings, settingsReason)) {
        return Json{{kSettingsName, SaveJson::ToJson(settings)}};
    }
    AnalyticsStore analytics;
    std::string analyticsReason;
    if (SaveRecordCodec::FromObject(*object, analytics, analyticsReason)) {
        return Json{{kAnalyticsName, SaveJson::ToJson(analytics)}};
    }
    outReason = "class " + object->className + " is neither record (as settings: " + settingsReason +
                "; as progress: " + analyticsReason + ")";
    return std::nullopt;
}

// One record from a store: null when absent; nothing (with the reason) when unreadable.
template <typename Record>
std::optional<Json> DecodeStored(const PrefsStore& store, const char* key, const SaveCipher& cipher,
                                 std::string& outReason) {
    if (!store.HasKey(key)) return Json(nullptr);
    std::string text = store.GetString(key);
    // An empty result is ambiguous, so the value is read again with another fallback: a stored
    // empty string comes back empty both times, while a value of another type comes back as "?".
    if (text.empty() && store.GetString(key, "?") == "?") {
        outReason = "the value is not a string";
        return std::nullopt;
    }
    std::optional<NrbfObject> object;
    if (!SaveRecordCodec::Decode(text, cipher, object, outReason)) return std::nullopt;
    // A value that is present but empty gives no object; FromObject is then skipped and the record
    // is printed with its default members.
    Record record;
    if (object && !SaveRecordCodec::FromObject(*object, record, outReason)) return std::nullopt;
    return SaveJson::ToJson(record);
}

int DecodeStore(const fs::path& folder, const SaveCipher& cipher, std::ostream& out, std::ostream& err) {
    // why: opening a store creates it; a support tool must not leave an empty store behind in a
    // mistyped folder.
    if (!fs::is_regular_file(folder / PrefsStore::kFileName)) {
        err << "torusrider-save: no stored preferences (" << PrefsStore::kFileName << ") in "
            << folder.string() << "\n";
        return 1;
    }
    std::unique_ptr<PrefsStore> store = PrefsStore::Open(folder);
    Json result = Json::object();
    int code = 0;
    std::string reason;
    std::optional<Json> settings = DecodeStored<SettingsStore>(*store, kSettingsName, cipher, reason);
    if (!settings) {
        err << "torusrider-save: " << kSettingsName << " is unreadable: " << reason << "\n";
        code = 1;
    }
    // The output has null for both an absent and an unreadable record; the error line and exit
    // code 1 mark the unreadable one. The second record is still read after the first fails.
    result[kSettingsName] = settings.value_or(nullptr);
    std::optional<Json> analytics = DecodeStored<AnalyticsStore>(*store, kAnalyticsName, cipher, reason);
    if (!analytics) {
        err << "torusrider-save: " << kAnalyticsName << " is unreadable: " << reason << "\n";
        code = 1;
    }
    result[kAnalyticsName] = analytics.value_or(nullptr);
    out << result.dump(2) << "\n";
    return code;
}

template <typename Record>
bool EncodeRecord(const Json& members, const SaveCipher& cipher, std::string& outText,
                  std::string& outReason) {
    Record record;
    if (!SaveJson::FromJson(members, record, outReason)) return false;
    SaveRecordCodec::EncodeFailure failure{};
    return SaveRecordCodec::Encode(SaveRecordCodec::ToObject(record), cipher, outText, failure, outReason);
}

int Encode(const std::string& jsonText, const SaveCipher& cipher, std::ostream& out, std::ostream& err) {
    // Checked before parsing, so an oversized argument costs no parse: 65536 bytes pass, 65537 are
    // refused.
    if (jsonText.size() > SaveTool::kMaxJsonLength) {
        err << "torusrider-save: the JSON is longer than " << SaveTool::kMaxJsonLength << " bytes\n";
        return 1;
    }
    // With exceptions switched off, bad JSON comes back as a discarded value instead of a throw.
    Json json = Json::parse(jsonText, nullptr, false);
    if (json.is_discarded()) {
        err << "torusrider-save: the argument is not JSON\n";
        return 1;
    }
    // Exactly one member is required because the code below looks at begin() alone, and an empty
    // object has no first member to read.
    if (!json.is_object() || json.size() != 1) {
        err << "torusrider-save: expected one record: {\"" << kSettingsName << "\": {...}} or {\""
            << kAnalyticsName << "\": {...}}\n";
        return 1;
    }
    const std::string& name = json.begin().key();
    std::string text;
    std::string reason;
    bool ok = false;
    if (name == kSettingsName) {
        ok = EncodeRecord<SettingsStore>(json.begin().value(), cipher, text, reason);
    } else if (name == kAnalyticsName) {
        ok = EncodeRecord<AnalyticsStore>(json.begin().value(), cipher, text, reason);
    } else {
        reason = "\"" + name + "\" is not a stored record";
    }
    if (!ok) {
        err << "torusrider-save: " << reason << "\n";
        return 1;
    }
    out << text << "\n";
    return 0;
}

// The cipher of the settings file given, else of DIR/settings.ini, else the built-in one.
bool LoadCipher(const std::string& settingsFile, const std::string& storeFolder, SaveCipher& outCipher,
                std::ostream& err) {
    // The settings are shared by the whole process, so they are reset before loading; with no path
    // at all, the cipher is built from this reset state.
    Settings::Reset();
    fs::path path = !settingsFile.empty()  ? fs::path(settingsFile)
                    : !storeFolder.empty() ? fs::path(storeFolder) / Settings::kFileName
                                           : fs::path();
    if (!settingsFile.empty() && !fs::is_regular_file(path)) {
        err << "torusrider-save: no settings file " << path.string() << "\n";
        return false;
    }
    if (!path.empty() && !Settings::Load(path)) return false;
    outCipher = SaveCipher::FromSettings();
    return true;
}

}  // namespace

int SaveTool::Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    CLI::App app("Reads and writes Torus Rider's stored save records", "torusrider-save");
    app.require_subcommand(1);
    std::string settingsFile;
    app.add_option("--settings", settingsFile, "settings file giving the scrambling key and limit");

    CLI::App* decode = app.add_subcommand("decode", "print a stored record as JSON");
    std::string text;
    std::string storeFolder;
    decode->add_option("TEXT", text, "one stored string");
    decode->add_option("--store", storeFolder, "data folder whose stored preferences to read");

    CLI::App* encode = app.add_subcommand("encode", "print the stored string of a record given as JSON");
    std::string jsonText;
    encode->add_option("JSON", jsonText, "the record, e.g. {\"SavedData_Analytics\": {\"PlayerMoney\": 500}}")
        ->required();

    // CLI11 expects a vector of arguments in reverse order, because it takes them off the back.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        // A request for help also arrives as a ParseError; exit prints it and returns 0, while the
        // other codes are folded into 2.
        int code = app.exit(error, out, err);
        return code == 0 ? 0 : 2;
    }
    // Equal emptiness means that both or neither were given. An empty TEXT counts as not given.
    if (decode->parsed() && text.empty() == storeFolder.empty()) {
        err << "torusrider-save: decode takes either TEXT or --store DIR\n";
        return 2;
    }

    SaveCipher cipher;
    if (!LoadCipher(settingsFile, storeFolder, cipher, err)) return 1;
    if (encode->parsed()) return Encode(jsonText, cipher, out, err);
    // Exactly one subcommand has been parsed, so what is not encode is decode from here on.
    if (!storeFolder.empty()) return DecodeStore(storeFolder, cipher, out, err);

    std::string reason;
    std::optional<Json> json = DecodeAny(text, cipher, reason);
    if (!json) {
        err << "torusrider-save: the text is not a stored record: " << reason << "\n";
        return 1;
    }
    out << json->dump(2) << "\n";
    return 0;
}

}  // namespace tr

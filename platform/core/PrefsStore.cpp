/*
 * Holds typed key-value pairs in a map and mirrors them into an SQLite file. Opening checks the
 * file, moves a damaged one aside, and loads the rows into the map; reads are then answered from
 * the map alone. A write changes the map first, notes the key as pending and flushes what is
 * pending in one transaction, so a failed write stays in memory and is retried later. Save goes
 * further and forces the log to disk. If the file cannot be used, the map still works but writes
 * report false. The public methods lock the Impl mutex, and the Impl methods rely on their caller
 * for that.
 */
#include "platform/core/PrefsStore.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Log.h"

namespace tr {
namespace {

namespace fs = std::filesystem;

using Value = std::variant<int, float, std::string>;

// Type tags written next to each value; the variant's index.
constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
constexpr int kTypeString = 2;

// Marks the file as ours ("TRpr") and gives the layout version, so a foreign database is
// recognised instead of being written into.
constexpr int kApplicationId = 0x54527072;
// CheckLayout accepts just this number, and a file with another one is treated as damaged and
// moved aside. Raising it therefore needs code there that accepts and converts the older layout,
// or players start with empty preferences.
constexpr int kSchemaVersion = 1;
// How long a statement waits for a lock held by another connection before it fails as busy. The
// calling thread blocks meanwhile, with the store's mutex held.
constexpr int kBusyTimeoutMs = 250;

// The value column has no declared type on purpose to SQLite's rules: it then keeps each value in
// the storage class it was bound with, and LoadRow checks that class against the type tag. The
// saves counter exists to give Save something to write.
constexpr const char* kCreateSchema =
    "CREATE TABLE prefs ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  type INTEGER NOT NULL CHECK (type IN (0, 1, 2)),"
    "  value NOT NULL);"
    "CREATE TABLE meta (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
    "INSERT INTO meta (key, value) VALUES ('saves', 0);";

// Makes a key fit for a log line: control bytes become '?', so a key cannot break the line, and
// what lies beyond 80 bytes is cut. A key of 100 bytes shows its first 80 followed by "...".
std::string Shown(std::string_view key) {
    constexpr std::size_t kMaxShown = 80;
    std::string out;
    for (char c : key.substr(0, kMaxShown)) {
        auto byte = static_cast<unsigned char>(c);
        out += (byte < 0x20 || byte == 0x7f) ? '?' : c;
    }
    if (key.size() > kMaxShown) out += "...";
    return out;
}

// The text is 16 characters long and has no colons or spaces, so it can be part of a file name;
// MoveAside uses it that way.
std::string Utc() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

// Result of one attempt to open the database file.
enum class OpenResult { Ok, Damaged, Failed };

// With extended result codes on, the low byte holds the primary code and the higher bits the
// detail. SQLITE_CORRUPT_VTAB, for example, is 267, and 267 & 0xff gives 11, which is
// SQLITE_CORRUPT. Busy, full-disk and permission errors are not damage, so they do not get the
// file moved aside.
bool IsDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

}  // namespace

struct PrefsStore::Impl {
    // Memory has no file and its writes succeed. Disk takes writes to the file. Unavailable has a
    // file it cannot use: changes still reach the map, but the setters return false.
    enum class Mode { Memory, Disk, Unavailable };

    mutable std::mutex mutex;
    // The transparent comparator lets find take a string_view without building a std::string for
    // each lookup.
    std::map<std::string, Value, std::less<>> values;
    Mode mode = Mode::Memory;
    fs::path file;
    std::string unavailableReason;

    // This connection is opened without SQLite's own mutex, so it may be used only while the mutex
    // above is held, or before the store has been handed out.
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* eraseAll = nullptr;
    sqlite3_stmt* bumpSaves = nullptr;

    // Writes the file has not taken yet (after a failure); retried on the next write or Save.
    std::set<std::string, std::less<>> pendingKeys;
    // Set when the file's rows must all go before anything else is written. While it is set,
    // single keys are not tracked, because Flush then rewrites the whole map.
    bool pendingDeleteAll = false;
    // Written to the file since the last durable Save.
    bool unsynced = false;

    ~Impl() { CloseDb(); }

    // Statements go first, since sqlite3_close refuses to close a connection that still has some.
    // Finalizing a null statement does nothing, so this works after a partly failed open and can
    // be called twice.
    void CloseDb() {
        for (sqlite3_stmt** statement : {&upsert, &erase, &eraseAll, &bumpSaves}) {
            sqlite3_finalize(*statement);
            *statement = nullptr;
        }
        if (db != nullptr) sqlite3_close(db);
        db = nullptr;
    }

    // SQLite leaves the handle null after a failed open only when it could not allocate it, hence
    // the fixed text. The message belongs to the latest call on the connection, so fetch it before
    // running a ROLLBACK.
    std::string DbError() const { return db != nullptr ? sqlite3_errmsg(db) : "out of memory"; }

    int Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

    // Runs a statement returning one value in its first column (pragmas).
    int QueryOne(const char* sql, std::string& outText) {
        sqlite3_stmt* statement = nullptr;
        int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        if (code == SQLITE_OK) {
            code = sqlite3_step(statement);
            if (code == SQLITE_ROW) {
                // A NULL result gives a null pointer, which becomes an empty text here, as does a
                // statement without rows below. The text must be copied before the statement is
                // finalized, which frees it.
                const unsigned char* text = sqlite3_column_text(statement, 0);
                outText = text != nullptr ? reinterpret_cast<const char*>(text) : "";
                code = SQLITE_OK;
            } else if (code == SQLITE_DONE) {
                outText.clear();
                code = SQLITE_OK;
            }
        }
        sqlite3_finalize(statement);
        return code;
    }

    // Picks what Open does next: Damaged leads to the file being moved aside and created anew,
    // Failed leaves it where it is.
    OpenResult Fail(int code, const std::string& context, std::string& outReason) {
        outReason = context + ": " + DbError();
        return IsDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
    }

    // Runs in a fixed order: inspect the file without changing it, turn on the write-ahead log,
    // create the tables if the file is new, then load. On any result but Ok the connection may
    // still be open and partly set up, so the caller must call CloseDb.
    OpenResult OpenDb(std::string& outReason) {
        int code = sqlite3_open_v2(file.string().c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (code != SQLITE_OK) return Fail(code, "cannot open", outReason);
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        // why: closing would otherwise fold a -wal file into the database and delete it, even when
        // the file turns out to be damaged and must be moved aside as it is.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // SQLite quietly falls back to read-only access when a file is write-protected, so a
        // successful open does not prove that writing will work. The result is Failed, not
        // Damaged, and Open then loads the values through LoadReadOnly.
        if (sqlite3_db_readonly(db, "main") == 1) {
            outReason = "the file is read-only";
            return OpenResult::Failed;
        }
        // note: only reads until the file is known to be ours, so a file moved aside keeps its bytes.
        std::string text;
        // The argument 1 stops the check at the first problem. A check that cannot run gives an
        // error code, while one that finds a problem succeeds and returns its description instead
        // of "ok"; both cases are handled.
        if ((code = QueryOne("PRAGMA quick_check(1)", text)) != SQLITE_OK) {
            return Fail(code, "integrity check failed", outReason);
        }
        if (text != "ok") {
            // The description can span lines; flattening and shortening it keeps the log entry on
            // one line.
            std::replace(text.begin(), text.end(), '\n', ' ');
            outReason = "integrity check failed: " + text.substr(0, 200);
            return OpenResult::Damaged;
        }
        bool isNew = false;
        if (OpenResult layout = CheckLayout(isNew, outReason); layout != OpenResult::Ok) return layout;
        // An existing file is prepared before the journal mode changes, because preparing shows
        // whether the expected tables and columns exist. A new file has no tables yet, so its
        // statements wait until CreateTables has run.
        if (!isNew) {
            if (OpenResult prepared = Prepare(outReason); prepared != OpenResult::Ok) return prepared;
        }
        // From here on the file is known to be usable, so the normal folding of the log into the
        // database on close is switched back on.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        if ((code = QueryOne("PRAGMA journal_mode=WAL", text)) != SQLITE_OK) {
            return Fail(code, "cannot switch to write-ahead logging", outReason);
        }
        if (text != "wal") {
            Log::Warningf("Prefs: \"{}\" stays in journal mode \"{}\" (no write-ahead log here)",
                          file.string(), text);
        }
        if (isNew) {
            if (OpenResult created = CreateTables(outReason); created != OpenResult::Ok) return created;
            if (OpenResult prepared = Prepare(outReason); prepared != OpenResult::Ok) return prepared;
        }
        if ((code = Exec("PRAGMA synchronous=NORMAL; PRAGMA journal_size_limit=8388608")) != SQLITE_OK) {
            return Fail(code, "cannot set up syncing", outReason);
        }
        return LoadRows(outReason);
    }

    // A new empty file is marked for creation; any other layout than ours counts as damage.
    OpenResult CheckLayout(bool& outIsNew, std::string& outReason) {
        // QueryOne returns text, so the numbers are compared in decimal: the application id
        // 0x54527072 must read "1414688882".
        std::string applicationId, version, objects;
        int code = QueryOne("PRAGMA application_id", applicationId);
        if (code == SQLITE_OK) code = QueryOne("PRAGMA user_version", version);
        if (code == SQLITE_OK) code = QueryOne("SELECT count(*) FROM sqlite_schema", objects);
        if (code != SQLITE_OK) return Fail(code, "cannot read the layout", outReason);
        // All three must be zero. A database with tables but no application id belongs to
        // something else and must not be taken for a new file.
        outIsNew = applicationId == "0" && version == "0" && objects == "0";
        if (outIsNew) return OpenResult::Ok;
        if (applicationId != std::to_string(kApplicationId) || version != std::to_string(kSchemaVersion)) {
            outReason = "not a preferences file of this game (application id " + applicationId +
                        ", layout version " + version + ")";
            return OpenResult::Damaged;
        }
        return OpenResult::Ok;
    }

    OpenResult CreateTables(std::string& outReason) {
        // The id and version live in the database header and are part of the transaction, so they
        // appear together with the tables or not at all. If the process dies halfway, the file
        // still counts as new at the next start.
        const std::string create =
            fmt::format("BEGIN IMMEDIATE;{}PRAGMA application_id={}; PRAGMA user_version={}; COMMIT;",
                        kCreateSchema, kApplicationId, kSchemaVersion);
        int code = Exec(create.c_str());
        if (code == SQLITE_OK) return OpenResult::Ok;
        // Taken before the ROLLBACK, which would replace the message. Autocommit is 0 only while a
        // transaction is open, so no rollback is tried when BEGIN itself failed.
        std::string reason = DbError();
        if (sqlite3_get_autocommit(db) == 0) Exec("ROLLBACK");
        outReason = "cannot create the tables: " + reason;
        return IsDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
    }

    OpenResult Prepare(std::string& outReason) {
        // Each statement is stored straight into its member, so CloseDb also frees the ones
        // prepared before a failure.
        const std::pair<sqlite3_stmt**, const char*> statements[] = {
            {&upsert, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"},
            {&erase, "DELETE FROM prefs WHERE key = ?1"},
            {&eraseAll, "DELETE FROM prefs"},
            {&bumpSaves, "UPDATE meta SET value = value + 1 WHERE key = 'saves'"},
        };
        for (const auto& [statement, sql] : statements) {
            int code = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
            // SQLite reports a missing table or column as this generic error when it compiles the
            // SQL, and IsDamage does not cover it.
            if (code == SQLITE_ERROR) {
                // why: our id and version but missing tables or columns is a damaged file too.
                outReason = "unexpected layout: " + DbError();
                return OpenResult::Damaged;
            }
            if (code != SQLITE_OK) return Fail(code, "cannot prepare", outReason);
        }
        return OpenResult::Ok;
    }

    // Reads every row into memory. Rows that break the limits or the type rules are skipped
    // (they stay in the file) with one warning.
    OpenResult LoadRows(std::string& outReason) {
        sqlite3_stmt* select = nullptr;
        int code = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &select, nullptr);
        if (code != SQLITE_OK) return Fail(code, "cannot read", outReason);
        int skipped = 0;
        while ((code = sqlite3_step(select)) == SQLITE_ROW) {
            if (!LoadRow(select)) ++skipped;
        }
        sqlite3_finalize(select);
        // The loop ends on the first code that is not a row, and only SQLITE_DONE means that the
        // end was reached. After an error the rows read so far are dropped, so a partial load is
        // never taken for the full set.
        if (code != SQLITE_DONE) {
            values.clear();
            return Fail(code, "cannot read", outReason);
        }
        if (skipped > 0) {
            Log::Warningf("Prefs: skipped {} unreadable entries in \"{}\" (left in the file)", skipped,
                          file.string());
        }
        return OpenResult::Ok;
    }

    bool LoadRow(sqlite3_stmt* select) {
        if (sqlite3_column_type(select, 0) != SQLITE_TEXT) return false;
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        if (keyText == nullptr) return false;
        std::string key(keyText, static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
        if (!ValidKey(key)) return false;
        // Read before the value is fetched, because the sqlite3_column functions can convert a
        // value and the type is undefined after that.
        int storage = sqlite3_column_type(select, 2);
        switch (sqlite3_column_int(select, 1)) {
            case kTypeInt: {
                sqlite3_int64 number = sqlite3_column_int64(select, 2);
                // SQLite integers have 64 bits. A stored 2147483648 is one above the int range and
                // is skipped instead of wrapping to a negative number.
                if (storage != SQLITE_INTEGER || number < std::numeric_limits<int>::min() ||
                    number > std::numeric_limits<int>::max()) {
                    return false;
                }
                values[key] = static_cast<int>(number);
                return true;
            }
            case kTypeFloat:
                if (storage != SQLITE_FLOAT) return false;
                // WriteValue widened a float to double, which is exact, so narrowing it here gives
                // back the same float.
                values[key] = static_cast<float>(sqlite3_column_double(select, 2));
                return true;
            case kTypeString: {
                // WriteValue stores strings as blobs, which keeps every byte, embedded NULs
                // included; text is accepted too. An empty blob comes back as a null pointer,
                // hence the separate case for length 0.
                if (storage != SQLITE_BLOB && storage != SQLITE_TEXT) return false;
                const void* bytes = sqlite3_column_blob(select, 2);
                auto length = static_cast<std::size_t>(sqlite3_column_bytes(select, 2));
                if (length > kMaxStringLength) return false;
                values[key] =
                    length == 0 ? std::string() : std::string(static_cast<const char*>(bytes), length);
                return true;
            }
            default:
                return false;
        }
    }

    // Used for keys from callers and for keys from the file, so both follow the same rule. The
    // length counts bytes, not characters.
    static bool ValidKey(std::string_view key) {
        return !key.empty() && key.size() <= kMaxKeyLength && key.find('\0') == std::string_view::npos;
    }

    // When the file cannot be written, what it holds is still loaded for the run if it can be read.
    void LoadReadOnly() {
        std::error_code error;
        if (!fs::exists(file, error)) return;
        // why: a folder we may not write to cannot take the -shm file that shared reading needs;
        // reading the file as unchanging is the fallback then.
        for (const char* options : {"?mode=ro", "?mode=ro&immutable=1"}) {
            std::string uri = FileUri(file) + options;
            int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
            std::string applicationId, reason;
            // The && chain stops at the first failure, and the id check keeps values of a foreign
            // database out. Either way the connection is closed, as the values now live in the
            // map; a failed try also clears them before the next one.
            bool loaded = sqlite3_open_v2(uri.c_str(), &db, flags, nullptr) == SQLITE_OK &&
                          QueryOne("PRAGMA application_id", applicationId) == SQLITE_OK &&
                          applicationId == std::to_string(kApplicationId) &&
                          LoadRows(reason) == OpenResult::Ok;
            CloseDb();
            if (loaded) return;
            values.clear();
        }
    }

    // "file:" URI of a path, escaping what URIs reserve.
    static std::string FileUri(const fs::path& path) {
        static const char kHex[] = "0123456789ABCDEF";
        std::string uri = "file:";
        // A space (0x20) becomes "%20": the high four bits give '2' and the low four '0'. A '?'
        // becomes "%3F", so a folder name cannot be read as the start of the options that
        // LoadReadOnly appends. The slash stays as it is, to keep the path's structure.
        for (char c : path.string()) {
            auto byte = static_cast<unsigned char>(c);
            if (std::isalnum(byte) != 0 || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
                uri += c;
            } else {
                uri += '%';
                uri += kHex[byte >> 4];
                uri += kHex[byte & 15];
            }
        }
        return uri;
    }

    // Moves the damaged file and its -wal/-shm companions to "<file>.corrupt-<time>[-n]".
    std::optional<fs::path> MoveAside(std::string& outError) {
        const std::string base = file.string() + ".corrupt-" + Utc();
        std::error_code error;
        fs::path aside;
        // Finds a free name: the first try is the bare base, the second adds "-2", and so on up to
        // "-999". The -wal name is tested as well, so the renames below do not overwrite the log
        // of an earlier copy. Call this with the database closed.
        for (int attempt = 1; aside.empty(); ++attempt) {
            if (attempt > 999) {
                outError = "too many earlier copies named " + base;
                return std::nullopt;
            }
            fs::path candidate = attempt == 1 ? base : base + "-" + std::to_string(attempt);
            if (!fs::exists(candidate, error) && !fs::exists(candidate.string() + "-wal", error))
                aside = candidate;
        }
        // The main file goes first: if this fails, nothing has moved and the set is still
        // complete.
        fs::rename(file, aside, error);
        if (error) {
            outError = error.message();
            return std::nullopt;
        }
        for (const char* suffix : {"-wal", "-shm"}) {
            fs::path companion = file.string() + suffix;
            if (!fs::exists(companion, error)) continue;
            // why: a log left beside a fresh file would be replayed into it, so it must move too.
            fs::rename(companion, aside.string() + suffix, error);
            if (error) {
                outError = "moved the file but not " + companion.string() + ": " + error.message();
                return std::nullopt;
            }
        }
        return aside;
    }

    // Leaves the map alone, so values loaded by LoadReadOnly stay readable for the run.
    void MarkUnavailable(std::string reason) {
        CloseDb();
        mode = Mode::Unavailable;
        unavailableReason = std::move(reason);
        Log::Errorf("Prefs: cannot use \"{}\" ({}); preferences are kept in memory for this run only",
                    file.string(), unavailableReason);
    }

    void Open() {
        std::string reason;
        OpenResult result = OpenDb(reason);
        // Moving aside is tried once. If the fresh file fails too, even as damaged, control falls
        // through to the branch below and the store ends up unavailable.
        if (result == OpenResult::Damaged) {
            values.clear();
            CloseDb();
            std::string moveError;
            // Needs the connection closed and the map emptied first, as above. When it fails, no
            // new file is opened, since the old one or its log may still be in place.
            std::optional<fs::path> aside = MoveAside(moveError);
            if (!aside) {
                MarkUnavailable(reason + "; it could not be moved aside: " + moveError);
                return;
            }
            Log::Errorf("Prefs: \"{}\" was unreadable ({}); moved it to \"{}\" and started afresh",
                        file.string(), reason, aside->string());
            result = OpenDb(reason);
        }
        if (result != OpenResult::Ok) {
            values.clear();
            CloseDb();
            // Reuses the db member, so it must come after CloseDb, and before MarkUnavailable logs
            // the outcome.
            LoadReadOnly();
            MarkUnavailable(reason);
            return;
        }
        mode = Mode::Disk;
    }

    // SQLITE_STATIC means SQLite does not copy the bytes, so the key must stay alive and unchanged
    // until Run has cleared the bindings. Flush passes strings owned by the map or the pending
    // set.
    bool BindKey(sqlite3_stmt* statement, std::string_view key) {
        return sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) ==
               SQLITE_OK;
    }

    // Runs a prepared statement to the end and resets it; the result code of the step.
    int Run(sqlite3_stmt* statement) {
        // The step's code is kept because reset and clear would otherwise hide it. Without the
        // reset the statement could not be bound again, and clearing drops the pointers into
        // caller-owned strings.
        int code = sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return code == SQLITE_ROW ? SQLITE_DONE : code;
    }

    // Returns SQLITE_DONE on success, as Run does, not SQLITE_OK.
    int WriteValue(const std::string& key, const Value& value) {
        if (!BindKey(upsert, key)) return SQLITE_NOMEM;
        // The tag in the file is the position in the Value variant, so reordering its alternatives
        // would change the meaning of rows already stored.
        sqlite3_bind_int(upsert, 2, static_cast<int>(value.index()));
        if (const int* number = std::get_if<int>(&value)) {
            sqlite3_bind_int(upsert, 3, *number);
        } else if (const float* real = std::get_if<float>(&value)) {
            sqlite3_bind_double(upsert, 3, *real);
        } else {
            const std::string& text = std::get<std::string>(value);
            // note: a zero-length blob binds as NULL with a null pointer, so give it one.
            sqlite3_bind_blob(upsert, 3, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                              SQLITE_STATIC);
        }
        return Run(upsert);
    }

    // Writes every pending change in one transaction; keeps them pending when it fails.
    bool Flush(std::string& outReason) {
        if (!pendingDeleteAll && pendingKeys.empty()) return true;
        // Exec reports success as SQLITE_OK and Run as SQLITE_DONE, so code changes from one to
        // the other and back along this function. Taking the write lock at once makes a busy file
        // fail here, before any row is touched.
        int code = Exec("BEGIN IMMEDIATE");
        if (code == SQLITE_OK && pendingDeleteAll) {
            code = Run(eraseAll);
            // With every row deleted, the whole map is written back. If DeleteAll failed and "a"
            // was then set to 1, this empties the table and stores "a" in the same transaction.
            for (auto it = values.begin(); code == SQLITE_DONE && it != values.end(); ++it) {
                code = WriteValue(it->first, it->second);
            }
        } else if (code == SQLITE_OK) {
            code = SQLITE_DONE;
            for (auto it = pendingKeys.begin(); code == SQLITE_DONE && it != pendingKeys.end(); ++it) {
                // The pending set holds just keys; the map decides what to do. A key still in it
                // is written with its latest value, a missing one is deleted, so several changes
                // to one key cost one statement.
                auto found = values.find(*it);
                if (found != values.end()) {
                    code = WriteValue(found->first, found->second);
                } else if (BindKey(erase, *it)) {
                    code = Run(erase);
                } else {
                    code = SQLITE_NOMEM;
                }
            }
        }
        if (code == SQLITE_DONE) code = Exec("COMMIT");
        if (code != SQLITE_OK) {
            outReason = DbError();
            if (sqlite3_get_autocommit(db) == 0) Exec("ROLLBACK");
            return false;
        }
        // Forgotten only after the COMMIT succeeded; the early return above keeps them for the
        // next attempt.
        pendingKeys.clear();
        pendingDeleteAll = false;
        unsynced = true;
        return true;
    }

    // Takes a change already made in memory to the file. `what` names it for the error line.
    bool Commit(std::string_view what) {
        // False does not undo the change: the map keeps it and later reads return it.
        if (mode == Mode::Memory) return true;
        if (mode == Mode::Unavailable) {
            Log::Errorf(
                "Prefs: cannot store {}: the store is not writable ({}); the change lasts for this run only",
                what, unavailableReason);
            return false;
        }
        std::string reason;
        if (Flush(reason)) return true;
        Log::Errorf("Prefs: cannot write {} to \"{}\": {} (kept in memory, retried on the next save)", what,
                    file.string(), reason);
        return false;
    }

    // Refuses keys the file could not hold faithfully; logs why.
    static bool AcceptKey(std::string_view key) {
        if (ValidKey(key)) return true;
        Log::Errorf("Prefs: refused the key \"{}\" ({} bytes; keys are 1 to {} bytes without NUL)",
                    Shown(key), key.size(), kMaxKeyLength);
        return false;
    }

    // Stores an accepted value in memory and takes it to the file.
    bool Set(std::string_view key, Value value) {
        // An existing key may change its type here, for example from int to string; a getter for
        // the old type then returns its default.
        auto found = values.find(key);
        if (found == values.end()) found = values.emplace(std::string(key), Value{}).first;
        found->second = std::move(value);
        if (mode == Mode::Disk && !pendingDeleteAll) pendingKeys.insert(found->first);
        return Commit("\"" + Shown(key) + "\"");
    }

    bool Save() {
        if (mode == Mode::Memory) return true;
        if (mode == Mode::Unavailable) {
            Log::Errorf("Prefs: nothing was saved; the store is not writable ({})", unavailableReason);
            return false;
        }
        std::string reason;
        if (!Flush(reason)) {
            Log::Errorf("Prefs: cannot save to \"{}\": {}", file.string(), reason);
            return false;
        }
        // Nothing was written since the last full sync, so repeated calls cost no disk access.
        if (!unsynced) return true;
        // why: normal syncing keeps each write cheap and safe from a killed process; a commit made
        // with full syncing flushes the whole log file, so every earlier write is durable after it.
        int code = Exec("PRAGMA synchronous=FULL; BEGIN IMMEDIATE");
        // The counter update gives the transaction a page to write; an empty one would append
        // nothing to the log and so would not sync it. SQLite ignores a change of the synchronous
        // setting inside a transaction, so it is switched before BEGIN and restored after the
        // COMMIT or ROLLBACK.
        if (code == SQLITE_OK) code = Run(bumpSaves);
        if (code == SQLITE_DONE) code = SQLITE_OK;
        if (code == SQLITE_OK) code = Exec("COMMIT");
        if (code != SQLITE_OK) reason = DbError();
        if (sqlite3_get_autocommit(db) == 0) Exec("ROLLBACK");
        Exec("PRAGMA synchronous=NORMAL");
        if (code != SQLITE_OK) {
            Log::Errorf("Prefs: cannot flush \"{}\" to disk: {}", file.string(), reason);
            return false;
        }
        // Reached only on success; after a failure the flag stays set and the next Save tries
        // again.
        unsynced = false;
        return true;
    }
};

PrefsStore::PrefsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// note: Save reports its failures in the log and throws nothing of its own; only running out of
// memory could throw here, which ends the program either way.
PrefsStore::~PrefsStore() {  // NOLINT(bugprone-exception-escape)
    // The guard ends with the destructor body, before impl_ is destroyed, so the mutex is unlocked
    // by the time it goes away. The Impl destructor then closes the database.
    std::lock_guard lock(impl_->mutex);
    if (impl_->mode == Impl::Mode::Disk) impl_->Save();
}

// Does not return null: when the folder or file cannot be used, the caller gets a store in
// Unavailable mode and can tell from IsPersistent. No lock is taken, as no other thread can know
// the new Impl yet.
std::unique_ptr<PrefsStore> PrefsStore::Open(const std::filesystem::path& folder) {
    auto impl = std::make_unique<Impl>();
    impl->file = folder / kFileName;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        impl->MarkUnavailable("cannot create the folder: " + error.message());
    } else {
        impl->Open();
    }
    return std::unique_ptr<PrefsStore>(new PrefsStore(std::move(impl)));
}

std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory() {
    return std::unique_ptr<PrefsStore>(new PrefsStore(std::make_unique<Impl>()));
}

bool PrefsStore::IsPersistent() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->mode == Impl::Mode::Disk;
}

// Needs no lock, because the path is set before the store is handed out and stays unchanged. It is
// empty for an in-memory store.
const std::filesystem::path& PrefsStore::FilePath() const { return impl_->file; }

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(impl_->mutex);
    auto found = impl_->values.find(key);
    if (found == impl_->values.end()) return defaultValue;
    // Values are not converted between types: a key stored as a float gives the default here, even
    // if it holds 2.0.
    const int* number = std::get_if<int>(&found->second);
    return number != nullptr ? *number : defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    std::lock_guard lock(impl_->mutex);
    auto found = impl_->values.find(key);
    if (found == impl_->values.end()) return defaultValue;
    const float* real = std::get_if<float>(&found->second);
    return real != nullptr ? *real : defaultValue;
}

// Returns a copy, since a reference into the map could be changed by another thread once the lock
// is released.
std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(impl_->mutex);
    auto found = impl_->values.find(key);
    if (found == impl_->values.end()) return std::string(defaultValue);
    const std::string* text = std::get_if<std::string>(&found->second);
    return text != nullptr ? *text : std::string(defaultValue);
}

bool PrefsStore::HasKey(std::string_view key) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->values.find(key) != impl_->values.end();
}

std::size_t PrefsStore::KeyCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->values.size();
}

bool PrefsStore::SetInt(std::string_view key, int value) {
    std::lock_guard lock(impl_->mutex);
    if (!Impl::AcceptKey(key)) return false;
    return impl_->Set(key, Value(std::in_place_type<int>, value));
}

bool PrefsStore::SetFloat(std::string_view key, float value) {
    std::lock_guard lock(impl_->mutex);
    if (!Impl::AcceptKey(key)) return false;
    // Infinities pass this test and are stored.
    if (std::isnan(value)) {
        // why: the database cannot hold NaN (it would come back as no value at all).
        Log::Errorf("Prefs: refused \"{}\": the value is not a number", Shown(key));
        return false;
    }
    return impl_->Set(key, Value(std::in_place_type<float>, value));
}

bool PrefsStore::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(impl_->mutex);
    if (!Impl::AcceptKey(key)) return false;
    if (value.size() > kMaxStringLength) {
        Log::Errorf("Prefs: refused \"{}\": the text is {} bytes, more than the {} allowed", Shown(key),
                    value.size(), kMaxStringLength);
        return false;
    }
    return impl_->Set(key, Value(std::in_place_type<std::string>, value));
}

bool PrefsStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(impl_->mutex);
    Impl& impl = *impl_;
    auto found = impl.values.find(key);
    // A key that is gone from the map but still pending is a removal the file has not taken yet,
    // so calling this again goes on to Commit and retries it.
    bool pending = impl.pendingKeys.find(key) != impl.pendingKeys.end();
    if (found == impl.values.end() && !pending && impl.mode == Impl::Mode::Disk) {
        return true;  // note: memory mirrors the file apart from pending keys, so it is not there
    }
    if (found != impl.values.end()) {
        // Noted before the erase, which invalidates found and the key it points to.
        if (impl.mode == Impl::Mode::Disk && !impl.pendingDeleteAll) impl.pendingKeys.insert(found->first);
        impl.values.erase(found);
    }
    return impl.Commit("the removal of \"" + Shown(key) + "\"");
}

bool PrefsStore::DeleteAll() {
    std::lock_guard lock(impl_->mutex);
    Impl& impl = *impl_;
    impl.values.clear();
    // Earlier single changes no longer matter, as the flag makes Flush empty the table first. Keys
    // set after this are written from the map.
    impl.pendingKeys.clear();
    if (impl.mode == Impl::Mode::Disk) impl.pendingDeleteAll = true;
    return impl.Commit("the removal of every key");
}

bool PrefsStore::Save() {
    std::lock_guard lock(impl_->mutex);
    return impl_->Save();
}

}  // namespace tr

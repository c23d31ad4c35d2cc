/*
 * Keeps one process-wide PrefsStore behind a mutex and passes the static Prefs calls on to it.
 * Apart from Open and Close, they go through WithStore, which takes the lock, gets a store from
 * Current and runs a small lambda on it. Open swaps in the store of a folder; Close leaves the
 * pointer empty, so the next forwarded call creates a fresh in-memory store.
 */
#include "platform/core/Prefs.h"

#include <memory>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/core/PrefsStore.h"

namespace tr {
namespace {

struct PrefsState {
    std::mutex mutex;
    std::unique_ptr<PrefsStore> store;
};

// A function-local static is built on the first call, thread-safely, so Prefs also works from
// other static initialisers, whatever their order.
PrefsState& State() {
    static PrefsState state;
    return state;
}

// The current store, creating the in-memory stand-in on first use. Call with the lock held.
PrefsStore& Current() {
    PrefsState& state = State();
    if (!state.store) state.store = PrefsStore::OpenInMemory();
    return *state.store;
}

// The lock is held for the whole call, so Open and Close cannot swap the store out meanwhile. The
// mutex is not recursive: the lambda must not call back into Prefs. Results leave by value because
// of the plain auto return type.
template <typename Call>
auto WithStore(Call call) {
    std::lock_guard lock(State().mutex);
    return call(Current());
}

}  // namespace

bool Prefs::Open(const std::filesystem::path& folder) {
    std::lock_guard lock(State().mutex);
    std::unique_ptr<PrefsStore>& store = State().store;
    if (store && !store->IsPersistent() && store->KeyCount() > 0) {
        Log::Warningf("Prefs: dropped {} values that were kept in memory only, as the store in \"{}\" opens",
                      store->KeyCount(), folder.string());
    }
    // why: the previous store is closed (and saved) first, so a reopened file is read complete.
    store.reset();
    store = PrefsStore::Open(folder);
    return store->IsPersistent();
}

void Prefs::Close() {
    // Declared outside the locked block so that the store is saved and destroyed after the lock is
    // released, and other threads do not wait for the disk.
    std::unique_ptr<PrefsStore> previous;
    {
        std::lock_guard lock(State().mutex);
        previous = std::move(State().store);
    }
}

bool Prefs::IsPersistent() {
    return WithStore([](PrefsStore& store) { return store.IsPersistent(); });
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    return WithStore([&](PrefsStore& store) { return store.GetInt(key, defaultValue); });
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    return WithStore([&](PrefsStore& store) { return store.GetFloat(key, defaultValue); });
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return WithStore([&](PrefsStore& store) { return store.GetString(key, defaultValue); });
}

bool Prefs::HasKey(std::string_view key) {
    return WithStore([&](PrefsStore& store) { return store.HasKey(key); });
}

bool Prefs::SetInt(std::string_view key, int value) {
    return WithStore([&](PrefsStore& store) { return store.SetInt(key, value); });
}

bool Prefs::SetFloat(std::string_view key, float value) {
    return WithStore([&](PrefsStore& store) { return store.SetFloat(key, value); });
}

bool Prefs::SetString(std::string_view key, std::string_view value) {
    return WithStore([&](PrefsStore& store) { return store.SetString(key, value); });
}

bool Prefs::DeleteKey(std::string_view key) {
    return WithStore([&](PrefsStore& store) { return store.DeleteKey(key); });
}

bool Prefs::DeleteAll() {
    return WithStore([](PrefsStore& store) { return store.DeleteAll(); });
}

bool Prefs::Save() {
    return WithStore([](PrefsStore& store) { return store.Save(); });
}

}  // namespace tr

/*
 * Carries a share request from SharePrompt to the platform. SharePrompt stores the request, Update
 * takes it up, and Perform either shares the text directly or starts a routine that first writes
 * the icon file. Both ways end in Share, which tries the native share sheet and turns to the
 * clipboard where there is none. Start must have filled androidObjectsReady before a native share
 * can go through, since the native path refuses to run without it.
 */
#include "services/ShareManager.h"

#include <fstream>
#include <system_error>

#include "platform/core/Clipboard.h"
#include "platform/core/DataPaths.h"
#include "platform/core/Log.h"
#include "platform/core/Profile.h"
#include "platform/render/PngFile.h"
#include "platform/scene/Singleton.h"
#include "platform/sdk/SdkServices.h"
#include "services/JarLoader.h"

namespace tr {
namespace {

/// Writes `bytes` over `path`; false with `outError` set when the file cannot be written whole.
bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
               std::string& outError) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out)
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, and a failed flush sets the stream's fail state. Without
    // this step the test below could report success for a file that was cut short, because the
    // destructor gives no result.
    if (out) out.close();
    if (out) return true;
    outError = "cannot write '" + path.string() + "'";
    return false;
}

/// The native helper when it has a share sheet; null on the desktop.
std::shared_ptr<NativeHelper> NativeShareSheet() {
    // The bridge must have attempted its initialisation before the helper is fetched. The call has
    // an effect once, so asking again for every share is fine.
    JarLoader::GetInstance();
    std::shared_ptr<NativeHelper> native = SdkServices::Native();
    return native && native->CanShare() ? native : nullptr;
}

}  // namespace

void ShareManager::Awake() {
    // A later duplicate fails the registration and so does not take over the share sheet role.
    if (RegisterFirstInstance(instance, this)) ShareSheet::Register(*this, *this);
}

void ShareManager::Start() {
    std::shared_ptr<NativeHelper> native = NativeShareSheet();
    // On the desktop androidObjectsReady stays false. That is no error there, because Perform
    // reads the flag together with the presence of a native share sheet.
    if (!native) return;
    std::string error;
    androidObjectsReady = native->PrepareShare(error);
    if (!androidObjectsReady) Log::Error("Failed to get app icon! " + error);
}

void ShareManager::OnDestroy() {
    UnregisterInstance(instance, this);
    ShareSheet::Unregister(*this);
}

void ShareManager::SharePrompt(const std::string& message, const std::string& subject,
                               bool forceChooseShareApp, bool shareAppIcon) {
    scheduledShareAction = ShareAction{message, subject, forceChooseShareApp, shareAppIcon};
    isShareScheduled = true;
}

void ShareManager::Update() {
    TR_PROFILE_SCOPE("ShareManager.Update");
    if (!isShareScheduled) return;
    // The request is used up whatever comes of it: a share that fails is logged and not tried
    // again next frame.
    isShareScheduled = false;
    Perform(scheduledShareAction);
}

std::optional<std::filesystem::path> ShareManager::IconPath() {
    return DataPaths::ResolveFile(kIconFileName);
}

void ShareManager::Perform(const ShareAction& action) {
    // Tested before the icon is encoded, so no image work is done for a share that cannot happen.
    // Without a native sheet the condition is false and the request goes on to the clipboard.
    if (!androidObjectsReady && NativeShareSheet()) {
        Log::Error(kNotReadyMessage);
        return;
    }
    if (!action.doShareAppIcon) {
        Share(action, std::nullopt);
        return;
    }
    std::vector<std::uint8_t> png;
    std::string error = "the game has no icon";
    // When appIcon is unset the encoder is not called and the text set above is what gets logged;
    // otherwise the encoder can put its own reason there.
    if (!appIcon || !PngFile::Encode(appIcon(), png, &error)) {
        Log::Error("Failed to get app icon! " + error);
        Share(action, std::nullopt);
        return;
    }
    StartRoutine(WriteIconThenShare(action, std::move(png)));
}

// Both parameters are taken by value because the routine outlives the call to Perform: a new
// SharePrompt may overwrite scheduledShareAction while it waits. If Perform runs in frame 10, the
// file is written in frame 11 and the share goes out in frame 12.
Routine ShareManager::WriteIconThenShare(ShareAction action, std::vector<std::uint8_t> png) {
    co_await WaitFrame();
    const std::optional<std::filesystem::path> path = IconPath();
    std::string error = "the data folder has no room for the icon";
    const bool written = path && WriteFile(*path, png, error);
    if (!written) Log::Warning("The share icon was not saved (" + error + "); sharing the text alone");
    co_await WaitFrame();
    std::error_code ignored;
    // The error_code overload keeps a file system error from throwing; such an error counts as a
    // missing file and the text is shared alone.
    const bool attached = written && std::filesystem::exists(*path, ignored);
    Share(action, attached ? path : std::nullopt);
}

// The result says whether a share sheet exists, not whether the share worked. A failed native
// share still returns true, which keeps Share from copying the text to the clipboard as well.
bool ShareManager::ShareNatively(const ShareAction& action,
                                 const std::optional<std::filesystem::path>& icon) {
    std::shared_ptr<NativeHelper> native = NativeShareSheet();
    if (!native) return false;
    std::string error;
    if (!androidObjectsReady) {
        Log::Error(kNotReadyMessage);
    } else if (!native->Share(action.subject, action.message, icon ? icon->string() : std::string(),
                              action.forceChooseShareApp, error)) {
        Log::Error("Failed to share! " + error);
    }
    return true;
}

void ShareManager::Share(const ShareAction& action, const std::optional<std::filesystem::path>& icon) {
    if (ShareNatively(action, icon)) return;
    std::string error;
    // The length is tested first, so an oversized message does not reach the clipboard and leaves
    // `error` empty, which selects the text below. 65536 bytes still pass this test, 65537 do not.
    if (action.message.size() > kMaxMessageBytes || !Clipboard::SetText(action.message, &error)) {
        if (error.empty()) error = "the message is too long";
        Log::Error("Failed to share! " + error);
        return;
    }
    std::string toast = "Share text copied to the clipboard";
    if (icon) toast += "; the game's icon is saved as " + icon->string();
    Log::Info(toast);
    JarLoader::DisplayToastMessage(toast);
}

}  // namespace tr

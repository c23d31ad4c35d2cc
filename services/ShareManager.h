#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Image.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"
#include "services/ShareSheet.h"

namespace tr {

/// Shares the game: a request is recorded and carried out at the next frame (a later request in
/// the same frame replaces an earlier one). With the icon asked for, the game's icon is compressed
/// as a PNG, written over "share_icon_cache.png" in the data folder a frame later and attached a
/// frame after that; when it cannot be made or written, the text is shared alone.
///
/// Where the native helper has a share sheet (Android, through JNI) the share component gathers the
/// activity's objects when it starts and hands each share to the helper; without those objects
/// nothing is shared. The desktop has no share sheet: the message goes to the clipboard and a
/// toast says so (and where the icon is). The first share component registers as the shared
/// instance. Main thread.
class ShareManager : public Component, public ShareSheet {
public:
    static constexpr const char* kIconFileName = "share_icon_cache.png";
    static constexpr const char* kNotReadyMessage =
        "Android native objects were not ready! Share action failed!";
    /// Longest message shared, bytes (the clipboard's limit).
    static constexpr std::size_t kMaxMessageBytes = 64u * 1024u;

    /// One share request.
    struct ShareAction {
        std::string message;
        std::string subject;
        bool forceChooseShareApp = false;
        bool doShareAppIcon = false;
    };

    static inline Handle<ShareManager> instance;

    // --- scene values ---
    /// Draws the game's icon; set by the scene. Without one no icon is attached.
    std::function<Image()> appIcon;

    // --- state ---
    /// Android only: the activity and its application objects were found.
    bool androidObjectsReady = false;
    bool isShareScheduled = false;
    ShareAction scheduledShareAction;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

    void SharePrompt(const std::string& message, const std::string& subject, bool forceChooseShareApp,
                     bool shareAppIcon) override;

    /// Where the icon is written.
    static std::optional<std::filesystem::path> IconPath();

private:
    void Perform(const ShareAction& action);
    Routine WriteIconThenShare(ShareAction action, std::vector<std::uint8_t> png);
    /// Hands the share to the platform's share sheet; false where there is none.
    bool ShareNatively(const ShareAction& action, const std::optional<std::filesystem::path>& icon);
    /// Hands the text (and the icon's file, when there is one) to the platform.
    void Share(const ShareAction& action, const std::optional<std::filesystem::path>& icon);
};

}  // namespace tr

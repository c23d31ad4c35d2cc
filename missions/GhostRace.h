#pragma once

#include <filesystem>
#include <string>

#include "missions/GhostTrack.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneObject.h"

namespace tr {

/// Races the player against the best finished run of a time trial or parkour course: from the
/// end of the countdown it samples the player's vehicle at GhostTrack::kSampleRate, keeps the run
/// as the course's ghost when it finishes faster than the stored one, and while a ghost of the
/// course exists shows it as a translucent copy of the player's vehicle (no collider, no body),
/// moved between its samples by the course's game time. The stored preference
/// `settings_ghosts` (1 by default) turns the shown ghost off; runs are still kept. Watches the
/// mission manager, which knows nothing of it.
class GhostRace : public Component {
public:
    /// The settings page's stored choice (the same key as the settings' own record).
    static constexpr const char* kGhostsPref = "settings_ghosts";
    /// Colour and opacity of the ghost (0..1).
    static constexpr float kGhostAlpha = 0.35f;

    /// Folder the ghosts are kept in (under "ghosts/"); empty: the game's data folder.
    std::filesystem::path dataFolder;

    /// True while a ghost is shown on the course.
    bool GhostShown() const { return ghost_.Get() != nullptr; }
    /// The ghost's object while shown (for tests and screenshots).
    SceneObject* Ghost() const { return ghost_.Get(); }
    /// Seconds since the course's countdown ended.
    float CourseSeconds() const { return elapsed_; }

    void Update() override;
    void OnDestroy() override;

private:
    void BeginCourse();
    void RecordAndPlay();
    void FinishCourse(bool won);
    void ShowGhost();
    void HideGhost();
    std::filesystem::path Folder() const;

    bool racing_ = false;
    std::string course_;
    float elapsed_ = 0.0f;
    float nextSample_ = 0.0f;
    GhostTrack run_;
    GhostTrack best_;
    bool hasBest_ = false;
    Handle<SceneObject> ghost_;
};

}  // namespace tr

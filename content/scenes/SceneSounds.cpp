/*
 * Builds the sound manager with a child audio source for each shared sound that has a clip. ClipOf
 * chooses the clip, and AddSceneSounds walks the enum in order so that a sound's value is also its
 * index in SourceList. The manager wakes after the list is complete.
 */
#include "content/scenes/SceneSounds.h"

#include <memory>
#include <optional>

#include "content/sounds/SoundBank.h"
#include "core/SoundList.h"
#include "core/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace tr {
namespace {

/// The clip each shared sound plays; none for the sounds this game does not use.
std::optional<GameSound> ClipOf(SoundList sound) {
    switch (sound) {
        case SoundList::Explosion1:
        case SoundList::Explosion2:
            return GameSound::ImpactHeavy;
        case SoundList::WaterSplash:
            return GameSound::WaterSplash;
        case SoundList::BulletFire:
            return GameSound::ImpactLight;
        case SoundList::SirenStinger:
            return GameSound::SirenStinger;
        case SoundList::SirenWail:
            return GameSound::SirenWail;
        case SoundList::SirenYelp:
            return GameSound::SirenYelp;
        case SoundList::OutOfAmmoClick:
            return GameSound::GearClick;
        case SoundList::NotificationBeep:
            return GameSound::NotificationBeep;
        case SoundList::MenuMusic:
            return GameSound::MenuMusic;
        case SoundList::NitroInitial:
            return GameSound::NitroBurn;
        // A sound added to the enum without a case here gets no source.
        default:
            return std::nullopt;
    }
}

}  // namespace

void AddSceneSounds(Scene& scene) {
    SoundBank bank;
    SceneObject& object = scene.Create("SoundManager");
    object.SetActive(false);
    SoundManager& manager = object.AddComponent<SoundManager>();
    for (int i = 0; i < kSoundListCount; ++i) {
        const SoundList sound = static_cast<SoundList>(i);
        const std::optional<GameSound> clip = ClipOf(sound);
        if (!clip) {
            // The empty entry holds the place. If sound 3 has no clip, index 3 stays empty and
            // sound 4 still lands at index 4; skipping it would shift all later sounds.
            manager.SourceList.emplace_back();
            continue;
        }
        SceneObject& holder = scene.Create(SoundListName(sound), &object.GetTransform());
        AudioSource& source = holder.AddComponent<AudioSource>();
        source.SetClip(bank.Get(*clip));
        source.SetSpatialBlend(0.0f);
        // True for the menu music alone; every other source is marked as not music.
        source.SetMusic(sound == SoundList::MenuMusic);
        manager.SourceList.emplace_back(&source);
    }
    object.SetActive(true);
}

}  // namespace tr

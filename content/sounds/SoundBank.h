#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"

namespace tr {

/// Every clip the game plays, synthesised at start-up rather than loaded from files.
enum class GameSound : std::uint8_t {
    EngineIdle,        ///< loop: engine at tick-over
    EngineLow,         ///< loop: engine pulling at low revs
    EngineHigh,        ///< loop: engine revving
    SirenStinger,      ///< loop: short rising whoop
    SirenWail,         ///< loop: slow rise and fall
    SirenYelp,         ///< loop: fast rise and fall
    Horn,              ///< once: two-tone car horn
    ImpactLight,       ///< once: small knock
    ImpactHeavy,       ///< once: crash
    WaterSplash,       ///< once: vehicle hitting water
    NotificationBeep,  ///< once: messages and popups
    GearClick,         ///< once: gear change
    NitroBurn,         ///< loop: nitro rush
    MenuMusic,         ///< loop: four bars of menu music
};

/// Synthesises the game's clips (deterministically: the same clip every run) and keeps each one
/// after its first use, so every source shares one copy.
class SoundBank {
public:
    static constexpr int kDefaultSampleRate = 44100;
    static constexpr std::array<GameSound, 14> kAll = {
        GameSound::EngineIdle,   GameSound::EngineLow,        GameSound::EngineHigh,
        GameSound::SirenStinger, GameSound::SirenWail,        GameSound::SirenYelp,
        GameSound::Horn,         GameSound::ImpactLight,      GameSound::ImpactHeavy,
        GameSound::WaterSplash,  GameSound::NotificationBeep, GameSound::GearClick,
        GameSound::NitroBurn,    GameSound::MenuMusic};

    /// `sampleRate` in Hz for every clip of this bank (8000…192000).
    explicit SoundBank(int sampleRate = kDefaultSampleRate);

    /// The clip, made on first request.
    const std::shared_ptr<const AudioClip>& Get(GameSound sound);

    /// A fresh synthesis of `sound` at `sampleRate` Hz, mono, peak at most 0.9.
    static std::shared_ptr<const AudioClip> Synthesize(GameSound sound, int sampleRate = kDefaultSampleRate);
    /// The clip's name, e.g. "EngineIdle".
    static const char* Name(GameSound sound);
    /// True for clips made to loop seamlessly (engine layers, sirens, nitro, music).
    static bool Loops(GameSound sound);

private:
    int sampleRate_;
    std::array<std::shared_ptr<const AudioClip>, kAll.size()> clips_;
};

}  // namespace tr

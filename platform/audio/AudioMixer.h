#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tr {

/// The mix bus every source plays through, with named exposed parameters that game code sets:
///  - "MasterVolume": decibels, −80…+20; −80 (or less) is silence, 0 is full level.
///  - "MasterPitch": a factor on every source's pitch, 0…10; 0 holds every sound where it is.
///  - "PlayerVolume", "MusicVolume", "EffectsVolume": decibels like "MasterVolume"; the player's own
///    levels from the settings page: all sound, and the music and effects groups of the sources.
class AudioMixer {
public:
    static constexpr float kSilenceDecibels = -80.0f;
    static constexpr float kMaxDecibels = 20.0f;
    static constexpr float kMaxMasterPitch = 10.0f;

    AudioMixer();

    /// Sets an exposed parameter; the value is clamped to the parameter's range. Returns false
    /// (and changes nothing) for an unknown name or a value that is not a finite number.
    bool SetFloat(std::string_view name, float value);
    /// Reads an exposed parameter into `value`; false for an unknown name.
    bool GetFloat(std::string_view name, float& value) const;
    /// Puts a parameter back to its default (0 dB, pitch 1); false for an unknown name.
    bool ClearFloat(std::string_view name);

    /// Linear gain from "MasterVolume": 0 at −80 dB or less, 1 at 0 dB.
    float MasterGain() const;
    /// Linear gain of a source group: its own parameter times "PlayerVolume".
    float GroupGain(bool music) const;
    /// "MasterPitch", 0…10.
    float MasterPitch() const;

    /// 10^(dB/20), with −80 dB and below giving exactly 0.
    static float DecibelsToGain(float decibels);

private:
    struct Parameter {
        std::string name;
        float value;
        float defaultValue;
        float minValue;
        float maxValue;
    };
    const Parameter* Find(std::string_view name) const;
    Parameter* Find(std::string_view name);

    std::vector<Parameter> parameters_;
};

}  // namespace tr

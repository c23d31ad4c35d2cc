/*
 * Holds a fixed table of named parameters, each with its own range and default. Setters find an
 * entry by name and clamp into its range, so the gain and pitch getters can use stored values as
 * they are. Volumes stay in decibels and become linear gain only when read.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tr {
namespace {
// These positions must match the order of the constructor's table, because the master getters
// index it without a name lookup.
constexpr int kVolumeIndex = 0;
constexpr int kPitchIndex = 1;
}  // namespace

AudioMixer::AudioMixer()
    : parameters_{{"MasterVolume", 0.0f, 0.0f, kSilenceDecibels, kMaxDecibels},
                  {"MasterPitch", 1.0f, 1.0f, 0.0f, kMaxMasterPitch},
                  {"PlayerVolume", 0.0f, 0.0f, kSilenceDecibels, kMaxDecibels},
                  {"MusicVolume", 0.0f, 0.0f, kSilenceDecibels, kMaxDecibels},
                  {"EffectsVolume", 0.0f, 0.0f, kSilenceDecibels, kMaxDecibels}} {}

// Both lookups are dereferenced unchecked, relying on the constructor's names. Multiplying gains
// adds decibels: -6 and -6 give -12 dB, about 0.25.
float AudioMixer::GroupGain(bool music) const {
    const Parameter* player = Find("PlayerVolume");
    const Parameter* group = Find(music ? "MusicVolume" : "EffectsVolume");
    return DecibelsToGain(player->value) * DecibelsToGain(group->value);
}

const AudioMixer::Parameter* AudioMixer::Find(std::string_view name) const {
    for (const auto& parameter : parameters_) {
        if (parameter.name == name) return &parameter;
    }
    return nullptr;
}

AudioMixer::Parameter* AudioMixer::Find(std::string_view name) {
    return const_cast<Parameter*>(std::as_const(*this).Find(name));
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    Parameter* parameter = Find(name);
    // NaN has to be refused here, since clamping would let it through.
    if (!parameter || !std::isfinite(value)) return false;
    parameter->value = std::clamp(value, parameter->minValue, parameter->maxValue);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    const Parameter* parameter = Find(name);
    if (!parameter) return false;
    value = parameter->value;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
    Parameter* parameter = Find(name);
    if (!parameter) return false;
    parameter->value = parameter->defaultValue;
    return true;
}

float AudioMixer::MasterGain() const { return DecibelsToGain(parameters_[kVolumeIndex].value); }

float AudioMixer::MasterPitch() const { return parameters_[kPitchIndex].value; }

float AudioMixer::DecibelsToGain(float decibels) {
    // Written as a negation so that NaN also yields silence. Above the threshold, 20 dB gives a
    // gain of 10.
    if (!(decibels > kSilenceDecibels)) return 0.0f;
    return std::pow(10.0f, decibels / 20.0f);
}

}  // namespace tr

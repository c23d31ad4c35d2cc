/*
 * Keeps enabled listeners in order of enabling, so the last one is current and disabling it hands
 * over to the one enabled before it.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>

namespace tr {
namespace {

std::vector<AudioListener*>& EnabledListeners() {
    static std::vector<AudioListener*> enabled;
    return enabled;
}

}  // namespace

AudioListener::~AudioListener() { Unregister(); }

AudioListener* AudioListener::Current() {
    return EnabledListeners().empty() ? nullptr : EnabledListeners().back();
}

void AudioListener::OnEnable() {
    // Removing any earlier entry avoids duplicates and moves a re-enabled listener to the end.
    Unregister();
    EnabledListeners().push_back(this);
}

void AudioListener::OnDisable() { Unregister(); }

void AudioListener::Unregister() { std::erase(EnabledListeners(), this); }

}  // namespace tr

/*
 * Plays the audio system's voice requests through OpenAL, either on a sound card or into a
 * loopback capture. Each Submit carries the full list of sounds: new keys get a voice and a
 * source, known keys are updated, and missing keys are released. Sample data is uploaded once per
 * clip and shared by its voices, while sources are pooled and reused. In loopback mode Advance
 * renders the elapsed time into the capture, whereas a sound card runs on its own. OpenAL calls
 * act on the current context, so the entry points that make them select theirs first.
 */
#include "platform/audio/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "platform/audio/LoopbackCapture.h"
#include "platform/core/Log.h"
#include "platform/core/Profile.h"

namespace tr {
namespace {

// why: with no sound card, OpenAL Soft and the ALSA library each print several lines of their own
// while probing. The game reports a missing device in one line of its own log, so the library
// chatter is switched off: OpenAL's through its documented variable (unless the user set it), and
// ALSA's by a quiet error handler installed only while a device is being opened.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using AlsaSetHandler = int (*)(AlsaErrorHandler);

void QuietAlsaHandler(const char*, int, const char*, int, const char*, ...) {}

// Looks the function up at run time, so the program also starts on machines without ALSA. A copy
// already in the process is preferred; the result, null included, is kept for later calls. The
// library is never closed, which keeps the pointer valid.
AlsaSetHandler FindAlsaSetHandler() {
    static AlsaSetHandler setHandler = [] {
        void* library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
        if (!library) library = dlopen("libasound.so.2", RTLD_LAZY);
        return library ? reinterpret_cast<AlsaSetHandler>(dlsym(library, "snd_lib_error_set_handler"))
                       : nullptr;
    }();
    return setHandler;
}

void QuietLibraryLogs() {
    static std::once_flag once;
    // The last argument 0 keeps a value that is already set. Both open functions come here before
    // their first OpenAL call.
    std::call_once(once, [] { setenv("ALSOFT_LOGLEVEL", "0", 0); });
}

class QuietAlsaScope {
public:
    QuietAlsaScope() : setHandler_(FindAlsaSetHandler()) {
        if (setHandler_) setHandler_(&QuietAlsaHandler);
    }
    ~QuietAlsaScope() {
        // Null puts ALSA's default handler back.
        if (setHandler_) setHandler_(nullptr);
    }
    QuietAlsaScope(const QuietAlsaScope&) = delete;
    QuietAlsaScope& operator=(const QuietAlsaScope&) = delete;

private:
    AlsaSetHandler setHandler_;
};

#ifndef AL_FORMAT_MONO_FLOAT32
// Used only when ConfigureContext has found the float extension; without it BufferFor uploads
// 16-bit samples.
#define AL_FORMAT_MONO_FLOAT32 0x10010
#define AL_FORMAT_STEREO_FLOAT32 0x10011
#endif

}  // namespace

// Owns every OpenAL object of one device. A source id is either held by one voice or waiting in
// freeSources, and the destructor relies on that to delete each of them once.
struct OpenAlDevice::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::string name;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    std::unique_ptr<LoopbackCapture> capture;
    bool floatBuffers = false;

    // The weak pointer lets the cache notice that a clip is gone without keeping it alive.
    struct Buffer {
        ALuint id = 0;
        std::weak_ptr<const AudioClip> clip;
    };
    std::unordered_map<std::uint64_t, Buffer> buffers;

    // The strong clip pointer keeps the cached buffer from expiring while a source still uses it.
    struct Voice {
        ALuint source = 0;  // 0: no source was free, the sound is silent
        std::shared_ptr<const AudioClip> clip;
        bool running = false;
        bool seen = false;
    };
    std::unordered_map<std::uint64_t, Voice> voices;
    std::vector<ALuint> freeSources;
    int sourcesMade = 0;
    bool warnedNoSource = false;
    bool warnedUpload = false;
    int submitsSincePurge = 0;
    std::vector<float> renderScratch;

    ~Impl() {
        // Teardown runs from user to used: voices return their sources to the pool, the pool is
        // deleted, then the buffers, which OpenAL will not delete while a source holds them, then
        // the context and the device. After a failed open there may be no context, and only the
        // device is closed.
        if (context) {
            MakeCurrent();
            for (auto& [key, voice] : voices) {
                if (voice.source) ReleaseSource(voice.source);
            }
            for (ALuint source : freeSources)
                alDeleteSources(1, &source);
            for (auto& [id, buffer] : buffers)
                alDeleteBuffers(1, &buffer.id);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    void MakeCurrent() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    // Sets up the context-wide state every device shares: no library-side attenuation or Doppler.
    void ConfigureContext() {
        MakeCurrent();
        alDistanceModel(AL_NONE);
        alDopplerFactor(0.0f);
        floatBuffers = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
        alGetError();
    }

    // Returns the clip's buffer, uploading it on first use, or 0 when the upload fails. A failure
    // is not cached, so the next new sound with this clip tries again, but the warning is logged
    // only once per device.
    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
        auto found = buffers.find(clip->Id());
        if (found != buffers.end()) return found->second.id;
        // Clears any older error, so that the check after the upload sees only failures from here.
        alGetError();
        ALuint id = 0;
        alGenBuffers(1, &id);
        std::span<const float> samples = clip->Samples();
        bool stereo = clip->Channels() == 2;
        if (floatBuffers) {
            alBufferData(id, stereo ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32, samples.data(),
                         static_cast<ALsizei>(samples.size_bytes()), clip->SampleRate());
        } else {
            // Clamping comes before scaling because a sample beyond ±1 would not fit into 16 bits.
            // For example, 0.5 becomes 16384 and -1 becomes -32767.
            std::vector<std::int16_t> converted(samples.size());
            for (std::size_t i = 0; i < samples.size(); ++i)
                converted[i] =
                    static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
            alBufferData(id, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, converted.data(),
                         static_cast<ALsizei>(converted.size() * sizeof(std::int16_t)), clip->SampleRate());
        }
        if (ALenum failure = alGetError(); failure != AL_NO_ERROR) {
            if (id) alDeleteBuffers(1, &id);
            if (!warnedUpload) {
                Log::Warningf(
                    "Audio clip '{}' could not be loaded into OpenAL (error 0x{:x}): it stays silent",
                    clip->Name(), failure);
                warnedUpload = true;
            }
            return 0;
        }
        buffers.emplace(clip->Id(), Buffer{id, clip});
        return id;
    }

    // Takes a pooled source first and creates one only below kMaxSources. Returns 0 when neither
    // works, which leaves the sound silent.
    ALuint AcquireSource() {
        if (!freeSources.empty()) {
            ALuint source = freeSources.back();
            freeSources.pop_back();
            return source;
        }
        if (sourcesMade >= kMaxSources) return 0;
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return 0;
        ++sourcesMade;
        return source;
    }

    void ReleaseSource(ALuint source) {
        // OpenAL refuses to change the buffer of a playing or paused source, so the stop comes
        // first. Detaching then frees the buffer for deletion.
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        freeSources.push_back(source);
    }

    // Runs once per key. If the buffer or the source is missing, the voice keeps source 0 and
    // stays silent for its whole life, even when a source becomes free later.
    void StartVoice(Voice& voice, const VoiceRequest& request) {
        voice.clip = request.clip;
        ALuint buffer = BufferFor(request.clip);
        if (!buffer) return;
        voice.source = AcquireSource();
        if (!voice.source) {
            if (!warnedNoSource) {
                Log::Warningf("More than {} sounds at once: the newest ones are silent", kMaxSources);
                warnedNoSource = true;
            }
            return;
        }
        ALuint source = voice.source;
        // A reused source may still be in the stopped state from its last sound. Rewinding makes
        // it initial again; otherwise ApplyVoice would take the new sound for a finished one and
        // never play it.
        alSourceRewind(source);
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        // Positions count from the listener, so the pan vector can serve directly as the source
        // position.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        // The default maximum of 1 would cut off louder requests, which a one-shot's volume scale
        // of up to 10 can produce.
        alSourcef(source, AL_MAX_GAIN, 16.0f);
        // OpenAL rejects an offset at or past the end, so a start at 1000 in a clip of 1000 frames
        // becomes 999.
        double start = std::clamp(request.startFrame, 0.0, static_cast<double>(request.clip->Frames() - 1));
        alSourcei(source, AL_SAMPLE_OFFSET, static_cast<ALint>(start));
        // Makes ApplyVoice see a change from held to running and start the source.
        voice.running = false;
    }

    // Brings a voice's level, pitch, looping and direction up to date in each Submit. The
    // request's startFrame is not used here: after the start the library keeps the position, and a
    // seek arrives as a new key.
    void ApplyVoice(Voice& voice, const VoiceRequest& request) {
        ALuint source = voice.source;
        alSourcef(source, AL_GAIN, std::max(0.0f, request.gain));
        // OpenAL accepts only pitches above 0, hence the small lower bound.
        alSourcef(source, AL_PITCH, std::clamp(request.pitch, 1e-3f, AudioDevice::kMaxPitch));
        alSourcei(source, AL_LOOPING, request.looping ? AL_TRUE : AL_FALSE);
        // Listener space is left-handed with +z ahead; OpenAL's listener looks down −z.
        alSource3f(source, AL_POSITION, request.pan.x, request.pan.y, -request.pan.z);
        // Acts only on a change, because playing a source that already plays would restart it from
        // the beginning. A paused source resumes where it stopped.
        if (request.running && !voice.running) {
            ALint state = AL_INITIAL;
            alGetSourcei(source, AL_SOURCE_STATE, &state);
            // A sound that already reached its end on the library side stays finished.
            if (state != AL_STOPPED) alSourcePlay(source);
        } else if (!request.running && voice.running) {
            alSourcePause(source);
        }
        voice.running = request.running;
    }

    // Deletes the buffers of clips that no longer exist. None of them can be attached to a source,
    // since each voice keeps its clip alive.
    void PurgeUnusedBuffers() {
        std::erase_if(buffers, [](auto& entry) {
            if (!entry.second.clip.expired()) return false;
            alDeleteBuffers(1, &entry.second.id);
            return true;
        });
    }
};

OpenAlDevice::OpenAlDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defaulted here because destroying the unique_ptr needs the complete Impl type.
OpenAlDevice::~OpenAlDevice() = default;

// Returns null on failure and fills `error` if one was given. On the early returns Impl's
// destructor closes whatever was already opened.
std::unique_ptr<OpenAlDevice> OpenAlDevice::OpenOutput(const std::string& deviceName, std::string* error) {
    QuietLibraryLogs();
    auto impl = std::make_unique<Impl>();
    {
        // The block ends right after the open, so ALSA's messages are silenced for that call
        // alone.
        QuietAlsaScope quiet;
        impl->device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    }
    if (!impl->device) {
        if (error) {
            *error = deviceName.empty() ? "no default sound device opened"
                                        : fmt::format("sound device '{}' did not open", deviceName);
        }
        return nullptr;
    }
    impl->context = alcCreateContext(impl->device, nullptr);
    if (!impl->context) {
        if (error) *error = "the sound device refused a playback context";
        return nullptr;
    }
    const ALCchar* specifier = alcGetString(impl->device, ALC_DEVICE_SPECIFIER);
    impl->name = fmt::format("OpenAL Soft '{}'", specifier ? specifier : "default");
    impl->ConfigureContext();
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(std::move(impl)));
}

std::unique_ptr<OpenAlDevice> OpenAlDevice::OpenLoopback(int sampleRate, std::string* error) {
    QuietLibraryLogs();
    // Returns a plain nullptr, which converts to the function's unique_ptr result, so each check
    // can report and leave in one statement.
    auto fail = [error](std::string message) {
        if (error) *error = std::move(message);
        return nullptr;
    };
    if (sampleRate < AudioClip::kMinSampleRate || sampleRate > AudioClip::kMaxSampleRate)
        return fail(fmt::format("loopback rate {} Hz is out of range", sampleRate));
    // Loopback is an extension, so its presence is checked first and its functions are then
    // fetched by name.
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE)
        return fail("this OpenAL has no loopback device");
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !formatSupported || !renderSamples)
        return fail("the loopback functions are missing");

    auto impl = std::make_unique<Impl>();
    impl->device = openLoopback(nullptr);
    if (!impl->device) return fail("the loopback device did not open");
    if (formatSupported(impl->device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) != ALC_TRUE)
        return fail("the loopback device cannot render stereo floats");
    // Pairs of name and value, ended by a 0. HRTF filtering and the output limiter are off, so
    // neither alters the captured samples.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 0};
    impl->context = alcCreateContext(impl->device, attributes);
    if (!impl->context) return fail("the loopback device refused a context");
    impl->renderSamples = renderSamples;
    // Only loopback devices get a capture, and Advance, IsLoopback and CaptureRate tell the two
    // kinds apart by it.
    impl->capture = std::make_unique<LoopbackCapture>(sampleRate);
    impl->name = "OpenAL Soft loopback";
    impl->ConfigureContext();
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(std::move(impl)));
}

std::string OpenAlDevice::Name() const { return impl_->name; }

void OpenAlDevice::SetMasterGain(float gain) {
    impl_->MakeCurrent();
    alListenerf(AL_GAIN, std::max(0.0f, gain));
}

// Works by mark and sweep over the voices: with keys 1 and 2 playing and a list of 2 and 3, key 3
// starts, 2 is updated and 1 is released. Leaving a key out is therefore how a sound is stopped,
// and an empty list stops everything.
void OpenAlDevice::Submit(const std::vector<VoiceRequest>& voices) {
    TR_PROFILE_SCOPE("AudioDeviceSubmit");
    Impl& impl = *impl_;
    impl.MakeCurrent();
    for (auto& [key, voice] : impl.voices)
        voice.seen = false;
    for (const VoiceRequest& request : voices) {
        // A request without a clip is not marked as seen, so a voice already under that key is
        // released below.
        if (!request.clip) continue;
        auto [at, added] = impl.voices.try_emplace(request.key);
        Impl::Voice& voice = at->second;
        if (added) impl.StartVoice(voice, request);
        if (voice.source) impl.ApplyVoice(voice, request);
        voice.seen = true;
    }
    std::erase_if(impl.voices, [&impl](auto& entry) {
        if (entry.second.seen) return false;
        if (entry.second.source) impl.ReleaseSource(entry.second.source);
        return true;
    });
    // Purging looks at every cached buffer, so it runs only on each 120th Submit, about every two
    // seconds at 60 frames per second.
    if (++impl.submitsSincePurge >= 120) {
        impl.submitsSincePurge = 0;
        impl.PurgeUnusedBuffers();
    }
}

// Renders with the voices and gains set by earlier calls, so it has to run before the Submit that
// describes the next stretch.
void OpenAlDevice::Advance(double seconds) {
    TR_PROFILE_SCOPE("AudioDeviceAdvance");
    Impl& impl = *impl_;
    if (!impl.capture) return;  // a sound card keeps its own time
    impl.MakeCurrent();
    std::int64_t frames = impl.capture->FramesFor(seconds);
    constexpr std::int64_t kChunk = 4096;
    while (frames > 0) {
        // Chunks bound the scratch buffer however long the step is: 10000 frames are rendered as
        // 4096, 4096 and 1808.
        std::int64_t count = std::min(frames, kChunk);
        impl.renderScratch.resize(static_cast<std::size_t>(count) * 2);
        impl.renderSamples(impl.device, impl.renderScratch.data(), static_cast<ALCsizei>(count));
        impl.capture->Append(impl.renderScratch.data(), count);
        frames -= count;
    }
}

bool OpenAlDevice::IsLoopback() const { return impl_->capture != nullptr; }

// A sound card device has no capture and reports 0.
int OpenAlDevice::CaptureRate() const { return impl_->capture ? impl_->capture->SampleRate() : 0; }

std::vector<float> OpenAlDevice::TakeCapture() {
    return impl_->capture ? impl_->capture->Take() : std::vector<float>{};
}

}  // namespace tr

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Random.h"
#include "platform/core/Vector3.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"

namespace tr {

/// One live particle, in world space.
struct Particle {
    Vector3 position;
    Vector3 velocity;
    Color color;
    float size = 1.0f;
    /// Seconds lived and seconds it lives in all.
    float age = 0.0f;
    float lifetime = 1.0f;
};

/// CPU particles drawn as camera-facing quads: exhaust smoke, dust, splashes. While playing it
/// emits `emissionRate` particles per second from its object's position into a cone about the
/// object's Forward; particles move in world space under gravity and fade towards `endColor`.
/// Long frames are simulated in steps of at most `maxSimulationStep`.
class ParticleEmitter : public Component {
public:
    /// Particles per second while playing, 0..100000.
    float emissionRate = 10.0f;
    Color startColor = Color::White();
    /// Colour (and alpha) a particle reaches at the end of its life.
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    /// Quad size in metres at birth and at death.
    float startSize = 0.5f;
    float endSize = 1.0f;
    /// Speed at birth, metres per second, along the emission cone.
    float startSpeed = 2.0f;
    /// Seconds a particle lives.
    float startLifetime = 2.0f;
    /// Half-angle of the emission cone about Forward, degrees (0 a straight jet, 90 a half sphere).
    float coneAngle = 20.0f;
    /// Gravity multiplier (1 = 9.81 m/s^2 downwards; negative rises).
    float gravityModifier = 0.0f;
    /// Live particles are capped at this count (1..100000); emission waits for room.
    int maxParticles = 1000;
    /// Longest single simulation step, seconds (at least 0.001).
    float maxSimulationStep = 1.0f / 30.0f;
    /// Starts emitting when enabled.
    bool playOnAwake = true;
    /// Null: the renderer's soft round sprite, unlit and blended.
    std::shared_ptr<Material> material;

    /// Starts (or resumes) emission.
    void Play();
    /// Stops emission; live particles finish their lives.
    void Stop();
    /// Removes every live particle.
    void Clear();
    bool IsPlaying() const { return playing_; }
    /// Spawns `count` particles at once (whether playing or not), as far as the cap allows.
    void Emit(int count);
    /// Advances the particles by `seconds` of game time (Update does this with the frame delta).
    void Simulate(float seconds);
    /// Simulation steps the last Simulate took.
    int LastStepCount() const { return lastStepCount_; }

    const std::vector<Particle>& Particles() const { return particles_; }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    /// Box around the live particles (with their sizes); empty at the emitter when none live.
    Bounds WorldBounds() const;

    /// Seeds the emitter's own random source (directions and jitter), for repeatable runs.
    void Seed(std::uint64_t seed) { random_.Seed(seed); }

    /// Every enabled emitter on an active object, in enabling order.
    static const std::vector<ParticleEmitter*>& All();

    ~ParticleEmitter() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Step(float dt);
    void SpawnOne();

    std::vector<Particle> particles_;
    RandomStream random_{0x5041525449434C45ull};
    float emissionDebt_ = 0.0f;
    int lastStepCount_ = 0;
    bool playing_ = false;
};

}  // namespace tr

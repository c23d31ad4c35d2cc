/*
 * Spawns, moves and retires particles on the CPU. Update hands the frame delta to Simulate, which
 * cuts it into short steps; Step ages and moves the live particles, drops the expired ones, then
 * turns the emission rate into whole spawns through Emit and SpawnOne. Numeric settings are
 * checked where they are used, so a NaN speed or size falls back to a default. A shared registry
 * lists the enabled emitters.
 */
#include "platform/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Quaternion.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"

namespace tr {
namespace {
constexpr int kParticleLimit = 100000;
// why: a stalled frame must not turn into thousands of steps; beyond this the rest is skipped.
constexpr int kMaxStepsPerSimulate = 256;
constexpr float kGravity = 9.81f;

std::vector<ParticleEmitter*>& Registry() {
    static std::vector<ParticleEmitter*> emitters;
    return emitters;
}

// The finite test has to come first: std::clamp would let a NaN through, since its comparisons are
// all false.
float Sane(float value, float lo, float hi, float fallback) {
    return std::isfinite(value) ? std::clamp(value, lo, hi) : fallback;
}
}  // namespace

const std::vector<ParticleEmitter*>& ParticleEmitter::All() { return Registry(); }
ParticleEmitter::~ParticleEmitter() { std::erase(Registry(), this); }
void ParticleEmitter::OnEnable() { Registry().push_back(this); }
void ParticleEmitter::OnDisable() { std::erase(Registry(), this); }

void ParticleEmitter::Awake() {
    if (playOnAwake) playing_ = true;
}

void ParticleEmitter::Play() { playing_ = true; }

void ParticleEmitter::Stop() {
    playing_ = false;
    emissionDebt_ = 0.0f;
}

void ParticleEmitter::Clear() { particles_.clear(); }

void ParticleEmitter::Emit(int count) {
    const int cap = std::clamp(maxParticles, 1, kParticleLimit);
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < cap; ++i)
        SpawnOne();
}

void ParticleEmitter::SpawnOne() {
    const Transform& transform = GetTransform();
    const float cone = Sane(coneAngle, 0.0f, 180.0f, 20.0f);
    // A direction within the cone: a tilt from Forward, then a turn about it.
    const float tilt = cone * std::sqrt(random_.Value());
    // The square root above evens out the density across a narrow cone: with a 20 degree cone, a
    // random value of 0.25 gives a tilt of 10 degrees, so a quarter of the directions fall in the
    // inner half.
    const float turn = random_.Range(0.0f, 360.0f);
    const Quaternion local =
        Quaternion::AngleAxis(turn, Vector3::Forward()) * Quaternion::AngleAxis(tilt, Vector3::Right());
    const Vector3 direction = transform.Rotation() * (local * Vector3::Forward());
    Particle p;
    p.position = transform.Position();
    p.velocity = direction * Sane(startSpeed, -1000.0f, 1000.0f, 0.0f);
    p.color = startColor;
    p.size = Sane(startSize, 0.0f, 1000.0f, 0.5f);
    p.lifetime = Sane(startLifetime, 0.001f, 3600.0f, 1.0f);
    particles_.push_back(p);
}

void ParticleEmitter::Simulate(float seconds) {
    lastStepCount_ = 0;
    if (!std::isfinite(seconds) || seconds <= 0.0f) return;
    const float maxStep = Sane(maxSimulationStep, 0.001f, 1.0f, 1.0f / 30.0f);
    float left = seconds;
    // The 1e-7 floor keeps rounding residue from costing an extra, almost empty step. A delta of
    // 0.05 s with a 1/30 s limit runs as 0.0333 and then 0.0167.
    while (left > 1e-7f && lastStepCount_ < kMaxStepsPerSimulate) {
        const float dt = std::min(left, maxStep);
        Step(dt);
        left -= dt;
        ++lastStepCount_;
    }
}

void ParticleEmitter::Step(float dt) {
    const Vector3 gravity = Vector3::Down() * (kGravity * Sane(gravityModifier, -100.0f, 100.0f, 0.0f));
    const float sizeFrom = Sane(startSize, 0.0f, 1000.0f, 0.5f);
    const float sizeTo = Sane(endSize, 0.0f, 1000.0f, sizeFrom);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        // Colour and size follow the emitter's current settings, so editing them changes live
        // particles too, while lifetime stays as set at birth.
        p.color = Color::Lerp(startColor, endColor, t);
        p.size = sizeFrom + (sizeTo - sizeFrom) * t;
    }
    // Expired particles go before emission, which frees their places under the cap.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;
    emissionDebt_ += Sane(emissionRate, 0.0f, 100000.0f, 0.0f) * dt;
    // Whole particles are spawned and the fraction is carried over: 100 per second over 0.025 s
    // owes 2.5, so 2 are due and 0.5 waits for the next step.
    const int due = static_cast<int>(emissionDebt_);
    if (due <= 0) return;
    emissionDebt_ -= static_cast<float>(due);
    const std::size_t before = particles_.size();
    Emit(due);
    // Newborns have lived for part of the step; spread them so that bursts do not clump.
    const std::size_t born = particles_.size() - before;
    for (std::size_t i = 0; i < born; ++i) {
        Particle& p = particles_[before + i];
        // Two newborns in a 0.025 s step get ages of 0.00625 and 0.01875 s.
        const float lived = dt * (static_cast<float>(i) + 0.5f) / static_cast<float>(born);
        p.age = lived;
        p.position += p.velocity * lived;
    }
}

Bounds ParticleEmitter::WorldBounds() const {
    if (particles_.empty()) return Bounds{GetTransform().Position(), Vector3::Zero()};
    Bounds box{particles_[0].position, Vector3::Zero()};
    for (const Particle& p : particles_) {
        const Vector3 half = Vector3::One() * (p.size * 0.5f);
        box.Encapsulate(p.position - half);
        box.Encapsulate(p.position + half);
    }
    return box;
}

void ParticleEmitter::Update() { Simulate(Time::DeltaTime()); }

}  // namespace tr

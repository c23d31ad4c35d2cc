/*
 * Keeps the animators and ragdolls of one engine and runs them once a frame. Animators join in
 * OnEnable and leave in OnDisable; they are evaluated first, so a ragdoll works on this frame's
 * pose. The lists hold bare pointers, so an object must be removed before it is destroyed.
 */
#include "platform/anim/AnimationSystem.h"

#include <algorithm>
#include <memory>

#include "platform/anim/Animator.h"
#include "platform/anim/Ragdoll.h"
#include "platform/core/Profile.h"
#include "platform/core/Time.h"

namespace tr {
namespace {

struct SystemSlot {
    std::shared_ptr<AnimationSystem> system;
};
EngineLocal<SystemSlot> CurrentSystem;

}  // namespace

AnimationSystem::AnimationSystem(Engine& engine) : engine_(&engine) {
    // note: after physics interpolation's neighbours; the frame runs systems after LateUpdate.
    engine.AddSystem(*this, 0);
}

AnimationSystem::~AnimationSystem() {
    // The engine may already be gone or replaced, so it is touched only while it is the current
    // one.
    if (Engine::Instance() == engine_) engine_->RemoveSystem(*this);
}

AnimationSystem* AnimationSystem::Current() {
    Engine* engine = Engine::Instance();
    if (!engine) return nullptr;
    SystemSlot& slot = CurrentSystem;
    if (!slot.system) slot.system = std::make_shared<AnimationSystem>(*engine);
    return slot.system.get();
}

void AnimationSystem::AfterLateUpdate() { RunPass(Time::DeltaTime()); }

void AnimationSystem::RunPass(float deltaTime) {
    TR_PROFILE_SCOPE("AnimationPass");
    // A callback may switch animators or ragdolls on or off: walk copies.
    std::vector<Animator*> animators = animators_;
    for (Animator* animator : animators) {
        // An entry of the copy may have been removed by an earlier callback, so it is looked up
        // before it is used. An animator added meanwhile waits for the next pass.
        if (std::find(animators_.begin(), animators_.end(), animator) == animators_.end()) continue;
        animator->Evaluate(deltaTime);
    }
    std::vector<Ragdoll*> ragdolls = ragdolls_;
    for (Ragdoll* ragdoll : ragdolls) {
        if (std::find(ragdolls_.begin(), ragdolls_.end(), ragdoll) == ragdolls_.end()) continue;
        ragdoll->AfterAnimation(deltaTime);
    }
}

void AnimationSystem::Add(Animator& animator) {
    // A second entry would evaluate the animator twice a frame and double its clip speed.
    if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end())
        animators_.push_back(&animator);
}

void AnimationSystem::Remove(Animator& animator) { std::erase(animators_, &animator); }

void AnimationSystem::Add(Ragdoll& ragdoll) {
    if (std::find(ragdolls_.begin(), ragdolls_.end(), &ragdoll) == ragdolls_.end())
        ragdolls_.push_back(&ragdoll);
}

void AnimationSystem::Remove(Ragdoll& ragdoll) { std::erase(ragdolls_, &ragdoll); }

}  // namespace tr

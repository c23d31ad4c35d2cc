#pragma once

#include <vector>

#include "platform/scene/Engine.h"

namespace tr {

class Animator;
class Ragdoll;

/// The animation pass of one engine, run after every LateUpdate: each live animator poses its
/// skeleton and solves its IK, then each ragdoll either records its bones' motion (animated) or
/// writes its simulated bodies back into the bones.
class AnimationSystem : public EngineSystem {
public:
    explicit AnimationSystem(Engine& engine);
    ~AnimationSystem() override;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    /// The current engine's system, made on first use; null without an engine.
    static AnimationSystem* Current();

    void AfterLateUpdate() override;
    /// One pass over `deltaTime` game seconds (what AfterLateUpdate runs with the frame's delta).
    void RunPass(float deltaTime);

    void Add(Animator& animator);
    void Remove(Animator& animator);
    void Add(Ragdoll& ragdoll);
    void Remove(Ragdoll& ragdoll);

private:
    Engine* engine_;
    std::vector<Animator*> animators_;
    std::vector<Ragdoll*> ragdolls_;
};

}  // namespace tr

#pragma once

#include <memory>

#include "platform/core/Vector2.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneObject.h"

namespace tr {

/// The soft dark patch on the ground under a vehicle and its rider, which seats it on the road: a
/// blended quad `size` metres across (x) and along (z), made as a child object "Shadow" when the
/// component wakes and sized when the scene starts. With `followGround` it casts a ray down every frame and
/// lies on what it hits, fading as the vehicle rises off it (a jump); without, it stays where it was put,
/// under a vehicle that keeps to the road (traffic).
class ContactShadow : public Component {
public:
    Vector2 size{2.0f, 4.5f};
    bool followGround = true;
    /// Over this height above the ground the patch has faded out, metres.
    float fadeHeight = 3.0f;
    /// Darkness right under the vehicle, 0..1.
    float darkness = 0.55f;

    /// The patch's object (null before Awake).
    SceneObject* Patch() const { return patch_.Get(); }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    /// The soft patch's picture, shared by every shadow.
    static std::shared_ptr<const Image> Picture();

private:
    Handle<SceneObject> patch_;
    std::shared_ptr<Material> material_;
};

}  // namespace tr

#pragma once

#include <vector>

#include "platform/scene/Component.h"

namespace tr {

/// The ears of the scene, usually on the main camera: 3D sources are heard relative to its
/// object's world position and rotation. When several are enabled the most recently enabled one
/// listens; with none, 3D sources are heard from the world origin facing +z.
class AudioListener : public Component {
public:
    AudioListener() = default;
    ~AudioListener() override;

    /// The listener in use, or nullptr.
    static AudioListener* Current();

    void OnEnable() override;
    void OnDisable() override;

private:
    void Unregister();
};

}  // namespace tr

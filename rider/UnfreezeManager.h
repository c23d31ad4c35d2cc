#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class UnfreezeOnCollision;

/// Shows and hides every frozen prop below its object at once. One per scene: the first is kept
/// as `Instance`. When the scene starts it collects its props, which are frozen and hidden by then,
/// and shows them.
class UnfreezeManager : public Component {
public:
    static inline Handle<UnfreezeManager> Instance;

    std::vector<Handle<UnfreezeOnCollision>> UnfreezeRigidbodies;

    /// Collects the props below this object.
    void PopulateList();
    void HideAllPhysicalObjects();
    void ShowAllPhysicalObjects();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace tr

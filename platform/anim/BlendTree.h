#pragma once

#include <string>
#include <vector>

namespace tr {

/// A blend tree over clips, stored flat: node 0 is the root. A clip node plays one clip; a blend
/// node mixes its children by one parameter: below the first threshold the first child alone,
/// between two neighbouring thresholds the two children linearly, above the last the last child.
/// A bool parameter reads as 0 (false) or 1 (true), so thresholds {0, 1} switch on it.
struct BlendTree {
    struct Node {
        /// Clip index in the controller for a clip node; -1 for a blend node.
        int clip = -1;
        /// Blend parameter of a blend node.
        std::string parameter;
        /// Child node indices and their thresholds (ascending), the same count.
        std::vector<int> children;
        std::vector<float> thresholds;
        /// How fast the node's blend value follows the parameter, parameter units per second;
        /// 0 follows at once. Smooths switches on a bool.
        float followRate = 0.0f;
    };
    std::vector<Node> nodes;

    /// Adds a clip node and returns its index.
    int AddClip(int clipIndex);
    /// Adds a blend node over `children` at `thresholds` and returns its index.
    int AddBlend(std::string parameter, std::vector<int> children, std::vector<float> thresholds,
                 float followRate = 0.0f);
    /// Moves node `index` to the root position (index 0), renumbering the others.
    void SetRoot(int index);
    /// Empty when the tree is sound (every index in range, thresholds ascending, counts equal,
    /// no node reached twice from the root), else what is wrong.
    std::string Validate(int clipCount) const;
};

/// The weight of one clip in a pass.
struct ClipWeight {
    int clip = -1;
    float weight = 0.0f;
};

}  // namespace tr

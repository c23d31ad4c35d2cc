/*
 * Builds a flat blend tree node by node and checks it. The add calls append a node and return its
 * index, which a later blend node can name as a child; bad indices and thresholds are left for
 * Validate to report. A tree built from the leaves up has its top node last, so SetRoot brings
 * that node to index 0, where Validate starts its walk.
 */
#include "platform/anim/BlendTree.h"

#include <fmt/format.h>

#include <utility>

namespace tr {

int BlendTree::AddClip(int clipIndex) {
    Node node;
    node.clip = clipIndex;
    nodes.push_back(std::move(node));
    return static_cast<int>(nodes.size()) - 1;
}

int BlendTree::AddBlend(std::string parameter, std::vector<int> children, std::vector<float> thresholds,
                        float followRate) {
    Node node;
    node.parameter = std::move(parameter);
    node.children = std::move(children);
    node.thresholds = std::move(thresholds);
    node.followRate = followRate;
    nodes.push_back(std::move(node));
    return static_cast<int>(nodes.size()) - 1;
}

// Swaps the node with node 0 and exchanges the two numbers in every child list; other indices stay
// as they were. With clips 0 and 1 under blend 2 {0, 1}, SetRoot(2) puts the blend at 0 and its
// children become {2, 1}.
void BlendTree::SetRoot(int index) {
    if (index <= 0 || index >= static_cast<int>(nodes.size())) return;
    std::swap(nodes[0], nodes[static_cast<std::size_t>(index)]);
    for (Node& node : nodes) {
        for (int& child : node.children) {
            if (child == 0)
                child = index;
            else if (child == index)
                child = 0;
        }
    }
}

std::string BlendTree::Validate(int clipCount) const {
    if (nodes.empty()) return "the tree has no nodes";
    std::vector<int> reached(nodes.size(), 0);
    std::vector<int> open{0};
    while (!open.empty()) {
        int index = open.back();
        open.pop_back();
        // A cycle ends here too, since it returns to a node already counted.
        if (++reached[static_cast<std::size_t>(index)] > 1)
            return fmt::format("node {} is reached twice", index);
        const Node& node = nodes[static_cast<std::size_t>(index)];
        if (node.clip >= 0) {
            if (node.clip >= clipCount)
                return fmt::format("node {} plays clip {} of {}", index, node.clip, clipCount);
            continue;
        }
        if (node.children.empty()) return fmt::format("blend node {} has no children", index);
        if (node.children.size() != node.thresholds.size())
            return fmt::format("blend node {} has {} children and {} thresholds", index, node.children.size(),
                               node.thresholds.size());
        // The negated comparison makes equal neighbours and NaN fail as well.
        for (std::size_t i = 1; i < node.thresholds.size(); ++i)
            if (!(node.thresholds[i] > node.thresholds[i - 1]))
                return fmt::format("blend node {} thresholds do not ascend", index);
        for (int child : node.children) {
            if (child < 0 || child >= static_cast<int>(nodes.size()))
                return fmt::format("blend node {} names node {} of {}", index, child, nodes.size());
            open.push_back(child);
        }
    }
    return {};
}

}  // namespace tr

// What the screen's pass counts against its limits: the nodes and values of a node with
// every USE expanded and its height, kept from overflowing; and the texts of a refusal.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "world/screen/VrmlScreen.h"

namespace world::vrml {

constexpr uint64_t kCap = uint64_t{1} << 62;

inline uint64_t Add(uint64_t a, uint64_t b) {
    return std::min(a + b, kCap);  // both are at most kCap: no wrap
}

struct Size {
    uint64_t nodes = 0;
    uint64_t values = 0;
    int height = 0;  // levels of nodes, this one included
};

// A child's size into its parent's.
inline void Grow(Size& body, const Size& child) {
    body.nodes = Add(body.nodes, child.nodes);
    body.values = Add(body.values, child.values);
    body.height = std::max(body.height, child.height + 1);
}

inline std::string DepthText(const ScreenLimits& lim) {
    return "nodes nested deeper than " + std::to_string(lim.maxDepth);
}
inline std::string NodesText(const ScreenLimits& lim) {
    return "more than " + std::to_string(lim.maxExpandedNodes) + " nodes with every USE expanded";
}
inline std::string ValuesText(const ScreenLimits& lim) {
    return "more than " + std::to_string(lim.maxExpandedValues) + " values with every USE expanded";
}

}  // namespace world::vrml

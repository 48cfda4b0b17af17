// What the screen's pass counts against its limits: the nodes, values and characters of
// text of a node with every USE expanded and its height, kept from overflowing; and the
// texts of a refusal.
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
    uint64_t text = 0;  // characters of text, weighted as ScreenLimits::maxExpandedText counts
    int height = 0;     // levels of nodes, this one included
};

// A child's size into its parent's.
inline void Grow(Size& body, const Size& child) {
    body.nodes = Add(body.nodes, child.nodes);
    body.values = Add(body.values, child.values);
    body.text = Add(body.text, child.text);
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

inline std::string TextText(const ScreenLimits& lim) {
    return "more than " + std::to_string(lim.maxExpandedText) +
           " characters of text with every USE expanded (one of AsciiText or Text3 counting " +
           std::to_string(kSolidTextCharCost) + ")";
}

}  // namespace world::vrml

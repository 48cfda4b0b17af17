#include "world/screen/Viewpoints.h"

#include <cstddef>

#include <Inventor/misc/SoChildList.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSwitch.h>

namespace world {
namespace {

bool IsCamera(const SoNode* node) {
    return node->isOfType(SoCamera::getClassTypeId());
}

// Every camera under node, in search order (each use of a shared node again).
void CamerasUnder(SoNode* node, std::vector<SoCamera*>& out) {
    struct Frame {
        const SoChildList* children;
        int next;
    };
    std::vector<Frame> stack;
    auto enter = [&](SoNode* n) {
        if (IsCamera(n)) out.push_back(static_cast<SoCamera*>(n));
        const SoChildList* children = n->getChildren();
        if (children && children->getLength() > 0) stack.push_back(Frame{children, 0});
    };
    enter(node);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next >= top.children->getLength()) {
            stack.pop_back();
            continue;
        }
        enter((*top.children)[top.next++]);
    }
}

}  // namespace

std::vector<SoCamera*> GatherSwitchCameras(SoNode* root) {
    std::vector<SoCamera*> result;
    if (!root) return result;
    // The search for the cameras of a switch goes along the switch's path first, and at
    // each level through the siblings left of the path that change state (and below them
    // through what changes state). `along` holds the cameras it would meet there, level
    // by level, for the node being entered: each finished child's share stays only if the
    // child changes state.
    std::vector<SoCamera*> along;
    struct Frame {
        SoNode* node;
        const SoChildList* children;
        int next;
        size_t alongAt;
    };
    std::vector<Frame> stack;

    // A switch below a switch that held no camera holds none either: the first switch in
    // search order with a camera along or below its path decides.
    auto atSwitch = [&](SoNode* node) {
        std::vector<SoCamera*> below;
        CamerasUnder(node, below);
        if (along.empty() && below.empty()) return false;
        result = along;
        result.insert(result.end(), below.begin(), below.end());
        return true;
    };

    // True when the search is over.
    auto enter = [&](SoNode* node) {
        if (IsCamera(node)) {
            along.push_back(static_cast<SoCamera*>(node));
        } else if (node->isOfType(SoSwitch::getClassTypeId())) {
            return atSwitch(node);
        } else if (const SoChildList* children = node->getChildren()) {
            stack.push_back(Frame{node, children, 0, along.size()});
        }
        return false;
    };

    if (enter(root)) return result;
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < top.children->getLength()) {
            SoNode* child = (*top.children)[top.next++];
            if (enter(child)) return result;
            continue;
        }
        if (along.size() > top.alongAt && !top.node->affectsState()) along.resize(top.alongAt);
        stack.pop_back();
    }
    return result;
}

}  // namespace world

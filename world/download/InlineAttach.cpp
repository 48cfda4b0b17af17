/*
 * Turns a downloaded inline file into scene nodes and puts them where the inline node stands.
 * AttachInlineFile finds the node's places, screens the file against what those places leave of
 * the limits, reads it, cleans the new scene, and only then touches the world, so an early false
 * return leaves the world's scene unchanged. The worldSize total carries the used-up budget from
 * one attach to the next. Sounds take a separate path that blanks the node instead of reading the
 * file.
 */
#include "world/download/InlineAttach.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoWWWAnchor.h>
#include <Inventor/nodes/SoWWWInline.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/Warning.h"
#include "world/screen/FontNames.h"
#include "world/screen/ShapeCheck.h"

SoGroup* FindInlineParent(SoGroup* group, SoNode* node) {
    if (!group || !node) return nullptr;
    // Index 0 is a hit, since findChild gives -1 for an absent node. A direct child is found here
    // before a deeper one in an earlier branch.
    if (group->findChild(node) >= 0) return group;
    for (int i = 0; i < group->getNumChildren(); ++i) {
        SoNode* child = group->getChild(i);
        if (child->isOfType(SoGroup::getClassTypeId())) {
            if (SoGroup* found = FindInlineParent(static_cast<SoGroup*>(child), node)) return found;
        }
    }
    return nullptr;
}

namespace world {

bool IsSoundInline(const std::string& localFile) {
    return localFile.find(".wav") != std::string::npos;
}

void ResetSoundInline(SoWWWInline* node) {
    if (!node) return;
    node->touch();
    node->setToDefaults();
    // The scene library's default name is a placeholder text; the sound's inline ends
    // with no name at all.
    node->name.setValue("");
    // The full URL is not one of the node's fields, so setToDefaults does not reach it.
    node->setFullURLName(SbString(""));
}

namespace {

// Every place of node under root, inactive switch children included.
SoPathList PlacesOf(SoNode* root, SoNode* node) {
    SoSearchAction search;
    search.setNode(node);
    // Without ALL the search would stop at the first place.
    search.setInterest(SoSearchAction::ALL);
    search.setSearchingAll(TRUE);
    search.apply(root);
    // Returned by value: the copied list holds its own references, so the paths outlive the search
    // action.
    return search.getPaths();
}

}  // namespace

void DropInlineCameras(SoGroup* inlineRoot) {
    if (!inlineRoot) return;
    struct Place {
        SoGroup* parent;
        int index;
        // Only compared, not dereferenced, after the search: removing the camera from its last
        // parent may delete it.
        SoNode* camera;
    };
    std::vector<Place> places;
    {
        SoSearchAction search;
        search.setType(SoCamera::getClassTypeId(), TRUE);
        search.setInterest(SoSearchAction::ALL);
        search.setSearchingAll(TRUE);
        search.apply(inlineRoot);
        const SoPathList& paths = search.getPaths();
        for (int i = 0; i < paths.getLength(); ++i) {
            const SoPath* path = paths[i];
            if (path->getLength() < 2) continue;
            SoNode* parent = path->getNodeFromTail(1);
            if (!parent->isOfType(SoGroup::getClassTypeId())) continue;
            places.push_back(
                {static_cast<SoGroup*>(parent), path->getIndexFromTail(0), path->getTail()});
        }
    }  // the paths go before the groups change, which would cut them short
    // From the last place back, so that the earlier places' indices still hold; a place
    // seen twice (its group used twice) is gone the second time.
    for (auto it = places.rbegin(); it != places.rend(); ++it) {
        SoGroup* parent = it->parent;
        const int n = parent->getNumChildren();
        if (it->index >= n || parent->getChild(it->index) != it->camera) continue;
        // An anchor holding a shape and then a camera keeps the camera (index 1, n 2); an anchor
        // whose only child is a camera loses it.
        const bool anchorsStart =
            parent->isOfType(SoWWWAnchor::getClassTypeId()) && n > 1 && it->index == n - 1;
        if (!anchorsStart) parent->removeChild(it->index);
    }
}

bool AttachInlineFile(SoNode* worldRoot, SoWWWInline* node, const std::string& localFile,
                      SceneSize* worldSize) {
    if (!worldRoot || !node) return false;
    const SoPathList paths = PlacesOf(worldRoot, node);

    // What is left of the screen's bounds where the inline goes.
    ScreenLimits limits;
    int deepest = 1;
    for (int i = 0; i < paths.getLength(); ++i) deepest = std::max(deepest, paths[i]->getLength());
    // At least 1, so the divisions below are defined and an inline the search does not find is
    // still charged once.
    const uint64_t places = std::max(paths.getLength(), 1);
    // The new root takes the inline's own level, so only the nodes above it cost depth: a deepest
    // path of 5 nodes lowers maxDepth by 4.
    limits.maxDepth = limits.maxDepth + 1 - deepest;
    if (worldSize) {
        // The min keeps the subtraction from going below zero. With a limit of 1000, 400 nodes
        // used and 3 places, the file may have 200 nodes.
        limits.maxExpandedNodes =
            (limits.maxExpandedNodes - std::min(worldSize->nodes, limits.maxExpandedNodes)) /
            places;
        limits.maxExpandedValues =
            (limits.maxExpandedValues - std::min(worldSize->values, limits.maxExpandedValues)) /
            places;
        limits.maxExpandedText =
            (limits.maxExpandedText - std::min(worldSize->text, limits.maxExpandedText)) / places;
    }
    SoInput in;
    if (!in.openFile(localFile.c_str())) return false;
    // The file Coin opened (it finds a relative name in the folders it knows), screened.
    const char* opened = in.getCurFileName();
    // With no depth left the file is not screened, and the empty reason selects the nesting
    // message below.
    const ScreenResult screen =
        limits.maxDepth > 0 ? ScreenVrmlFile(opened ? opened : localFile, limits) : ScreenResult{};
    if (!screen) {
        in.closeFile();
        platform::Warn("the inline " + localFile + " is not read: " +
                       (screen.reason.empty() ? "it would nest too deep" : screen.reason));
        return false;
    }
    SoSeparator* newRoot = SoDB::readAll(&in);
    in.closeFile();
    if (!newRoot) return false;
    // The root comes back without a reference; this one keeps it alive through the searches and
    // until the parents hold their own. The unref at the end deletes it if no parent took it.
    newRoot->ref();
    CheckFontNames(newRoot);
    DropInlineCameras(newRoot);

    if (paths.getLength() < 2) {
        SoGroup* parent = worldRoot->isOfType(SoGroup::getClassTypeId())
                              ? FindInlineParent(static_cast<SoGroup*>(worldRoot), node)
                              : nullptr;
        int index = parent ? parent->findChild(node) : -1;
        if (index >= 0) parent->replaceChild(index, newRoot);
    } else {
        for (int i = paths.getLength() - 1; i >= 0; --i) {
            const SoPath* path = paths[i];
            if (path->getLength() < 2) continue;
            SoNode* p = path->getNodeFromTail(1);
            if (!p->isOfType(SoGroup::getClassTypeId())) continue;
            SoGroup* parent = static_cast<SoGroup*>(p);
            // Looked up afresh, not taken from the path: a parent reached by two paths but holding
            // the node once has already lost it, and -1 skips it.
            int index = parent->findChild(node);
            if (index >= 0) parent->replaceChild(index, newRoot);
        }
    }
    if (worldSize) {
        // Charged per place, as the shared root is drawn in each: 100 nodes in 3 places add 300.
        worldSize->nodes += screen.expandedNodes * places;
        worldSize->values += screen.expandedValues * places;
        worldSize->text += screen.expandedText * places;
    }
    // Its shapes draw with what the world has in force where it went.
    CheckShapes(PlacesOf(worldRoot, newRoot));
    newRoot->unref();
    return true;
}

}  // namespace world

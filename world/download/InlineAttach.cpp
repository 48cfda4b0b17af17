#include "world/download/InlineAttach.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoWWWInline.h>

SoGroup* FindInlineParent(SoGroup* group, SoNode* node) {
    if (!group || !node) return nullptr;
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
    node->setFullURLName(SbString(""));
}

bool AttachInlineFile(SoNode* worldRoot, SoWWWInline* node, const std::string& localFile) {
    if (!worldRoot || !node) return false;
    SoInput in;
    if (!in.openFile(localFile.c_str())) return false;
    SoSeparator* newRoot = SoDB::readAll(&in);
    in.closeFile();
    if (!newRoot) return false;
    newRoot->ref();

    SoSearchAction search;
    search.setNode(node);
    search.setInterest(SoSearchAction::ALL);
    search.setSearchingAll(TRUE);  // also the inline's uses under inactive switch children
    search.apply(worldRoot);
    const SoPathList& paths = search.getPaths();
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
            int index = parent->findChild(node);
            if (index >= 0) parent->replaceChild(index, newRoot);
        }
    }
    newRoot->unref();
    return true;
}

}  // namespace world

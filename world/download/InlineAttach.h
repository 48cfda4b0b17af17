// Fitting a fetched inline file into the scene.
#pragma once

#include <string>

#include "world/screen/VrmlScreen.h"

class SoGroup;
class SoNode;
class SoWWWInline;

namespace world {

// A fetched inline whose local file holds ".wav" is a sound, not a scene.
bool IsSoundInline(const std::string& localFile);

// For a sound inline: marks the node changed, sets its fields back to their defaults and
// clears its full URL, so nothing of it is read into the scene. (The view then installs
// the inline hook again and plays the file.)
void ResetSoundInline(SoWWWInline* node);

// The world is seen from its own camera: a camera read with an inline would set the view
// of everything after it while the world is drawn. Takes every camera out of the inline's
// scene but an anchor's last child, which only says where the anchor's world starts.
void DropInlineCameras(SoGroup* inlineRoot);

// Reads localFile as a scene and puts its root in the inline's place in every parent
// that holds the inline under worldRoot (all parents share the one new root). False when
// the file cannot be opened or read, or the screen refuses it: the inline stays as it is.
// The screen gives the inline what is left of its bounds where it goes: the nesting left
// below its deepest place, and (with worldSize, which grows by what was attached) the
// nodes, values and characters of text left in the world, shared among its places. Its shapes are
// checked in those places, and its cameras dropped.
bool AttachInlineFile(SoNode* worldRoot, SoWWWInline* node, const std::string& localFile,
                      SceneSize* worldSize = nullptr);

}  // namespace world

// The first group at or under group that has node as a direct child, depth first; null
// when there is none.
SoGroup* FindInlineParent(SoGroup* group, SoNode* node);

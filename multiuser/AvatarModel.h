// Another user's avatar model: the VRML 1.0 text that came in that user's avatar
// information. It is outside input that lands in our scene, so it is screened before
// the scene library reads a byte of it: a size cap, the VRML 1.0 header, a list of
// the node types an avatar may use, bounds on nesting, names and numbers, no DEF/USE
// cycle, no non-finite number; and nothing that names a file or URL survives
// (inlines are dropped, anchors keep their children without the link, textures keep
// their inline image without the file name). A peer can thus never make us fetch or
// open anything.
#pragma once
#include <cstddef>
#include <string>

class SoNode;
class SoSeparator;
class SoTransform;
class SbVec3f;
class SbRotation;

namespace multiuser {

constexpr size_t kMaxAvatarModelBytes = 1024 * 1024;
constexpr int kMaxAvatarModelDepth = 32;

// The text as the scene library may read it; empty (with `why` set) when it is
// refused as a whole.
std::string ScreenAvatarModel(const std::string& text, std::string* why = nullptr);

// The model read from screened text: the scene library's root of everything read,
// not referenced; nullptr when nothing reads.
SoSeparator* ReadAvatarModel(const std::string& text);

// The user's label: when the model has more than one child and its last child is a
// 2D text node, that node shows `handle`. True when a label was set.
bool LabelAvatarModel(SoNode* model, const std::string& handle);

// The scene nodes of another user, as the user list builds them: a separator with two
// directional lights, the placement and the model (a cone when nothing reads). Each
// of root and model comes referenced once.
struct AvatarNodes {
    SoSeparator* root = nullptr;
    SoTransform* transform = nullptr;
    SoNode* model = nullptr;
    bool modelRead = false;  // false: the cone stands in
    bool labelled = false;
};
AvatarNodes BuildAvatarNodes(const std::string& modelText, const std::string& handle,
                             const SbVec3f& position, const SbRotation& rotation);

}  // namespace multiuser

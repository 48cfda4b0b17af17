// A world's text from anywhere: the screen either refuses it or passes it, and what it
// passes Coin reads, and the shape check and the viewpoint gathering then walk, with no
// crash, no hang and no leak. Texture and inline names are never opened.
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoInteraction.h>
#include <Inventor/errors/SoDebugError.h>
#include <Inventor/errors/SoReadError.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoWWWInline.h>

#include <cstdlib>
#include <string>

#include "platform/SceneLibrary.h"
#include "world/TextureHook.h"
#include "world/screen/ShapeCheck.h"
#include "world/screen/Viewpoints.h"
#include "world/screen/VrmlScreen.h"

namespace {

void Quiet(const SoError*, void*) {}

// No file is read for a texture or an inline.
void BlankTexture(SbString* name, void*, SoTexture2*) {
    *name = "";
}
void NoInline(const SbString&, void*, SoWWWInline*) {}

void Finish() {
    SoDB::finish();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::DisableSceneTypeLoading();
    SoInteraction::init();
    SoHookTexture2::initClass();
    SoHookTexture2::setFetchURLCallBack(BlankTexture, nullptr);
    SoWWWInline::setFetchURLCallBack(NoInline, nullptr);
    SoReadError::setHandlerCallback(Quiet, nullptr);
    SoDebugError::setHandlerCallback(Quiet, nullptr);
    std::atexit(Finish);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const world::ScreenResult r = world::ScreenVrmlText(text);
    if (!r.ok) return 0;
    SoInput in;
    in.setBuffer(text.data(), text.size());
    SoSeparator* root = SoDB::readAll(&in);
    if (!root) return 0;
    root->ref();
    // The walks cost what the scene holds with every use expanded: keep each run short.
    if (r.expandedNodes < 200000 && r.expandedValues < 2000000) {
        world::CheckShapes(root);
        world::GatherSwitchCameras(root);
    }
    root->unref();
    return 0;
}

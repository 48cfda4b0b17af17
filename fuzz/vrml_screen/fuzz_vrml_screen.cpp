// A world's text from anywhere: the screen either refuses it or passes it, and what it
// passes Coin reads, and the shape check, the font names' check and the viewpoint
// gathering then walk, with no crash, no hang and no leak. Texture and inline names are
// never opened. The screen's count of the text's characters is never below what Coin
// holds at every place a text node is drawn, and the bound on text holds at that count.
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoInteraction.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/errors/SoDebugError.h>
#include <Inventor/errors/SoReadError.h>
#include <Inventor/nodes/SoAsciiText.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoText2.h>
#include <Inventor/nodes/SoText3.h>
#include <Inventor/nodes/SoWWWInline.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <string>

#include "platform/SceneLibrary.h"
#include "world/TextureHook.h"
#include "world/screen/FontNames.h"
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
    FcFini();  // fontconfig keeps its configuration until asked to let it go
}

// The characters of the strings of nodes of type under root, at each place one is drawn
// (every path to it), times what one costs.
uint64_t TextAt(SoNode* root, SoType type, const SoMFString& (*strings)(SoNode*), uint64_t cost) {
    SoSearchAction search;
    search.setType(type);
    search.setInterest(SoSearchAction::ALL);
    search.setSearchingAll(TRUE);
    search.apply(root);
    uint64_t total = 0;
    const SoPathList& paths = search.getPaths();
    for (int i = 0; i < paths.getLength(); ++i) {
        const SoMFString& field = strings(paths[i]->getTail());
        for (int j = 0; j < field.getNum(); ++j)
            total += static_cast<uint64_t>(field[j].getLength()) * cost;
    }
    return total;
}

uint64_t TextInScene(SoNode* root) {
    const uint64_t solid = world::kSolidTextCharCost;
    return TextAt(
               root, SoText2::getClassTypeId(),
               [](SoNode* n) -> const SoMFString& { return static_cast<SoText2*>(n)->string; }, 1) +
           TextAt(
               root, SoAsciiText::getClassTypeId(),
               [](SoNode* n) -> const SoMFString& { return static_cast<SoAsciiText*>(n)->string; },
               solid) +
           TextAt(
               root, SoText3::getClassTypeId(),
               [](SoNode* n) -> const SoMFString& { return static_cast<SoText3*>(n)->string; },
               solid);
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
        world::CheckFontNames(root);
        world::GatherSwitchCameras(root);
        if (TextInScene(root) > r.expandedText) std::abort();
        if (r.expandedText > 0) {
            world::ScreenLimits limits;
            limits.maxExpandedText = r.expandedText;
            if (!world::ScreenVrmlText(text, limits).ok) std::abort();
            limits.maxExpandedText = r.expandedText - 1;
            if (world::ScreenVrmlText(text, limits).ok) std::abort();
        }
    }
    root->unref();
    return 0;
}

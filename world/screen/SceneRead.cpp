/*
 * Runs the screen on the raw text before Coin parses any of it, then repairs the finished graph in
 * place: first its shapes, then its font names.
 */
#include "world/screen/SceneRead.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/nodes/SoSeparator.h>

#include "world/screen/FontNames.h"
#include "world/screen/ShapeCheck.h"

namespace world {

SoSeparator* ReadOutsideScene(std::string_view text, std::string* why, const ScreenLimits& limits) {
    const ScreenResult screen = ScreenVrmlText(text, limits);
    if (!screen) {
        if (why) *why = screen.reason;
        return nullptr;
    }
    SoInput in;
    // SoInput reads this buffer in place, so text must stay alive until readAll returns.
    in.setBuffer(text.data(), text.size());
    SoSeparator* root = SoDB::readAll(&in);
    if (!root) {
        if (why) *why = "the scene library could not read it";
        return nullptr;
    }
    CheckShapes(root);
    CheckFontNames(root);
    return root;
}

}  // namespace world

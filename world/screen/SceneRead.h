// Scene text from outside the world loader's path (a peer's avatar model), read the way the
// loader reads a world.
#pragma once

#include <string>
#include <string_view>

#include "world/screen/VrmlScreen.h"

class SoSeparator;

namespace world {

// The screen first, then Coin reads the same bytes, then the shape check as the scene
// stands alone. Null, with why (for one line on stderr), when the screen refuses it or Coin
// does not read it; else the root, unreferenced as SoDB::readAll gives it. The scene
// library's texture and inline hooks see its names while it is read, as they see a world's.
// Once the scene is put into the world, check it again where it went:
// world::CheckShapes(paths to it) (world/screen/ShapeCheck.h), since what the world has in
// force there counts.
SoSeparator* ReadOutsideScene(std::string_view text, std::string* why = nullptr,
                              const ScreenLimits& limits = {});

}  // namespace world

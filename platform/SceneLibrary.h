// The scene library's process settings (Coin, through its environment).
#pragma once

namespace platform {

// Coin looks a node or field type name it does not know up as a shared library
// ("Name.so", "libName.so", on the library path or as a path) and runs its code: a world
// from the network could name one. Turns that off for the process. Coin reads the switch
// once, at its first type lookup: call before the scene database is started.
void DisableSceneTypeLoading();

}  // namespace platform

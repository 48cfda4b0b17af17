// The scene library's image reader (simage), which Coin opens at run time.
#pragma once

namespace platform {

// Coin opens the reader by the name libsimage.so, which only the reader's development
// package installs. Names the run-time library this system was built against instead,
// unless the environment already names one. Call before the scene database is started
// (Coin opens the reader at the first image it reads).
void NameSceneImageReader();

}  // namespace platform

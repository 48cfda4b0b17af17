#include "platform/SceneImageReader.h"

#include <cstdlib>

void platform::NameSceneImageReader() {
    // The reader's soname, as the build found it ("" when it found none).
    static const char kSoname[] = TOLMEN_SIMAGE_SONAME;
    if (kSoname[0] != '\0') setenv("COIN_SIMAGE_LIBNAME", kSoname, 0);
}

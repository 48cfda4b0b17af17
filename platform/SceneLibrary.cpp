/*
 * Sets one environment variable for this process, replacing any inherited value.
 */
#include "platform/SceneLibrary.h"

#include <cstdlib>

void platform::DisableSceneTypeLoading() {
    setenv("COIN_NO_SOTYPE_DYNLOAD", "1", 1);
}

// Any bytes as a peer's avatar model text: the screen never lets through what the scene
// library cannot take, and the nodes read are the avatar's alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <Inventor/SoDB.h>
#include <Inventor/errors/SoReadError.h>
#include <Inventor/nodes/SoSeparator.h>

#include "multiuser/AvatarModel.h"

namespace {
void Quiet(const SoError*, void*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool init = [] {
        SoDB::init();
        std::atexit([] { SoDB::finish(); });
        SoReadError::setHandlerCallback(&Quiet, nullptr);
        return true;
    }();
    (void)init;
    // The model text ends at its first NUL, as it does on the wire.
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.c_str();
    // Most inputs would fail the header: give half of them one.
    if (size > 0 && (data[0] & 1)) text = "#VRML V1.0 ascii\n" + text.substr(1);
    SoSeparator* model = multiuser::ReadAvatarModel(text);
    if (model) {
        model->ref();
        model->unref();
    }
    return 0;
}

// The BMP reader on arbitrary bytes, with each flag combination.
#include "fuzz/ImageFuzz.h"
#include "world/image/BmpReader.h"
#include "world/image/ImageDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    return FuzzImageDecoder(world::BmpMemoryToRgb, data, size);
}

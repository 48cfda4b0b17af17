// The image decoder contract shared by the GIF, JPEG and BMP readers.
//
// A decoder takes a whole image file in memory (which it does not keep) and returns a
// buffer from malloc holding width x height pixels of three bytes, rows packed, or null
// when the bytes cannot be decoded. The caller frees the buffer with free(). The bytes
// are untrusted: every decoder checks each length, count, index and dimension against
// what arrived and refuses images larger than the caps below.
#pragma once

#include <cstddef>
#include <cstdint>

// Each pixel is B, G, R instead of R, G, B.
#define DECODE_BGR 1
// The image's last row is stored first (the OpenGL / texture-field order).
#define DECODE_BOTTOM_UP 2

namespace world {

// Largest side of a decoded image: texture image fields keep each size in 16 bits.
constexpr int kMaxImageSide = 32767;
// Largest decoded image in pixels.
constexpr int64_t kMaxImagePixels = int64_t(64) * 1024 * 1024;
// Largest image file read into memory for decoding.
constexpr int64_t kMaxImageFileBytes = int64_t(128) * 1024 * 1024;
// What the decoded images of one world (its textures and background) take together at most.
constexpr int64_t kMaxWorldImageBytes = int64_t(512) * 1024 * 1024;

// True when an image of this size may be decoded.
inline bool ImageSizeAllowed(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

}  // namespace world

// The decoders (first image of a GIF file; a JPEG file; a BMP file with or without its
// file header). On success *width and *height receive the image's size.
unsigned char* GifMemoryToRgb(const unsigned char* data, size_t size, int* width, int* height,
                              int flags);
// The JPEG buffer holds one spare row after the image.
unsigned char* JpegMemoryToRgb(const unsigned char* data, size_t size, int* width, int* height,
                               int flags);
// The same, refusing before any pixel is decoded an image whose width x height x 3 bytes
// pass maxBytes: then *width and *height receive the size the file declares.
unsigned char* GifMemoryToRgbWithin(const unsigned char* data, size_t size, int* width, int* height,
                                    int flags, int64_t maxBytes);
unsigned char* JpegMemoryToRgbWithin(const unsigned char* data, size_t size, int* width,
                                     int* height, int flags, int64_t maxBytes);
namespace world {

unsigned char* BmpMemoryToRgb(const unsigned char* data, size_t size, int* width, int* height,
                              int flags);

}  // namespace world

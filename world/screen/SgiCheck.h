// SGI RGB files before the scene library's image reader (simage) sees them. That reader
// takes the header's sizes and run-length tables as they stand: a zsize above 4 writes
// past its row buffers, a row length from the table past its run buffer, and sides whose
// product passes 2^31 overflow its image size. Only a file this check passes reaches it.
#pragma once

#include <cstddef>
#include <string>

namespace world {

// The largest image the check lets through, in bytes of decoded pixels.
constexpr size_t kMaxSgiPixelBytes = size_t{1} << 28;

// True when data starts as an SGI RGB file does (its magic number, 474).
bool LooksLikeSgiRgb(const unsigned char* data, size_t size);

// True when data, a whole SGI RGB file, is one the reader takes safely: magic 474, storage
// verbatim (0) or run-length (1), one byte per channel, dimension 1 to 3, each side 1 to
// 32767 and zsize 1 to 4, at most kMaxSgiPixelBytes of pixels, and the file long enough for
// its rows, or for its tables and every run they point at (each row's runs ending inside
// it and filling no more than the row).
bool IsSafeSgiRgb(const unsigned char* data, size_t size);

// The file at path by the same test: false when it is no SGI RGB file at all, cannot be
// read (only regular files are), or fails it.
bool IsSafeSgiRgbFile(const std::string& path);

// The warning that an SGI RGB image (named so) failed the check and is not shown.
void WarnDamagedSgiImage(const std::string& name);

// Puts the check in front of every image file the scene library reads
// (SbImage::addReadImageCB): an SGI RGB file that fails it gives no image. Once.
void InstallSgiRgbCheck();

}  // namespace world

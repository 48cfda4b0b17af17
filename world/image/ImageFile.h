// Reading an image file whole into memory, bounded.
#pragma once

#include <string>
#include <vector>

namespace world {

// Reads path into out when it is a non-empty regular file of at most kMaxImageFileBytes
// (ImageDecode.h). Devices, pipes and directories are not opened for reading at all.
bool ReadImageFile(const std::string& path, std::vector<unsigned char>& out);

// Reads the first n bytes of a regular file into buf; false when it has fewer.
bool ReadImageFileStart(const std::string& path, unsigned char* buf, size_t n);

}  // namespace world

// The one test every file a download request hands over must pass before anything opens
// it: a regular file, within a size bound. It is looked at without blocking, so a FIFO,
// a device or a folder named by a world never holds up the user-interface thread.
#pragma once

#include <cstdint>
#include <string>

namespace world {

// The bound on an inline's or a sound's file (a texture's is kMaxImageFileBytes).
constexpr int64_t kMaxRequestFileBytes = int64_t(256) * 1024 * 1024;

// True when path is a regular file of at most maxBytes; otherwise false, with the reason
// in *why (if given).
bool IsRequestFile(const std::string& path, int64_t maxBytes, std::string* why = nullptr);

}  // namespace world

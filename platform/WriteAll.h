// Writing a whole buffer to a file descriptor, through short writes and interruptions.
#pragma once

#include <errno.h>
#include <unistd.h>

#include <cstddef>

namespace platform {

// Whether all size bytes of data went to fd.
inline bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace platform

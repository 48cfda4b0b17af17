#include "world/download/RequestFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace world {

bool IsRequestFile(const std::string& path, int64_t maxBytes, std::string* why) {
    auto fail = [why](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    // Opened rather than stat()ed by name, so that what is measured is what was opened;
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return fail(std::strerror(errno));
    struct stat st {};
    const bool measured = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (!measured || !S_ISREG(st.st_mode)) return fail("not a regular file");
    if (st.st_size > maxBytes) return fail("larger than " + std::to_string(maxBytes) + " bytes");
    return true;
}

}  // namespace world

#include "world/image/ImageFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "world/image/ImageDecode.h"

namespace world {
namespace {

int OpenRegular(const std::string& path, struct stat& st) {
    // O_NONBLOCK so that naming a FIFO cannot hang the caller before the type check.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool ReadImageFileStart(const std::string& path, unsigned char* buf, size_t n) {
    struct stat st;
    int fd = OpenRegular(path, st);
    if (fd < 0) return false;
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(fd, buf + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += size_t(r);
    }
    ::close(fd);
    return got == n;
}

bool ReadImageFile(const std::string& path, std::vector<unsigned char>& out) {
    out.clear();
    struct stat st;
    int fd = OpenRegular(path, st);
    if (fd < 0) return false;
    bool ok = st.st_size > 0 && st.st_size <= kMaxImageFileBytes;
    if (ok) {
        out.resize(size_t(st.st_size));
        size_t got = 0;
        while (got < out.size()) {
            ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += size_t(n);
        }
        // A file that shrank while being read is taken as far as it went.
        out.resize(got);
        ok = got > 0;
    }
    ::close(fd);
    if (!ok) out.clear();
    return ok;
}

}  // namespace world

// What Coin's file reader would read from a path (see VrmlScreen.h): the bytes of a
// regular file, inflated when they start as gzip does, within a bound.
#include "world/screen/VrmlScreen.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace world {
namespace {

constexpr size_t kChunk = 1 << 16;

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) close(fd);
    }
};

// Coin's reader hands a gzip file to zlib's gzread: so does this one. It stops once
// more than maxBytes have come out.
platform::Result<std::string> ReadGzip(int fd, size_t maxBytes) {
    gzFile gz = gzdopen(dup(fd), "rb");
    if (!gz) return platform::Fail("cannot open the gzip stream");
    std::string text;
    for (;;) {
        const size_t at = text.size();
        text.resize(at + kChunk);
        const int n = gzread(gz, &text[at], static_cast<unsigned>(kChunk));
        if (n < 0) {
            gzclose(gz);
            return platform::Fail("a damaged gzip stream");
        }
        text.resize(at + static_cast<size_t>(n));
        if (n == 0 || text.size() > maxBytes) break;
    }
    gzclose(gz);
    return text;
}

// The file as it is, `size` bytes by its status; it stops once more than maxBytes have
// been read.
platform::Result<std::string> ReadPlain(int fd, uint64_t size, size_t maxBytes) {
    std::string text;
    if (size <= maxBytes) text.reserve(static_cast<size_t>(size));
    for (;;) {
        const size_t at = text.size();
        text.resize(at + kChunk);
        const ssize_t n = read(fd, &text[at], kChunk);
        if (n < 0 && errno == EINTR) {
            text.resize(at);
            continue;
        }
        if (n < 0)
            return platform::Fail(std::string("cannot read the file: ") + std::strerror(errno));
        text.resize(at + static_cast<size_t>(n));
        if (n == 0 || text.size() > maxBytes) break;
    }
    return text;
}

}  // namespace

platform::Result<std::string> ReadSceneBytes(const std::string& path, size_t maxBytes) {
    Fd file;
    // Never wait on a pipe or a device: only a regular file is read.
    file.fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (file.fd < 0 || fstat(file.fd, &st) != 0)
        return platform::Fail(std::string("cannot open the file: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return platform::Fail("not a regular file");
    unsigned char magic[3] = {0, 0, 0};
    const ssize_t got = pread(file.fd, magic, sizeof magic, 0);
    if (got >= 3 && magic[0] == 'B' && magic[1] == 'Z' && magic[2] == 'h')
        return platform::Fail("a bzip2 file");
    const bool gzip = got >= 2 && magic[0] == 0x1f && magic[1] == 0x8b;
    platform::Result<std::string> text =
        gzip ? ReadGzip(file.fd, maxBytes) : ReadPlain(file.fd, uint64_t(st.st_size), maxBytes);
    if (text && text->size() > maxBytes)
        return platform::Fail("a file larger than " + std::to_string(maxBytes) + " bytes");
    return text;
}

}  // namespace world

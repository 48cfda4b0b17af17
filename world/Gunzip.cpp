#include "world/Gunzip.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

bool EndsWith(const std::string& s, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    return s.size() > n && s.compare(s.size() - n, n, suffix) == 0;
}

bool WriteAll(int fd, const unsigned char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

GunzipResult GunzipFileInPlace(std::string& path, uint64_t maxBytes)
{
    if (!EndsWith(path, ".gz") && !EndsWith(path, ".GZ"))
        return GUNZIP_NOT_GZ_NAME;
    const std::string target = path.substr(0, path.size() - 3);

    const int inFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (inFd < 0)
        return GUNZIP_OPEN_FAILED;
    struct stat st {};
    if (::fstat(inFd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(inFd);
        return GUNZIP_OPEN_FAILED;
    }
    // Check the magic ourselves: zlib would pass plain data through unchanged.
    unsigned char magic[2] = {0, 0};
    if (::pread(inFd, magic, 2, 0) != 2 || magic[0] != 0x1f || magic[1] != 0x8b) {
        ::close(inFd);
        return GUNZIP_NOT_GZIP;
    }
    gzFile gz = gzdopen(inFd, "rb");
    if (!gz) {
        ::close(inFd);
        return GUNZIP_OPEN_FAILED;
    }

    const size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : target.substr(0, slash);
    std::string tmpl = dir + "/.gunzip-XXXXXX";
    std::vector<char> tmpName(tmpl.begin(), tmpl.end());
    tmpName.push_back('\0');
    const int outFd = ::mkostemp(tmpName.data(), O_CLOEXEC);
    if (outFd < 0) {
        gzclose_r(gz);
        return GUNZIP_WRITE_FAILED;
    }

    GunzipResult result = GUNZIP_OK;
    std::vector<unsigned char> buf(64 * 1024);
    uint64_t total = 0;
    for (;;) {
        const int n = gzread(gz, buf.data(), static_cast<unsigned>(buf.size()));
        if (n < 0) {
            result = GUNZIP_CORRUPT;
            break;
        }
        if (n == 0)
            break;
        total += static_cast<uint64_t>(n);
        if (total > maxBytes) {
            result = GUNZIP_TOO_LARGE;
            break;
        }
        if (!WriteAll(outFd, buf.data(), static_cast<size_t>(n))) {
            result = GUNZIP_WRITE_FAILED;
            break;
        }
    }
    if (result == GUNZIP_OK) {
        int err = Z_OK;
        gzerror(gz, &err);
        if (err != Z_OK && err != Z_STREAM_END)
            result = GUNZIP_CORRUPT;
    }
    // Z_BUF_ERROR here: the file ended inside the stream.
    if (gzclose_r(gz) != Z_OK && result == GUNZIP_OK)
        result = GUNZIP_CORRUPT;

    if (result == GUNZIP_OK) {
        ::fchmod(outFd, st.st_mode & 0777);
        if (::fsync(outFd) != 0)
            result = GUNZIP_WRITE_FAILED;
    }
    if (::close(outFd) != 0 && result == GUNZIP_OK)
        result = GUNZIP_WRITE_FAILED;
    if (result == GUNZIP_OK && ::rename(tmpName.data(), target.c_str()) != 0)
        result = GUNZIP_WRITE_FAILED;
    if (result != GUNZIP_OK) {
        ::unlink(tmpName.data());
        return result;
    }
    path = target;
    return GUNZIP_OK;
}

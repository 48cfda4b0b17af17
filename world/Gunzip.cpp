#include "world/Gunzip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Text.h"

namespace {

bool WriteAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

world::GunzipResult GunzipFileInPlace(std::string& path, uint64_t maxBytes) {
    // A name that is all suffix has nothing to unpack to.
    if (path.size() <= 3 || (!platform::EndsWith(path, ".gz") && !platform::EndsWith(path, ".GZ")))
        return world::GUNZIP_NOT_GZ_NAME;
    const std::string target = path.substr(0, path.size() - 3);

    const int inFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (inFd < 0) return world::GUNZIP_OPEN_FAILED;
    struct stat st {};
    if (::fstat(inFd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(inFd);
        return world::GUNZIP_OPEN_FAILED;
    }
    // Plain data are no gzip file, whatever the name says.
    unsigned char magic[2] = {0, 0};
    if (::pread(inFd, magic, 2, 0) != 2 || magic[0] != 0x1f || magic[1] != 0x8b) {
        ::close(inFd);
        return world::GUNZIP_NOT_GZIP;
    }
    const size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : target.substr(0, slash);
    std::string tmpl = dir + "/.gunzip-XXXXXX";
    std::vector<char> tmpName(tmpl.begin(), tmpl.end());
    tmpName.push_back('\0');
    const int outFd = ::mkostemp(tmpName.data(), O_CLOEXEC);
    if (outFd < 0) {
        ::close(inFd);
        return world::GUNZIP_WRITE_FAILED;
    }

    // Our own inflate loop: it must see the end of every member, so that a
    // truncated file is an error and not a short world.
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 16) != Z_OK) {
        ::close(inFd);
        ::close(outFd);
        ::unlink(tmpName.data());
        return world::GUNZIP_WRITE_FAILED;
    }
    world::GunzipResult result = world::GUNZIP_OK;
    std::vector<unsigned char> in(64 * 1024), out(64 * 1024);
    uint64_t total = 0;
    bool inMember = true;  // inside a gzip member (its end not seen yet)
    bool eof = false;
    while (result == world::GUNZIP_OK) {
        if (zs.avail_in == 0 && !eof) {
            const ssize_t n = ::read(inFd, in.data(), in.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                result = world::GUNZIP_OPEN_FAILED;
                break;
            }
            if (n == 0) eof = true;
            zs.next_in = in.data();
            zs.avail_in = static_cast<uInt>(n);
        }
        if (zs.avail_in == 0 && eof) {
            if (inMember) result = world::GUNZIP_CORRUPT;  // the file ends inside the stream
            break;
        }
        if (!inMember) {
            // Another member follows only when it starts with the magic; anything
            // else after a complete stream is trailing junk and ignored.
            if (zs.avail_in < 2 && !eof) {
                // Rare: one byte left in the buffer; pull it to the front and refill.
                in[0] = zs.next_in[0];
                const ssize_t n = ::read(inFd, in.data() + 1, in.size() - 1);
                if (n <= 0) eof = true;
                zs.next_in = in.data();
                zs.avail_in = 1 + static_cast<uInt>(n > 0 ? n : 0);
            }
            if (zs.avail_in < 2 || zs.next_in[0] != 0x1f || zs.next_in[1] != 0x8b) break;
            inflateReset(&zs);
            inMember = true;
        }
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(out.size());
        const int ret = inflate(&zs, Z_NO_FLUSH);
        if (ret != Z_OK && ret != Z_STREAM_END && ret != Z_BUF_ERROR) {
            result = world::GUNZIP_CORRUPT;  // bad data, bad CRC or length
            break;
        }
        const size_t produced = out.size() - zs.avail_out;
        total += produced;
        if (total > maxBytes) {
            result = world::GUNZIP_TOO_LARGE;
            break;
        }
        if (produced && !WriteAll(outFd, out.data(), produced)) {
            result = world::GUNZIP_WRITE_FAILED;
            break;
        }
        if (ret == Z_STREAM_END) inMember = false;
    }
    inflateEnd(&zs);
    ::close(inFd);

    if (result == world::GUNZIP_OK) {
        ::fchmod(outFd, st.st_mode & 0777);
        if (::fsync(outFd) != 0) result = world::GUNZIP_WRITE_FAILED;
    }
    if (::close(outFd) != 0 && result == world::GUNZIP_OK) result = world::GUNZIP_WRITE_FAILED;
    if (result == world::GUNZIP_OK && ::rename(tmpName.data(), target.c_str()) != 0)
        result = world::GUNZIP_WRITE_FAILED;
    if (result != world::GUNZIP_OK) {
        ::unlink(tmpName.data());
        return result;
    }
    path = target;
    return world::GUNZIP_OK;
}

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
#include "platform/WriteAll.h"

namespace {

using platform::WriteAll;

// The gzip file at path, opened for reading: a regular file whose data start with
// gzip's magic. `mode` gets its permission bits.
world::GunzipResult OpenGzip(const std::string& path, int& fd, mode_t& mode) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return world::GUNZIP_OPEN_FAILED;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return world::GUNZIP_OPEN_FAILED;
    }
    mode = st.st_mode & 0777;
    // Plain data are no gzip file, whatever the name says.
    unsigned char magic[2] = {0, 0};
    if (::pread(fd, magic, 2, 0) != 2 || magic[0] != 0x1f || magic[1] != 0x8b) {
        ::close(fd);
        return world::GUNZIP_NOT_GZIP;
    }
    return world::GUNZIP_OK;
}

// A new temporary file in the target's folder; -1 when none can be made.
int MakeTemporaryBeside(const std::string& target, std::vector<char>& name) {
    const size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : target.substr(0, slash);
    const std::string tmpl = dir + "/.gunzip-XXXXXX";
    name.assign(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    return ::mkostemp(name.data(), O_CLOEXEC);
}

// Our own inflate loop from inFd to outFd: it must see the end of every member, so that
// a truncated file is an error and not a short world.
world::GunzipResult InflateAll(int inFd, int outFd, uint64_t maxBytes) {
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 16) != Z_OK) return world::GUNZIP_WRITE_FAILED;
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
    return result;
}

// The inflated temporary file (closed here) takes the target's name when all went well;
// otherwise it goes.
world::GunzipResult PutInPlace(world::GunzipResult result, int outFd, mode_t mode,
                               const char* tmpName, const std::string& target) {
    if (result == world::GUNZIP_OK) {
        ::fchmod(outFd, mode);
        if (::fsync(outFd) != 0) result = world::GUNZIP_WRITE_FAILED;
    }
    if (::close(outFd) != 0 && result == world::GUNZIP_OK) result = world::GUNZIP_WRITE_FAILED;
    if (result == world::GUNZIP_OK && ::rename(tmpName, target.c_str()) != 0)
        result = world::GUNZIP_WRITE_FAILED;
    if (result != world::GUNZIP_OK) ::unlink(tmpName);
    return result;
}

}  // namespace

world::GunzipResult GunzipFileInPlace(std::string& path, uint64_t maxBytes) {
    // A name that is all suffix has nothing to unpack to.
    if (path.size() <= 3 || (!platform::EndsWith(path, ".gz") && !platform::EndsWith(path, ".GZ")))
        return world::GUNZIP_NOT_GZ_NAME;
    const std::string target = path.substr(0, path.size() - 3);
    int inFd = -1;
    mode_t mode = 0;
    const world::GunzipResult opened = OpenGzip(path, inFd, mode);
    if (opened != world::GUNZIP_OK) return opened;
    std::vector<char> tmpName;
    const int outFd = MakeTemporaryBeside(target, tmpName);
    if (outFd < 0) {
        ::close(inFd);
        return world::GUNZIP_WRITE_FAILED;
    }
    const world::GunzipResult inflated = InflateAll(inFd, outFd, maxBytes);
    ::close(inFd);
    const world::GunzipResult result = PutInPlace(inflated, outFd, mode, tmpName.data(), target);
    if (result == world::GUNZIP_OK) path = target;
    return result;
}

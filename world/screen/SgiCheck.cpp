#include "world/screen/SgiCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "platform/Warning.h"

#include <Inventor/SbImage.h>
#include <Inventor/SbString.h>

namespace world {
namespace {

constexpr size_t kHeader = 512;

uint32_t Be16(const unsigned char* p) {
    return (uint32_t{p[0]} << 8) | p[1];
}

uint32_t Be32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// One row of runs: a count byte (high bit: that many literal bytes follow; else one byte
// repeated), ending with a count of 0 inside the row; never more than width pixels.
bool RowOk(const unsigned char* row, size_t length, size_t width) {
    size_t at = 0, filled = 0;
    for (;;) {
        if (at >= length) return false;  // no end mark inside the row
        const unsigned char head = row[at++];
        const size_t count = head & 0x7f;
        if (count == 0) return true;
        filled += count;
        if (filled > width) return false;
        at += (head & 0x80) ? count : 1;
        if (at > length) return false;
    }
}

// Reads a regular file whole, up to limit bytes; false when it is larger or unreadable.
bool ReadSmallFile(const std::string& path, size_t limit, std::vector<unsigned char>& out) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
              static_cast<uint64_t>(st.st_size) <= limit;
    if (ok) {
        out.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (ok && got < out.size()) {
            const ssize_t n = read(fd, out.data() + got, out.size() - got);
            if (n <= 0)
                ok = false;
            else
                got += static_cast<size_t>(n);
        }
    }
    close(fd);
    return ok;
}

// The largest file the check reads: all pixels verbatim, or the tables of the tallest
// image with a run of every row of the widest.
constexpr size_t kMaxSgiFileBytes = kHeader + kMaxSgiPixelBytes + (size_t{32767} * 4 * 8);

// The scene library asks each reader in turn; true ends the asking. An SGI RGB file that
// fails the check is answered here with no image; every other file goes on to the others.
SbBool GuardSgiRead(const SbString& name, SbImage* image, void*) {
    const int fd = open(name.getString(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return FALSE;
    unsigned char magic[2] = {0, 0};
    const bool sgi = pread(fd, magic, sizeof magic, 0) == 2 && LooksLikeSgiRgb(magic, 2);
    close(fd);
    if (!sgi || IsSafeSgiRgbFile(name.getString())) return FALSE;
    WarnDamagedSgiImage(name.getString());
    image->setValue(SbVec2s(0, 0), 0, nullptr);
    return TRUE;
}

}  // namespace

bool LooksLikeSgiRgb(const unsigned char* data, size_t size) {
    return size >= 2 && Be16(data) == 474;
}

bool IsSafeSgiRgb(const unsigned char* data, size_t size) {
    if (size < kHeader || !LooksLikeSgiRgb(data, size)) return false;
    const unsigned storage = data[2];
    const unsigned bytesPerChannel = data[3];
    const uint32_t dimension = Be16(data + 4);
    const uint32_t x = Be16(data + 6), y = Be16(data + 8), z = Be16(data + 10);
    if (storage > 1 || bytesPerChannel != 1 || dimension < 1 || dimension > 3) return false;
    if (x < 1 || x > 32767 || y < 1 || y > 32767 || z < 1 || z > 4) return false;
    const uint64_t pixels = uint64_t{x} * y * z;
    if (pixels > kMaxSgiPixelBytes) return false;
    if (storage == 0) return size - kHeader >= pixels;
    const uint64_t rows = uint64_t{y} * z;
    if (size - kHeader < rows * 8) return false;
    const unsigned char* starts = data + kHeader;
    const unsigned char* lengths = starts + rows * 4;
    for (uint64_t r = 0; r < rows; ++r) {
        const uint64_t start = Be32(starts + r * 4);
        const uint64_t length = Be32(lengths + r * 4);
        // The reader takes the length as a signed int: nothing past 2^31, nothing empty.
        if (length == 0 || length > size || start > size - length) return false;
        if (!RowOk(data + start, static_cast<size_t>(length), x)) return false;
    }
    return true;
}

bool IsSafeSgiRgbFile(const std::string& path) {
    std::vector<unsigned char> data;
    return ReadSmallFile(path, kMaxSgiFileBytes, data) && IsSafeSgiRgb(data.data(), data.size());
}

void InstallSgiRgbCheck() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    SbImage::addReadImageCB(&GuardSgiRead, nullptr);
}

void WarnDamagedSgiImage(const std::string& name) {
    platform::Warn("the SGI RGB image " + name + " is damaged; it is not shown");
}

}  // namespace world

// Gunzip in place over arbitrary file contents: never crashes, and either writes the
// decompressed file (under the cap) or leaves the folder exactly as it was.
#include <sys/stat.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "world/Gunzip.h"

namespace {

std::string Dir() {
    static std::string dir = [] {
        char tmpl[] = "/tmp/fuzz-gunzip-XXXXXX";
        return std::string(mkdtemp(tmpl));
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string gz = Dir() + "/w.wrl.gz";
    const std::string out = Dir() + "/w.wrl";
    ::unlink(out.c_str());
    FILE* f = std::fopen(gz.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    std::string path = gz;
    const world::GunzipResult r = GunzipFileInPlace(path, 1 << 20);
    struct stat st {};
    const bool written = ::stat(out.c_str(), &st) == 0;
    if ((r == world::GUNZIP_OK) != written || (r == world::GUNZIP_OK && st.st_size > (1 << 20)))
        std::abort();
    if ((r == world::GUNZIP_OK) != (path == out)) std::abort();
    return 0;
}

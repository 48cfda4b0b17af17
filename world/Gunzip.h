// Gunzip of a downloaded or opened world file "in place": name.wrl.gz becomes
// name.wrl in the same folder. The data go to a temporary file next to the target
// first and are renamed over it only when the whole stream decompressed cleanly and
// stayed under the size cap, so a failed or interrupted gunzip leaves every file as
// it was. The compressed file itself is kept.
#pragma once
#include <cstdint>
#include <string>

namespace world {

// Cap on the decompressed size of one world file.
constexpr uint64_t kGunzipMaxBytes = 512ull * 1024 * 1024;

enum GunzipResult {
    GUNZIP_OK = 0,
    GUNZIP_NOT_GZ_NAME,   // the name does not end in ".gz" or ".GZ"
    GUNZIP_OPEN_FAILED,   // the file cannot be opened
    GUNZIP_NOT_GZIP,      // the data are no gzip stream
    GUNZIP_CORRUPT,       // bad or truncated stream, CRC mismatch
    GUNZIP_TOO_LARGE,     // over the cap
    GUNZIP_WRITE_FAILED,  // the temporary file or the rename failed
};

}  // namespace world

// On GUNZIP_OK path holds the decompressed file's name; otherwise it is unchanged
// and no file was touched.
world::GunzipResult GunzipFileInPlace(std::string& path,
                                      uint64_t maxBytes = world::kGunzipMaxBytes);

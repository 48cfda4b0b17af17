/*
 * Makes new numbered files in the cache folder and copies a local file into one of them.
 * CreateCacheFile hands its caller an open descriptor and a name; from then on the caller has to
 * close the one and unlink the other if the file is not kept. CopyIntoCache does both: it checks
 * the source first, so that a refused one creates nothing, and removes a copy that fails partway.
 */
#include "controls/fetch/CacheFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/WriteAll.h"

namespace controls {
namespace {

// Shared by the threads of the process and back at 0 in each run, so numbers of an earlier run
// come up again.
std::atomic<unsigned long> g_nCacheFileCount{0};

using platform::WriteAll;

}  // namespace

std::string CacheFolder(const std::string& dir) {
    return dir.empty() ? platform::CacheDir() : dir;
}

int CreateCacheFile(const std::string& dir, const std::string& ext, std::string& name) {
    const std::string folder = CacheFolder(dir);
    // The next free number: a name that exists already (from an earlier run) is never
    // opened, let alone emptied.
    for (int tries = 0; tries < 100000; ++tries) {
        // The atomic increment gives two threads different numbers. With T1.gz and T2.gz on disk,
        // a fresh run asked for "gz" ends up with T3.gz.
        const unsigned long n = ++g_nCacheFileCount;
        std::string candidate = platform::JoinPath(folder, "T" + std::to_string(n));
        if (!ext.empty()) candidate += "." + ext;
        const int fd =
            open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            name = candidate;
            return fd;
        }
        // Other errors, such as a folder that is missing, would come back for each number, so the
        // search ends at once.
        if (errno != EEXIST) break;
    }
    name.clear();
    return -1;
}

bool EndsWithGz(const std::string& path) {
    // The length test leaves out a bare ".gz", which has no name left once the ending is taken
    // off.
    return path.size() > 3 && (platform::EndsWith(path, ".gz") || platform::EndsWith(path, ".GZ"));
}

platform::Result<std::string> CopyIntoCache(const std::string& source, const std::string& dir,
                                            int64_t maxBytes) {
    // Without blocking: a FIFO named as a world must not hold the caller in open().
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) return platform::Fail(source + ": " + std::strerror(errno));
    struct stat st {};
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes) {
        close(in);
        return platform::Fail(source + " is no regular file within the bounds");
    }
    const size_t dot = source.rfind('.');
    const size_t slash = source.rfind('/');
    // A dot before the last slash belongs to a folder: "/a.b/world" has no extension, while
    // "x.wrl.gz" gives "gz".
    const std::string ext = dot == std::string::npos || (slash != std::string::npos && dot < slash)
                                ? std::string()
                                : source.substr(dot + 1);
    std::string name;
    const int out = CreateCacheFile(dir, ext, name);
    if (out < 0) {
        close(in);
        return platform::Fail("no new file in the cache folder");
    }
    std::vector<char> buffer(64 * 1024);
    int64_t copied = 0;
    bool ok = true;
    for (;;) {
        const ssize_t n = read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        copied += n;
        // Counted again here, because the source can grow after fstat reported its size.
        if (copied > maxBytes || !WriteAll(out, buffer.data(), size_t(n))) {
            ok = false;
            break;
        }
    }
    close(in);
    // close can report a write error that came late, so the copy counts as good only after it.
    if (close(out) != 0) ok = false;
    if (!ok) {
        unlink(name.c_str());
        return platform::Fail("the copy of " + source + " into the cache failed");
    }
    return name;
}

}  // namespace controls

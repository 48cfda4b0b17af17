// Files of the fetcher's cache folder: new numbered names ("T<n>" with the extension
// kept) that are never an existing file, and a user's own file copied into one, so that
// the world loader's gunzip beside it never writes into the user's folder.
#pragma once
#include <cstdint>
#include <string>

#include "platform/Result.h"

namespace controls {

// The cache folder: dir, or platform::CacheDir() when dir is empty.
std::string CacheFolder(const std::string& dir);

// A new file dir/T<n>[.ext] made for writing (mode 0600, never an existing name); its
// descriptor with its name in `name`, or -1.
int CreateCacheFile(const std::string& dir, const std::string& ext, std::string& name);

// A name the loader gunzips: it ends in ".gz" or ".GZ".
bool EndsWithGz(const std::string& path);

// The regular file `source` copied into a new cache file of dir with the same last
// extension (".gz" stays ".gz"); at most maxBytes. The copy's name, or why not (nothing
// is left behind then).
platform::Result<std::string> CopyIntoCache(const std::string& source, const std::string& dir,
                                            int64_t maxBytes);

}  // namespace controls

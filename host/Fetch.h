// The host's downloads: file: and http(s): URLs copied into a private folder, the way a
// browser's cache hands a plug-in its stream files. Blocking; call it on a worker
// thread. No wx here.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

namespace host {

struct FetchLimits {
    uint64_t maxBytes = 512ull << 20;  // larger downloads are refused
    long connectTimeoutS = 20;
    long stallTimeoutS = 60;  // no byte for this long ends the transfer
    int maxRedirects = 5;
};

struct FetchResult {
    bool ok = false;
    std::string path;      // the local file (inside the folder given)
    std::string mimeType;  // from the server, or guessed from the name; lower case
    std::string finalUrl;  // after redirects
    std::string error;     // why it failed, for the user
    uint64_t size = 0;
};

// Must run once on the main thread before any fetch (curl's global set-up).
void FetchGlobalInit();

// Fetches `url` into folder `dir` (which must exist) as a file named by LocalName.
// `cancel` (may be null) ends a running transfer soon after it turns true.
FetchResult FetchUrl(const std::string& url, const std::string& dir, const FetchLimits& limits = {},
                     const std::atomic<bool>* cancel = nullptr);

// A new folder only this user can enter (0700), under $TMPDIR or /tmp.
std::string MakePrivateDir(const std::string& prefix);
// Removes a folder and everything in it (does not follow symbolic links).
void RemoveTree(const std::string& dir);
// A MIME type for a local name, by its extension.
std::string GuessMimeType(const std::string& name);

}  // namespace host

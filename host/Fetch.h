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
    long deadlineS = 120;           // a transfer ends this long after it began, done or not
    long lowSpeedBytesPerS = 1024;  // ... and once it has averaged less than this
    long lowSpeedWindowS = 30;      // over this long
    int maxRedirects = 5;
};

// The limits the host's downloads run under: FetchLimits{}, made shorter (never longer)
// for tests by TOLMEN_TEST_FETCH_DEADLINE_S and TOLMEN_TEST_FETCH_LOW_SPEED_WINDOW_S.
FetchLimits HostFetchLimits();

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
// The same, marked as this process's for as long as it runs (a lock on a file inside
// that the system lets go when the process ends, however it ends).
std::string MakeOwnedDir(const std::string& prefix);
// Removes the folders MakeOwnedDir made under $TMPDIR or /tmp for processes that have
// ended: only this user's folders, and only those whose lock is free.
void RemoveOrphanedDirs(const std::string& prefix);
// Removes a folder and everything in it (does not follow symbolic links).
void RemoveTree(const std::string& dir);
// A MIME type for a local name, by its extension.
std::string GuessMimeType(const std::string& name);

}  // namespace host

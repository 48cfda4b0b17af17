// How a fetch thread reaches the location bar that started it: a narrow interface the
// bar (or a test) implements, and a channel that carries the thread's calls over to the
// user-interface thread. The channel outlives its owner: once the owner detaches,
// whatever the thread still sends is dropped there.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace controls {

// What a fetch needs of its owner. Called on the user-interface thread only.
class FetchOwner {
public:
    // The frame's message line.
    virtual void ShowFetchText(const std::string& text) = 0;
    // A finished fetch: the world's local file and its URL (after redirects). The
    // location bar asks the frame's view to load the file as the world at that URL.
    virtual void FetchFinished(const std::string& file, const std::string& url) = 0;
    // A fetch that ended without a file (its text is shown already); not for one that
    // was cancelled or superseded.
    virtual void FetchFailed() {}

protected:
    ~FetchOwner() = default;
};

// The settings a fetch copies when it starts.
struct FetchSettings {
    std::string proxy;     // the proxy's address; empty: fetch directly
    std::string port;      // the proxy's port; empty: 80
    std::string cacheDir;  // where the fetched files go; empty: platform::CacheDir()
    int connectTimeoutMs = 30000;
    int idleTimeoutMs = 60000;  // longest wait for the next bytes
    int64_t maxBytes = int64_t(512) << 20;
    // The bounds of the host's downloads: a fetch ends this long after it began, done or
    // not, and once it has brought less than floorBytesPerS over floorWindowMs.
    int deadlineMs = 120000;
    int64_t floorBytesPerS = 1024;
    int floorWindowMs = 30000;
};

class FetchChannel {
public:
    explicit FetchChannel(FetchOwner* owner) : m_owner(owner) {}
    // User-interface thread: nothing more reaches the owner.
    void Detach() { m_owner = nullptr; }
    // Any thread: a progress text still on its way is not shown (the fetch was stopped).
    void DropProgress();

    // Any thread. Each text is shown, in order.
    static void ShowText(const std::shared_ptr<FetchChannel>& self, const std::string& text);
    // Any thread. Progress texts are coalesced: while one is on its way a newer one
    // replaces it, so a fast transfer does not flood the user-interface thread.
    static void ShowProgress(const std::shared_ptr<FetchChannel>& self, const std::string& text);
    static void Beep(const std::shared_ptr<FetchChannel>& self, unsigned type);
    static void Finished(const std::shared_ptr<FetchChannel>& self, const std::string& file,
                         const std::string& url);
    static void Failed(const std::shared_ptr<FetchChannel>& self);

private:
    FetchOwner* m_owner;  // user-interface thread only
    std::mutex m_lock;
    std::string m_progress;
    bool m_textPosted = false;
};

}  // namespace controls

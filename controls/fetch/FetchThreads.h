// The fetch threads of one frame: each load runs on a thread of its own; finished
// threads are joined as new ones start, and the destructor stops this frame's fetches
// and joins every thread, so no fetch outlives its frame.
#pragma once
#include "controls/fetch/FetchChannel.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace platform {
class TcpClient;
}

namespace controls {

class FetchThreads {
public:
    // User-interface thread; owner receives the fetches' texts and results.
    explicit FetchThreads(FetchOwner* owner);
    ~FetchThreads();
    FetchThreads(const FetchThreads&) = delete;
    FetchThreads& operator=(const FetchThreads&) = delete;

    // Starts fetching url on a new thread (FetchUrlThread); it cancels the fetch that
    // runs before it. Copies everything it is given.
    void Start(const std::string& url, const FetchSettings& settings);
    // Stops this frame's fetches (also ones that have not registered yet).
    void CancelAll();
    // Waits for every thread of this frame to end (tests; the destructor).
    void JoinAll();
    // Threads still running.
    int Running() const;

private:
    struct Entry {
        std::thread thread;
        std::shared_ptr<platform::TcpClient> socket;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void Reap();

    std::shared_ptr<FetchChannel> m_channel;
    std::vector<Entry> m_threads;
};

}  // namespace controls

/*
 * Runs each fetch on its own thread and keeps an entry with the thread, its socket and a done
 * flag. Start first joins finished threads, then adds one; the socket is shared with the job so
 * that CancelAll can stop it from outside.
 */
#include "controls/fetch/FetchThreads.h"

#include "controls/fetch/HttpGet.h"
#include "platform/TcpClient.h"

#include <system_error>

namespace controls {

FetchThreads::FetchThreads(FetchOwner* owner) : m_channel(std::make_shared<FetchChannel>(owner)) {}

// Order matters: detaching silences the owner, and stopping the sockets comes before joining so
// that the join does not wait out a whole transfer.
FetchThreads::~FetchThreads() {
    m_channel->Detach();
    CancelAll();
    JoinAll();
}

void FetchThreads::Start(const std::string& url, const FetchSettings& settings) {
    Reap();
    Entry e;
    e.socket = std::make_shared<platform::TcpClient>();
    e.done = std::make_shared<std::atomic<bool>>(false);
    FetchJob job{url, settings, m_channel, e.socket};
    try {
        e.thread = std::thread([job = std::move(job), done = e.done]() mutable {
            FetchUrlThread(std::move(job));
            // Set last, so Reap's join has next to nothing to wait for.
            done->store(true);
        });
    } catch (const std::system_error&) {
        // No thread to be had: nothing is fetched, as for a failed connect.
        FetchChannel::ShowText(m_channel, ConnectErrorText(""));
        return;
    }
    m_threads.push_back(std::move(e));
}

void FetchThreads::CancelAll() {
    for (Entry& e : m_threads) e.socket->Stop();
    m_channel->DropProgress();
}

void FetchThreads::JoinAll() {
    for (Entry& e : m_threads)
        if (e.thread.joinable()) e.thread.join();
    m_threads.clear();
}

int FetchThreads::Running() const {
    int n = 0;
    for (const Entry& e : m_threads) n += e.done->load() ? 0 : 1;
    return n;
}

void FetchThreads::Reap() {
    for (auto it = m_threads.begin(); it != m_threads.end();) {
        if (it->done->load()) {
            // Erasing an unjoined std::thread would terminate the program.
            it->thread.join();
            it = m_threads.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace controls

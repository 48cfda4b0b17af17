// A name look-up that a test holds: while it lives, platform::ResolveHostIPv4 finds every
// name as 127.0.0.1 (dotted text as itself), and one call for the chosen name waits until
// the test releases it, as a resolver that cannot be reached does. Should nothing release
// it, the call returns after 8 s, so that code which waits for it fails instead of hanging.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "platform/Socket.h"

namespace testsupport {

class HeldLookup {
public:
    // Holds the holdCall-th look-up of host (1: the first).
    HeldLookup(const std::string& host, int holdCall) : m_state(std::make_shared<State>()) {
        std::shared_ptr<State> state = m_state;
        platform::SetHostLookupForTests([state, host, holdCall](const std::string& name,
                                                                uint32_t& addr) {
            std::unique_lock<std::mutex> lock(state->mu);
            if (name == host && ++state->calls == holdCall) {
                state->held = true;
                state->cv.wait_for(lock, std::chrono::seconds(8), [&] { return state->released; });
                state->held = false;
                state->returned = true;
            }
            return platform::ParseDottedIPv4(name, addr) ||
                   platform::ParseDottedIPv4("127.0.0.1", addr);
        });
    }
    // Releases a call still held and puts the system's look-up back.
    ~HeldLookup() {
        Release();
        platform::SetHostLookupForTests(nullptr);
    }
    HeldLookup(const HeldLookup&) = delete;
    HeldLookup& operator=(const HeldLookup&) = delete;

    // The chosen call is waiting now.
    bool Held() const {
        std::lock_guard<std::mutex> lock(m_state->mu);
        return m_state->held;
    }
    // The chosen call has returned to its caller.
    bool Returned() const {
        std::lock_guard<std::mutex> lock(m_state->mu);
        return m_state->returned;
    }
    void Release() {
        std::lock_guard<std::mutex> lock(m_state->mu);
        m_state->released = true;
        m_state->cv.notify_all();
    }

private:
    struct State {
        std::mutex mu;
        std::condition_variable cv;
        int calls = 0;
        bool held = false, released = false, returned = false;
    };
    std::shared_ptr<State> m_state;
};

}  // namespace testsupport

// A playback device that needs no sound card (see MakeCaptureBackend in WaveBackend.h):
// what a program plays can be checked from outside it, e.g. by a test that starts the
// host with TOLMEN_AUDIO_DEVICE=capture:FILE.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/WaveBackend.h"

namespace platform {
namespace {

// Plays without a sound card by letting a thread pace the bytes and append them to a file. The
// constructor opens the file and starts Run, which wakes about every 10 ms, works out how many
// bytes each open port owes for the elapsed time and pulls them through Transfer. Open adds a port
// to the shared list and the returned Stream takes it out again; m_mutex guards that list and the
// quit flag. Streams keep a plain pointer to the backend, so each must be destroyed before it.
class CaptureBackend : public WaveBackend {
public:
    explicit CaptureBackend(const std::string& path)
        : m_fd(open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600)),
          m_thread([this] { Run(); }) {}

    ~CaptureBackend() override {
        {
            // Set under the lock so Run cannot miss it between its check and its wait. The lock is
            // released before join, because Run needs it back to finish; the file closes only once
            // nothing writes to it.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        m_thread.join();
        if (m_fd >= 0) close(m_fd);
    }

    unsigned NumDevs(bool input) override { return input || m_fd < 0 ? 0 : 1; }

    unsigned Open(WavePort* port, std::unique_ptr<WaveBackendStream>* stream) override {
        if (port->IsInput() || m_fd < 0) return MMSYSERR_NODRIVER;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ports.push_back({port, 0});
        *stream = std::make_unique<Stream>(this, port);
        return MMSYSERR_NOERROR;
    }

private:
    struct Port {
        WavePort* port;
        uint64_t remainder;  // byte-fraction carried between steps, in bytes × 1000
    };

    class Stream : public WaveBackendStream {
    public:
        Stream(CaptureBackend* owner, WavePort* port) : m_owner(owner), m_port(port) {}
        // Holding the lock waits for a step in progress.
        ~Stream() override {
            std::lock_guard<std::mutex> lock(m_owner->m_mutex);
            auto& ports = m_owner->m_ports;
            ports.erase(std::remove_if(ports.begin(), ports.end(),
                                       [&](const Port& p) { return p.port == m_port; }),
                        ports.end());
        }

    private:
        CaptureBackend* m_owner;
        WavePort* m_port;
    };

    void Run() {
        using clock = std::chrono::steady_clock;
        auto last = clock::now();
        std::vector<uint8_t> buf;
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_quit) {
            // Waiting releases the mutex, which is when Open and a closing Stream get in. An early
            // wake does no harm, as the step is measured from the clock.
            m_wake.wait_for(lock, std::chrono::milliseconds(10));
            const auto now = clock::now();
            const uint64_t us =
                uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(now - last).count());
            last = now;
            for (Port& p : m_ports) {
                const uint64_t total =
                    uint64_t(p.port->Format().nAvgBytesPerSec) * us / 1000 + p.remainder;
                const uint64_t blockAlign = p.port->Format().nBlockAlign;
                const uint64_t align = blockAlign ? blockAlign : 1;
                // Whole blocks only; the rest is carried over. At 176400 bytes per second, block 4
                // and 10100 us, total is 1781640, so n drops from 1781 to 1780 and 1640
                // thousandths remain.
                uint64_t n = total / 1000;
                n -= n % align;
                p.remainder = total - n * 1000;
                buf.assign(n, 0);
                // Runs with m_mutex held, so Transfer must not open or close a device here. Only
                // the leading bytes that came from buffers reach the file, not the silence after
                // them.
                const size_t real = p.port->Transfer(buf.data(), buf.size());
                size_t off = 0;
                while (off < real) {
                    const ssize_t w = write(m_fd, buf.data() + off, real - off);
                    if (w <= 0) break;
                    off += size_t(w);
                }
            }
        }
    }

    int m_fd;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_quit = false;
    std::vector<Port> m_ports;
    std::thread m_thread;  // last: starts once the members above exist
};

}  // namespace

std::shared_ptr<WaveBackend> MakeCaptureBackend(const std::string& path) {
    return std::make_shared<CaptureBackend>(path);
}

}  // namespace platform

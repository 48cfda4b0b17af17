// The virtual-clock wave device (see WaveVirtual.h).
#include "platform/WaveVirtual.h"

#include <algorithm>

namespace platform {

// Simulates a sound card whose time moves only when Advance or RunFor is called. Open registers a
// port and hands back a stream whose destructor removes it again. Each step turns elapsed
// milliseconds into whole blocks of bytes per port, feeding inputs from the script and recording
// what outputs play. The stream and the device share a liveness flag, so a stream destroyed after
// its device does not touch it.
class VirtualWaveDevice::Stream : public WaveBackendStream {
public:
    Stream(VirtualWaveDevice* dev, WavePort* port, std::shared_ptr<bool> alive)
        : m_dev(dev), m_port(port), m_alive(std::move(alive)) {}
    ~Stream() override {
        if (*m_alive) m_dev->Remove(m_port);
    }

private:
    VirtualWaveDevice* m_dev;
    WavePort* m_port;
    std::shared_ptr<bool> m_alive;  // the device may go before a device left open
};

VirtualWaveDevice::VirtualWaveDevice() : m_alive(std::make_shared<bool>(true)) {}

VirtualWaveDevice::~VirtualWaveDevice() {
    *m_alive = false;
}

void VirtualWaveDevice::SetCaptureScript(std::vector<uint8_t> bytes, bool loop) {
    m_script = std::move(bytes);
    m_scriptPos = 0;
    m_loop = loop;
}

void VirtualWaveDevice::Capture(uint8_t* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        // The empty check keeps a looping empty script from indexing nothing; it yields 128
        // instead. The position is shared by all input ports, so two of them would split the
        // script between them.
        if (m_scriptPos >= m_script.size() && m_loop && !m_script.empty()) m_scriptPos = 0;
        bytes[i] = m_scriptPos < m_script.size() ? m_script[m_scriptPos++] : 128;
    }
}

void VirtualWaveDevice::Step(uint64_t ms) {
    m_nowMs += ms;
    std::vector<uint8_t> buf;
    // Ports may not change during a step: Transfer only queues notifications.
    for (Port& p : m_ports) {
        // The remainder carries what did not fill a whole block, so rounding never drifts. At
        // 11025 bytes per second with one-byte blocks, 10 ms steps give 110, 110, 110, then 111
        // bytes, as the remainder grows 250, 500, 750 and returns to 0.
        const uint64_t total = uint64_t(p.port->Format().nAvgBytesPerSec) * ms + p.remainder;
        const uint64_t blockAlign =
            p.port->Format().nBlockAlign;  // a packed field: copied, never bound
        const uint64_t align = blockAlign ? blockAlign : 1;
        uint64_t n = total / 1000;
        n -= n % align;
        p.remainder = total - n * 1000;
        buf.assign(n, 0);
        if (p.port->IsInput()) {
            Capture(buf.data(), buf.size());
            p.port->Transfer(buf.data(), buf.size());
        } else {
            const size_t real = p.port->Transfer(buf.data(), buf.size());
            // Only the leading bytes that came from buffers are kept, so silence from an underrun
            // is not recorded.
            m_played.insert(m_played.end(), buf.begin(), buf.begin() + real);
        }
    }
}

void VirtualWaveDevice::Advance(uint64_t ms) {
    while (ms > 0) {
        const uint64_t step = std::min<uint64_t>(ms, 10);
        Step(step);
        ms -= step;
    }
}

void VirtualWaveDevice::RunFor(uint64_t ms, uint64_t stepMs) {
    // A zero step would never reduce ms, and the loop would not end.
    if (stepMs == 0) stepMs = 10;
    // Delivers what was queued before time moves, so handlers can act on it first.
    DispatchWaveMessages();
    while (ms > 0) {
        const uint64_t step = std::min(ms, stepMs);
        Advance(step);
        DispatchWaveMessages();
        ms -= step;
    }
}

int VirtualWaveDevice::OpenDevices(bool input) const {
    return int(std::count_if(m_ports.begin(), m_ports.end(),
                             [&](const Port& p) { return p.port->IsInput() == input; }));
}

void VirtualWaveDevice::InjectFailure(WaveOp op, unsigned error, int times) {
    m_failures[op] = {error, times};
}

void VirtualWaveDevice::SetAvailable(bool input, bool available) {
    (input ? m_inAvailable : m_outAvailable) = available;
}

unsigned VirtualWaveDevice::Open(WavePort* port, std::unique_ptr<WaveBackendStream>* stream) {
    if (m_halfDuplex && OpenDevices(!port->IsInput()) > 0) return MMSYSERR_ALLOCATED;
    m_ports.push_back({port, 0});
    *stream = std::make_unique<Stream>(this, port, m_alive);
    return MMSYSERR_NOERROR;
}

void VirtualWaveDevice::Remove(WavePort* port) {
    m_ports.erase(std::remove_if(m_ports.begin(), m_ports.end(),
                                 [&](const Port& p) { return p.port == port; }),
                  m_ports.end());
}

unsigned VirtualWaveDevice::NumDevs(bool input) {
    return (input ? m_inAvailable : m_outAvailable) ? 1 : 0;
}

unsigned VirtualWaveDevice::FailureFor(WaveOp op) {
    auto it = m_failures.find(op);
    if (it == m_failures.end()) return 0;
    const unsigned error = it->second.first;
    // The entry goes with its last use, so a count of 2 fails two calls and the third succeeds.
    if (--it->second.second <= 0) m_failures.erase(it);
    return error;
}

}  // namespace platform

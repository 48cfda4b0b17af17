// A media server for tests and benchmarks, on 127.0.0.1 and an ephemeral port.
// It takes the client's two connections, checks the exact GET and POST texts and
// the id after the POST, answers with message 7 (optionally behind an HTTP
// header), 6 or any text, sends 9 once the POST is in, and records every byte it
// receives. Tests script it: any bytes on the input connection (whole, or in
// pieces with pauses), stalled reading of the output connection, orderly close or
// reset of either connection. One thread serves both connections.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/Listener.h"

namespace mu_test {

// Little-endian pieces for building frames.
std::string U16(uint16_t v);
std::string U32(uint32_t v);
std::string F32(float v);
std::string Str(const std::string& s);  // with its NUL
// A whole frame: CR LF, length (12 + body), time, type, body.
std::string Frame(uint16_t type, const std::string& body, uint32_t time = 0x61000000u);
// A frame whose length field says `length` whatever the body is.
std::string FrameWithLength(uint16_t type, const std::string& body, uint32_t length,
                            uint32_t time = 0x61000000u);

// The opening texts exactly as the client must send them.
std::string ExpectedGetText(const std::string& serverAddress);
std::string ExpectedPostText(const std::string& serverAddress, uint16_t id);

struct ReceivedFrame {
    uint32_t length = 0;
    uint32_t time = 0;
    uint16_t type = 0;
    std::string bytes;  // the whole frame
};

class MediaServer : testsupport::PollingServer {
public:
    enum class Answer { Ready, Full, Text, Nothing };
    struct Options {
        std::string serverAddress = "media.test";  // expected in both texts
        uint16_t userId = 42;
        uint16_t movementInterval = 2500;
        Answer answer = Answer::Ready;
        std::string answerPrefix;  // bytes before the first message (an HTTP header, say)
        std::string answerText;    // Answer::Text: the whole answer
        bool send9 = true;
        size_t answerChunk = 0;  // >0: the first answer goes out this many bytes at a time
        int outputRcvBuf = 0;    // >0: SO_RCVBUF of accepted connections
        bool acceptOnce =
            false;  // stop listening after the first connection (output connect refused)
    };

    explicit MediaServer(Options opt);
    ~MediaServer();
    MediaServer(const MediaServer&) = delete;
    MediaServer& operator=(const MediaServer&) = delete;

    uint16_t Port() const { return m_listen.Port(); }
    const Options& options() const { return m_opt; }

    // --- what happened (any thread) ---
    bool GetSeen() const;     // a complete GET text arrived
    bool GetMatched() const;  // ... and it was the exact text
    bool PostSeen() const;
    bool PostMatched() const;         // exact POST text and the assigned id
    std::string InputBytes() const;   // every byte received on the input connection
    std::string OutputBytes() const;  // every byte received on the output connection
    std::vector<ReceivedFrame> OutputFrames() const;  // framed messages after the POST
    bool OutputBroken() const;   // the output stream held something that is not a frame
    size_t InputQueued() const;  // bytes waiting to go out on the input connection
    uint64_t InputWritten() const;
    bool InputPeerClosed() const;
    bool OutputPeerClosed() const;
    int Connections() const;

    // Waits (polling) until pred() holds or the time is up.
    bool WaitFor(const std::function<bool()>& pred, int ms = 5000) const {
        return WaitUntil(pred, ms);
    }

    // --- script (any thread; carried out by the server thread in order) ---
    // Queues bytes for the input connection; chunk > 0: that many bytes per write
    // with `gapUs` between writes.
    void SendInput(const std::string& bytes, size_t chunk = 0, int gapUs = 1000);
    void StallOutput(bool stall);
    void CloseInput();
    void ResetInput();
    void CloseOutput();
    void ResetOutput();

private:
    struct Piece {
        std::string bytes;
        size_t chunk;
        int gapUs;
    };
    struct Command {
        enum Kind { CloseIn, ResetIn, CloseOut, ResetOut } kind;
    };
    void Run();
    void OnAccept();
    void OnReadable(int fd);
    void ServeOpening(int fd, std::string& pending);
    void ParseOutputFrames();
    void WriteInput();
    void Drop(int& fd, bool reset);

    Options m_opt;
    bool m_stall = false;
    std::deque<Piece> m_out;
    size_t m_outOffset = 0;
    std::deque<Command> m_commands;
    int m_inFd = -1, m_outFd = -1;
    std::vector<int> m_unknown;  // accepted, not yet told apart
    std::vector<std::string> m_unknownBytes;
    std::string m_inBytes, m_outBytes;
    size_t m_outParsed = 0;
    size_t m_postEnd = 0;
    bool m_getSeen = false, m_getMatched = false, m_postSeen = false, m_postMatched = false;
    bool m_outBroken = false;
    bool m_inPeerClosed = false, m_outPeerClosed = false;
    int m_connections = 0;
    uint64_t m_inWritten = 0;
    std::vector<ReceivedFrame> m_frames;
};

}  // namespace mu_test

#include "multiuser/MultiUserSession.h"

#include <cstring>
#include <ctime>
#include <fstream>
#include <system_error>
#include <thread>

#include "multiuser/Avatar.h"
#include "multiuser/AvatarMessage.h"
#include "multiuser/MultiUserFrame.h"
#include "platform/MessageBox.h"
#include "platform/Ui.h"

using platform::SocketError;

// Holds the default until the input-ready message brings the server's own value, which
// ParseMessage stores here.
uint32_t g_movementInterval = multiuser::kMuDefaultMovementInterval;

namespace {
// Reads per readiness callback at most: the rest waits for the next loop turn so
// that a busy server cannot starve drawing and input.
constexpr int kMaxReadsPerCallback = 256;
// CR, LF, then a 4-byte length at offset 2. The length counts these 6 bytes too, so a frame of
// length 100 has 94 bytes left to read after its head.
constexpr uint32_t kHeadSize = 6;  // marker and length

std::atomic<int> g_connectThreads{0};

uint32_t Now32() {
    return uint32_t(std::time(nullptr));
}

struct Sentence {
    SocketError code;
    const char* text;
    // What ReceiveChunk returns for the error: -1 ends the receiving, 0 waits for the next
    // readiness. The send lookup does not read it.
    int result;
};

// A code without an entry counts as passing (result 0, no text). WouldBlock has an entry, yet
// ReceiveChunk shows no box for it.
const Sentence kReceiveSentences[] = {
    {SocketError::NotInitialised, "A successful AfxSocketInit must occur before using this API.",
     -1},
    {SocketError::NetDown,
     "The Windows Sockets implementation detected that the network subsystem failed.", -1},
    {SocketError::NotConnected, "The socket is not connected.", -1},
    {SocketError::InProgress, "A blocking Windows Sockets operation is in progress.", 0},
    {SocketError::NotSocket, "The descriptor is not a socket.", -1},
    {SocketError::OpNotSupported,
     "MSG_OOB was specified, but the socket is not of type SOCK_STREAM.", -1},
    {SocketError::Shutdown,
     "The socket has been shut down; it is not possible to call Receive on a socket after ShutDown "
     "has been "
     "invoked with nHow set to 0 or 2.",
     -1},
    {SocketError::WouldBlock,
     "The socket is marked as nonblocking and the Receive operation would block.", 0},
    {SocketError::MsgSize,
     "The datagram was too large to fit into the specified buffer and was truncated.", 0},
    {SocketError::Invalid, "The socket has not been bound with Bind.", -1},
    {SocketError::ConnAborted, "The virtual circuit was aborted due to timeout or other failure.",
     -1},
    {SocketError::ConnReset, "The virtual circuit was reset by the remote side.", -1},
};

// Being listed here is what makes a send error fatal. WouldBlock and InProgress are left out on
// purpose of the logic: the lookup then gives null and the senders wait for the socket to become
// writable. Adding either would end the session on a full socket buffer.
const Sentence kSendSentences[] = {
    {SocketError::NotInitialised, "A successful AfxSocketInit must occur before using this API.",
     -1},
    {SocketError::NetDown,
     "The Windows Sockets implementation detected that the network subsystem failed.", -1},
    {SocketError::Access,
     "The requested address is a broadcast address, but the appropriate flag was not set.", -1},
    {SocketError::Fault, "The lpBuf argument is not in a valid part of the user address space.",
     -1},
    {SocketError::NetReset,
     "The connection must be reset because the Windows Sockets implementation dropped it.", -1},
    {SocketError::NoBuffers, "The Windows Sockets implementation reports a buffer deadlock.", -1},
    {SocketError::NotConnected, "The socket is not connected.", -1},
    {SocketError::NotSocket, "The descriptor is not a socket.", -1},
    {SocketError::OpNotSupported,
     "MSG_OOB was specified, but the socket is not of type SOCK_STREAM.", -1},
    {SocketError::Shutdown,
     "The socket has been shut down; it is not possible to call Send on a socket after ShutDown "
     "has been invoked "
     "with nHow set to 1 or 2.",
     -1},
    {SocketError::MsgSize,
     "The socket is of type SOCK_DGRAM, and the datagram is larger than the maximum supported by "
     "the Windows "
     "Sockets implementation.",
     -1},
    {SocketError::Invalid, "The socket has not been bound with Bind.", -1},
    {SocketError::ConnAborted, "The virtual circuit was aborted due to timeout or other failure.",
     -1},
    {SocketError::ConnReset, "The virtual circuit was reset by the remote side.", -1},
};

// Status lines of the In box.
const char* const kInputConnecting = "Input Socket Connecting to Tolmen Media Server";
const char* const kOutputConnecting = "Output Socket Connecting to Tolmen Media Server";
const char* const kInputConnectFailed = "Failed Connecion to Tolmen Media Server";
const char* const kOutputConnectFailed = "Failure Connecting to Tolmen Media Server";
const char* const kLocateFailed = "Failed to locate Tolmen Media Server";
const char* const kSendingPost = "Sending Post to Tolmen Media Server";
}  // namespace

const char* multiuser::MuReceiveErrorSentence(SocketError e, int& result) {
    for (const Sentence& s : kReceiveSentences)
        if (s.code == e) {
            result = s.result;
            return s.text;
        }
    // The result is set on this path too, so the caller may use it without checking the text.
    result = 0;
    return nullptr;
}

const char* multiuser::MuSendErrorSentence(SocketError e) {
    for (const Sentence& s : kSendSentences)
        if (s.code == e) return s.text;
    return nullptr;
}

// Posted work from the connect threads finds the session through this; the
// destructor cuts it, so a wake-up that arrives late goes nowhere.
struct CMultiUserSession::Link {
    // Null once the session is gone. Posted work holds the Link through a shared_ptr, so this
    // pointer can still be tested after the destructor has run.
    CMultiUserSession* session;
};

// One connect, shared by the session and its thread. The thread writes the outcome and
// then raises `done`; the session reads it only after that, on the UI thread. A session
// that ends raises `cancelled` and lets go: the thread, once its look-up returns (which
// nothing can hasten), sees it, connects nothing and ends, and the last owner closes the
// socket.
struct CMultiUserSession::ConnectJob {
    bool output = false;
    std::string host;
    uint16_t port = 80;
    bool proxy = false;
    platform::TcpSocket socket;
    platform::CancelEvent cancel;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    bool located = false;
    SocketError error = SocketError::None;
};

// --- sockets ------------------------------------------------------------------

namespace {
// Counts a callback as running for as long as it is in the session.
struct CallbackScope {
    // A reference to the session's counter, lowered on each way out of the callback, so the
    // session must outlive the scope.
    int& n;
    explicit CallbackScope(int& c) : n(c) { ++n; }
    ~CallbackScope() { --n; }
};
}  // namespace

// The callbacks capture this, so the watch must not outlive the wrapper that owns it. Attaching
// again replaces the former watch.
void CInputSocket::Attach(int fd) {
    m_watch.reset(new platform::SocketWatch(
        fd, [this] { OnReceive(); }, [this] { OnSend(); }));
}

void CInputSocket::OnReceive() {
    m_pSession->ReceivePump();
}

void CInputSocket::OnSend() {
    CallbackScope scope(m_pSession->m_nInCallback);
    m_pSession->ContinueGetRequest();
}

void CInputSocket::Watch(bool read, bool write) {
    if (m_watch) m_watch->Watch(read, write);
}

// No read callback: messages arrive on the input socket, and this one is watched for writing
// alone.
void COutputSocket::Attach(int fd) {
    m_watch.reset(new platform::SocketWatch(fd, nullptr, [this] { OnSend(); }));
}

void COutputSocket::OnSend() {
    CallbackScope scope(m_pSession->m_nInCallback);
    m_pSession->ContinueSend();
}

void COutputSocket::Watch(bool write) {
    if (m_watch) m_watch->Watch(false, write);
}

// --- life -----------------------------------------------------------------------

CMultiUserSession::CMultiUserSession(multiuser::MultiUserFrame* frame)
    : m_pFrame(frame), m_link(std::make_shared<Link>(Link{this})) {}

CMultiUserSession::~CMultiUserSession() {
    // A connect thread is never waited for (it may sit in a name look-up for as long as
    // the resolver likes) and never killed: it is told, woken if it waits in a connect,
    // and ends on its own without touching the session.
    for (const std::shared_ptr<ConnectJob>& job : {m_inputJob, m_outputJob}) {
        if (!job) continue;
        job->cancelled = true;
        job->cancel.Signal();
    }
    m_link->session = nullptr;
    m_bOutputConnected = false;
    m_pInputSocket.reset();
    m_pOutputSocket.reset();
    m_hInputSocket.Shutdown(2);
    m_hOutputSocket.Shutdown(2);
    m_hInputSocket.Close();
    m_hOutputSocket.Close();
    m_pRecvBuffer.reset();
    m_pSendBuffer.clear();
    g_serverErrorFlag = false;
}

// Puts the session in the first-answer state: unframed, nothing pending, wrappers made but not
// attached. Attaching waits until a connect has succeeded, in SendGetRequest and SendPostRequest.
int CMultiUserSession::Initialize() {
    m_nFrameLength = 0;
    m_nReceived = 0;
    m_bInParse = false;
    m_nAvatarTextSize = 0;
    m_nBuildType = 0;
    m_pParseStart = nullptr;
    m_strAvatarText.clear();
    m_bRefused = false;
    m_bLoggedIn = false;
    m_bReady = false;
    m_bError = false;
    m_bFramed = false;
    m_bInputConnected = false;
    m_bOutputAttached = false;
    m_bInputAttached = false;
    m_bOutputConnected = false;
    m_bSending = false;
    m_nSendTotal = 0;
    m_nSent = 0;
    m_pSendBuffer.clear();
    m_bReadStopped = false;
    // The opening answer is collected in this one buffer until a message start is found in it. If
    // it fills up first, ReceiveChunk stops reading.
    m_pRecvBuffer.reset(new uint8_t[multiuser::kMuFirstAnswerSize]());
    m_pRecvPos = m_pRecvBuffer.get();
    m_nSpaceLeft = multiuser::kMuFirstAnswerSize;
    if (m_pFrame) m_pFrame->SetConnectedLamp(false);
    m_pInputSocket.reset(new CInputSocket(this));
    m_pOutputSocket.reset(new COutputSocket(this));
    return 1;
}

void CMultiUserSession::AppendLine(const std::string& text) {
    if (m_pFrame) m_pFrame->AppendLine(text);
}

// The box runs a nested event loop, so both watches are suspended to keep socket callbacks from
// arriving behind it. Either watcher is null until its socket is attached.
void CMultiUserSession::ShowBox(const std::string& text) {
    platform::SocketWatch* in = m_pInputSocket ? m_pInputSocket->Watcher() : nullptr;
    platform::SocketWatch* out = m_pOutputSocket ? m_pOutputSocket->Watcher() : nullptr;
    if (in) in->Suspend();
    if (out) out->Suspend();
    platform::MessageBox(text, "", platform::MB_OK);
    // The sockets outlive the box: the session is not deleted while busy.
    if (in) in->Resume();
    if (out) out->Resume();
}

// --- connecting -----------------------------------------------------------------

int CMultiUserSession::OpenInputChannel(uint16_t port, const std::string& host, bool hostIsProxy) {
    m_strHost = host;
    m_nPort = port;
    m_bHostIsProxy = hostIsProxy;
    // Written here, when it happens: a line the thread posted could come after the
    // lines its connect leads to.
    AppendLine(kInputConnecting);
    if (m_bInputStarted || !StartConnect(false)) {
        AppendLine(kInputConnectFailed);
        m_bError = true;
        m_bRefused = true;
    }
    m_bInputStarted = true;
    return 1;
}

namespace {
// The address both threads connect to: the proxy option as dotted digits only;
// else the name looked up, else the text read as dotted digits.
bool HostAddress(const std::string& host, bool proxy, uint32_t& addr) {
    // No name lookup in this case, so a proxy given by name fails to connect.
    if (proxy) return platform::ParseDottedIPv4(host, addr);
    return platform::ResolveHostIPv4(host, addr) || platform::ParseDottedIPv4(host, addr);
}
}  // namespace

int CMultiUserSession::ConnectThreadsRunning() {
    return g_connectThreads;
}

bool CMultiUserSession::StartConnect(bool output) {
    auto job = std::make_shared<ConnectJob>();
    job->output = output;
    job->host = m_strHost;
    job->port = m_nPort;
    job->proxy = m_bHostIsProxy;
    if (!job->socket.Create()) return false;
    (output ? m_outputJob : m_inputJob) = job;
    ++g_connectThreads;
    try {
        std::thread(RunConnect, job, m_link).detach();
    } catch (const std::system_error&) {
        --g_connectThreads;
        (output ? m_outputJob : m_inputJob).reset();
        return false;
    }
    return true;
}

void CMultiUserSession::RunConnect(std::shared_ptr<ConnectJob> job, std::shared_ptr<Link> link) {
    // Started with the count raised; it falls once the job and the link are let go.
    struct Finish {
        std::shared_ptr<ConnectJob>& job;
        std::shared_ptr<Link>& link;
        ~Finish() {
            job.reset();
            link.reset();
            --g_connectThreads;
        }
    } finish{job, link};
    uint32_t addr = 0;
    const bool located = HostAddress(job->host, job->proxy, addr);
    if (job->cancelled) return;
    SocketError err = SocketError::Invalid;
    if (located) err = job->socket.Connect(addr, job->port, job->cancel);
    if (err == SocketError::Cancelled || job->cancelled) return;
    job->located = located;
    job->error = err;
    job->done = true;
    platform::PostToUi([link] {
        if (link->session) link->session->CollectConnects();
    });
}

void CMultiUserSession::CollectConnects() {
    for (std::shared_ptr<ConnectJob>* slot : {&m_inputJob, &m_outputJob}) {
        if (!*slot || !(*slot)->done) continue;
        // Out of its slot first: a box shown for it lets the loop (and this) run again.
        std::shared_ptr<ConnectJob> job = std::move(*slot);
        slot->reset();
        TakeConnectOutcome(*job);
    }
}

void CMultiUserSession::TakeConnectOutcome(ConnectJob& job) {
    // The session is not deleted under a box shown here.
    CallbackScope scope(m_nInCallback);
    if (!job.output) {
        if (job.error == SocketError::None) {
            m_hInputSocket.Adopt(job.socket.Release());
            m_bInputConnected = true;
            return;
        }
        m_nConnectError = int(job.error);
        AppendLine(kInputConnectFailed);
    } else {
        if (job.error == SocketError::None) {
            m_hOutputSocket.Adopt(job.socket.Release());
            m_bOutputConnected = true;
            return;
        }
        // Nothing to connect to: it failed at once rather than try a broadcast address.
        if (!job.located) AppendLine(kLocateFailed);
        m_nConnectError = int(job.error);
        ReportSocketError();
        AppendLine(kOutputConnectFailed);
    }
    m_bError = true;
    m_bRefused = true;
}

void CMultiUserSession::StartOutputConnect() {
    if (m_bOutputStarted) return;  // a second message 7 must not start a second connect
    m_bOutputStarted = true;
    AppendLine(kOutputConnecting);
    if (!StartConnect(true)) {
        AppendLine(kOutputConnectFailed);
        m_bError = true;
        m_bRefused = true;
    }
}

std::string CMultiUserSession::LocalAddress() const {
    uint32_t addr = 0;
    return m_hInputSocket.LocalAddress(addr) ? platform::FormatIPv4(addr) : std::string();
}

void CMultiUserSession::ReportSocketError() {
    const char* text = multiuser::MuSendErrorSentence(SocketError(m_nConnectError));
    if (text) ShowBox(text);
}

// --- opening texts ----------------------------------------------------------------

int CMultiUserSession::SendGetRequest() {
    if (!m_pInputSocket) return 1;
    m_pInputSocket->Attach(m_hInputSocket.Fd());
    m_bInputAttached = true;
    // Cleared before any box can open, so a pump call from the box's loop does not attach and send
    // again.
    m_bInputConnected = false;
    std::string server = m_pFrame ? m_pFrame->ServerAddress() : std::string();
    std::string text = multiuser::MuBuildGetText(server);
    if (text.empty()) {
        ShowBox("The media server address is too long: at most " +
                std::to_string(multiuser::MuMaxServerAddressLength()) + " characters.");
        m_bError = true;
        return 1;
    }
    m_getPending = text;
    // Reading is on before the text goes out, because the answer comes back on this same socket.
    m_pInputSocket->Watch(true, false);
    ContinueGetRequest();
    return 1;
}

// Sends what the socket takes and keeps the rest. If 120 bytes of a 200-byte text go out, the
// first 120 are erased, write watching stays on, and the next OnSend tries the other 80. Once
// nothing is pending the write watch goes off, as a writable socket would otherwise keep calling.
void CMultiUserSession::ContinueGetRequest() {
    if (m_getPending.empty() || !m_pInputSocket) {
        if (m_pInputSocket) m_pInputSocket->Watch(!m_bReadStopped, false);
        return;
    }
    SocketError err;
    long n = m_hInputSocket.Send(m_getPending.data(), m_getPending.size(), err);
    if (n < 0) {
        if (const char* text = multiuser::MuSendErrorSentence(err)) {
            ShowBox(text);
            m_bError = true;
            // Emptied before StopReading, which would keep the write watch on for pending text.
            m_getPending.clear();
            StopReading();
            return;
        }
        n = 0;
    }
    m_getPending.erase(0, size_t(n));
    m_pInputSocket->Watch(!m_bReadStopped, !m_getPending.empty());
}

void CMultiUserSession::SendPostRequest() {
    m_bOutputConnected = false;
    AppendLine(kSendingPost);
    if (!m_pOutputSocket) return;
    m_pOutputSocket->Attach(m_hOutputSocket.Fd());
    m_bOutputAttached = true;
    std::string server = m_pFrame ? m_pFrame->ServerAddress() : std::string();
    // ParseMessage stores the own id before it starts the output connect, so the id is known by
    // now.
    std::string text = multiuser::MuBuildPostText(server, m_nOwnId);
    if (text.empty()) {
        ShowBox("The media server address is too long: at most " +
                std::to_string(multiuser::MuMaxServerAddressLength()) + " characters.");
        m_bError = true;
        return;
    }
    // The text takes the same buffer and counters as later messages, so ContinueSend can finish it
    // after a partial send.
    m_pSendBuffer.assign(text.begin(), text.end());
    m_nSendTotal = uint32_t(m_pSendBuffer.size());
    m_nSent = 0;
    if (SendBuffer(m_pSendBuffer.data(), m_nSendTotal) == -1) {
        m_bError = true;
        m_nSendTotal = m_nSent = 0;
    }
}

bool multiuser::PumpSessionConnection(CMultiUserSession& s) {
    s.CollectConnects();
    if (s.m_bError) return false;
    if (s.m_bOutputConnected) s.SendPostRequest();
    if (s.m_bInputConnected && !s.m_bLoggedIn) s.SendGetRequest();
    return true;
}

// --- receiving ----------------------------------------------------------------------

void CMultiUserSession::StopReading() {
    // Also ends the loop in ReceivePump and keeps ContinueGetRequest from turning reading back on.
    // An unfinished GET text may still go out.
    m_bReadStopped = true;
    if (m_pInputSocket) m_pInputSocket->Watch(false, !m_getPending.empty());
}

// Frees the buffer the last message was parsed from, so it must run after ParseMessage is done
// with it. A frame length of 0 marks the head as not yet read.
void CMultiUserSession::StartNextHeader() {
    m_nFrameLength = 0;
    m_nSpaceLeft = kHeadSize;
    m_nReceived = 0;
    m_pRecvBuffer.reset(new uint8_t[kHeadSize]());
    m_pRecvPos = m_pRecvBuffer.get();
    m_pParseStart = nullptr;
}

void CMultiUserSession::ReceivePump() {
    if (m_bInReceive) {
        // Called again from inside a handler's nested loop: stop the readiness
        // until the outer step is done instead of reading (or spinning) here.
        if (!m_bReceiveSuspended && m_pInputSocket && m_pInputSocket->Watcher()) {
            m_bReceiveSuspended = true;
            m_pInputSocket->Watcher()->Suspend();
        }
        return;
    }
    m_bInReceive = true;
    for (int i = 0; i < kMaxReadsPerCallback && !m_bReadStopped; ++i) {
        // -1 is a lost connection or a bad frame, 0 means no message yet, 1 a complete frame, and
        // 2 the first message found inside the opening answer.
        int r = ReceiveChunk();
        if (r == -1) {
            m_bError = true;
            StopReading();
            break;
        }
        if (r == 1 || r == 2) {
            CAvatarMessage rec;
            rec.Reset();
            rec.m_receiveTime = Now32();
            if (r == 1) {
                // The buffer holds the frame without its head, while the length passed on counts
                // the head. The other branch keeps the same convention: pointer just past the
                // head, length from the head's first byte.
                m_pRecvPos = m_pRecvBuffer.get();
                m_pParseStart = m_pRecvPos;
                m_nParseLength = m_nFrameLength;
            } else {
                m_pParseStart = m_pRecvPos;
            }
            ParseMessage(rec);
            if (r == 1 || !m_bRefused) {
                StartNextHeader();
                // From here on the stream is read as head, body, head, body, with no more
                // searching for a start.
                m_bFramed = true;
            } else {
                // Refused: nothing more is read from this server.
                StopReading();
            }
        }
        // A read that came up short means the socket is drained for now; the rest waits for the
        // next readiness callback.
        if (!m_bMoreToRead || m_bError) break;
    }
    m_bInReceive = false;
    if (m_bReceiveSuspended) {
        m_bReceiveSuspended = false;
        if (m_pInputSocket && m_pInputSocket->Watcher()) m_pInputSocket->Watcher()->Resume();
    }
}

// Does one read, then judges what has arrived. In a framed stream m_nReceived runs on across the
// head and body buffers: for a frame of length 100 it reaches 6, the body buffer is set up for 94
// more, and at 100 the frame is complete. Before that, the whole opening answer is searched again
// after each read.
int CMultiUserSession::ReceiveChunk() {
    m_bMoreToRead = false;
    if (m_pFrame) m_pFrame->SetReceiveLamp(true);
    if (m_nSpaceLeft == 0) {
        // The first answer filled its buffer without a frame start: nothing more
        // is read or scanned.
        StopReading();
        return 0;
    }
    SocketError err;
    long n = m_hInputSocket.Receive(m_pRecvPos, m_nSpaceLeft, err);
    if (n == 0) return -1;  // the server closed the connection
    if (n < 0) {
        int result = 0;
        if (const char* text = multiuser::MuReceiveErrorSentence(err, result)) {
            if (err != SocketError::WouldBlock) ShowBox(text);
        }
        return result;
    }
    // Filling the space exactly suggests that more is waiting, so the pump reads again at once.
    m_bMoreToRead = uint32_t(n) == m_nSpaceLeft;
    m_pRecvPos += n;
    m_nReceived += uint32_t(n);
    m_nSpaceLeft -= uint32_t(n);

    if (m_bFramed) {
        if (m_nFrameLength == 0 && m_nReceived >= kHeadSize) {
            const uint8_t* head = m_pRecvBuffer.get();
            uint32_t len = multiuser::MuGetU32(head + 2);
            // The length comes from the wire and sizes the next buffer through an unsigned
            // subtraction, so marker and bounds are checked before it is used.
            if (head[0] != '\r' || head[1] != '\n' || len < multiuser::kMuHeaderSize ||
                len > multiuser::kMuMaxFrameLength)
                return -1;
            m_nFrameLength = len;
            m_nSpaceLeft = len - kHeadSize;
            // The extra byte is zero and is not read into, so a NUL follows the body.
            m_pRecvBuffer.reset(new uint8_t[m_nSpaceLeft + 1]());
            m_pRecvPos = m_pRecvBuffer.get();
            m_bMoreToRead = true;
            return 0;
        }
        if (m_nFrameLength != 0 && m_nReceived == m_nFrameLength) return 1;
        return 0;
    }

    // Negative means the answer is unacceptable, 0 that no start has been seen yet, and a positive
    // value is the offset just past the first message's head.
    int start = FindStreamStart(m_pRecvBuffer.get(), m_nReceived);
    if (start < 0) {
        m_hInputSocket.Shutdown(2);
        g_serverErrorFlag = true;
        m_bError = true;
        StopReading();
        // The error flag is already set and reading stopped, so 0 is enough to end the pump's
        // loop.
        return 0;
    }
    if (start == 0) return 0;
    const uint8_t* msg = m_pRecvBuffer.get() + start - kHeadSize;
    uint32_t len = multiuser::MuGetU32(msg + 2);
    if (len < multiuser::kMuHeaderSize || len > multiuser::kMuMaxFrameLength) return -1;
    // The first message is read from what has arrived; the bytes behind it are
    // dropped (the server sends nothing more until the output side is open).
    uint32_t avail = m_nReceived - uint32_t(start - kHeadSize);
    // With start 206 and 300 bytes received, the head is at 200 and 100 bytes are available: a
    // length of 80 is parsed as 80, one of 150 is cut to 100.
    m_nParseLength = len < avail ? len : avail;
    m_nFrameLength = len;
    m_pRecvPos = m_pRecvBuffer.get() + start;
    return 2;
}

// --- sending -----------------------------------------------------------------------

void CMultiUserSession::WatchOutputForWrite(bool on) {
    if (m_pOutputSocket) m_pOutputSocket->Watch(on);
}

// Makes one send attempt: -1 is a fatal error already shown, 0 nothing sent yet, 1 some or all
// sent. The caller sets m_nSendTotal and m_nSent first and keeps the bytes in m_pSendBuffer,
// because the remainder is sent from there and not from this pointer.
int CMultiUserSession::SendBuffer(const uint8_t* bytes, uint32_t count) {
    m_bSending = true;
    if (m_pFrame) m_pFrame->SetSendLamp(true);
    SocketError err;
    long n = m_hOutputSocket.Send(bytes, count, err);
    if (n < 0) {
        if (const char* text = multiuser::MuSendErrorSentence(err)) {
            WatchOutputForWrite(false);
            ShowBox(text);
            return -1;
        }
        // Would block (or a passing error): the write notification sends it again.
        WatchOutputForWrite(true);
        return 0;
    }
    // If 600 of 1000 bytes are taken, m_nSent becomes 600 and ContinueSend offers the last 400
    // from that offset.
    m_nSent += uint32_t(n);
    if (m_nSent >= m_nSendTotal) {
        m_bSending = false;
        if (m_pFrame) m_pFrame->SetSendProgress(0);
        m_nSendTotal = 0;
        m_nSent = 0;
        WatchOutputForWrite(false);
    } else {
        WatchOutputForWrite(true);
    }
    return 1;
}

void CMultiUserSession::ContinueSend() {
    // The size test keeps the remainder inside the buffer should its contents have been replaced
    // by something shorter than the recorded total.
    if (!m_pSendBuffer.empty() && m_nSendTotal > m_nSent && m_bSending &&
        m_nSendTotal <= m_pSendBuffer.size()) {
        if (SendBuffer(m_pSendBuffer.data() + m_nSent, m_nSendTotal - m_nSent) == -1) {
            m_bError = true;
            m_nSendTotal = 0;
            m_nSent = 0;
        }
        return;
    }
    // Nothing is left to send, so the notification is turned off; otherwise a writable socket
    // would call back without end.
    WatchOutputForWrite(false);
}

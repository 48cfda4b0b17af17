// One session with the media server: the input connection (GET text, then framed
// messages from the server) and the output connection (POST text and the own id,
// then framed messages to the server). The connects run on worker threads that do
// nothing else; all reading, parsing and sending runs on the UI thread from socket
// readiness callbacks.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "multiuser/AvatarMessage.h"
#include "multiuser/MuProtocol.h"
#include "platform/Socket.h"
#include "world/ViewFlags.h"  // g_serverErrorFlag, raised and cleared by the session

class CAvatar;
class CAvatarMessage;
class CMultiUserSession;
class CSoundStream;
namespace multiuser {
class MultiUserFrame;
}

// The server's movement interval from message 7 (initially 5000).
extern uint32_t g_movementInterval;
// The other user's voice stream being played, or none. Cleared whenever the stream
// goes (its user leaves or is deleted, a world loads, the session ends).
extern CSoundStream* g_playingStream;

// A file's bytes in a buffer of its length + 16 (zeroed past the bytes); nullptr when
// it does not open, is no regular file, is empty, is longer than one message can carry
// or reads short. `size` gets the length.
std::unique_ptr<uint8_t[]> ReadWholeFile(const std::string& path, uint32_t& size);

// The two connections' notification ends. The input socket is watched for reading
// (and for writing only while the GET text is not all out), the output socket for
// writing only while a message is partly sent.
class CInputSocket {
public:
    explicit CInputSocket(CMultiUserSession* session) : m_pSession(session) {}
    void Attach(int fd);
    void OnReceive();
    void OnSend();
    void Watch(bool read, bool write);
    platform::SocketWatch* Watcher() { return m_watch.get(); }

    CMultiUserSession* m_pSession;

private:
    std::unique_ptr<platform::SocketWatch> m_watch;
};

class COutputSocket {
public:
    explicit COutputSocket(CMultiUserSession* session) : m_pSession(session) {}
    void Attach(int fd);
    void OnSend();
    void Watch(bool write);
    platform::SocketWatch* Watcher() { return m_watch.get(); }

    CMultiUserSession* m_pSession;

private:
    std::unique_ptr<platform::SocketWatch> m_watch;
};

namespace multiuser {

// Sentence and result (-1 ends the session, 0 carries on) for a failed read;
// nullptr when no box is shown.
const char* MuReceiveErrorSentence(platform::SocketError e, int& result);
// Sentence for a failed send (result -1 with a sentence, 0 without).
const char* MuSendErrorSentence(platform::SocketError e);

}  // namespace multiuser

class CMultiUserSession {
public:
    // The session shows at most this many other users (those who left count until
    // their places are wanted); later announcements are ignored, with one line in the
    // In box.
    static constexpr size_t kMaxUsers = 1000;

    explicit CMultiUserSession(multiuser::MultiUserFrame* frame = nullptr);
    ~CMultiUserSession();
    CMultiUserSession(const CMultiUserSession&) = delete;
    CMultiUserSession& operator=(const CMultiUserSession&) = delete;

    int Initialize();
    // Starts the input connect to host:port. `hostIsProxy`: the host is the HTTP
    // proxy option, taken as dotted digits only.
    int OpenInputChannel(uint16_t port, const std::string& host, bool hostIsProxy = false);
    int SendGetRequest();
    void SendPostRequest();
    void ReceivePump();
    int ReceiveChunk();
    int SendBuffer(const uint8_t* bytes, uint32_t count);
    void ContinueSend();
    // Message box for the error of the failed output connect.
    void ReportSocketError();

    // Message layer: the parser and the builders.
    void ParseMessage(CAvatarMessage& rec);
    int SendAvatarInfo(CAvatarMessage& own);
    void ReadAvatarFile(CAvatarMessage& own);
    // The builders: 1 when a message went to the send path, 0 when nothing could be
    // built (a type the builder does not make, no valid recipient, no file).
    int SendPlainMessage(CAvatarMessage& rec);
    int SendToRecipients(CAvatarMessage& rec, const uint16_t* list, size_t listBytes);
    int BroadcastMessage(CAvatarMessage& rec);

    // The other users (the frame's list).
    int AddAvatar(CAvatarMessage& rec);
    int MarkAvatarLeft(CAvatarMessage& rec);
    CAvatar* FindAvatar(uint16_t id);
    void MarkAllAvatarsLeft();
    int DispatchToAvatar(CAvatarMessage& rec);

    // True while a readiness callback or the parser of this session runs: the
    // owner must not delete the session then (a message box's loop lets timers in).
    bool IsBusy() const { return m_bInReceive || m_nInCallback > 0; }
    bool IsReadingStopped() const { return m_bReadStopped; }
    uint16_t OwnId() const { return m_nOwnId; }
    // This end's address of the input connection in dotted form; empty before it stands.
    std::string LocalAddress() const;
    uint16_t Port() const { return m_nPort; }
    // Connect threads of every session that have not ended yet (tests).
    static int ConnectThreadsRunning();
    multiuser::MultiUserFrame* Frame() const { return m_pFrame; }

    // Lets CInputSocket continue a GET text the socket took only in part.
    void ContinueGetRequest();
    // Takes the outcome of each connect that has ended (its status lines, its socket and
    // its flags) on the UI thread: the frame's step calls it, and so does the wake-up each
    // thread posts, whichever comes first.
    void CollectConnects();

    // Receive state (first answer, then frame by frame).
    uint32_t m_nFrameLength = 0;
    uint32_t m_nSpaceLeft = 0;
    uint32_t m_nReceived = 0;
    std::unique_ptr<uint8_t[]> m_pRecvBuffer;
    uint8_t* m_pRecvPos = nullptr;
    std::string m_strHost;
    std::unique_ptr<CInputSocket> m_pInputSocket;
    std::unique_ptr<COutputSocket> m_pOutputSocket;
    multiuser::MultiUserFrame* m_pFrame = nullptr;
    bool m_bInParse = false;
    uint32_t m_nAvatarTextSize = 0;
    uint16_t m_nBuildType = 0;
    const uint8_t* m_pParseStart = nullptr;
    std::string m_strAvatarText;
    // Written by the connect threads, read by the frame's step.
    std::atomic<bool> m_bRefused{false};
    bool m_bLoggedIn = false;
    bool m_bReady = false;
    std::atomic<bool> m_bError{false};
    bool m_bFramed = false;
    std::atomic<bool> m_bInputConnected{false};
    bool m_bOutputAttached = false;
    bool m_bInputAttached = false;
    std::atomic<bool> m_bOutputConnected{false};
    bool m_bSending = false;
    uint32_t m_nSendTotal = 0;
    uint32_t m_nSent = 0;
    std::vector<uint8_t> m_pSendBuffer;

private:
    struct Link;
    struct ConnectJob;
    // The worker thread of one connect: the look-up and the blocking connect, nothing
    // else. It never touches the session: the outcome waits in the job.
    static void RunConnect(std::shared_ptr<ConnectJob> job, std::shared_ptr<Link> link);
    // Starts the input or the output connect to m_strHost; false when no thread runs.
    bool StartConnect(bool output);
    void StartOutputConnect();
    void TakeConnectOutcome(ConnectJob& job);
    // The action on a message from or about the other users, by its type.
    void ActOnUserMessage(CAvatarMessage& rec);
    // Room in the list for a user announced with `id`: the record of a user who left
    // under that id goes, and at the bound so does the oldest that left. False (the
    // announcement is ignored) when the id's user is here or the list stays full.
    bool MakeRoomForUser(multiuser::AvatarList& list, uint16_t id);
    void AppendLine(const std::string& text);
    // A box shown while this session's sockets are not watched, so that the box's
    // loop cannot call back into the receive or send path.
    void ShowBox(const std::string& text);
    void StopReading();
    void StartNextHeader();
    void WatchOutputForWrite(bool on);

    uint16_t m_nPort = 80;
    bool m_bHostIsProxy = false;
    uint16_t m_nOwnId = 0;
    bool m_bInReceive = false;
    bool m_bReceiveSuspended = false;
    bool m_bReadStopped = false;
    bool m_bMoreToRead = false;
    bool m_bOutputStarted = false;
    bool m_bTooManyUsersTold = false;
    int m_nInCallback = 0;
    uint32_t m_nParseLength = 0;
    std::string m_getPending;
    platform::TcpSocket m_hInputSocket, m_hOutputSocket;
    // The connects under way; each thread holds its job as long as it runs, so a session
    // that ends need not wait for it.
    std::shared_ptr<ConnectJob> m_inputJob, m_outputJob;
    bool m_bInputStarted = false;
    int m_nConnectError = 0;
    std::shared_ptr<Link> m_link;

    friend class CInputSocket;
    friend class COutputSocket;
};

namespace multiuser {

// The connection part of the frame's session step: sends the POST text when the
// output connect stood, the GET text when the input connect stood. Returns false, and
// sends nothing, when the session's error flag is raised: the owner then ends the
// session (an error the sends raise is seen at the next step).
bool PumpSessionConnection(CMultiUserSession& session);

// A user leaves: the avatar goes out of the world and out of the travelers tree, its
// voice stops, and it neither moves nor speaks until its id is announced again. The
// record stays in the frame's list.
void MarkUserLeft(MultiUserFrame& frame, CAvatar& user);
// Every user of the frame's list leaves, the last first.
void MarkAllUsersLeft(MultiUserFrame& frame);

}  // namespace multiuser

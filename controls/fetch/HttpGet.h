// The location bar's own HTTP/1.0 client: one CHttpGet per fetch, on a thread of its
// own (FetchUrlThread). It connects to the web server or to the proxy, sends one GET,
// follows redirects, writes the body into a new cache file and reports its progress on
// the frame's message line; a finished fetch hands its file to the location bar, which
// asks the view to load it. A URL that does not start with "http://" is a local file
// and is handed over as it is.
#pragma once
#include "controls/fetch/FetchBounds.h"
#include "controls/fetch/FetchChannel.h"
#include "controls/fetch/HttpUrl.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class TcpClient;
}

class CHttpGet {
public:
    // State of the fetch (m_nState): only Done counts as success.
    enum { STATE_NEW = 0, STATE_FILE_CREATED = 1, STATE_WRITING = 2, STATE_DONE = 3 };
    enum { STATE_FAILED = -1 };
    // State of its socket (m_nSocketState).
    enum { SOCKET_NONE = 0, SOCKET_CONNECTED = 1, SOCKET_READING = 3, SOCKET_CONNECTING = 4 };
    enum { SOCKET_ERROR = -1 };
    static constexpr int kMaxRedirects = 5;

    // The URL and settings are copied; the socket is shared with whoever may cancel.
    CHttpGet(const std::string& url, const controls::FetchSettings& settings,
             std::shared_ptr<controls::FetchChannel> channel,
             std::shared_ptr<platform::TcpClient> socket);
    ~CHttpGet();
    CHttpGet(const CHttpGet&) = delete;
    CHttpGet& operator=(const CHttpGet&) = delete;

    // The whole fetch, redirects included; returns m_nState.
    int Run();
    // Any thread: the fetch stops at once (its socket is shut down, its waits woken)
    // and hands nothing over.
    void Cancel();
    bool IsCancelled() const;
    // The process's running fetch, cancelled (Stop). False when none runs.
    static bool CancelCurrent();

    std::string m_strUrl;  // replaced by a redirect's target
    std::string m_strHost;
    std::string m_strPath;       // the request target
    std::string m_strCacheFile;  // the file written, or the local file of a non-http URL
    std::string m_strHostAddress;
    std::string m_strProxy;
    int64_t m_nReceived = 0;        // body bytes of the current transfer
    int64_t m_nContentLength = -1;  // -1 while unknown
    int64_t m_nHeaderLength = 0;    // bytes of the response head
    int m_bRedirect = 0;
    int m_hFile = -1;
    std::atomic<int> m_nState{STATE_NEW};
    std::atomic<int> m_nSocketState{SOCKET_NONE};
    int m_nLastError = 0;
    int m_nPort = 80;
    uint64_t m_nStartClock = 0;
    int m_nRedirects = 0;
    bool m_bOwnsCacheFile = false;  // the file is ours to delete on failure
    int64_t m_nRead = 0;            // every byte read in this fetch, heads included

private:
    void Transfer();
    // The next bytes into m_buffer within the idle time and the fetch's bounds: how many,
    // 0 when the server closed, -1 on an error or once the bounds are past.
    long Receive();
    // A wait of wantMs cut to what the bounds leave; 0 once they are past.
    int BoundedWait(int wantMs) const;
    bool Connect();
    bool SendRequest();
    bool ReadBody(size_t bodyStart, size_t got);
    bool TakeBody(const char* data, size_t size);
    bool CreateCacheFile(const std::string& ext);
    // Copies the local file m_strCacheFile into a new cache file (which then takes its
    // place); false when the copy failed.
    bool CopyLocalIntoCache();
    void CloseCacheFile();
    void DropCacheFile();
    // Ends the transfer as failed; the text and a beep unless it was cancelled.
    void Fail(const std::string& text);
    void ShowText(const std::string& text);

    controls::FetchSettings m_settings;
    std::shared_ptr<controls::FetchChannel> m_channel;
    std::shared_ptr<platform::TcpClient> m_socket;
    controls::HttpUrl m_url;
    controls::FetchBounds m_bounds;
    std::vector<char> m_buffer;
};

namespace controls {

// What a fetch thread is started with; everything is the thread's own copy.
struct FetchJob {
    std::string url;
    FetchSettings settings;
    std::shared_ptr<FetchChannel> channel;
    std::shared_ptr<platform::TcpClient> socket;
};

// The fetch's texts on the message line, as the frame shows them.
std::string ConnectingText(const std::string& host);
std::string ConnectErrorText(const std::string& host);
std::string ProgressText(int64_t received, int64_t contentLength, uint64_t elapsedMs);
extern const char* const kTransferCompleteText;
extern const char* const kDownloadsAbortedText;

}  // namespace controls

// The thread procedure of one fetch: registers it as the process's current fetch
// (cancelling the one before, whose result is then dropped), runs it, hands a finished
// file to the owner, and unregisters. A newer fetch registers only after an older one
// has handed over, so the newest load always arrives last. Returns 0.
int FetchUrlThread(controls::FetchJob job);

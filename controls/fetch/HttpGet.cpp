/*
 * Fetches one URL into a local file over a plain HTTP/1.0 GET, or hands over a local file as it is
 * or as a cache copy. FetchUrlThread registers the fetch as the process's current one, calls Run,
 * and passes the result to the channel unless a newer fetch took its place. Run goes once round
 * its loop for each URL, and Transfer either ends the fetch or leaves a redirect's target in
 * m_strUrl for the next round. Errors go through Fail, which drops the cache file and shows the
 * text. Cancelling works through the shared socket, which is also where the cancelled state is
 * kept.
 */
#include "controls/fetch/HttpGet.h"

#include "controls/OptionsFile.h"
#include "controls/fetch/CacheFile.h"
#include "controls/fetch/HttpResponse.h"
#include "platform/Clock.h"
#include "platform/Socket.h"
#include "platform/TcpClient.h"
#include "platform/Text.h"
#include "world/download/UrlResolve.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <mutex>

namespace controls {

const char* const kTransferCompleteText = " Document Transfer Complete";
const char* const kDownloadsAbortedText = " All Network Downloads aborted by user";

std::string ConnectingText(const std::string& host) {
    return "  Connecting: HTTP Host " + host + " ";
}

std::string ConnectErrorText(const std::string& host) {
    return "  Error Connection to Host " + host + " ";
}

// 512 of 2048 bytes shows 25 percent. A length of 0 counts as 100 percent, which also avoids
// dividing by zero; a negative length means that it is unknown.
std::string ProgressText(int64_t received, int64_t contentLength, uint64_t elapsedMs) {
    char buf[128];
    std::string text;
    if (contentLength >= 0) {
        const int64_t percent = contentLength > 0 ? received * 100 / contentLength : 100;
        std::snprintf(buf, sizeof buf,
                      " Transfered:%" PRId64 " Bytes of %" PRId64 " Bytes (%" PRId64 " ", received,
                      contentLength, percent);
        text = buf;
        text += "% complete)";
    } else {
        std::snprintf(buf, sizeof buf, " Transfered:%" PRId64 " Bytes of Unknown Length", received);
        text = buf;
    }
    // Padding to 65 characters keeps the rate in one place while the numbers grow; a longer text
    // is not cut.
    if (text.size() < 65) text.append(65 - text.size(), ' ');
    if (elapsedMs > 0) {
        // Bytes per millisecond are about kilobytes per second.
        text += "Transfer Rate:";
        text += FormatFloat(float(double(received) / double(elapsedMs)), 2);
        text += "KB per sec.";
    }
    return text;
}

}  // namespace controls

namespace {

constexpr size_t kReceiveChunk = 64 * 1024;
constexpr unsigned kFailBeep = 10;

// The process's running fetch. The lock also makes a hand-over and the registration
// of the next fetch one after the other.
std::mutex g_fetchLock;
// Points at an object on the stack of FetchUrlThread, so it has to be cleared or replaced, under
// g_fetchLock, before that function returns.
CHttpGet* g_currentFetch = nullptr;

}  // namespace

CHttpGet::CHttpGet(const std::string& url, const controls::FetchSettings& settings,
                   std::shared_ptr<controls::FetchChannel> channel,
                   std::shared_ptr<platform::TcpClient> socket)
    : m_strUrl(url),
      m_settings(settings),
      m_channel(std::move(channel)),
      m_socket(socket ? std::move(socket) : std::make_shared<platform::TcpClient>()),
      m_bounds(settings, platform::NowMs()) {}

// Closes the descriptor but leaves the file: after a finished fetch its name has been handed on.
CHttpGet::~CHttpGet() {
    CloseCacheFile();
    m_socket->Close();
}

void CHttpGet::Cancel() {
    m_socket->Stop();
}

bool CHttpGet::IsCancelled() const {
    return m_socket->Stopped();
}

// Holding the lock during Cancel keeps the fetch alive, since its thread needs the same lock
// before it can return and destroy it.
bool CHttpGet::CancelCurrent() {
    std::lock_guard<std::mutex> l(g_fetchLock);
    if (!g_currentFetch) return false;
    g_currentFetch->Cancel();
    return true;
}

void CHttpGet::ShowText(const std::string& text) {
    controls::FetchChannel::ShowText(m_channel, text);
}

int CHttpGet::Run() {
    m_nRedirects = 0;
    // The bounds hold for the whole fetch, redirects included, as for the host's downloads.
    m_bounds = controls::FetchBounds(m_settings, platform::NowMs());
    m_nRead = 0;
    for (;;) {
        m_bRedirect = 0;
        // Ends without a text or a beep, unlike the failures below.
        if (m_strUrl.empty() || IsCancelled()) return m_nState = STATE_FAILED;
        // The URL goes into the request line, where a break would end that line and begin another
        // header.
        if (controls::HasLineBreak(m_strUrl)) {
            Fail(controls::ConnectErrorText(""));
            return m_nState;
        }
        if (controls::StartsWithHttps(m_strUrl)) {
            // Not fetched here: it fails as a host that does not answer does.
            m_strHost = controls::HostOfUrl(m_strUrl);
            Fail(controls::ConnectErrorText(m_strHost));
            return m_nState;
        }
        if (!controls::StartsWithHttp(m_strUrl)) {
            // A local file (a file: URL names one too): handed over, never deleted.
            m_strCacheFile = world::LocalFileOfUrl(m_strUrl);
            // Not owned, so that DropCacheFile never unlinks the user's file.
            m_bOwnsCacheFile = false;
            // The loader gunzips "name.gz" into "name" beside it: a user's own
            // compressed world is copied into the cache first, so nothing of theirs
            // is overwritten.
            struct stat st {};
            // A file that does not exist passes both tests below and still ends as STATE_DONE.
            const bool exists = stat(m_strCacheFile.c_str(), &st) == 0;
            if ((exists && !S_ISREG(st.st_mode)) ||
                (exists && controls::EndsWithGz(m_strCacheFile) && !CopyLocalIntoCache())) {
                Fail(controls::ConnectErrorText(""));
                return m_nState;
            }
            return m_nState = STATE_DONE;
        }
        const platform::Result<controls::HttpUrl> parsed = controls::ParseHttpUrl(m_strUrl);
        m_url = parsed.value();
        if (!parsed) {
            m_strHost = controls::HostOfUrl(m_strUrl);
            Fail(controls::ConnectErrorText(m_strHost));
            return m_nState;
        }
        m_strHost = m_url.host;
        m_strPath = m_url.target;
        m_nPort = m_url.port;
        Transfer();
        if (!m_bRedirect) return m_nState;
        // Counted over the whole fetch, so two URLs that redirect to each other end here after
        // kMaxRedirects rounds.
        if (++m_nRedirects > kMaxRedirects) {
            Fail(controls::ConnectErrorText(m_strHost));
            return m_nState;
        }
    }
}

// One request and its response. The outcome is read from the members: m_bRedirect set means that
// m_strUrl holds the next URL; otherwise m_nState is STATE_DONE or STATE_FAILED.
void CHttpGet::Transfer() {
    m_strProxy = m_settings.proxy;
    m_nSocketState = SOCKET_NONE;
    m_nLastError = 0;
    m_nState = STATE_NEW;
    // Per-response counters start again for each redirect, while m_nRead and m_bounds run on.
    m_nReceived = 0;
    m_nContentLength = -1;
    m_nHeaderLength = 0;
    CloseCacheFile();
    if (!Connect() || !SendRequest()) return;
    m_nStartClock = platform::NowMs();

    if (m_buffer.size() != kReceiveChunk) m_buffer.resize(kReceiveChunk);
    controls::HttpHeadParser parser;
    size_t bodyStart = 0;
    long got = 0;
    for (;;) {
        got = Receive();
        // A close counts as a failure here too, because the head is not complete yet.
        if (got <= 0) return Fail(controls::ConnectErrorText(m_strHost));
        m_nHeaderLength += got;
        const auto r = parser.Feed(m_buffer.data(), size_t(got), bodyStart);
        if (r == controls::HttpHeadParser::Result::Bad)
            return Fail(controls::ConnectErrorText(m_strHost));
        if (r == controls::HttpHeadParser::Result::Done) break;
    }
    // bodyStart is an offset into the last chunk, whose remainder is body. Chunks of 1000 and 500
    // bytes with bodyStart 200 give 1500 - 300 = 1200 header bytes.
    m_nHeaderLength -= got - long(bodyStart);

    const controls::ResponsePlan plan = controls::PlanResponse(parser.Head(), m_settings.maxBytes);
    switch (plan.kind) {
        case controls::ResponsePlan::Kind::Fail:
            return Fail(controls::ConnectErrorText(m_strHost));
        case controls::ResponsePlan::Kind::Redirect: {
            const std::string target = controls::ResolveRedirect(m_url, plan.location);
            if (target.empty()) return Fail(controls::ConnectErrorText(m_strHost));
            // The body of a redirect is not read; the next round connects anew with the same
            // socket object, so a Cancel still reaches it.
            m_socket->Close();
            m_nSocketState = SOCKET_NONE;
            m_strUrl = target;
            m_bRedirect = 1;
            return;
        }
        case controls::ResponsePlan::Kind::Body:
            break;
    }
    m_nContentLength = plan.contentLength;
    if (!CreateCacheFile(controls::CacheExtension(m_url.target)))
        return Fail(controls::ConnectErrorText(m_strHost));
    m_nState = STATE_FILE_CREATED;
    // The buffer still holds the start of the body behind the head, so it has to be written out
    // before the next Receive overwrites it.
    if (!ReadBody(bodyStart, size_t(got))) return;
    CloseCacheFile();
    m_socket->Close();
    m_nSocketState = SOCKET_NONE;
    ShowText(controls::kTransferCompleteText);
    m_nState = STATE_DONE;
}

// Finds the address to connect to, the proxy's if one is set and otherwise the host's, trying a
// dotted address before a name lookup. On false, Fail has already run.
bool CHttpGet::Connect() {
    ShowText(controls::ConnectingText(m_strHost));
    uint32_t addr = 0;
    int port = m_url.port;
    if (!m_strProxy.empty()) {
        // The port setting is the proxy's; a URL's own port is sent to the proxy.
        port = 80;
        if (!m_settings.port.empty()) {
            port = 0;
            for (char c : m_settings.port) {
                // "8080" gives 8080 and "80a" gives 0, which the range test below refuses.
                // Checking the size before each further digit keeps a long number from
                // overflowing; "70000" leaves the loop whole and is refused below as well.
                if (c < '0' || c > '9' || port > 65535) {
                    port = 0;
                    break;
                }
                port = port * 10 + (c - '0');
            }
        }
        if (port < 1 || port > 65535 ||
            (!platform::ParseDottedIPv4(m_strProxy, addr) &&
             !platform::ResolveHostIPv4(m_strProxy, addr))) {
            m_nLastError = -1;
            Fail(controls::ConnectErrorText(m_strHost));
            return false;
        }
        m_strHostAddress = m_strProxy;
    } else {
        if (!platform::ParseDottedIPv4(m_strHost, addr) &&
            !platform::ResolveHostIPv4(m_strHost, addr)) {
            m_nLastError = -1;
            Fail(controls::ConnectErrorText(m_strHost));
            return false;
        }
        m_strHostAddress = platform::FormatIPv4(addr);
    }
    // From here on this is the port connected to, so with a proxy it is no longer the URL's.
    m_nPort = port;
    ShowText(controls::ConnectingText(m_strProxy.empty() ? m_strHostAddress : m_strHost));
    m_nSocketState = SOCKET_CONNECTING;
    const platform::SocketError err =
        m_socket->Connect(addr, uint16_t(port), BoundedWait(m_settings.connectTimeoutMs));
    if (err != platform::SocketError::None) {
        m_nLastError = -1;
        m_nSocketState = SOCKET_ERROR;
        Fail(controls::ConnectErrorText(m_strHost));
        return false;
    }
    m_nSocketState = SOCKET_CONNECTED;
    return true;
}

bool CHttpGet::SendRequest() {
    // A proxy needs the absolute URL to know which server is meant; the server itself gets only
    // the target.
    const std::string target = m_strProxy.empty() ? m_url.target : m_url.Absolute();
    // With HTTP/1.0 and no request to keep the connection, the server closes it after the
    // response, which is how ReadBody finds the end of a body without a length.
    const std::string request =
        "GET " + target + " HTTP/1.0\r\nHost: " + m_url.HostHeader() + "\r\n\r\n";
    if (m_socket->SendAll(request.data(), request.size(), BoundedWait(m_settings.idleTimeoutMs)) !=
        platform::SocketError::None) {
        // Set before Fail, which keeps SOCKET_ERROR but turns the other socket states into
        // SOCKET_NONE.
        m_nSocketState = SOCKET_ERROR;
        Fail(controls::ConnectErrorText(m_strHost));
        return false;
    }
    return true;
}

bool CHttpGet::ReadBody(size_t bodyStart, size_t got) {
    if (!TakeBody(m_buffer.data() + bodyStart, got - bodyStart)) return false;
    // With a known length the loop ends at the last byte without waiting for the close; a length
    // of 0 reads nothing more.
    while (m_nContentLength < 0 || m_nReceived < m_nContentLength) {
        const long n = Receive();
        if (n < 0) {
            Fail(controls::ConnectErrorText(m_strHost));
            return false;
        }
        if (n == 0) {
            // Without a length the close ends the body; with one, it came short.
            if (m_nContentLength < 0) return true;
            Fail(controls::ConnectErrorText(m_strHost));
            return false;
        }
        if (!TakeBody(m_buffer.data(), size_t(n))) return false;
    }
    return true;
}

// Cuts a timeout down to what the bounds still allow. With the default settings and no bytes yet,
// an idle wait of 60000 ms at the start becomes 30000, the end of the first floor window.
int CHttpGet::BoundedWait(int wantMs) const {
    return m_bounds.WaitMs(platform::NowMs(), wantMs);
}

// Gives the bytes read, 0 when the other side closed, or -1 for an error, a timeout or passed
// bounds. Each call overwrites the buffer from its start.
long CHttpGet::Receive() {
    const int wait = BoundedWait(m_settings.idleTimeoutMs);
    if (wait <= 0) return -1;
    platform::SocketError err;
    m_nSocketState = SOCKET_READING;
    const long n = m_socket->Receive(m_buffer.data(), m_buffer.size(), wait, err);
    m_nSocketState = SOCKET_CONNECTED;
    const uint64_t now = platform::NowMs();
    // Noted before Past is asked, so that these bytes count towards the floor. A close is exempt
    // from the test below, as it may be the proper end of the body.
    if (n > 0) m_bounds.Note(now, m_nRead += n);
    // A server that drips its bytes ends here, with the same text as one that stalls.
    if (n != 0 && m_bounds.Past(now)) return -1;
    return n;
}

// Writes one chunk of the body. With a length of 100 and 90 received, a chunk of 25 is cut to 10.
// A body of exactly maxBytes is still accepted.
bool CHttpGet::TakeBody(const char* data, size_t size) {
    if (m_nContentLength >= 0 && int64_t(size) > m_nContentLength - m_nReceived)
        size = size_t(m_nContentLength - m_nReceived);  // bytes past the length are not ours
    if (m_nReceived + int64_t(size) > m_settings.maxBytes) {
        Fail(controls::ConnectErrorText(m_strHost));
        return false;
    }
    // write may take only part of the data, so the loop goes on from where it stopped.
    while (size > 0) {
        const ssize_t w = write(m_hFile, data, size);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            Fail(controls::ConnectErrorText(m_strHost));
            return false;
        }
        data += w;
        size -= size_t(w);
        m_nReceived += w;
    }
    m_nState = STATE_WRITING;
    controls::FetchChannel::ShowProgress(
        m_channel,
        controls::ProgressText(m_nReceived, m_nContentLength, platform::NowMs() - m_nStartClock));
    return true;
}

bool CHttpGet::CopyLocalIntoCache() {
    // Nothing to copy: the loader reports the failed open (and writes nothing).
    if (access(m_strCacheFile.c_str(), R_OK) != 0) return true;
    const platform::Result<std::string> copy =
        controls::CopyIntoCache(m_strCacheFile, m_settings.cacheDir, m_settings.maxBytes);
    // The name and the ownership flag are still those of the user's file here, so the Fail that
    // follows does not delete it.
    if (!copy) return false;
    m_strCacheFile = *copy;
    m_bOwnsCacheFile = true;
    return true;
}

bool CHttpGet::CreateCacheFile(const std::string& ext) {
    m_hFile = controls::CreateCacheFile(m_settings.cacheDir, ext, m_strCacheFile);
    m_bOwnsCacheFile = m_hFile >= 0;
    return m_hFile >= 0;
}

void CHttpGet::CloseCacheFile() {
    if (m_hFile >= 0) {
        close(m_hFile);
        m_hFile = -1;
    }
}

// Clearing the name and the flag makes a second call harmless, and the next round starts without a
// file of its own.
void CHttpGet::DropCacheFile() {
    CloseCacheFile();
    if (m_bOwnsCacheFile && !m_strCacheFile.empty()) unlink(m_strCacheFile.c_str());
    m_bOwnsCacheFile = false;
    m_strCacheFile.clear();
}

// The cleanup comes before the test for cancelling, so a cancelled fetch leaves no partial file
// either.
void CHttpGet::Fail(const std::string& text) {
    m_nState = STATE_FAILED;
    m_socket->Close();
    if (m_nSocketState != SOCKET_ERROR) m_nSocketState = SOCKET_NONE;
    DropCacheFile();
    m_nReceived = 0;
    // A cancelled fetch ends quietly: whoever cancelled it says why.
    if (IsCancelled()) return;
    ShowText(text);
    controls::FetchChannel::Beep(m_channel, kFailBeep);
}

int FetchUrlThread(controls::FetchJob job) {
    CHttpGet get(job.url, job.settings, job.channel, job.socket);
    {
        std::lock_guard<std::mutex> l(g_fetchLock);
        // There is one current fetch per process, so this also stops a fetch that another frame
        // started.
        if (g_currentFetch) g_currentFetch->Cancel();
        g_currentFetch = &get;
    }
    const int state = get.Run();
    bool superseded;
    {
        std::lock_guard<std::mutex> l(g_fetchLock);
        // A newer fetch has registered itself if the pointer is no longer ours. The result is
        // posted under the same lock, so none can register between this test and the hand-over.
        superseded = g_currentFetch != &get;
        if (!superseded && state == CHttpGet::STATE_DONE)
            controls::FetchChannel::Finished(job.channel, get.m_strCacheFile, get.m_strUrl);
        else if (!superseded && !get.IsCancelled())
            controls::FetchChannel::Failed(job.channel);
        // Cleared only while it is ours; otherwise the newer fetch would lose its registration and
        // CancelCurrent could not find it.
        if (!superseded) g_currentFetch = nullptr;
    }
    // A result nobody will load is not left behind.
    if (superseded && state == CHttpGet::STATE_DONE && get.m_bOwnsCacheFile)
        unlink(get.m_strCacheFile.c_str());
    return 0;
}

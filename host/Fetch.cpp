// Downloads for the host's GetURL: libcurl for http(s), a bounded copy for file:.
#include "host/Fetch.h"

#include "host/Url.h"
#include "platform/Text.h"
#include "platform/WriteAll.h"

#include <curl/curl.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace host {
namespace {

// Creates dir/name exclusively; never follows a link planted there.
int CreateOutput(const std::string& dir, const std::string& name, std::string* path) {
    *path = dir + "/" + name;
    // The path is filled in before the open so that callers can name it in an error. O_EXCL makes
    // an existing file a failure (-1) rather than truncating it, so two fetches with one name need
    // two folders; the host gives each fetch its own.
    return open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

using platform::WriteAll;

// Copies block by block rather than handing out the source path, so the result is a file in `dir`
// like a download's. The outcome is gathered in `good`, and both descriptors are closed before a
// failed copy is removed.
FetchResult FetchFile(const std::string& url, const std::string& dir, const FetchLimits& limits,
                      const std::atomic<bool>* cancel) {
    FetchResult r;
    r.finalUrl = url;
    const platform::Result<std::string> path = FileUrlToPath(url);
    if (!path) {
        r.error = "not a local file URL";
        return r;
    }
    const std::string& src = *path;
    // O_NONBLOCK: a FIFO must not hold the worker (and the host's exit) in open().
    int in = open(src.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (in < 0) {
        r.error = std::string("cannot open ") + src + ": " + std::strerror(errno);
        return r;
    }
    struct stat st {};
    // Opening a directory read-only succeeds, and so does a FIFO, so the kind is checked here, on
    // the descriptor that will be read.
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(in);
        r.error = src + " is not a file";
        return r;
    }
    if (static_cast<uint64_t>(st.st_size) > limits.maxBytes) {
        close(in);
        r.error = src + " is too large";
        return r;
    }
    int out = CreateOutput(dir, LocalName(url), &r.path);
    if (out < 0) {
        close(in);
        r.error = std::string("cannot create ") + r.path + ": " + std::strerror(errno);
        return r;
    }
    std::vector<char> buf(1 << 16);
    bool good = true;
    for (;;) {
        // Looked at once per block of at most 64 KiB, which bounds how much is still copied after
        // a cancel.
        if (cancel && cancel->load()) {
            good = false;
            r.error = "cancelled";
            break;
        }
        ssize_t n = read(in, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            good = false;
            r.error = std::string("cannot read ") + src + ": " + std::strerror(errno);
            break;
        }
        if (n == 0) break;
        r.size += static_cast<uint64_t>(n);
        // Counted again while reading, because the file can grow after fstat gave its size. A file
        // of exactly maxBytes passes.
        if (r.size > limits.maxBytes) {
            good = false;
            r.error = src + " is too large";
            break;
        }
        if (!WriteAll(out, buf.data(), static_cast<size_t>(n))) {
            good = false;
            r.error = std::string("cannot write ") + r.path + ": " + std::strerror(errno);
            break;
        }
    }
    close(in);
    // close stands first in the condition so that it runs after a failed copy too; `good` then
    // keeps its failure from replacing the earlier error. A close can report a write error that
    // came late.
    if (close(out) != 0 && good) {
        good = false;
        r.error = std::string("cannot write ") + r.path;
    }
    if (!good) {
        // A partial copy is not left behind, and the empty path keeps a caller from opening one.
        unlink(r.path.c_str());
        r.path.clear();
        return r;
    }
    r.mimeType = GuessMimeType(r.path);
    r.ok = true;
    return r;
}

// What curl's callbacks share with FetchHttp. It can live on FetchHttp's stack because
// curl_easy_perform blocks until the transfer ends. The two flags record why OnData stopped, which
// curl's single write error does not tell.
struct HttpSink {
    int fd = -1;
    uint64_t size = 0;
    uint64_t max = 0;
    bool tooLarge = false;
    bool writeFailed = false;
    const std::atomic<bool>* cancel = nullptr;
};

// curl takes a return other than `len` as a failed write. The limit is tested before writing: with
// max 10 and size 8, a block of 2 is stored and a block of 3 ends the transfer with nothing of it
// written.
size_t OnData(char* p, size_t size, size_t n, void* user) {
    auto* s = static_cast<HttpSink*>(user);
    size_t len = size * n;
    if (s->size + len > s->max) {
        s->tooLarge = true;
        return 0;  // makes curl stop with CURLE_WRITE_ERROR
    }
    if (!WriteAll(s->fd, p, len)) {
        s->writeFailed = true;
        return 0;
    }
    s->size += len;
    return len;
}

// A nonzero return makes curl end with CURLE_ABORTED_BY_CALLBACK, which FetchHttp reports as
// "cancelled". It also runs while no data arrives, so a stalled transfer can be cancelled.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* s = static_cast<HttpSink*>(user);
    return s->cancel && s->cancel->load() ? 1 : 0;
}

FetchResult FetchHttp(const std::string& url, const std::string& dir, const FetchLimits& limits,
                      const std::atomic<bool>* cancel) {
    FetchResult r;
    r.finalUrl = url;
    CURL* c = curl_easy_init();
    if (!c) {
        r.error = "cannot start a transfer";
        return r;
    }
    HttpSink sink;
    sink.max = limits.maxBytes;
    sink.cancel = cancel;
    sink.fd = CreateOutput(dir, LocalName(url), &r.path);
    if (sink.fd < 0) {
        curl_easy_cleanup(c);
        r.error = std::string("cannot create ") + r.path + ": " + std::strerror(errno);
        return r;
    }
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // Transfers run on worker threads, where curl must not use signals for its timeouts.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is held to the same schemes as the first URL, so a server cannot lead the
    // transfer to a file: address.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, static_cast<long>(limits.maxRedirects));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutS);
    // A server that drips, or never ends, is cut off.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, limits.deadlineS);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerS);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedWindowS);
    // Refuses at once when the server announces too large a size; OnData catches a body whose
    // length was not given.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    // A status of 400 or above fails the transfer, so a server's error page is not delivered as
    // the file asked for.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "tolmen-host/1.0");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &sink);
    // Progress calls are off by default; without this OnProgress would not run and cancelling
    // would have no effect.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    CURLcode rc = curl_easy_perform(c);
    bool closed = close(sink.fd) == 0;
    char* type = nullptr;
    // The strings from curl_easy_getinfo belong to the handle, so they are copied before
    // curl_easy_cleanup.
    curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type);
    char* effective = nullptr;
    curl_easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &effective);
    if (effective) r.finalUrl = effective;
    if (type) {
        // Keeps the bare type: "Text/HTML ; charset=utf-8" is lowered, cut at the semicolon to
        // "text/html " and trimmed to "text/html".
        std::string t = platform::ToLower(type);
        size_t semi = t.find(';');
        if (semi != std::string::npos) t.resize(semi);
        while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
        r.mimeType = t;
    }
    if (rc == CURLE_OK && closed) {
        r.ok = true;
        r.size = sink.size;
        if (r.mimeType.empty()) r.mimeType = GuessMimeType(r.path);
    } else {
        // The sink's flags come before curl's own text, which would only speak of a failed write
        // when OnData stopped the transfer.
        if (sink.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
            r.error = "the download is too large";
        else if (sink.writeFailed || !closed)
            r.error = "cannot write " + r.path;
        else if (rc == CURLE_ABORTED_BY_CALLBACK)
            r.error = "cancelled";
        else
            r.error = errbuf[0] ? errbuf : curl_easy_strerror(rc);
        unlink(r.path.c_str());
        r.path.clear();
    }
    curl_easy_cleanup(c);
    return r;
}

}  // namespace

FetchLimits HostFetchLimits() {
    FetchLimits limits;
    // Takes a whole positive decimal number below the current value. With a deadline of 120, "5"
    // gives 5, while "300", "0" and "5s" leave 120.
    auto shorten = [](const char* name, long& value) {
        const char* v = std::getenv(name);
        if (!v || !*v) return;
        char* end = nullptr;
        const long n = std::strtol(v, &end, 10);
        if (*end == '\0' && n > 0 && n < value) value = n;
    };
    shorten("TOLMEN_TEST_FETCH_DEADLINE_S", limits.deadlineS);
    shorten("TOLMEN_TEST_FETCH_LOW_SPEED_WINDOW_S", limits.lowSpeedWindowS);
    return limits;
}

// The flag is a plain bool with no lock, so this has to run before worker threads exist;
// Host::Init calls it ahead of starting them.
void FetchGlobalInit() {
    static bool done = false;
    if (!done) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        done = true;
    }
}

// finalUrl is set even on failure, to `url` itself when no transfer took place.
FetchResult FetchUrl(const std::string& url, const std::string& dir, const FetchLimits& limits,
                     const std::atomic<bool>* cancel) {
    std::string scheme = UrlScheme(url);
    if (scheme == "file") return FetchFile(url, dir, limits, cancel);
    if (scheme == "http" || scheme == "https") return FetchHttp(url, dir, limits, cancel);
    FetchResult r;
    r.finalUrl = url;
    r.error = "unsupported URL: " + url;
    return r;
}

// Case does not matter: "World.WRL.GZ" gives x-world/x-vrml and "a.tar.gz" application/x-gzip. An
// unknown suffix gets the general binary type.
std::string GuessMimeType(const std::string& name) {
    // The first suffix that fits wins (".wrl.gz" before ".gz").
    static const struct {
        const char* suffix;
        const char* type;
    } kTypes[] = {
        {".wrl", "x-world/x-vrml"},    {".wrz", "x-world/x-vrml"}, {".wrl.gz", "x-world/x-vrml"},
        {".gz", "application/x-gzip"}, {".gif", "image/gif"},      {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},       {".png", "image/png"},      {".bmp", "image/bmp"},
        {".rgb", "image/x-rgb"},       {".sgi", "image/x-rgb"},    {".htm", "text/html"},
        {".html", "text/html"},        {".txt", "text/plain"},     {".wav", "audio/x-wav"},
    };
    const std::string n = platform::ToLower(name);
    for (const auto& t : kTypes)
        if (platform::EndsWith(n, t.suffix)) return t.type;
    return "application/octet-stream";
}

std::string MakePrivateDir(const std::string& prefix) {
    const char* t = std::getenv("TMPDIR");
    std::string base = t && *t ? t : "/tmp";
    std::string templ = base + "/" + prefix + "-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs a writable, NUL-terminated copy.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return std::string();
    return buf.data();
}

namespace {

// MakeOwnedDir and RemoveOrphanedDirs must agree on this name; after a change, folders left under
// the old one would no longer be collected.
constexpr const char* kOwnerLock = "owner.lock";

// Must choose as MakePrivateDir does, or the clean-up would search a different folder from the one
// used.
std::string TempBase() {
    const char* t = std::getenv("TMPDIR");
    return t && *t ? t : "/tmp";
}

}  // namespace

std::string MakeOwnedDir(const std::string& prefix) {
    std::string dir = MakePrivateDir(prefix);
    if (dir.empty()) return dir;
    // Locked under another name and then renamed: a lock file that another host can see
    // is always held already. The descriptor stays open (and locked) until the process ends.
    const std::string taking = dir + "/" + kOwnerLock + ".new", lock = dir + "/" + kOwnerLock;
    // An flock lock is shared with forked children, so O_CLOEXEC keeps a program the host starts
    // from holding it after the host has ended.
    const int fd = open(taking.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0 || rename(taking.c_str(), lock.c_str()) != 0) {
        if (fd >= 0) close(fd);
        RemoveTree(dir);
        return std::string();
    }
    return dir;
}

void RemoveOrphanedDirs(const std::string& prefix) {
    const std::string base = TempBase();
    DIR* d = opendir(base.c_str());
    if (!d) return;
    // Gathered first and removed after closedir, so the folder is not changed while it is being
    // read.
    std::vector<std::string> dead;
    const std::string start = prefix + "-";
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.compare(0, start.size(), start) != 0) continue;
        const std::string dir = base + "/" + name;
        struct stat st {};
        if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
            continue;
        // A folder without the lock is not one MakeOwnedDir finished: left alone.
        const std::string lock = dir + "/" + kOwnerLock;
        const int fd = open(lock.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat ls {};
        // LOCK_NB answers at once: a held lock means the owner still runs. This process's own
        // folder is spared too, since a second open of the file conflicts with the first.
        if (fstat(fd, &ls) == 0 && S_ISREG(ls.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
            dead.push_back(dir);
        close(fd);
    }
    closedir(d);
    for (const std::string& dir : dead) RemoveTree(dir);
}

// Works depth first because rmdir takes only an empty folder. Errors are passed over: an entry
// that cannot be removed makes the rmdir above it fail, and that folder stays.
void RemoveTree(const std::string& dir) {
    if (dir.empty() || dir == "/") return;
    DIR* d = opendir(dir.c_str());
    if (d) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n == "." || n == "..") continue;
            std::string p = dir + "/" + n;
            struct stat st {};
            // lstat sees a link itself, so a link to a folder is unlinked and what it points to is
            // kept.
            if (lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                RemoveTree(p);
            else
                unlink(p.c_str());
        }
        closedir(d);
    }
    rmdir(dir.c_str());
}

}  // namespace host

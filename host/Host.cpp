// The host: a browser's plug-in shell around libtolmen.so (see Host.h).
#include "host/Host.h"

#include "host/Capture.h"
#include "host/Opener.h"
#include "host/Url.h"
#include "platform/Warning.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/glcanvas.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/mstream.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {

constexpr int kWorkers = 4;
constexpr int kFullWidth = 800, kFullHeight = 600;    // the page of a full-page world
constexpr int kEmbedWidth = 640, kEmbedHeight = 480;  // the <embed> inside the host's page
constexpr int kEmbedLeft = 16, kEmbedTop = 48;
constexpr long long kTimeoutMs = 120000;    // a screenshot run gives up after this
constexpr long long kAskEveryMs = 1000;     // a view not ready with nothing in flight is asked
                                            // for a picture this often
constexpr long long kPageDataWaitMs = 250;  // a new page's data waits for its first pictures
constexpr long long kExposeWaitMs = 30;     // a first picture's expose comes within this

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string SelfDir() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string p(buf, static_cast<size_t>(n));
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

// libtolmen.so: beside the program as built (the stage folder), else where an install
// puts it, at the same relative path from the program's folder in any prefix.
std::string LibraryPath() {
    const std::string dir = SelfDir();
    const std::string beside = dir + "/libtolmen.so";
    if (access(beside.c_str(), F_OK) == 0) return beside;
    return dir + "/" TOLMEN_LIB_FROM_BIN "/libtolmen.so";
}

NPError CallGetURL(NPP instance, const char* url, const char* target) {
    return Host::Get().GetURL(instance, url, target);
}
void CallStatus(NPP instance, const char* message) {
    Host::Get().Status(instance, message);
}
const char* CallUserAgent(NPP) {
    return "tolmen-host/1.0";
}
// The plug-in never writes streams to the host.
NPError RefuseNewStream(NPP, NPMIMEType, const char*, NPStream**) {
    return NPERR_GENERIC_ERROR;
}

// The 3D view's GL canvas among the plug-in's windows.
wxWindow* FindGLCanvas(wxWindow* w) {
    if (!w) return nullptr;
    if (dynamic_cast<wxGLCanvas*>(w)) return w;
    for (wxWindow* c : w->GetChildren())
        if (wxWindow* f = FindGLCanvas(c)) return f;
    return nullptr;
}

// A name from the command line for the window: its bytes need not be UTF-8.
wxString Shown(const std::string& bytes) {
    wxString s = wxString::FromUTF8(bytes);
    return s.empty() && !bytes.empty() ? wxString(bytes.c_str(), wxConvISO8859_1) : s;
}

// The plug-in's record of its window: all of it, all visible.
NPWindow WindowRecord(wxWindow* w, wxSize size) {
    NPWindow win{};
    win.window = w;
    win.width = static_cast<uint32_t>(size.x);
    win.height = static_cast<uint32_t>(size.y);
    win.clipRect.right = static_cast<uint16_t>(size.x);
    win.clipRect.bottom = static_cast<uint16_t>(size.y);
    return win;
}

}  // namespace

Host& Host::Get() {
    static Host* h = new Host;  // lives until exit: the plug-in keeps its table
    return *h;
}

void Host::Fail(const std::string& message, int code) {
    platform::Warn(message);
    Quit(code);
}

bool Host::Init(const Options& options) {
    m_opt = options;
    m_startMs = NowMs();
    // From here on a signal ends the run even while the loop cannot take it.
    if (!m_signals.Start()) platform::Warn("cannot watch for signals");
    if (!m_opt.screenshot.empty()) setenv("TOLMEN_BATCH", "1", 1);  // message boxes to stderr
    m_lib.SetTrace(m_opt.trace);
    std::string libPath = LibraryPath();
    if (!m_lib.Load(libPath)) {
        platform::Warn(m_lib.error());
        return false;
    }
    FetchGlobalInit();
    // Folders of hosts that ended without removing theirs (killed, crashed) go first.
    RemoveOrphanedDirs("tolmen-host");
    m_tempDir = MakeOwnedDir("tolmen-host");
    if (m_tempDir.empty()) {
        platform::Warn("cannot make a temporary folder");
        return false;
    }
    m_signals.SetTempDir(m_tempDir);
    m_modals.Register();
    for (int i = 0; i < kWorkers; ++i) m_workers.emplace_back([this] { WorkerLoop(); });

    m_funcs.size = sizeof m_funcs;
    m_funcs.version = 1;
    m_funcs.geturl = CallGetURL;
    m_funcs.newstream = RefuseNewStream;
    m_funcs.status = CallStatus;
    m_funcs.uagent = CallUserAgent;
    m_lib.NP_PluginInit(&m_funcs);
    m_lib.PluginInit();
    m_pluginReady = true;
    if (!m_opt.screenshot.empty()) RecordSwaps(true);
    SetSwapObserver([](unsigned long n) { Host::Get().OnSwap(n); });

    BuildWindows();
    m_tick.SetOwner(this);
    Bind(wxEVT_TIMER, &Host::OnTick, this);
    // A screenshot run looks at the view's readiness twice a tick of the view's pace.
    m_tick.Start(m_opt.screenshot.empty() ? 20 : 5);

    if (m_opt.start) {
        std::string file = m_opt.target;
        if (const auto path = FileUrlToPath(ArgumentToUrl(file))) file = *path;
        wxTheApp->CallAfter([this, file] {
            if (!m_frame) return;
            m_startWindowAlive = true;
            if (!m_lib.Start(m_frame, file.c_str()) && !m_opt.screenshot.empty()) {
                Fail("the world " + file + " did not load", 5);
                return;
            }
            m_worldDelivered = true;
        });
    } else {
        StartFetch(Job::Page, nullptr, 0, ArgumentToUrl(m_opt.target));
    }
    return true;
}

void Host::BuildWindows() {
    wxString title = "Tolmen - " + Shown(m_opt.target);
    m_frame = new wxFrame(nullptr, wxID_ANY, title);
    if (m_opt.start) {
        m_frame->SetClientSize(kFullWidth, kFullHeight);
    } else if (m_opt.embed) {
        m_frame->SetClientSize(kEmbedLeft * 2 + kEmbedWidth, kEmbedTop + kEmbedHeight + kEmbedLeft);
        m_pagePanel = new wxPanel(m_frame, wxID_ANY);
        m_pagePanel->SetBackgroundColour(*wxWHITE);
        new wxStaticText(m_pagePanel, wxID_ANY,
                         "A world embedded in a page: " + Shown(m_opt.target),
                         wxPoint(kEmbedLeft, 16));
    } else {
        m_frame->SetClientSize(kFullWidth, kFullHeight);
    }
    m_frame->Bind(wxEVT_CLOSE_WINDOW, &Host::OnFrameClose, this);
    m_frame->Bind(wxEVT_SIZE, &Host::OnFrameSize, this);
    m_frame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
        if (e.GetEventObject() == m_frame) {
            m_frame = nullptr;
            m_startWindowAlive = false;
        }
        e.Skip();
    });
    m_frame->Show();
}

void Host::Shutdown() {
    if (m_shutDown) return;
    m_shutDown = true;
    m_tick.Stop();
    DestroyPage();
    m_cancel = true;
    m_jobWake.notify_all();
    for (auto& t : m_workers) t.join();
    m_workers.clear();
    m_ready.clear();
    if (m_pluginReady) m_lib.PluginShutdown();
    RemoveTree(m_tempDir);
    m_modals.Unregister();
    m_signals.Stop();
}

void Host::TakeSignal(int signal) {
    if (!m_signalTaken) {
        m_signalTaken = true;
        m_signals.Taken();
        m_modals.RefuseNew();
        m_exitCode = 128 + signal;
        platform::Warn(signal == SIGINT ? "interrupted, ending" : "terminated, ending");
    }
    if (m_quitting) return;
    // The plug-in's windows go only from the main loop: a dialog on a caller's stack would
    // be deleted with its parent under its own running loop.
    if (m_modals.CloseInnermost()) return;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (loop && !loop->IsMain()) return;  // some other loop: the watch ends the run if it stays
    Quit(128 + signal);
}

void Host::Quit(int code) {
    if (m_quitting) return;
    m_quitting = true;
    m_exitCode = code;
    DestroyPage();
    if (m_frame) {
        m_frame->Destroy();  // not Close: a batch run leaves the options file alone
        m_frame = nullptr;
    }
    if (wxTheApp) wxTheApp->ExitMainLoop();
}

// ---- browser functions ----

NPError Host::GetURL(NPP instance, const char* url, const char* target) {
    NPError r = NPERR_NO_ERROR;
    std::string asked = url ? url : "";
    std::string u = asked;
    std::string base = PageUrlOf(instance);
    if (!u.empty() && UrlScheme(u).empty() && !base.empty()) u = ResolveUrl(base, u);
    std::string scheme = UrlScheme(u);
    if (!url || !*url) {
        r = NPERR_GENERIC_ERROR;
    } else if (scheme != "file" && scheme != "http" && scheme != "https") {
        platform::Warn("cannot fetch " + u + ": unsupported URL");
        r = NPERR_GENERIC_ERROR;
    } else if (scheme == "file" && IsHttpUrl(base)) {
        // As browsers do: a page from the network may not read local files.
        platform::Warn(u + " may not be read by a page from " + base);
        r = NPERR_GENERIC_ERROR;
    } else if (!target) {
        if (!instance)
            r = NPERR_INVALID_INSTANCE_ERROR;
        else
            StartFetch(Job::Stream, instance, m_page && instance == &m_page->npp ? m_page->id : 0,
                       u, asked);
    } else if (IsWorldUrl(u)) {
        // A world shown in place of the page.
        if (m_opt.start)
            StartFetch(Job::Stream, instance, 0, u, asked);
        else
            StartFetch(Job::ReplacePage, nullptr, 0, u);
    } else if (IsHttpUrl(u)) {
        if (!m_opt.screenshot.empty()) {
            platform::Warn("batch mode, not opening " + u);
        } else if (!OpenWithDesktop(u)) {
            platform::Warn("cannot start xdg-open for " + u);
            r = NPERR_GENERIC_ERROR;
        }
    } else {
        platform::Warn("no viewer for " + u);
        r = NPERR_GENERIC_ERROR;
    }
    m_lib.Trace("NPN_GetURL(instance=%p, url=\"%s\", target=%s%s%s) -> %d",
                static_cast<void*>(instance), url ? url : "(null)", target ? "\"" : "",
                target ? target : "null", target ? "\"" : "", r);
    return r;
}

void Host::Status(NPP instance, const char* message) {
    m_lib.Trace("NPN_Status(instance=%p, \"%s\")", static_cast<void*>(instance),
                message ? message : "");
}

std::string Host::PageUrlOf(NPP npp) const {
    if (m_page && npp == &m_page->npp) return m_page->url;
    return std::string();
}

// ---- downloads ----

void Host::StartFetch(Job kind, NPP npp, int pageId, const std::string& url,
                      const std::string& asked) {
    std::string dir = m_tempDir + "/" + std::to_string(++m_serial);
    if (mkdir(dir.c_str(), 0700) != 0) {
        platform::Warn("cannot make " + dir);
        return;
    }
    ++m_inFlight;
    {
        std::lock_guard<std::mutex> l(m_jobLock);
        m_jobs.push_back(FetchJob{kind, npp, pageId, url, asked.empty() ? url : asked, dir});
    }
    m_jobWake.notify_one();
}

void Host::WorkerLoop() {
    for (;;) {
        FetchJob job;
        {
            std::unique_lock<std::mutex> l(m_jobLock);
            m_jobWake.wait(l, [this] { return m_cancel.load() || !m_jobs.empty(); });
            if (m_cancel) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        Delivery d{job.kind, job.npp,   job.pageId,
                   job.url,  job.asked, FetchUrl(job.url, job.dir, HostFetchLimits(), &m_cancel)};
        if (m_cancel) return;
        wxTheApp->CallAfter([this, d] { OnFetched(d); });
    }
}

void Host::OnFetched(Delivery d) {
    if (m_shutDown) return;
    m_ready.push_back(std::move(d));
    Pump();
}

// Deliveries run on the main loop only: never inside a plug-in call, nor inside a modal
// dialog's loop that the plug-in runs (a new page there would pull its frame away).
void Host::Pump() {
    if (m_pumping || m_shutDown || m_quitting || m_lib.InCall()) return;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (loop && !loop->IsMain()) return;  // the tick tries again
    m_pumping = true;
    while (!m_ready.empty() && !m_quitting) {
        Delivery d = std::move(m_ready.front());
        m_ready.pop_front();
        Deliver(d);
        --m_inFlight;
    }
    m_pumping = false;
}

void Host::Deliver(const Delivery& d) {
    const FetchResult& r = d.result;
    if (d.kind == Job::Page || d.kind == Job::ReplacePage) {
        if (!r.ok) {
            platform::Warn("cannot open " + d.url + ": " + r.error);
            if (d.kind == Job::Page) Quit(1);
            return;
        }
        OpenPage(d.url, r, d.kind == Job::Page && m_opt.embed ? NP_EMBED : NP_FULL);
        return;
    }
    if (d.kind == Job::PageData) {
        if (!DeliveryTargetAlive(d.npp, d.pageId)) return;
        if (!StreamFile(d.npp, d.asked, r) && !m_opt.screenshot.empty()) {
            Fail("the world " + d.url + " did not load", 5);
            return;
        }
        if (m_page && m_page->id == d.pageId) m_worldDelivered = true;
        return;
    }
    if (!r.ok) {
        // Like a browser: the plug-in hears nothing of a download that failed.
        platform::Warn("cannot fetch " + d.url + ": " + r.error);
        return;
    }
    if (!DeliveryTargetAlive(d.npp, d.pageId)) return;
    StreamFile(d.npp, d.asked, r);
}

bool Host::DeliveryTargetAlive(NPP npp, int pageId) const {
    if (m_page && m_page->created && npp == &m_page->npp)
        return pageId == 0 || pageId == m_page->id;
    // A TolmenStart frame's own instance record lives while its window does.
    return m_opt.start && m_startWindowAlive && pageId == 0;
}

// One stream as a browser gives it: NewStream, Write while the plug-in is ready for
// data (as-file streams get the bytes too), StreamAsFile, DestroyStream.
bool Host::StreamFile(NPP npp, const std::string& url, const FetchResult& r) {
    NPStream s{};
    s.url = url.c_str();
    s.end = r.size > 0xFFFFFFFFull ? 0 : static_cast<uint32_t>(r.size);
    s.ndata = this;
    uint16_t stype = NP_NORMAL;
    NPError err = m_lib.NewStream(npp, r.mimeType.c_str(), &s, 0, &stype);
    if (err != NPERR_NO_ERROR) return false;
    NPReason reason = NPRES_DONE;
    if (stype != NP_ASFILE && stype != NP_ASFILEONLY && stype != NP_NORMAL) {
        platform::Warn("plug-in asked for stream type " + std::to_string(stype) +
                       ", which this host does not serve");
        m_lib.DestroyStream(npp, &s, NPRES_NETWORK_ERR);
        return false;
    }
    if (stype != NP_ASFILEONLY) {
        int fd = open(r.path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            reason = NPRES_NETWORK_ERR;
        } else {
            std::vector<char> buf(1 << 16);
            size_t have = 0;  // bytes in buf not yet taken by the plug-in
            int32_t offset = 0;
            for (;;) {
                if (have == 0) {
                    ssize_t n = read(fd, buf.data(), buf.size());
                    if (n <= 0) break;
                    have = static_cast<size_t>(n);
                }
                int32_t ready = m_lib.WriteReady(npp, &s);
                if (ready <= 0) break;  // the plug-in wants no more data
                int32_t len = static_cast<int32_t>(std::min(have, static_cast<size_t>(ready)));
                int32_t took = m_lib.Write(npp, &s, offset, len, buf.data());
                if (took < 0) {
                    reason = NPRES_USER_BREAK;
                    break;
                }
                if (took == 0) break;
                took = std::min(took, len);
                std::memmove(buf.data(), buf.data() + took, have - static_cast<size_t>(took));
                have -= static_cast<size_t>(took);
                offset += took;
            }
            close(fd);
        }
    }
    if (reason == NPRES_DONE && (stype == NP_ASFILE || stype == NP_ASFILEONLY))
        m_lib.StreamAsFile(npp, &s, r.path.c_str());
    // The plug-in's answer tells whether a world it was to show came up.
    const NPError ended = m_lib.DestroyStream(npp, &s, reason);
    return reason == NPRES_DONE && ended == NPERR_NO_ERROR;
}

// ---- pages ----

void Host::OpenPage(const std::string& url, const FetchResult& r, uint16_t mode) {
    if (!m_frame) return;
    DestroyPage();
    m_page.reset(new Page);
    Page& p = *m_page;
    p.id = m_nextPageId++;
    p.url = url;
    p.mode = mode;
    p.npp.ndata = this;
    wxWindow* parent = m_frame;
    wxPoint pos(0, 0);
    wxSize size = m_frame->GetClientSize();
    if (mode == NP_EMBED && m_pagePanel) {
        parent = m_pagePanel;
        pos = wxPoint(kEmbedLeft, kEmbedTop);
        size = wxSize(kEmbedWidth, kEmbedHeight);
    } else if (m_pagePanel) {
        // A world replacing the host's page takes the whole window.
        m_pagePanel->Destroy();
        m_pagePanel = nullptr;
    }
    wxWindow* w =
        new wxWindow(parent, wxID_ANY, pos, size, wxCLIP_CHILDREN | wxFULL_REPAINT_ON_RESIZE);
    p.window = w;
    std::string width = std::to_string(size.x), height = std::to_string(size.y);
    std::string src = url, type = r.mimeType;
    char* argn[] = {const_cast<char*>("src"), const_cast<char*>("type"), const_cast<char*>("width"),
                    const_cast<char*>("height")};
    char* argv[] = {const_cast<char*>(src.c_str()), const_cast<char*>(type.c_str()),
                    const_cast<char*>(width.c_str()), const_cast<char*>(height.c_str())};
    bool embed = mode == NP_EMBED;
    NPError err = m_lib.New(r.mimeType.c_str(), &p.npp, mode, embed ? 4 : 0, embed ? argn : nullptr,
                            embed ? argv : nullptr);
    if (err != NPERR_NO_ERROR) {
        platform::Warn("the plug-in refused " + url + " (error " + std::to_string(err) + ")");
        w->Destroy();
        m_page.reset();
        if (!m_worldDelivered) Quit(1);
        return;
    }
    p.created = true;
    NPWindow win = WindowRecord(w, size);
    m_lib.SetWindow(&p.npp, &win);
    // The page's data follows on a later turn of the loop, as a browser's comes over the
    // network, once the new window has drawn its first (empty) pictures: the toolkit's
    // first paint and the window's first expose then cost nothing, and the world is drawn
    // once. A window that does not draw gets the data after a moment all the same.
    m_pageData.reset(new Delivery{Job::PageData, &p.npp, p.id, url, url, r});
    m_pageDataSwaps = SwapCount();
    m_pageDataMs = NowMs();
    m_firstPictureMs = -1;
    ++m_inFlight;
}

void Host::OnSwap(unsigned long swaps) {
    m_lib.Trace("picture %lu", swaps);
    if (m_pageData && m_firstPictureMs < 0) m_firstPictureMs = NowMs();
}

void Host::ReleasePageData() {
    if (!m_pageData) return;
    // A new window is drawn twice: by the toolkit's first paint and again for its first
    // expose by the X server, a few ms later.
    const unsigned long drawn = SwapCount() - m_pageDataSwaps;
    const long long now = NowMs();
    const bool settled = drawn >= 2 || (drawn == 1 && now - m_firstPictureMs >= kExposeWaitMs);
    if (!settled && now - m_pageDataMs < kPageDataWaitMs) return;
    m_ready.push_front(std::move(*m_pageData));
    m_pageData.reset();
    Pump();
}

void Host::DestroyPage() {
    if (!m_page) return;
    std::unique_ptr<Page> p = std::move(m_page);
    if (m_pageData && m_pageData->pageId == p->id) {
        m_pageData.reset();
        --m_inFlight;
    }
    if (p->created) m_lib.Destroy(&p->npp);  // the plug-in destroys the window it adopted
    if (wxWindow* w = p->window.get()) w->Destroy();
}

void Host::LayoutPage() {
    if (!m_frame) return;
    wxSize client = m_frame->GetClientSize();
    if (m_pagePanel) m_pagePanel->SetSize(client);
    if (!m_page || m_page->mode != NP_FULL) return;
    wxWindow* w = m_page->window.get();
    if (!w) return;
    w->SetSize(0, 0, client.x, client.y);
    if (m_page->created) {
        // As a browser does on resize; the plug-in follows the window's own size events.
        NPWindow win = WindowRecord(w, client);
        m_lib.SetWindow(&m_page->npp, &win);
    }
}

void Host::OnFrameSize(wxSizeEvent& e) {
    if (!m_opt.start) LayoutPage();
    e.Skip();
}

// Closing the window does to the plug-in what a browser's window close does: the
// adopted window is closed (the plug-in saves its options and bookmarks), then the
// instance is destroyed.
void Host::OnFrameClose(wxCloseEvent& e) {
    if (m_page) {
        if (wxWindow* w = m_page->window.get()) w->Close(true);
        DestroyPage();
    }
    e.Skip();  // the frame's default close destroys it; the app then ends
}

// ---- screenshot mode ----

void Host::OnTick(wxTimerEvent&) {
    if (const int signal = m_signals.Pending()) return TakeSignal(signal);
    ReleasePageData();
    if (!m_ready.empty()) Pump();
    if (!m_opt.screenshot.empty()) ScreenshotStep();
}

void Host::ScreenshotStep() {
    if (m_quitting || m_shotDone) return;
    long long now = NowMs();
    if (now - m_startMs > kTimeoutMs) {
        Fail("timed out waiting for the world to be drawn", 3);
        return;
    }
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (loop && !loop->IsMain()) return;
    // The world has come and nothing the plug-in asked for is still on its way.
    if (!m_worldDelivered || m_inFlight > 0) {
        m_settledMs = -1;
        return;
    }
    wxWindow* root = m_opt.start ? static_cast<wxWindow*>(m_frame)
                     : m_page    ? m_page->window.get()
                                 : nullptr;
    auto* canvas = dynamic_cast<wxGLCanvas*>(FindGLCanvas(root));
    if (!canvas) {
        Fail("no 3D view to capture", 2);
        return;
    }
    if (m_settledMs < 0) m_settledMs = now;
    // The view says when it is done: no load, request or redraw waiting, and its last
    // picture drawn, which the swap hook has read back.
    platform::ViewReadiness view;
    const bool told = ReadViewReadiness(canvas->GetXWindow(), &view);
    if (told && view.ready && view.pictures > 0) {
        Pixels px;
        if (TakeSwapCapture(&px)) {
            m_lib.Trace("screenshot: the view is ready after %lu pictures", view.pictures);
            Finish(px);
            return;
        }
    }
    // A view that stays unready with nothing in flight (a paint that came while it could
    // not draw is lost, or it never drew) is asked for a picture now and then.
    const bool drawn = told && view.pictures > 0;
    if (now - m_settledMs < kAskEveryMs || now - m_askedMs < kAskEveryMs) return;
    if (!drawn && ++m_askTries > 10) {
        Fail("the 3D view never drew (" + std::to_string(SwapCount()) + " buffer swaps in all)", 3);
        return;
    }
    canvas->Refresh(false);
    canvas->Update();
    m_askedMs = now;
}

void Host::Finish(const Pixels& px) {
    m_shotDone = true;
    RecordSwaps(false);
    if (!SavePng(m_opt.screenshot, px))
        Fail("cannot write " + m_opt.screenshot, 4);
    else
        Quit(0);
}

bool Host::SavePng(const std::string& path, const Pixels& p) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxImage img(p.width, p.height, false);
    std::memcpy(img.GetData(), p.rgb.data(), p.rgb.size());
    // A batch run, not an archive: the fastest compression and no filter search (which
    // alone took two thirds of the save).
    img.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, 1);
    constexpr int kPngFilterNone = 0x08;  // libpng's PNG_FILTER_NONE
    img.SetOption(wxIMAGE_OPTION_PNG_FILTER, kPngFilterNone);
    // Encoded in memory and written under the name's own bytes (a wxString name would
    // need them to be UTF-8).
    wxMemoryOutputStream png;
    if (!img.SaveFile(png, wxBITMAP_TYPE_PNG)) return false;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::vector<char> bytes(png.GetLength());
    png.CopyTo(bytes.data(), bytes.size());
    bool ok = true;
    for (size_t at = 0; ok && at < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) at += size_t(n);
    }
    return close(fd) == 0 && ok;
}

}  // namespace host

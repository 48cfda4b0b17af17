// The host program: plays the web browser around libtolmen.so. Owns the wxApp's
// windows, one page (full page or a view embedded in a page), the function table
// handed to the plug-in, the downloads, and the batch screenshot mode.
#pragma once
#include "host/Fetch.h"
#include "host/ModalDialogs.h"
#include "host/Options.h"
#include "host/Plugin.h"
#include "host/Signals.h"

#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace host {

class Host : public wxEvtHandler {
public:
    static Host& Get();
    // False when the library cannot be loaded; the reason is on stderr.
    bool Init(const Options& options);
    // Ends downloads and lets the plug-in go. Called once, from the app's OnExit.
    void Shutdown();
    int exitCode() const { return m_exitCode; }

    // The browser functions the plug-in reaches through the table.
    NPError GetURL(NPP instance, const char* url, const char* target);
    void Status(NPP instance, const char* message);

private:
    struct Page {
        NPP_t npp{};
        wxWeakRef<wxWindow> window;
        std::string url;
        uint16_t mode = NP_FULL;
        bool created = false;  // New succeeded, Destroy still owed
        int id = 0;
    };
    enum class Job { Page, Stream, ReplacePage, PageData };
    struct Delivery {
        Job kind;
        NPP npp;
        int pageId;
        std::string url;    // what is fetched
        std::string asked;  // the URL as the plug-in asked for it: the stream's url
        FetchResult result;
    };

    void Fail(const std::string& message, int code);
    void BuildWindows();
    void StartFetch(Job kind, NPP npp, int pageId, const std::string& url,
                    const std::string& asked = "");
    void WorkerLoop();
    void OnFetched(Delivery d);
    void Pump();
    void Deliver(const Delivery& d);
    bool StreamFile(NPP npp, const std::string& url, const FetchResult& r);
    void OpenPage(const std::string& url, const FetchResult& r, uint16_t mode);
    void ReleasePageData();
    void OnSwap(unsigned long swaps);
    void DestroyPage();
    bool DeliveryTargetAlive(NPP npp, int pageId) const;
    std::string PageUrlOf(NPP npp) const;
    void LayoutPage();
    void OnFrameClose(wxCloseEvent& e);
    void OnFrameSize(wxSizeEvent& e);
    void OnTick(wxTimerEvent& e);
    void ScreenshotStep();
    bool SavePng(const std::string& path, const struct Pixels& p);
    void Finish(const struct Pixels& p);
    void Quit(int code);
    // SIGINT or SIGTERM is waiting: the modal dialogs close, then the run ends with
    // 128 + signal. Called on each tick until it has.
    void TakeSignal(int signal);

    Options m_opt;
    SignalWatch m_signals;
    ModalDialogs m_modals;
    bool m_signalTaken = false;
    PluginLibrary m_lib;
    NPNetscapeFuncs m_funcs{};
    std::string m_tempDir;
    int m_serial = 0;

    wxFrame* m_frame = nullptr;
    wxWindow* m_pagePanel = nullptr;  // the host's page around an embedded view
    std::unique_ptr<Page> m_page;
    int m_nextPageId = 1;
    bool m_startWindowAlive = false;

    // Downloads: a few workers take jobs; results come back to the UI thread.
    struct FetchJob {
        Job kind;
        NPP npp;
        int pageId;
        std::string url;
        std::string asked;
        std::string dir;
    };
    std::mutex m_jobLock;
    std::condition_variable m_jobWake;
    std::deque<FetchJob> m_jobs;
    std::vector<std::thread> m_workers;
    std::atomic<bool> m_cancel{false};
    std::deque<Delivery> m_ready;
    int m_inFlight = 0;  // jobs queued, running or waiting to be delivered
    // The new page's own data, held until its window has drawn once.
    std::unique_ptr<Delivery> m_pageData;
    unsigned long m_pageDataSwaps = 0;
    long long m_pageDataMs = 0;
    long long m_firstPictureMs = -1;  // the new window's first picture
    bool m_pumping = false;

    // Screenshot mode.
    wxTimer m_tick;
    bool m_worldDelivered = false;
    long long m_startMs = 0;
    bool m_shotDone = false;
    long long m_settledMs = -1;  // since when nothing has been in flight
    long long m_askedMs = 0;     // the last picture asked for
    int m_askTries = 0;
    bool m_quitting = false;
    bool m_shutDown = false;
    bool m_pluginReady = false;  // the table was handed over and PluginInit ran
    int m_exitCode = 0;
};

}  // namespace host

// Frames for the command tests: a TolmenStart frame in a top-level window, a plug-in
// frame in a child window, a modal runner that answers dialogs, and a message sink.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>

class CMainFrame;
class wxDialog;

namespace testsupport {
class HttpServer;
}

namespace c2 {

// The config folder of this test program (made once, private).
const std::string& ConfigDir();
std::string WriteFile(const std::string& name, const std::string& text);
// A world with a camera at (0, 1, 10) and one without.
std::string WorldWithCamera();
std::string WorldWithoutCamera();

// A top-level window with a frame started in it (menu bar attached).
CMainFrame* StartFrame(wxFrame*& top, const std::string& world);
// A plug-in frame (full-page flags) in a child window of a fresh top-level window.
CMainFrame* PluginFrame(wxFrame*& top, wxWindow*& child, const std::string& world);
void Close(wxFrame* top);

// Answers every modal dialog with `answer`, after `inside` (if any) ran on it.
struct DialogAnswers {
    explicit DialogAnswers(int answer, std::function<void(wxDialog&)> inside = nullptr);
    ~DialogAnswers();
    int count = 0;
    std::vector<std::string> titles;
};

// Message boxes are recorded instead of shown.
struct MessageLog {
    MessageLog();
    ~MessageLog();
    std::vector<std::string> texts;
};

// The browser's get-URL calls, recorded (a host table is installed while it lives).
struct BrowserCalls {
    BrowserCalls();
    ~BrowserCalls();
    struct Call {
        std::string url, target;
    };
    std::vector<Call> calls;
};

// The web the location bar's own fetches reach: an HTTP server on loopback that serves
// a world at every path, with the maker's host (Home) pointed at it while this lives.
struct LoopbackWeb {
    LoopbackWeb();
    ~LoopbackWeb();
    std::string Url(const std::string& path) const;
    int Requests(const std::string& path) const;
    std::unique_ptr<testsupport::HttpServer> server;
};
// Runs the loop until the frame's location bar has no fetch running and its view no load
// waiting; false when that does not come within a generous bound.
bool WaitForFetches(CMainFrame* frame);

void Pump(int rounds = 5);
// Optional screenshots: TOLMEN_SHOTS names a folder.
void Screenshot(const std::string& name);

}  // namespace c2

// Frames for the command tests: a TolmenStart frame in a top-level window, a plug-in
// frame in a child window, a modal runner that answers dialogs, and a message sink.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <wx/frame.h>

class CMainFrame;
class wxDialog;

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

void Pump(int rounds = 5);
// Optional screenshots: TOLMEN_SHOTS names a folder.
void Screenshot(const std::string& name);

}  // namespace c2

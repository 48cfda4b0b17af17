/*
 * Sets up the windows, world files and recorders that the command tests share. StartFrame and
 * PluginFrame go through ConfigDir() first, so the temporary config folder is in use before a
 * frame exists, and they hand the top-level window back through `top` for Close(). The recorder
 * structs install a process-wide hook or environment variable in their constructor and take it out
 * in their destructor, so their scope bounds their effect. Hooks do not stack: a second recorder
 * of the same kind replaces the first, and the end of either removes the hook.
 */
#include "Support.h"

#include "controls/urlbar/UrlDialogBar.h"
#include "platform/Browser.h"
#include "platform/MessageBox.h"
#include "platform/npapi.h"
#include "shell/MainFrame.h"
#include "shell/PluginApp.h"
#include "support/FrameProbe.h"
#include "support/FrameTestEnv.h"
#include "support/HttpServer.h"
#include "support/WxTestEnv.h"
#include "world/DunelView.h"
#include "world/commands/ModalRunner.h"

#include <wx/dialog.h>

#include <cstdlib>
#include <fstream>

::testing::Environment* const g_wxEnv =
    ::testing::AddGlobalTestEnvironment(new wxtest::Environment("commands"));

namespace c2 {

const std::string& ConfigDir() {
    // The lambda runs on the first call only. Later calls return the same folder, so files written
    // by WriteFile and settings saved by one test are still there for the next.
    static const std::string dir = [] {
        std::string d = wxtest::UseTempConfigDir();
        setenv("TOLMEN_BATCH", "1", 1);
        return d;
    }();
    return dir;
}

std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = ConfigDir() + "/" + name;
    std::ofstream(path) << text;
    return path;
}

std::string WorldWithCamera() {
    return WriteFile(
        "camera.wrl",
        "#VRML V1.0 ascii\nSeparator {\n PerspectiveCamera { position 0 1 10 }\n"
        " Cube { width 2 height 2 depth 2 }\n Translation { translation 0 0 -20 }\n Cube {}\n}\n");
}

std::string WorldWithoutCamera() {
    return WriteFile("nocamera.wrl",
                     "#VRML V1.0 ascii\nSeparator { Cube { width 4 height 1 depth 4 } }\n");
}

LoopbackWeb::LoopbackWeb() : server(std::make_unique<testsupport::HttpServer>()) {
    const std::string world = "#VRML V1.0 ascii\nSeparator { Cube { } }\n";
    // The handler outlives this constructor, so it holds its own copy of the world text.
    server->SetFallback([world](const testsupport::HttpRequest&) {
        testsupport::HttpResponse r;
        r.contentType = "x-world/x-vrml";
        r.body = world;
        return r;
    });
    if (!server->Start()) ADD_FAILURE() << "no loopback server";
    setenv("TOLMEN_MAKER_HOST", ("127.0.0.1:" + std::to_string(server->port())).c_str(), 1);
}

// The host variable goes before the server stops, so nothing is newly pointed at a server that is
// shutting down.
LoopbackWeb::~LoopbackWeb() {
    unsetenv("TOLMEN_MAKER_HOST");
    server->Stop();
}

std::string LoopbackWeb::Url(const std::string& path) const {
    return server->Url(path);
}

int LoopbackWeb::Requests(const std::string& path) const {
    return server->RequestCount(path);
}

bool WaitForFetches(CMainFrame* started) {
    // The frame may go while its fetches run.
    const wxWeakRef<CMainFrame> frame(started);
    for (int i = 0; i < 4000; ++i) {
        if (!CMainFrame::IsLive(frame) || !frame->m_pUrlBar) return false;
        if (frame->m_pUrlBar->Fetches().Running() == 0) {
            // The hand-over is queued before the thread ends; the tick loads it.
            Pump();
            if (!frame->GetView() || !frame->GetView()->IsLoadPending()) return true;
        }
        wxtest::PumpFor(5);
    }
    return false;
}

void Pump(int rounds) {
    wxtest::Pump(rounds);
}

CMainFrame* StartFrame(wxFrame*& top, const std::string& world) {
    ConfigDir();
    return wxtest::StartFrameIn(top, world, wxSize(760, 540));
}

CMainFrame* PluginFrame(wxFrame*& top, wxWindow*& child, const std::string& world) {
    ConfigDir();
    top = new wxFrame(nullptr, wxID_ANY, "Host page");
    top->SetClientSize(wxSize(760, 540));
    child = new wxWindow(top, wxID_ANY, wxPoint(0, 0), top->GetClientSize());
    top->Show();
    Pump();
    CMainFrame* frame = theApp.CreateMainFrame();
    // The flags are set before the window is attached and the frame initialised, so that both
    // steps run with them in place.
    testsupport::Probe(*frame).m_bEmbedded = 0;
    testsupport::Probe(*frame).m_bShowUrlBar = 0;
    testsupport::Probe(*frame).m_bShowNavAids = 1;
    frame->m_bShowStatusBar = 0;
    frame->AdoptWindow(child);
    frame->m_bAttached = frame->AttachPluginWindow(child);
    theApp.InitMainFrame(frame);
    if (CMainFrame::IsLive(frame)) frame->OpenWorld(world.c_str(), world.c_str());
    Pump();
    return frame;
}

void Close(wxFrame* top) {
    if (!top) return;
    top->Close(true);
    Pump(10);
}

DialogAnswers::DialogAnswers(int answer, std::function<void(wxDialog&)> inside) {
    // The runner holds `this`, so the object must stay where it was built until its destructor
    // runs. The dialog is not shown here, so the transfer that showing it would bring is done by
    // hand; `inside` then finds filled controls.
    world::SetModalRunner([this, answer, inside](wxDialog& dlg) {
        ++count;
        titles.push_back(dlg.GetTitle().utf8_string());
        dlg.TransferDataToWindow();
        if (inside) inside(dlg);
        // An OK whose data does not validate or transfer counts as Cancel, much as a real dialog
        // would refuse to close with it.
        if (answer == wxID_OK && !dlg.TransferDataFromWindow()) return int(wxID_CANCEL);
        return answer;
    });
}
DialogAnswers::~DialogAnswers() {
    world::SetModalRunner(nullptr);
}

MessageLog::MessageLog() {
    platform::SetMessageSink([this](const std::string& text, const std::string&, unsigned flags) {
        texts.push_back(text);
        // Callers get the default answer for their flags, so code that waits for a button goes on.
        return platform::DefaultAnswer(flags);
    });
}
MessageLog::~MessageLog() {
    platform::SetMessageSink(platform::StderrMessageSink());
}

namespace {
// The callback has no argument that leads to the recorder, so this pointer names the one that is
// live.
BrowserCalls* g_calls = nullptr;
NPNetscapeFuncs g_table{};
NPError RecordGetUrl(NPP, const char* url, const char* target) {
    if (g_calls) g_calls->calls.push_back({url ? url : "", target ? target : ""});
    return NPERR_NO_ERROR;
}
}  // namespace

BrowserCalls::BrowserCalls() {
    g_calls = this;
    g_table.size = sizeof g_table;
    g_table.geturl = RecordGetUrl;
    g_pBrowserFuncs = &g_table;
}
BrowserCalls::~BrowserCalls() {
    g_pBrowserFuncs = nullptr;
    g_calls = nullptr;
}

void Screenshot(const std::string& name) {
    if (testsupport::ShotsDir().empty()) return;
    Pump(10);
    testsupport::SaveScreen(name);
}

}  // namespace c2

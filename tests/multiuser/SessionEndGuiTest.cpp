// A session that ends must leave the program's loop quiet: the toolkit's loop runs
// for a second after the end (and again after the session is deleted) with the CPU
// time it takes measured, while the 3D view is asked to redraw.
#include <gtest/gtest.h>

#include <time.h>

#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/timer.h>

#include <Inventor/SoDB.h>

#include <fstream>

#include "SessionFixture.h"
#include "support/MediaServer.h"
#include "support/ViewTestEnv.h"
#include "viewer/SoMfcViewer.h"

using namespace mu_test;

WxConsoleEnvironment* WxConsoleEnvironment::s_env = nullptr;

namespace {

CDunelDoc* g_doc = nullptr;
CDunelView* g_view = nullptr;
wxFrame* g_frame = nullptr;
std::string g_dir;

class GuiEnvironment : public wxtest::Environment {
public:
    GuiEnvironment() : wxtest::Environment("mu_end_gui", true) {}
    void SetUp() override {
        SoDB::init();
        wxtest::Environment::SetUp();
        if (!Started()) return;
        g_dir = wxtest::UseTempWorkDir("tolmen-muend");
        g_doc = new CDunelDoc;
        g_view = wxtest::OpenView(g_frame, g_doc, "Tolmen session end", 200, 200);
        ASSERT_NE(g_view, nullptr);
        const std::string world = wxtest::WriteWorld(g_dir, "cube.wrl", "Cube { }");
        ASSERT_EQ(wxtest::LoadWorld(g_view, world), 1);
    }
    void TearDown() override {
        wxtest::CloseView(g_frame);
        g_view = nullptr;
        delete g_doc;
        wxtest::Environment::TearDown();
    }
};
GuiEnvironment* const kEnv =
    static_cast<GuiEnvironment*>(::testing::AddGlobalTestEnvironment(new GuiEnvironment));

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct LoopRun {
    double cpu = 0;
    int pictures = 0;
};

// Runs the toolkit's loop as the program does (no pump of our own that could hide
// a starved idle or paint) for `ms` of wall time, asking the view for a picture
// every 100 ms.
LoopRun RunProgramLoop(int ms) {
    wxGUIEventLoop loop;
    wxTimer stop, redraw;
    stop.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
    redraw.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { g_view->GetCanvas()->Refresh(false); });
    const int swaps = g_view->GetViewer()->m_nSwapCount;
    const double cpu = CpuSeconds();
    stop.StartOnce(ms);
    redraw.Start(100);
    loop.Run();
    redraw.Stop();
    return {CpuSeconds() - cpu, g_view->GetViewer()->m_nSwapCount - swaps};
}

struct EndCase {
    const char* name;
    std::function<void(MediaServer&)> end;
};

class SessionEndLoop : public ::testing::TestWithParam<EndCase> {};

TEST_P(SessionEndLoop, LeavesTheLoopIdleAndTheViewDrawing) {
    ASSERT_TRUE(kEnv->Started());
    TestFrame frame;
    BoxRecorder boxes;
    const std::string avatar = g_dir + "/avatar.wrl";
    std::ofstream(avatar) << "#VRML V1.0 ascii\nCube {}\n";
    frame.own->m_pAvatar->m_strFile = avatar;

    MediaServer::Options opt;
    opt.serverAddress = frame.server;
    MediaServer server(opt);
    auto session = std::make_unique<CMultiUserSession>(&frame);
    session->Initialize();
    session->OpenInputChannel(server.Port(), "127.0.0.1");
    auto step = [&] { multiuser::PumpSessionConnection(*session); };
    ASSERT_TRUE(RunUntil([&] { return session->m_bLoggedIn && server.OutputFrames().size() == 1; },
                         5000, step));

    // The end comes while the program's loop runs, as it does in the program.
    GetParam().end(server);
    LoopRun ended = RunProgramLoop(1000);
    ASSERT_TRUE(session->m_bError.load());
    EXPECT_EQ(platform::SocketWatch::LiveRegistrations(), 0u);
    EXPECT_LT(ended.cpu, 0.25) << "the loop spun after the session ended";
    EXPECT_GE(ended.pictures, 3) << "the view stopped drawing after the session ended";

    session.reset();
    LoopRun deleted = RunProgramLoop(1000);
    EXPECT_LT(deleted.cpu, 0.25) << "the loop spun after the session was deleted";
    EXPECT_GE(deleted.pictures, 3) << "the view stopped drawing after the session was deleted";
}

INSTANTIATE_TEST_SUITE_P(
    Ends, SessionEndLoop,
    ::testing::Values(EndCase{"Orderly", [](MediaServer& s) { s.CloseInput(); }},
                      EndCase{"Reset", [](MediaServer& s) { s.ResetInput(); }},
                      EndCase{"BadLength",
                              [](MediaServer& s) { s.SendInput(FrameWithLength(11, "abc", 5)); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

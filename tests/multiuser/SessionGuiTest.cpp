// The session on the GUI application's (GTK) event loop, as the program runs it:
// readiness comes from the toolkit's main loop rather than the console poller.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <Inventor/SoDB.h>

#include <fstream>

#include "SessionFixture.h"
#include "support/MediaServer.h"
#include "support/WxTestEnv.h"

using namespace mu_test;

// The GUI environment supplies the application here, so Loop() returns null and RunUntil works on
// whichever loop is active.
WxConsoleEnvironment* WxConsoleEnvironment::s_env = nullptr;

namespace {

class GuiEnvironment : public wxtest::Environment {
public:
    GuiEnvironment() : wxtest::Environment("mu_gui_test", true) {}
    void SetUp() override {
        SoDB::init();
        wxtest::Environment::SetUp();
    }
};
// Registered during static initialisation, before the tests run. GoogleTest owns the object and
// deletes it; this pointer only serves to ask whether the start succeeded.
GuiEnvironment* const kEnv =
    static_cast<GuiEnvironment*>(::testing::AddGlobalTestEnvironment(new GuiEnvironment));

TEST(SessionOnGtkLoop, LogsInReceivesAndEndsOnReset) {
    ASSERT_TRUE(kEnv->Started()) << "the GUI application did not start (no display?)";
    TestFrame frame;
    BoxRecorder boxes;
    std::string avatar = ::testing::TempDir() + "mu_gui_avatar.wrl";
    std::ofstream(avatar) << "#VRML V1.0 ascii\nCube {}\n";
    frame.own->m_pAvatar->m_strFile = avatar;
    frame.own->m_pAvatar->m_strHandle = "gui";

    MediaServer::Options opt;
    opt.serverAddress = frame.server;
    opt.answerPrefix = "HTTP/1.0 200 OK\r\n\r\n";
    MediaServer server(opt);
    {
        // The inner block ends the session while the server, the frame and the box recorder it
        // works with still exist.
        CMultiUserSession session(&frame);
        session.Initialize();
        session.OpenInputChannel(server.Port(), "127.0.0.1");
        auto step = [&] { multiuser::PumpSessionConnection(session); };
        ASSERT_TRUE(RunUntil(
            [&] { return session.m_bLoggedIn && server.OutputFrames().size() == 1; }, 5000, step));
        EXPECT_TRUE(server.GetMatched());
        EXPECT_TRUE(server.PostMatched());

        std::string forms;
        for (int i = 0; i < 50; ++i)
            forms += Frame(21, U16(uint16_t(i)) + Str("line " + std::to_string(i)));
        // Pieces of 7 bytes are shorter than the 12-byte header, so no frame arrives in one write
        // and the session has to put all 50 together.
        server.SendInput(forms, 7, 100);
        ASSERT_TRUE(RunUntil([&] { return frame.received.size() == 50; }, 10000, step));
        EXPECT_NE(frame.received[49].find("text=[line 49]"), std::string::npos);

        server.ResetInput();
        ASSERT_TRUE(RunUntil([&] { return session.m_bError.load(); }, 5000, step));
        EXPECT_EQ(boxes.boxes,
                  std::vector<std::string>{"The virtual circuit was reset by the remote side."});
        int lamp = frame.receiveLampOn;
        // No step is passed, so only the loop itself could cause a read. A socket that is still
        // watched after a reset stays readable and would raise the lamp count.
        RunUntil([] { return false; }, 150);
        EXPECT_EQ(frame.receiveLampOn, lamp) << "kept reading after the reset";
    }
    // A few more turns let events left over from the deleted session run inside this test.
    RunUntil([] { return false; }, 20);
    std::remove(avatar.c_str());
}

}  // namespace

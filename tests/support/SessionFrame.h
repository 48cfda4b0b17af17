// A session run by a real TolmenStart frame against the relay on 127.0.0.1: the test
// program's environment (the wx application with its loop, a work folder, boxes in batch
// mode, the virtual wave device) and a fixture with the frame started on a floor world
// whose options file names the relay and an own avatar.
#pragma once

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "multiuser/Avatar.h"
#include "multiuser/AvatarMessage.h"
#include "multiuser/MultiUserSession.h"
#include "platform/Browser.h"
#include "platform/WaveBackend.h"
#include "platform/WaveVirtual.h"
#include "resources/Ids.h"
#include "shell/MainFrame.h"
#include "support/Boxes.h"
#include "support/FrameProbe.h"
#include "support/FrameTestEnv.h"
#include "support/MediaRelay.h"

namespace mu_test {

// How many of the frames are of the type.
inline size_t Count(const std::vector<ReceivedFrame>& frames, uint16_t type) {
    size_t n = 0;
    for (const auto& f : frames) n += f.type == type;
    return n;
}

// A grey floor 20 units square, seen from 1.6 above it and 8 back: a world for sessions
// whose users stand on it.
constexpr const char* kFloorWorld =
    "Separator { PerspectiveCamera { position 0 1.6 8 } "
    "Material { diffuseColor 0.3 0.3 0.3 } "
    "Translation { translation 0 -0.05 0 } "
    "Cube { width 20 height 0.1 depth 20 } }";

// The program's environment: one per test program, made with the program's name.
class SessionEnvironment : public wxtest::Environment {
public:
    explicit SessionEnvironment(const char* name) : wxtest::Environment(name, true) {
        s_env = this;
    }
    void SetUp() override {
        wxtest::Environment::SetUp();
        if (!Started()) return;
        m_dir = wxtest::UseTempWorkDir("tolmen-session");
        setenv("TOLMEN_BATCH", "1", 1);
        m_device = std::make_shared<platform::VirtualWaveDevice>();
        platform::SetWaveBackend(m_device);
        platform::WaveOutSetVolume(0, 0xFFFFFFFFu);
    }
    void TearDown() override {
        platform::SetWaveBackend(nullptr);
        m_device.reset();
        wxtest::Environment::TearDown();
    }
    // The work folder (config and cache folders below it).
    static const std::string& Dir() { return s_env->m_dir; }
    static platform::VirtualWaveDevice& Device() { return *s_env->m_device; }
    static bool Running() { return s_env && s_env->Started(); }

private:
    static inline SessionEnvironment* s_env = nullptr;
    std::string m_dir;
    std::shared_ptr<platform::VirtualWaveDevice> m_device;
};

// The frame in a 640 × 480 window, its boxes recorded (each answered with its default
// button) and the browser's get-URL calls too (urls). A test starts the relay (StartRelay)
// and the frame's session (StartSession) when it wants them.
class SessionFrameTest : public ::testing::Test {
protected:
    // extraOptions is added to the options file's multi-user section (and may open more
    // sections); floor is the world's body.
    void StartFrame(const std::string& extraOptions, const std::string& floor) {
        ASSERT_TRUE(SessionEnvironment::Running());
        s_test = this;
        m_table.size = sizeof m_table;
        m_table.geturl = &RecordGetUrl;
        g_pBrowserFuncs = &m_table;
        const std::string& dir = SessionEnvironment::Dir();
        const std::string avatar = dir + "/me.wrl";
        testsupport::WriteFile(avatar, "#VRML V1.0 ascii\nSphere { radius 0.5 }\n");
        if (!wxDirExists(dir + "/config")) wxMkdir(dir + "/config");
        testsupport::WriteFile(dir + "/config/TOLMEN.INI",
                               "[Multiuser Options]\nServer=127.0.0.1\nUser Handle=me\n"
                               "Avatar File=" +
                                   avatar + "\n" + extraOptions);
        world = wxtest::WriteWorld(dir, "room.wrl", floor);
        frame = wxtest::StartFrameIn(top, world, wxSize(640, 480));
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame->GetView(), nullptr);
    }
    void TearDown() override {
        CloseFrame();
        relay.reset();
        g_pBrowserFuncs = nullptr;
        s_test = nullptr;
        unsetenv("TOLMEN_MEDIA_PORT");
    }

    // Closes the frame's window and lets the frame go.
    void CloseFrame() {
        if (!top) return;
        top->Close(true);
        top = nullptr;
        frame = nullptr;
        PumpFor(100);
    }

    // Runs the toolkit (and Step) until pred() holds or ms have passed; its last answer.
    bool PumpUntil(const std::function<bool()>& pred, int ms = 8000) {
        const wxLongLong end = wxGetLocalTimeMillis() + ms;
        while (!pred()) {
            if (wxGetLocalTimeMillis() > end) return false;
            wxTheApp->Yield(true);
            wxTheApp->ProcessPendingEvents();
            Step();
            wxMilliSleep(2);
        }
        return true;
    }
    // What else moves on with each turn of PumpUntil.
    virtual void Step() {}
    void PumpFor(int ms) {
        PumpUntil([] { return false; }, ms);
    }

    // The relay the frame's session goes to.
    void StartRelay(MediaRelay::Options opt = MediaRelay::Options()) {
        relay = std::make_unique<MediaRelay>(opt);
        setenv("TOLMEN_MEDIA_PORT", std::to_string(relay->Port()).c_str(), 1);
    }
    // The Multiuser menu's Start, until the login and the first pose on the wire (each
    // within ms).
    bool StartSession(int ms = 8000) {
        frame->RouteCommand(ID_START_MULTIUSER);
        return PumpUntil(
                   [this] {
                       return testsupport::Probe(*frame).m_pSession &&
                              testsupport::Probe(*frame).m_pSession->m_bLoggedIn &&
                              !relay->FramesFrom(OwnId()).empty();
                   },
                   ms) &&
               PumpUntil([this] { return Count(relay->FramesFrom(OwnId()), 23) >= 1; }, ms);
    }
    uint16_t OwnId() const {
        return testsupport::Probe(*frame).m_pSession
                   ? testsupport::Probe(*frame).m_pSession->OwnId()
                   : 0;
    }
    // The avatar of the user with that handle, nullptr while there is none.
    CAvatar* Find(const std::string& handle) {
        for (auto& r : testsupport::Probe(*frame).m_avatarList)
            if (r->m_pAvatar && r->m_pAvatar->m_strHandle == handle) return r->m_pAvatar.get();
        return nullptr;
    }
    void Shot(const std::string& name) { wxtest::Shot(name, 300); }

    testsupport::BoxRecorder recorder{testsupport::BoxRecorder::kDefaultAnswer};
    std::vector<std::string>& boxes = recorder.boxes;
    std::vector<std::string> urls;  // what the frame asked the browser for
    std::unique_ptr<MediaRelay> relay;
    std::string world;
    wxFrame* top = nullptr;
    CMainFrame* frame = nullptr;

private:
    static NPError RecordGetUrl(NPP, const char* url, const char*) {
        if (s_test) s_test->urls.push_back(url ? url : "");
        return NPERR_NO_ERROR;
    }
    static inline SessionFrameTest* s_test = nullptr;
    NPNetscapeFuncs m_table{};
};

}  // namespace mu_test

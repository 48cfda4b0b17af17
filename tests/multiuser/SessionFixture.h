// Console wx application and event loop for headless session tests, and a frame
// stand-in that records what the session reports. Console only: no <wx/wx.h>.
#pragma once
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <Inventor/SoDB.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "multiuser/Avatar.h"
#include "multiuser/AvatarMessage.h"
#include "multiuser/MultiUserFrame.h"
#include "multiuser/MultiUserSession.h"
#include "platform/MessageBox.h"

namespace mu_test {

// One wxAppConsole for the whole test program; readiness callbacks need it.
class WxConsoleEnvironment : public ::testing::Environment {
public:
    // The order matters: the application object is installed before wxEntryStart, so that wx takes
    // this one instead of making its own, and the loop is made only once wx is up.
    void SetUp() override {
        SoDB::init();
        wxAppConsole::SetInstance(new wxAppConsole);
        int argc = 1;
        // wxEntryStart wants pointers to non-const characters, so the program name is a writable
        // array and not a literal.
        static char name[] = "mu_test";
        char* argv[] = {name, nullptr};
        ASSERT_TRUE(wxEntryStart(argc, argv));
        wxAppConsole::GetInstance()->CallOnInit();
        // Turns a failed wx assertion into a test failure that names its place and condition, and
        // the run goes on.
        wxSetAssertHandler([](const wxString& file, int line, const wxString&, const wxString& cond,
                              const wxString& msg) {
            ADD_FAILURE() << "wx assert " << file << ":" << line << " " << cond << " " << msg;
        });
        m_loop.reset(new wxConsoleEventLoop);
        // RunUntil finds its loop through GetActive(), so without this line it would have none to
        // dispatch on.
        wxEventLoopBase::SetActive(m_loop.get());
    }
    // Undoes SetUp backwards. Events still pending run while the application exists, and the loop
    // stops being the active one before it is deleted, so wx is not left with a dangling pointer.
    void TearDown() override {
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        wxEventLoopBase::SetActive(nullptr);
        m_loop.reset();
        wxEntryCleanup();
        SoDB::finish();
    }
    // Null in a program that sets s_env to null because it runs on another loop.
    static wxConsoleEventLoop* Loop() { return s_env ? s_env->m_loop.get() : nullptr; }
    // Only declared here; each test program that includes this header has to define it once.
    static WxConsoleEnvironment* s_env;

private:
    std::unique_ptr<wxConsoleEventLoop> m_loop;
};

// Runs the event loop (and `step` after each turn) until pred() or the time is up.
inline bool RunUntil(const std::function<bool()>& pred, int ms = 5000,
                     const std::function<void()>& step = nullptr) {
    // The predicate is tested before the clock, so a condition that already holds succeeds without
    // a turn of the loop, even with ms at 0. A predicate that always returns false just runs the
    // loop for about ms milliseconds.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (pred()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        // One turn waits at most 5 ms for sockets and timers. Events posted to the application are
        // run separately by the next line.
        wxEventLoopBase::GetActive()->DispatchTimeout(5);
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        if (step) step();
    }
}

// A short description of a received record, field by field, for comparing parses.
inline std::string Describe(const CAvatarMessage& r) {
    std::string s = "type=" + std::to_string(r.m_nType) + " time=" + std::to_string(r.m_sendTime) +
                    " user=" + std::to_string(r.m_nUserId) +
                    " sender=" + std::to_string(r.m_nSenderId) +
                    " transfer=" + std::to_string(r.m_nTransferId) + " text=[" + r.m_strText +
                    "] file=[" + r.m_strFileName + "] data=";
    // Maps each byte to a letter by its remainder modulo 26: bytes 1, 2, 3 show as "bcd". Bytes 0
    // and 26 both show as "a", so this is for reading, not an exact copy.
    for (uint32_t i = 0; i < r.m_nDataSize; ++i) s += char('a' + (r.m_pData[i] % 26));
    if (r.m_nType == 13 || r.m_nType == 23) {
        char buf[64];
        // The comma expression formats into buf first and then yields buf as the text to append.
        for (float f : r.m_wireMatrix) s += (std::snprintf(buf, sizeof buf, " %g", f), buf);
        for (float f : r.m_wirePosition) s += (std::snprintf(buf, sizeof buf, " %g", f), buf);
    }
    if (r.m_pAvatar) {
        const CAvatar& a = *r.m_pAvatar;
        s += " avatar=" + std::to_string(a.m_nId) + "|" + a.m_strHandle + "|" + a.m_strFile + "|" +
             a.m_strWorldUrl + "|" + a.m_strIpAddress;
        for (const auto& p : a.m_profile) s += "|" + p;
    }
    return s;
}

class TestFrame : public multiuser::MultiUserFrame {
public:
    TestFrame() {
        own.reset(new CAvatarMessage);
        // The tests write to the own avatar before a session exists, so it has to be there from
        // the start.
        own->m_pAvatar.reset(new CAvatar);
    }
    std::string ServerAddress() const override { return server; }
    CAvatarMessage* OwnMessage() override { return own.get(); }
    void AppendLine(const std::string& t) override { lines.push_back(t); }
    void SetReceiveLamp(bool on) override {
        // Counts only the switching on. The tests take the count as a measure of how often the
        // session read from its socket.
        if (on) ++receiveLampOn;
    }
    void SetConnectedLamp(bool on) override { connected = on; }
    std::string AvatarInfoValue(const std::string& key) const override {
        if (key == "Name") return "Ann Example";
        if (key == "City") return "Lakeside";
        // Other keys give an empty text, which the login test expects on the wire as "N/A".
        return {};
    }
    void OnReceivedMessage(CMultiUserSession&, CAvatarMessage& rec) override {
        // The record is turned into text before the handler runs, so the list already holds it
        // when a handler starts a loop of its own, and nothing refers to the record afterwards.
        received.push_back(Describe(rec));
        if (onReceived) onReceived(rec);
    }
    std::function<void(CAvatarMessage&)> onReceived;

    std::string server = "media.test";
    std::unique_ptr<CAvatarMessage> own;
    std::vector<std::string> lines;
    std::vector<std::string> received;
    int receiveLampOn = 0;
    bool connected = false;
};

// Records every message box; answers OK.
class BoxRecorder {
public:
    BoxRecorder() {
        // The sink captures this, so the recorder must stay where it is until the destructor puts
        // the previous sink back.
        m_prev =
            platform::SetMessageSink([this](const std::string& text, const std::string&, unsigned) {
                boxes.push_back(text);
                return platform::IDOK;
            });
    }
    ~BoxRecorder() { platform::SetMessageSink(m_prev); }
    std::vector<std::string> boxes;

private:
    platform::MessageSink m_prev;
};

}  // namespace mu_test

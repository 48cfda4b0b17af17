// The location bar in a TolmenStart frame: what a typed text loads, the history and
// its rules, reload, stop, the combo box's list and keys, and the status pane.
#include "controls/fetch/HttpGet.h"
#include "controls/urlbar/UrlDialogBar.h"
#include "platform/MessageBox.h"
#include "resources/Ids.h"
#include "shell/MainFrame.h"
#include "support/FrameTestEnv.h"
#include "support/ScriptedHttpServer.h"
#include "support/WxTestEnv.h"
#include "world/DunelView.h"

#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/statusbr.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using testsupport::RawResponse;
using testsupport::Send;

namespace {

::testing::Environment* const g_wxEnv =
    ::testing::AddGlobalTestEnvironment(new wxtest::Environment("urlbar_test"));

std::string g_dir;

std::string World(const std::string& name, const std::string& text = "Cube { }") {
    const std::string path = g_dir + "/" + name;
    wxtest::WriteFile(path, "#VRML V1.0 ascii\nSeparator { " + text + " }\n");
    return path;
}

class UrlBar : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        g_dir = wxtest::UseTempConfigDir("tolmen-urlbar-test");
        setenv("TOLMEN_BATCH", "1", 1);
    }
    void SetUp() override {
        platform::SetMessageSink([this](const std::string& text, const std::string&, unsigned f) {
            boxes.push_back(text);
            return platform::DefaultAnswer(f);
        });
        frame = wxtest::StartFrameIn(top, World("start.wrl"), wxSize(760, 540));
        ASSERT_NE(frame, nullptr);
        bar = frame->m_pUrlBar;
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(server.Start());
        // The start world is the history's first entry ("Test Url").
        ASSERT_EQ(bar->m_urls, std::vector<std::string>{"Test Url"});
    }
    void TearDown() override {
        server.Stop();
        if (top) top->Close();
        wxtest::Pump(10);
        platform::SetMessageSink(platform::StderrMessageSink());
    }
    // Runs the loop until no fetch runs and no load waits (bounded).
    void Settle() {
        for (int i = 0; i < 4000; ++i) {
            if (bar->Fetches().Running() == 0) {
                wxtest::Pump();
                if (!frame->GetView()->IsLoadPending()) return;
            }
            wxtest::PumpFor(5);
        }
        ADD_FAILURE() << "the fetch did not end";
    }
    void Load(const std::string& text) {
        bar->LoadUrl(text);
        Settle();
    }
    std::string Url() const { return frame->GetView()->m_strCurrentUrl; }
    std::string Status() const { return frame->m_pStatusBar->GetStatusText(0).utf8_string(); }

    wxFrame* top = nullptr;
    CMainFrame* frame = nullptr;
    CUrlDialogBar* bar = nullptr;
    testsupport::ScriptedHttpServer server;
    std::vector<std::string> boxes;
};

}  // namespace

TEST_F(UrlBar, BarHasItsControlsAndItsRoom) {
    ASSERT_NE(top->FindWindow(IDC_URL_COMBO), nullptr);
    ASSERT_NE(top->FindWindow(IDC_URL_LABEL), nullptr);
    EXPECT_TRUE(bar->IsShown());
    const wxRect r = bar->GetRect();
    EXPECT_EQ(r.y, 0);
    EXPECT_GE(r.height, bar->m_pCombo->GetSize().y);
    EXPECT_EQ(frame->GetView()->GetRect().y, r.GetBottom() + 1) << "the view starts below the bar";
    EXPECT_EQ(bar->m_pCombo->GetRect().GetRight(), r.width - 1 - 4);
}

// What a text in the bar loads.
TEST_F(UrlBar, WhatATextLoads) {
    server.On("/w.wrl",
              {Send(RawResponse("200 OK", "#VRML V1.0 ascii\nSeparator { Sphere { } }\n"))});
    const std::string port = std::to_string(server.port());
    const std::string local = World("local.wrl");
    struct Case {
        std::string text;
        std::string url;  // the current URL afterwards ("" = unchanged)
        int requests;     // requests the server saw
        std::string box;  // a message box
    } cases[] = {
        {local, local, 0, ""},
        {"127.0.0.1:" + port + "/w.wrl", "http://127.0.0.1:" + port + "/w.wrl", 1, ""},
        {"http://127.0.0.1:" + port + "/w.wrl", "http://127.0.0.1:" + port + "/w.wrl", 1, ""},
        {"HTTP://127.0.0.1:" + port + "/w.wrl", "HTTP://127.0.0.1:" + port + "/w.wrl", 1, ""},
        {"page.htm", "", 0, "This Tolmen Browser Only Reads VRML 1.0 Files."},
        {"http://127.0.0.1:" + port + "/INDEX.HTML", "", 0,
         "This Tolmen Browser Only Reads VRML 1.0 Files."},
        // "http://" after other text: not prefixed, so it names a file that is not there.
        {"see http://127.0.0.1:" + port + "/w.wrl", "", 0, "Failure Opening Vrml File."},
        {"127.0.0.1:" + port + "/missing.wrl", "", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Load(World("known.wrl"));  // a known world first
        const std::string before = Url();
        const size_t requests = server.Requests().size();
        boxes.clear();
        Load(c.text);
        EXPECT_EQ(Url(), c.url.empty() ? before : c.url);
        EXPECT_EQ(int(server.Requests().size() - requests), c.requests);
        if (c.box.empty())
            EXPECT_TRUE(boxes.empty()) << boxes.front();
        else
            EXPECT_EQ(boxes, std::vector<std::string>{c.box});
    }
}

TEST_F(UrlBar, EnterAndTheListLoad) {
    const std::string a = World("a.wrl"), b = World("b.wrl");
    bar->m_pCombo->SetValue(a);
    wxCommandEvent enter(wxEVT_TEXT_ENTER, bar->m_pCombo->GetId());
    enter.SetEventObject(bar->m_pCombo);
    bar->m_pCombo->GetEventHandler()->ProcessEvent(enter);
    Settle();
    EXPECT_EQ(Url(), a);
    // The loader put the URL at the top of the list and selected it.
    EXPECT_EQ(bar->m_pCombo->GetString(0).utf8_string(), a);
    EXPECT_EQ(bar->GetText(), a);

    Load(b);
    ASSERT_EQ(bar->m_pCombo->FindString(a, true), 1);
    wxCommandEvent chosen(wxEVT_COMBOBOX, bar->m_pCombo->GetId());
    chosen.SetEventObject(bar->m_pCombo);
    chosen.SetInt(1);
    bar->m_pCombo->GetEventHandler()->ProcessEvent(chosen);
    Settle();
    EXPECT_EQ(Url(), a);
    EXPECT_EQ(bar->m_pCombo->GetCount(), 3u) << "Test Url, b and a, each once";
}

TEST_F(UrlBar, SelectUrlAndSelectExact) {
    bar->SelectUrl("http://127.0.0.1/one.wrl");
    bar->SelectUrl("http://127.0.0.1/two.wrl");
    EXPECT_EQ(bar->m_pCombo->GetString(0).utf8_string(), "http://127.0.0.1/two.wrl");
    bar->SelectUrl("http://127.0.0.1/one.wrl");
    EXPECT_EQ(bar->GetText(), "http://127.0.0.1/one.wrl");
    EXPECT_EQ(bar->m_pCombo->GetCount(), 3u);
    EXPECT_FALSE(bar->SelectExact("http://127.0.0.1/ONE.wrl"));
    EXPECT_TRUE(bar->SelectExact("http://127.0.0.1/two.wrl"));
    EXPECT_EQ(bar->GetText(), "http://127.0.0.1/two.wrl");
}

// Load A, B, C; Back twice; load D: the history is A, D, and Forward is disabled.
TEST_F(UrlBar, HistoryTable) {
    const std::string a = World("a.wrl"), b = World("b.wrl"), c = World("c.wrl"),
                      d = World("d.wrl");
    bar->HistoryClear();
    struct Step {
        std::function<void()> act;
        std::vector<std::string> urls;
        int position;
        bool back, forward;
        std::string current;
    };
    const Step steps[] = {
        {[&] { Load(a); }, {a}, 1, false, false, a},
        {[&] { Load(b); }, {a, b}, 2, true, false, b},
        {[&] { Load(c); }, {a, b, c}, 3, true, false, c},
        {[&] { frame->RouteCommand(ID_GO_BACK); }, {a, b, c}, 2, true, true, b},
        {[&] { frame->RouteCommand(ID_GO_BACK); }, {a, b, c}, 1, false, true, a},
        {[&] { frame->RouteCommand(ID_GO_BACK); }, {a, b, c}, 1, false, true, a},
        {[&] { frame->RouteCommand(ID_GO_FORWARD); }, {a, b, c}, 2, true, true, b},
        {[&] { frame->RouteCommand(ID_GO_BACK); }, {a, b, c}, 1, false, true, a},
        {[&] { Load(d); }, {a, d}, 2, true, false, d},
        {[&] { frame->RouteCommand(ID_GO_FORWARD); }, {a, d}, 2, true, false, d},
        // Reload: loaded again, no new entry; after Back too.
        {[&] {
             frame->RouteCommand(ID_RELOAD_LOCATION);
             Settle();
         },
         {a, d},
         2,
         true,
         false,
         d},
        {[&] { frame->RouteCommand(ID_GO_BACK); }, {a, d}, 1, false, true, a},
        {[&] {
             frame->RouteCommand(ID_RELOAD_LOCATION);
             Settle();
         },
         {a, d},
         1,
         false,
         true,
         a},
        // A world that comes after a reload counts again (here one the browser gave).
        {[&] { frame->OpenWorld(b.c_str(), b.c_str()); }, {a, b}, 2, true, false, b},
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(++n));
        s.act();
        EXPECT_EQ(bar->m_urls, s.urls);
        EXPECT_EQ(bar->m_files, s.urls) << "local files are their own URL";
        EXPECT_EQ(bar->m_nPosition, s.position);
        EXPECT_EQ(bar->CanGoBack(), s.back);
        EXPECT_EQ(bar->CanGoForward(), s.forward);
        EXPECT_EQ(Url(), s.current);
    }
    EXPECT_TRUE(boxes.empty());
}

// A history file that no longer loads leaves the position where it was, so Back does
// not land one entry off afterwards.
TEST_F(UrlBar, FailedBackKeepsThePosition) {
    const std::string a = World("fa.wrl"), b = World("fb.wrl"), c = World("fc.wrl");
    bar->HistoryClear();
    Load(a);
    Load(b);
    Load(c);
    std::remove(b.c_str());
    frame->RouteCommand(ID_GO_BACK);
    EXPECT_EQ(boxes, std::vector<std::string>{"Failure Opening Vrml File."});
    EXPECT_EQ(bar->m_nPosition, 3);
    EXPECT_EQ(Url(), c);
    World("fb.wrl");
    frame->RouteCommand(ID_GO_BACK);
    EXPECT_EQ(bar->m_nPosition, 2);
    EXPECT_EQ(Url(), b);
}

// The status pane shows the fetch's texts; a 404 leaves the world and its URL.
TEST_F(UrlBar, StatusPaneAndFailures) {
    server.On("/w.wrl",
              {Send(RawResponse("200 OK", "#VRML V1.0 ascii\nSeparator { Cube { } }\n"))});
    Load(server.Url("/w.wrl"));
    EXPECT_EQ(Url(), server.Url("/w.wrl"));
    EXPECT_EQ(Status(), controls::kTransferCompleteText);
    Load(server.Url("/missing.wrl"));
    EXPECT_EQ(Url(), server.Url("/w.wrl"));
    EXPECT_EQ(Status(), controls::ConnectErrorText("127.0.0.1"));
    EXPECT_EQ(bar->m_nPosition, int(bar->m_urls.size()));
    // A file that comes but does not read: the world and its URL stay.
    server.On("/bad.wrl", {Send(RawResponse("200 OK", "#VRML V1.0 ascii\nSeparator { Cube {"))});
    Load(server.Url("/bad.wrl"));
    EXPECT_EQ(Url(), server.Url("/w.wrl"));
    EXPECT_EQ(boxes, std::vector<std::string>{"Corrupt or Invalid Vrml File"});
}

// An https URL is not fetched: it fails naming its own host, in any letter case, and the
// world and its URL stay.
TEST_F(UrlBar, HttpsFailsWithItsOwnHost) {
    server.On("/w.wrl",
              {Send(RawResponse("200 OK", "#VRML V1.0 ascii\nSeparator { Cube { } }\n"))});
    const std::string port = std::to_string(server.port());
    struct Case {
        std::string text, host;
    } cases[] = {
        {"https://127.0.0.1:" + port + "/w.wrl", "127.0.0.1"},
        {"HTTPS://localhost/w.wrl", "localhost"},
        {"https://127.0.0.1", "127.0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Load(World("known.wrl"));
        const std::string before = Url();
        const size_t requests = server.Requests().size();
        Load(c.text);
        EXPECT_EQ(Status(), controls::ConnectErrorText(c.host));
        EXPECT_EQ(Url(), before);
        EXPECT_EQ(server.Requests().size(), requests);
        EXPECT_TRUE(boxes.empty());
    }
}

// Stop ends a stalled fetch at once and says so; nothing loads.
TEST_F(UrlBar, StopCancelsAStalledFetch) {
    server.On("/slow.wrl", {Send("HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\n#VRML"),
                            testsupport::Hold()});
    bar->LoadUrl(server.Url("/slow.wrl"));
    ASSERT_TRUE(server.WaitHolding(1, 20000));
    // The progress text reaches the status pane while the fetch runs.
    for (int i = 0; i < 2000 && Status().find("Transfered:") == std::string::npos; ++i)
        wxtest::PumpFor(5);
    EXPECT_EQ(Status().find(" Transfered:5 Bytes of 100000 Bytes (0 % complete)"), 0u) << Status();
    frame->RouteCommand(ID_STOP_DOWNLOAD);
    Settle();
    EXPECT_EQ(Status(), controls::kDownloadsAbortedText);
    EXPECT_EQ(Url(), "Test Url");
    server.Release();
}

// A frame closed while its fetch stalls stops the fetch and waits for its thread.
TEST_F(UrlBar, ClosingTheFrameEndsItsFetch) {
    server.On("/slow.wrl", {Send("HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\n#VRML"),
                            testsupport::Hold()});
    bar->LoadUrl(server.Url("/slow.wrl"));
    ASSERT_TRUE(server.WaitHolding(1, 20000));
    top->Close();
    wxtest::Pump(10);
    top = nullptr;
    EXPECT_FALSE(CHttpGet::CancelCurrent()) << "no fetch is left registered";
    server.Release();
}

// A reload that fails, however it fails, leaves the history recording: the next world is
// an entry of its own, and Back reaches the reloaded one.
TEST_F(UrlBar, AFailedReloadKeepsTheHistoryRecording) {
    const std::string next = World("after-reload.wrl");
    const std::string local = World("reloaded.wrl");
    const std::string world = "#VRML V1.0 ascii\nSeparator { Cube { } }\n";
    const auto reload = [&] {
        frame->RouteCommand(ID_RELOAD_LOCATION);
        Settle();
    };
    const auto reloadThenStop = [&] {
        frame->RouteCommand(ID_RELOAD_LOCATION);
        ASSERT_TRUE(server.WaitHolding(1, 20000));
        frame->RouteCommand(ID_STOP_DOWNLOAD);
        Settle();
    };
    struct Case {
        const char* what;
        std::string url;
        std::function<void()> spoil;    // before the reload
        std::function<void()> reload;   // the reload, up to its failure
        std::function<void()> restore;  // after it
        const char* box;                // the box it shows ("" none)
    } cases[] = {
        {"the file is gone", local, [&] { std::remove(local.c_str()); }, reload,
         [&] { World("reloaded.wrl"); }, "Failure Opening Vrml File."},
        {"the server refuses", server.Url("/gone.wrl"),
         [&] { server.On("/gone.wrl", {Send(RawResponse("404 Not Found", "no"))}); }, reload, [] {},
         ""},
        {"the file does not read", server.Url("/bad.wrl"),
         [&] { server.On("/bad.wrl", {Send(RawResponse("200 OK", "#VRML V1.0 ascii\nCube {"))}); },
         reload, [] {}, "Corrupt or Invalid Vrml File"},
        {"the user stops it", server.Url("/slow.wrl"),
         [&] {
             server.On("/slow.wrl", {Send("HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\n#"),
                                     testsupport::Hold()});
         },
         reloadThenStop, [&] { server.Release(); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* path : {"/gone.wrl", "/bad.wrl", "/slow.wrl"})
            server.On(path, {Send(RawResponse("200 OK", world))});
        bar->HistoryClear();
        Load(c.url);
        ASSERT_EQ(bar->m_urls, std::vector<std::string>{c.url});
        c.spoil();
        boxes.clear();
        c.reload();
        EXPECT_EQ(boxes, *c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
        c.restore();
        EXPECT_EQ(Url(), c.url);
        // The browser gives the next world: it is recorded.
        ASSERT_EQ(frame->OpenWorld(next.c_str(), next.c_str()), 1);
        EXPECT_EQ(bar->m_urls, (std::vector<std::string>{c.url, next}));
        EXPECT_EQ(bar->m_nPosition, 2);
        frame->RouteCommand(ID_GO_BACK);
        EXPECT_EQ(Url(), c.url);
        EXPECT_EQ(bar->m_nPosition, 1);
    }
}

// The multi-user panes in real windows, over a small frame that records what they ask
// of it: the chat bar's Out line, the Notice box, Talk, Broadcast and the In box's
// bound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/textctrl.h>

#include <Inventor/SoDB.h>

#include "controls/OptionsFile.h"
#include "controls/nav/StatusLamps.h"
#include "multiuser/Avatar.h"
#include "multiuser/AvatarMessage.h"
#include "multiuser/ChatBar.h"
#include "multiuser/MultiUserFrame.h"
#include "platform/MessageBox.h"
#include "resources/Ids.h"
#include "support/WxTestEnv.h"

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new wxtest::Environment("mu_panes"));

// The frame side: the users, and the calls the bars make.
class UsersFrame : public multiuser::MultiUserFrame {
public:
    std::string ServerAddress() const override { return "127.0.0.1"; }
    CAvatarMessage* OwnMessage() override { return nullptr; }
    multiuser::AvatarList* Avatars() override { return &users; }
    bool QueueTextMessage(const std::string& text) override {
        lines.push_back(text);
        return loggedIn;
    }
    void OnTalk() override { ++talks; }
    bool SendFileToUser(const void* userItem, const std::string& path) override {
        sent.push_back({userItem, path});
        return acceptFiles;
    }
    int OpenOrRequestFile(const void* item) override {
        opened.push_back(item);
        return 0;
    }

    CAvatar* Add(const std::string& handle, uint16_t id) {
        auto r = std::make_unique<CAvatarMessage>();
        r->m_pAvatar = std::make_unique<CAvatar>();
        CAvatar* a = r->m_pAvatar.get();
        a->m_strHandle = handle;
        a->m_nId = id;
        a->m_nPresence = 1;
        users.push_back(std::move(r));
        return a;
    }

    multiuser::AvatarList users;
    std::vector<std::string> lines;
    bool loggedIn = true;
    int talks = 0;
    struct Sent {
        const void* item;
        std::string path;
    };
    std::vector<Sent> sent;
    bool acceptFiles = true;
    std::vector<const void*> opened;
};

class Panes : public ::testing::Test {
protected:
    void SetUp() override {
        SoDB::init();
        m_sink = platform::SetMessageSink(
            [this](const std::string& text, const std::string& caption, unsigned flags) {
                boxes.push_back(caption + ": " + text);
                return platform::DefaultAnswer(flags);
            });
        g_avatarVisibleState = 1;
        g_avatarAudioState = 0;
        g_avatarTextState = 1;
        top = new wxFrame(nullptr, wxID_ANY, "panes", wxDefaultPosition, wxSize(900, 600));
        chat = new CChatDialogBar;
        chat->m_pUsersFrame = &users;
        ASSERT_TRUE(chat->Create(top, IDD_CHAT_BAR, CChatDialogBar::TemplateSize(top)));
        chat->SetPosition(wxPoint(0, 420));
        chat->Show();
        top->Show();
        wxtest::PumpFor(100);
    }
    void TearDown() override {
        // The users go before the bars, as in the frame.
        users.users.clear();
        if (top) top->Destroy();
        wxtest::PumpFor(50);
        platform::SetMessageSink(m_sink);
    }

    void Enter(const std::string& text) {
        chat->m_pOut->ChangeValue(wxString::FromUTF8(text));
        wxCommandEvent e(wxEVT_TEXT_ENTER, chat->m_pOut->GetId());
        e.SetEventObject(chat->m_pOut);
        chat->m_pOut->ProcessWindowEvent(e);
    }
    void Shot(const std::string& name) {
        const char* dir = std::getenv("TOLMEN_SHOTS");
        if (!dir || !*dir) return;
        wxtest::PumpFor(300);
        const std::string cmd =
            "/usr/bin/import -window root '" + std::string(dir) + "/" + name + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }

    UsersFrame users;
    wxFrame* top = nullptr;
    CChatDialogBar* chat = nullptr;
    std::vector<std::string> boxes;

private:
    platform::MessageSink m_sink;
};

// ---- the chat bar ----------------------------------------------------------------------

TEST_F(Panes, EnterSendsTheOutLineOrShowsTheNotice) {
    Enter("hello there");
    EXPECT_EQ(users.lines, (std::vector<std::string>{"hello there"}));
    EXPECT_EQ(chat->InText(), "hello there\n");
    EXPECT_EQ(chat->OutText(), "");
    EXPECT_EQ(chat->m_bLineSent, 1);
    // An empty line is a line too.
    Enter("");
    EXPECT_EQ(users.lines.size(), 2u);
    EXPECT_EQ(users.lines[1], "");
    // Without a session: the Notice box, and the Out line keeps the text.
    users.loggedIn = false;
    Enter("lost?");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Notice: Multiuser Session Not Started or Network Error");
    EXPECT_EQ(chat->OutText(), "lost?");
    EXPECT_EQ(chat->InText(), "hello there\n\n");
    // Talk goes to the frame once per press.
    wxCommandEvent press(wxEVT_BUTTON, chat->m_pTalk->GetId());
    press.SetEventObject(chat->m_pTalk);
    chat->m_pTalk->ProcessWindowEvent(press);
    EXPECT_EQ(users.talks, 1);
    chat->SetTalkButtonText("Talking");
    EXPECT_EQ(chat->TalkButtonText(), "Talking");
    // Cleared when the panes go.
    chat->ClearText();
    EXPECT_EQ(chat->InText(), "");
    EXPECT_EQ(chat->OutText(), "");
}

TEST_F(Panes, BroadcastTogglesAndTheInBoxKeepsItsNewestLines) {
    for (int clicks = 1; clicks <= 2; ++clicks) {
        SCOPED_TRACE(clicks);
        chat->m_pBroadcastBox->SetValue(!chat->m_pBroadcastBox->GetValue());  // what a click does
        wxCommandEvent e(wxEVT_CHECKBOX, chat->m_pBroadcastBox->GetId());
        e.SetEventObject(chat->m_pBroadcastBox);
        chat->m_pBroadcastBox->ProcessWindowEvent(e);
        EXPECT_EQ(chat->m_bBroadcast, clicks == 1);
        EXPECT_EQ(chat->m_pBroadcastBox->GetValue(), clicks == 1);
    }
    // A flood: the box stays bounded, the newest line is there and the oldest is gone.
    const std::string line(99, 'x');
    for (int i = 0; i < 4000; ++i) chat->AppendLine(std::to_string(i) + line);
    const std::string in = chat->InText();
    EXPECT_LE(in.size(), size_t(CChatDialogBar::kMaxInText));
    EXPECT_NE(in.find("\n3999" + line + "\n"), std::string::npos);
    EXPECT_EQ(in.rfind("0" + line, 0), std::string::npos);
    // Whole lines only: the box starts with one.
    const std::string first = in.substr(0, in.find('\n'));
    ASSERT_GT(first.size(), line.size());
    EXPECT_EQ(first.substr(first.size() - line.size()), line);
    EXPECT_EQ(first.find_first_not_of("0123456789"), first.size() - line.size());
    // Progress positions out of range are taken to the ends.
    chat->SetSendProgress(500);
    chat->SetReceiveProgress(-3);
    EXPECT_FALSE(chat->m_pSendProgress->IsShown());
    // The lamps.
    chat->SetConnectedLamp(true);
    chat->SetSendLamp(true);
    EXPECT_EQ(chat->m_pLamps->m_bConnected, 1);
    EXPECT_EQ(chat->m_pLamps->m_bSend, 1);
    EXPECT_EQ(chat->m_pLamps->m_bReceive, 0);
    Shot("chat-bar.png");
}

}  // namespace

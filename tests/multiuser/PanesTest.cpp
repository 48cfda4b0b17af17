// The multi-user panes in real windows, over a small frame that keeps the users and
// records what the panes ask of it: the users' items sorted with their switches, one
// toggle per click, the context menu, received files under their kind, drops on any of
// a user's items, the selection released when its user goes; the chat bar's Out line,
// the Notice box, Talk, Broadcast and the In box's bound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <Inventor/SoDB.h>

#include "controls/OptionsFile.h"
#include "controls/nav/StatusLamps.h"
#include "multiuser/Avatar.h"
#include "multiuser/AvatarMessage.h"
#include "multiuser/ChatBar.h"
#include "multiuser/FileTransfer.h"
#include "multiuser/MultiUserFrame.h"
#include "multiuser/TravelersBar.h"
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
        travelers = new CTravelersBar;
        travelers->m_pUsersFrame = &users;
        ASSERT_TRUE(travelers->Create(top, IDD_TRAVELERS_BAR,
                                      wxSize(180, CTravelersBar::TemplateSize(top).y)));
        travelers->SetPosition(wxPoint(700, 0));
        travelers->Show();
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

    CTreeNode* Root() { return travelers->m_hRoot; }
    static CTreeNode* Item(void* p) { return static_cast<CTreeNode*>(p); }
    static int Icon(void* p) { return Item(p)->m_nIconId; }
    // A left click on the item's label, as the tree window hears it.
    void Click(CTreeNode* item, wxEventType type = wxEVT_LEFT_DOWN) {
        CAvatarTreeView* tree = travelers->m_pTreeView;
        tree->Update();
        tree->ItemAt(0, 0);  // lays the rows out
        wxMouseEvent e(type);
        e.m_x = item->m_rcLabel.left + 2;
        e.m_y = item->m_rcLabel.top + 2;
        e.SetEventObject(tree);
        tree->ProcessWindowEvent(e);
    }
    // A double click as the toolkit delivers it: one press, then the double click.
    void DoubleClick(CTreeNode* item) {
        Click(item);
        Click(item, wxEVT_LEFT_DCLICK);
    }
    void Enter(const std::string& text) {
        chat->m_pOut->ChangeValue(wxString::FromUTF8(text));
        wxCommandEvent e(wxEVT_TEXT_ENTER, chat->m_pOut->GetId());
        e.SetEventObject(chat->m_pOut);
        chat->m_pOut->ProcessWindowEvent(e);
    }
    void Shot(const std::string& name) { wxtest::Shot(name, 300); }

    UsersFrame users;
    wxFrame* top = nullptr;
    CTravelersBar* travelers = nullptr;
    CChatDialogBar* chat = nullptr;
    std::vector<std::string> boxes;

private:
    platform::MessageSink m_sink;
};

std::vector<std::string> Labels(const CTreeNode* node) {
    std::vector<std::string> out;
    for (const CTreeNode* c : node->Children()) out.push_back(c->m_strText);
    return out;
}

// ---- the travelers tree --------------------------------------------------------------

TEST_F(Panes, UsersAreSortedByHandleWhateverTheirArrivalOrder) {
    EXPECT_EQ(Root()->m_strText, "Tolmen Travelers");
    const std::vector<std::string> orders[] = {
        {"carl", "ann", "Bob"}, {"ann", "Bob", "carl"}, {"Bob", "carl", "ann"}};
    for (const auto& order : orders) {
        SCOPED_TRACE(order[0] + "," + order[1] + "," + order[2]);
        uint16_t id = 10;
        for (const std::string& h : order) travelers->AddAvatarItem(users.Add(h, id++));
        EXPECT_EQ(Labels(Root()), (std::vector<std::string>{"ann", "Bob", "carl"}));
        users.users.clear();  // each user's destructor takes the items out
        EXPECT_TRUE(Root()->Children().empty());
    }
}

TEST_F(Panes, ANewUsersSwitchesFollowTheIncomingDefaults) {
    struct Case {
        int visible, audio, text;
    };
    const Case cases[] = {{1, 0, 1}, {0, 1, 0}, {1, 1, 1}, {0, 0, 0}};
    uint16_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.visible << c.audio << c.text);
        g_avatarVisibleState = c.visible;
        g_avatarAudioState = c.audio;
        g_avatarTextState = c.text;
        CAvatar* a = users.Add("user" + std::to_string(id), id);
        ++id;
        travelers->AddAvatarItem(a);
        CTreeNode* user = Item(a->m_hUserItem);
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(user->GetParent(), Root());
        EXPECT_EQ(Labels(user), (std::vector<std::string>{"Avatar", "Audio", "Text", "In", "Out"}));
        EXPECT_EQ(Labels(CTravelersBar::ChildNamed(user, "In")),
                  (std::vector<std::string>{"Audio", "Video", "Text"}));
        auto image = [](int on) { return on ? IDI_SWITCH_ON : IDI_SWITCH_OFF; };
        EXPECT_EQ(Icon(a->m_hAvatarItem), image(c.visible));
        EXPECT_EQ(Icon(a->m_hAudioItem), image(c.audio));
        EXPECT_EQ(Icon(a->m_hTextItem), image(c.text));
        EXPECT_EQ(a->m_bShown, c.visible);
        EXPECT_EQ(a->m_bAudio, c.audio);
        EXPECT_EQ(a->m_bText, c.text);
        EXPECT_EQ(a->m_pTravelersBar, travelers);
        EXPECT_TRUE(user->m_bSelected);
    }
    Shot("travelers-defaults");
}

TEST_F(Panes, OneClickTurnsASwitchOverOnce) {
    CAvatar* a = users.Add("ann", 5);
    travelers->AddAvatarItem(a);
    struct Case {
        const char* name;
        void* CAvatar::*item;
        int CAvatar::*flag;
    };
    const Case cases[] = {{"Avatar", &CAvatar::m_hAvatarItem, &CAvatar::m_bShown},
                          {"Audio", &CAvatar::m_hAudioItem, &CAvatar::m_bAudio},
                          {"Text", &CAvatar::m_hTextItem, &CAvatar::m_bText}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTreeNode* item = Item(a->*c.item);
        const int before = a->*c.flag;
        Click(item);  // not selected before: still one toggle
        EXPECT_TRUE(item->m_bSelected);
        EXPECT_EQ(a->*c.flag, !before);
        EXPECT_EQ(item->m_nIconId, !before ? IDI_SWITCH_ON : IDI_SWITCH_OFF);
        Click(item);  // selected already: one more
        EXPECT_EQ(a->*c.flag, before);
        EXPECT_EQ(item->m_nIconId, before ? IDI_SWITCH_ON : IDI_SWITCH_OFF);
    }
    // The model follows its switch into and out of the scene.
    Click(Item(a->m_hAvatarItem));
    EXPECT_EQ(a->m_bShown, 0);
    // A click on the user item or a category turns nothing.
    Click(Item(a->m_hUserItem));
    Click(CTravelersBar::ChildNamed(Item(a->m_hUserItem), "Out"));
    EXPECT_EQ(a->m_bShown, 0);
    EXPECT_EQ(a->m_bAudio, 0);
    EXPECT_EQ(a->m_bText, 1);
}

TEST_F(Panes, ADoubleClickSelectsTheUserAndTheUserGoingReleasesIt) {
    CAvatar* ann = users.Add("ann", 5);
    CAvatar* bob = users.Add("bob", 6);
    travelers->AddAvatarItem(ann);
    travelers->AddAvatarItem(bob);
    // On a switch: no user is selected, but the item is offered to the file exchange.
    DoubleClick(Item(ann->m_hAudioItem));
    EXPECT_EQ(travelers->m_nSelectedId, 0);
    ASSERT_EQ(users.opened.size(), 1u);
    EXPECT_EQ(users.opened[0], ann->m_hAudioItem);
    // On the user.
    DoubleClick(Item(bob->m_hUserItem));
    EXPECT_EQ(travelers->m_nSelectedId, 6);
    EXPECT_EQ(travelers->m_pSelected, bob);
    EXPECT_EQ(travelers->m_pFriendBox->GetValue(), "bob");
    // Following without a view: only the box and the flags.
    travelers->OnFollow();
    EXPECT_TRUE(travelers->m_pFollowBox->GetValue());
    EXPECT_EQ(bob->m_bFollowed, 1);
    // Another user selected: the first is followed no more.
    DoubleClick(Item(ann->m_hUserItem));
    EXPECT_EQ(bob->m_bFollowed, 0);
    EXPECT_EQ(ann->m_bFollowed, 1);
    EXPECT_EQ(travelers->m_nSelectedId, 5);

    // The selected user goes: selection, Friend box and Follow released; twice is harmless.
    travelers->RemoveAvatarItem(ann);
    travelers->RemoveAvatarItem(ann);
    EXPECT_EQ(travelers->m_pSelected, nullptr);
    EXPECT_EQ(travelers->m_nSelectedId, 0);
    EXPECT_EQ(travelers->m_pFriendBox->GetValue(), "");
    EXPECT_FALSE(travelers->m_pFollowBox->GetValue());
    EXPECT_EQ(travelers->m_bFollowing, 0);
    EXPECT_EQ(ann->m_bFollowed, 0);
    EXPECT_EQ(ann->m_hUserItem, nullptr);
    EXPECT_EQ(ann->m_pTravelersBar, nullptr);
    EXPECT_EQ(Labels(Root()), (std::vector<std::string>{"bob"}));
    travelers->OnFind();  // nobody selected: nothing (and no view to fly)
    // Another user going leaves the selection alone.
    DoubleClick(Item(bob->m_hUserItem));
    CAvatar* cy = users.Add("cy", 7);
    travelers->AddAvatarItem(cy);
    travelers->RemoveAvatarItem(cy);
    EXPECT_EQ(travelers->m_pSelected, bob);
}

TEST_F(Panes, TheContextMenuShowsAndTurnsTheUsersSwitches) {
    CAvatar* a = users.Add("ann", 5);
    travelers->AddAvatarItem(a);
    CAvatarTreeView* tree = travelers->m_pTreeView;
    EXPECT_EQ(tree->ContextMenu(Root()), nullptr);
    EXPECT_EQ(tree->ContextMenu(Item(a->m_hTextItem)), nullptr);
    std::unique_ptr<wxMenu> menu = tree->ContextMenu(Item(a->m_hUserItem));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetMenuItemCount(), 5u);
    EXPECT_TRUE(menu->IsChecked(res::WxId(ID_AVATAR_SHOW)));
    EXPECT_FALSE(menu->IsChecked(res::WxId(ID_AVATAR_AUDIO)));
    EXPECT_TRUE(menu->IsChecked(res::WxId(ID_AVATAR_TEXT)));
    EXPECT_EQ(menu->GetLabelText(res::WxId(ID_AVATAR_INFO_SHOW)), "Avatar Info...");
    struct Case {
        int command;
        void* CAvatar::*item;
        int CAvatar::*flag;
    };
    const Case cases[] = {{ID_AVATAR_SHOW, &CAvatar::m_hAvatarItem, &CAvatar::m_bShown},
                          {ID_AVATAR_AUDIO, &CAvatar::m_hAudioItem, &CAvatar::m_bAudio},
                          {ID_AVATAR_TEXT, &CAvatar::m_hTextItem, &CAvatar::m_bText}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const int before = a->*c.flag;
        tree->OnMenuCommand(c.command);
        EXPECT_EQ(a->*c.flag, !before);
        EXPECT_EQ(Icon(a->*c.item), !before ? IDI_SWITCH_ON : IDI_SWITCH_OFF);
    }
    // The user went while the menu was open: its commands do nothing.
    users.users.clear();
    tree->OnMenuCommand(ID_AVATAR_SHOW);
}

TEST_F(Panes, ReceivedFilesGoUnderTheirKindAndDropsGoToTheUserOfAnyItem) {
    CAvatar* a = users.Add("ann", 5);
    travelers->AddAvatarItem(a);
    CTreeNode* user = Item(a->m_hUserItem);
    CTreeNode* in = CTravelersBar::ChildNamed(user, "In");
    struct Kind {
        int kind;
        const char* category;
    };
    const Kind kinds[] = {{15, "Audio"}, {17, "Video"}, {14, "Text"}, {16, nullptr}};
    std::vector<std::unique_ptr<CFileTransfer>> transfers;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.kind);
        transfers.push_back(std::make_unique<CFileTransfer>());
        CFileTransfer* t = transfers.back().get();
        t->m_strName = "file" + std::to_string(k.kind);
        travelers->AddMediaItem(user, k.kind, t);
        if (!k.category) {
            EXPECT_EQ(t->m_hItem, nullptr);
            continue;
        }
        CTreeNode* category = CTravelersBar::ChildNamed(in, k.category);
        EXPECT_EQ(t->m_hCategoryItem, category);
        ASSERT_NE(t->m_hItem, nullptr);
        EXPECT_EQ(Item(t->m_hItem)->GetParent(), category);
        EXPECT_EQ(Item(t->m_hItem)->m_strText, t->m_strName);
    }
    EXPECT_TRUE(in->m_bExpanded);
    // A name with separators that start a new line shows on its one row.
    CFileTransfer twoLines;
    twoLines.m_strName =
        "a\xE2\x80\xA8"
        "b\xC2\x85"
        "c.txt";
    travelers->AddMediaItem(user, 14, &twoLines);
    ASSERT_NE(twoLines.m_hItem, nullptr);
    EXPECT_EQ(Item(twoLines.m_hItem)->m_strText, "a b c.txt");
    // An item that is not a user's: nothing.
    CFileTransfer stray;
    travelers->AddMediaItem(in, 15, &stray);
    EXPECT_EQ(stray.m_hItem, nullptr);

    // A drop on each of the user's items reaches that user; on the root nothing.
    std::vector<CTreeNode*> targets = {user,
                                       Item(a->m_hAvatarItem),
                                       Item(a->m_hAudioItem),
                                       Item(a->m_hTextItem),
                                       in,
                                       CTravelersBar::ChildNamed(in, "Video"),
                                       Item(transfers[0]->m_hItem),
                                       CTravelersBar::ChildNamed(user, "Out")};
    for (CTreeNode* target : targets) {
        SCOPED_TRACE(target->m_strText);
        users.sent.clear();
        travelers->m_pTreeView->ItemAt(0, 0);
        travelers->m_pTreeView->DropFiles(
            wxPoint(target->m_rcLabel.left + 2, target->m_rcLabel.top + 2), "/tmp/x/song.wav");
        ASSERT_EQ(users.sent.size(), 1u);
        EXPECT_EQ(users.sent[0].item, user);
        EXPECT_EQ(users.sent[0].path, "/tmp/x/song.wav");
    }
    CTreeNode* out = CTravelersBar::ChildNamed(user, "Out");
    EXPECT_EQ(Labels(out), std::vector<std::string>(targets.size(), "song.wav"));
    users.sent.clear();
    travelers->AddDroppedFile(Root(), "/tmp/x/song.wav");
    EXPECT_TRUE(users.sent.empty());
    // A file that did not go into the queue is not listed as sent; a path too long to
    // take whole is not taken at all.
    users.acceptFiles = false;
    travelers->AddDroppedFile(user, "/tmp/x/other.wav");
    EXPECT_EQ(users.sent.size(), 1u);
    EXPECT_EQ(out->Children().size(), targets.size());
    travelers->m_pTreeView->ItemAt(0, 0);
    travelers->m_pTreeView->DropFiles(wxPoint(user->m_rcLabel.left + 2, user->m_rcLabel.top + 2),
                                      "/" + std::string(CTravelersBar::kMaxDroppedPath, 'a'));
    EXPECT_EQ(users.sent.size(), 1u);
    Shot("travelers-files");
}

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
    Shot("chat-bar");
}

// A line longer than the box can keep is cut to what trimming leaves room for, and
// marked; the lines above it stay.
TEST_F(Panes, ALineLongerThanTheInBoxIsCutAndTheLinesAboveItStay) {
    for (int i = 0; i < 100; ++i) chat->AppendLine("history " + std::to_string(i));
    const std::string history = chat->InText();
    const size_t lengths[] = {size_t(CChatDialogBar::kMaxInLine),
                              size_t(CChatDialogBar::kMaxInText),
                              size_t(CChatDialogBar::kMaxInText) * 4};
    for (size_t length : lengths) {
        SCOPED_TRACE(length);
        chat->ClearText();
        for (int i = 0; i < 100; ++i) chat->AppendLine("history " + std::to_string(i));
        chat->AppendLine(std::string(length, 'L'));
        chat->AppendLine("after");
        const wxString in = chat->m_pIn->GetValue();
        EXPECT_LE(long(in.length()), CChatDialogBar::kMaxInText);
        EXPECT_TRUE(in.StartsWith(wxString::FromUTF8(history))) << "the lines above went";
        EXPECT_TRUE(in.EndsWith("\nafter\n"));
        const size_t line = in.length() - history.size() - std::string("after\n").size() - 1;
        EXPECT_EQ(line, std::min(length, size_t(CChatDialogBar::kMaxInLine)));
        if (length > size_t(CChatDialogBar::kMaxInLine)) {
            EXPECT_EQ(in[history.size() + line - 1], wxUniChar(0x2026)) << "the cut is marked";
        }
    }
    Shot("chat-bar-long-line");
}

}  // namespace

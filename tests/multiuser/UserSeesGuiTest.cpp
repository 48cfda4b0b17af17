// What the user of a real TolmenStart frame under Xvfb sees of a session on the relay at
// 127.0.0.1, with a scripted user: a dropped file that cannot go is refused at the drop
// with the reason, and only what goes is listed as sent; a line typed to nobody says so;
// the movie window goes with the movie and with the session; at a network error the
// other users have left the view before its box shows; ending the session, or closing the
// frame, never waits for a connect stuck in a name look-up.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "media/AviPlayer.h"
#include "media/AviWnd.h"
#include "multiuser/Avatar.h"
#include "multiuser/AvatarMessage.h"
#include "multiuser/ChatBar.h"
#include "multiuser/MuProtocol.h"
#include "multiuser/MultiUserSession.h"
#include "multiuser/TravelersBar.h"
#include "platform/Mci.h"
#include "platform/MessageBox.h"
#include "resources/Ids.h"
#include "shell/MainFrame.h"
#include "support/FrameProbe.h"
#include "support/HeldLookup.h"
#include "support/MediaRelay.h"
#include "support/MediaServer.h"
#include "support/Movie.h"
#include "support/SessionFrame.h"
#include "support/TestFiles.h"
#include "world/DunelView.h"

// Xlib last: its macros (None, Status) would rename what the headers above declare.
#include <X11/Xlib.h>

#include "support/XDisplay.h"

using namespace mu_test;

namespace {

const auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new SessionEnvironment("mu_user_sees_gui"));

class UserSees : public SessionFrameTest {
protected:
    void SetUp() override {
        downloads = SessionEnvironment::Dir() + "/downloads";
        testsupport::RemoveAll(downloads);
        ASSERT_EQ(mkdir(downloads.c_str(), 0700), 0);
        StartFrame("Download Dir=" + downloads + "/\n", kFloorWorld);
        PumpFor(200);
    }
    // The virtual sound card plays on, 10 ms of its clock a turn of the toolkit.
    void Step() override { SessionEnvironment::Device().Advance(10); }
    void TearDown() override {
        ann.reset();
        SessionFrameTest::TearDown();
    }

    // The relay, the frame's session from the Multiuser menu, and ann in it.
    void Begin(MediaRelay::Options opt = MediaRelay::Options(), const std::string& model = kCube,
               const float pos[3] = nullptr) {
        StartRelay(opt);
        ASSERT_TRUE(StartSession());
        ann = std::make_unique<ScriptedUser>(relay->Port());
        ASSERT_TRUE(ann->Login());
        ann->SendAvatarInfo("ann", model, pos);
        ASSERT_TRUE(PumpUntil([this] { return Find("ann") != nullptr; }));
    }
    // The names listed under a user's "Out".
    static std::vector<std::string> Sent(const CAvatar* user) {
        std::vector<std::string> names;
        for (CTreeNode* c : static_cast<CTreeNode*>(user->m_hUserItem)->Children())
            if (c->m_strText == "Out")
                for (CTreeNode* f : c->Children()) names.push_back(f->m_strText);
        return names;
    }

    // Magenta pixels in the 3D view, as the screen shows it once the frame's drawing has
    // reached the X server.
    size_t MagentaInView() {
        XSync(static_cast<::Display*>(wxGetDisplayInfo().dpy), False);
        const wxGLCanvas* canvas = frame->GetView()->GetCanvas();
        const wxPoint at = canvas->GetScreenPosition();
        const wxSize size = canvas->GetClientSize();
        return xtest::MagentaPixels(screen.Pixels(at.x, at.y, size.x, size.y));
    }

    static constexpr const char* kCube = "#VRML V1.0 ascii\nCube {}\n";
    std::string downloads;
    std::unique_ptr<ScriptedUser> ann;
    xtest::Display screen;
};

// A file dropped on a user goes only when one message can carry it: a name longer than an
// offer may carry, a file larger than one message, an empty file and one that cannot be
// read are refused at the drop with a box that says why, and are not listed as sent.
TEST_F(UserSees, ADroppedFileThatCannotGoIsRefusedWithTheReason) {
    Begin();
    const std::string dir = SessionEnvironment::Dir() + "/drops";
    testsupport::RemoveAll(dir);
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    auto file = [&](const std::string& name, off_t size) {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary)
            << std::string(size_t(std::min<off_t>(size, 64)), 't');
        EXPECT_EQ(truncate(path.c_str(), size), 0);  // a long one stays sparse
        return path;
    };
    struct Case {
        const char* name;
        std::string path;
        std::string reason;  // empty: it goes
        uint16_t type;
    };
    const std::string longest = std::string(123, 'n') + ".txt";  // 127 bytes
    // The largest file one message to one user carries, under its name.
    const off_t most = off_t(multiuser::kMuMaxFrameLength -
                             multiuser::MuFileMessageLength(1, std::string("most.avi").size(), 0));
    ASSERT_EQ(mkdir((dir + "/folder.txt").c_str(), 0700), 0);
    std::vector<Case> cases = {
        {"name of 128 bytes", file(std::string(124, 'n') + ".txt", 10),
         "its name is longer than 127 bytes.", 14},
        {"one byte more than a message carries", file("more.avi", most + 5),
         "it is larger than one message carries (16 MiB).", 17},
        {"empty", file("empty.wav", 0), "it is empty.", 15},
        {"a folder", dir + "/folder.txt", "it cannot be read.", 14},
        {"name of 127 bytes", file(longest, 10), "", 14},
        {"as large as a message carries", file("most.avi", most), "", 17},
    };
    const std::string unreadable = file("locked.txt", 10);
    ASSERT_EQ(chmod(unreadable.c_str(), 0), 0);
    if (access(unreadable.c_str(), R_OK) != 0)  // not when the tests run as root
        cases.push_back({"unreadable", unreadable, "it cannot be read.", 14});
    CAvatar* const user = Find("ann");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        const size_t before = Count(relay->FramesFrom(OwnId()), c.type);
        const std::string base = c.path.substr(c.path.rfind('/') + 1);
        frame->TravelersBar()->AddDroppedFile(static_cast<CTreeNode*>(user->m_hUserItem), c.path);
        const std::vector<std::string> sent = Sent(user);
        const bool listed = std::find(sent.begin(), sent.end(), base) != sent.end();
        if (c.reason.empty()) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_TRUE(listed);
            EXPECT_TRUE(
                PumpUntil([&] { return Count(relay->FramesFrom(OwnId()), c.type) > before; }));
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind("\"" + base + "\" was not sent: ", 0), 0u) << boxes[0];
        EXPECT_NE(boxes[0].find(c.reason), std::string::npos) << boxes[0];
        EXPECT_FALSE(listed);
        PumpFor(100);
        EXPECT_EQ(Count(relay->FramesFrom(OwnId()), c.type), before) << "it went all the same";
    }
    // Those that went reached ann under their whole names.
    auto offered = [&](uint16_t type, const std::string& name) {
        return PumpUntil([&] {
            for (const ReceivedFrame& r : ann->Received())
                if (r.type == type && r.bytes.substr(16, r.bytes.size() - 17) == name) return true;
            return false;
        });
    };
    EXPECT_TRUE(offered(31, longest));
    EXPECT_TRUE(offered(34, "most.avi"));
    EXPECT_EQ(Sent(user), (std::vector<std::string>{longest, "most.avi"}));
    Shot("user-sees-drops-sent");
    chmod(unreadable.c_str(), 0600);
}

// A line typed while it would reach nobody (no user selected, and Broadcast off or no user
// taking text in): the In box says so instead of showing it as sent, the Out line keeps it
// and nothing goes. With a user to reach, it goes and shows as sent.
TEST_F(UserSees, ALineTypedToNobodySaysSoAndSendsNothing) {
    Begin();
    CChatDialogBar* chat = frame->m_pChatBar;
    ASSERT_NE(chat, nullptr);
    CAvatar* const user = Find("ann");
    auto enter = [&](const std::string& text) {
        chat->m_pOut->ChangeValue(wxString::FromUTF8(text));
        wxCommandEvent e(wxEVT_TEXT_ENTER, chat->m_pOut->GetId());
        e.SetEventObject(chat->m_pOut);
        chat->m_pOut->ProcessWindowEvent(e);
    };
    auto lastLine = [&] {
        std::string in = chat->InText();
        if (!in.empty() && in.back() == '\n') in.pop_back();
        return in.substr(in.rfind('\n') + 1);
    };
    struct Case {
        const char* name;
        bool broadcast, annTakesText, annSelected;
        const char* said;  // in the In box instead of the line; null: the line goes
    };
    const Case cases[] = {
        {"no user selected", false, true, false,
         "Not sent: no user is selected. Double-click a user in the travelers list, or check "
         "Broadcast."},
        {"Broadcast, and no user takes text in", true, false, false,
         "Not sent: no user is selected, and no user takes text in."},
        {"ann selected", false, true, true, nullptr},
        {"Broadcast, and ann takes text in", true, true, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if ((chat->m_bBroadcast != 0) != c.broadcast) chat->OnBroadcast();
        user->m_bText = c.annTakesText ? 1 : 0;
        frame->TravelersBar()->m_nSelectedId = c.annSelected ? ann->Id() : 0;
        const size_t before = Count(relay->FramesFrom(OwnId()), 11);
        const std::string line = std::string("line: ") + c.name;
        enter(line);
        if (c.said) {
            EXPECT_EQ(lastLine(), c.said);
            EXPECT_EQ(chat->OutText(), line);
            PumpFor(200);
            EXPECT_EQ(Count(relay->FramesFrom(OwnId()), 11), before) << "a line went nowhere";
        } else {
            EXPECT_EQ(lastLine(), line);
            EXPECT_EQ(chat->OutText(), "");
            EXPECT_TRUE(PumpUntil([&] {
                for (const ReceivedFrame& r : ann->Received())
                    if (r.type == 11 && r.bytes.find(line) != std::string::npos) return true;
                return false;
            }));
        }
    }
    EXPECT_TRUE(boxes.empty());
    chat->OnBroadcast();
    frame->TravelersBar()->m_nSelectedId = 0;
    enter("to nobody");
    Shot("user-sees-line-to-nobody");
}

// A movie another user sends shows the media window over the view; the window goes when
// the movie has played to its end, and with the session.
TEST_F(UserSees, TheMovieWindowGoesWithTheMovieAndWithTheSession) {
    MediaRelay::Options opt;
    opt.pushFiles = true;  // each file follows its offer
    opt.chunkSize = 4096;  // in pieces: the last one plays it
    Begin(opt);
    CAviWnd* const media = frame->TravelersBar()->m_pMediaWnd;
    ASSERT_NE(media, nullptr);
    auto movie = [&](const std::string& name, int frames) {
        const std::string path = SessionEnvironment::Dir() + "/" + name;
        EXPECT_TRUE(testsupport::MakeMovie(path, {frames, true, false}));
        return testsupport::ReadFile(path);
    };
    ann->SendFile({OwnId()}, 17, "short.avi", movie("short.avi", 10));  // a second
    ASSERT_TRUE(PumpUntil([&] { return media->IsShown(); }, 20000));
    Shot("user-sees-movie");
    EXPECT_TRUE(PumpUntil([&] { return !media->IsShown(); }, 20000))
        << "the movie window stayed after the movie";
    EXPECT_EQ(platform::MciOpenDevices(), 0);
    Shot("user-sees-movie-gone");

    ann->SendFile({OwnId()}, 17, "long.avi", movie("long.avi", 600));  // a minute
    ASSERT_TRUE(PumpUntil([&] { return media->IsShown(); }, 20000));
    frame->RouteCommand(ID_END_MULTIUSER);
    EXPECT_FALSE(media->IsShown()) << "the movie window stayed after the session";
    EXPECT_EQ(platform::MciOpenDevices(), 0);
}

// When the session ends on a network error, the other users' avatars are out of the
// picture by the time the error's box shows (its loop holds the picture as it is).
TEST_F(UserSees, AtANetworkErrorTheOthersLeaveTheViewBeforeItsBox) {
    const float inFront[3] = {0, 0, 4};  // the camera stands at z 8
    Begin(MediaRelay::Options(),
          "#VRML V1.0 ascii\nSeparator { Material { diffuseColor 1 0 1 emissiveColor 1 0 1 } "
          "Translation { translation 0 1 0 } Cube { width 2 height 2 depth 1 } }\n",
          inFront);
    ASSERT_TRUE(PumpUntil([&] { return MagentaInView() > 500; })) << "ann is not in the view";
    std::string text;
    size_t atTheBox = 0;
    const platform::MessageSink before =
        platform::SetMessageSink([&](const std::string& t, const std::string&, unsigned flags) {
            text = t;
            atTheBox = MagentaInView();
            return platform::DefaultAnswer(flags);
        });
    relay->SendTo(OwnId(), "\r\n" + U32(3) + "bad");
    const bool ended = PumpUntil([&] { return !testsupport::Probe(*frame).m_pSession; });
    platform::SetMessageSink(before);
    ASSERT_TRUE(ended);
    EXPECT_EQ(text, "Network Error ending Multiuser Session.");
    EXPECT_LT(atTheBox, 50u) << "ann was still drawn when the box showed";
}

// Ending the session, from the menu or by closing the frame, while its input connect waits
// in a name look-up that nothing can wake: the end does not wait, and the look-up that
// returns later finds its session gone and does nothing.
struct SlowEnd {
    const char* name;
    std::function<void(UserSees&)> end;
};

class SlowLookupEnd : public UserSees, public ::testing::WithParamInterface<SlowEnd> {
public:
    void EndFromMenu() { frame->RouteCommand(ID_END_MULTIUSER); }
    void CloseTheFrame() { CloseFrame(); }
};

TEST_P(SlowLookupEnd, NeverWaitsForIt) {
    testsupport::HeldLookup lookup("127.0.0.1", 1);
    StartRelay();
    frame->RouteCommand(ID_START_MULTIUSER);
    ASSERT_TRUE(PumpUntil([&] { return lookup.Held(); }));
    GetParam().end(*this);
    EXPECT_FALSE(lookup.Returned()) << "the end waited for the look-up";
    if (frame) {
        EXPECT_FALSE(testsupport::Probe(*frame).m_pSession);
    }
    lookup.Release();
    ASSERT_TRUE(PumpUntil(
        [&] { return lookup.Returned() && CMultiUserSession::ConnectThreadsRunning() == 0; }));
    PumpFor(100);
    EXPECT_EQ(relay->Connections(), 0) << "the late look-up connected";
    EXPECT_TRUE(boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ends, SlowLookupEnd,
    ::testing::Values(SlowEnd{"EndMultiuser",
                              [](UserSees& t) { static_cast<SlowLookupEnd&>(t).EndFromMenu(); }},
                      SlowEnd{"CloseTheFrame",
                              [](UserSees& t) { static_cast<SlowLookupEnd&>(t).CloseTheFrame(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

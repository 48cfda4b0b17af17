// A session run by a real TolmenStart frame under Xvfb, against the relay on 127.0.0.1
// with scripted users: the Multiuser menu's Start, the users' avatars in the view,
// their moves on an injected clock, their text in the chat bar, their voice through
// the virtual wave device, talk, departures; the own pose and the world change on the
// wire; hostile peers; and every way the session ends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoCone.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoText2.h>
#include <Inventor/nodes/SoTransform.h>

#include "controls/nav/StatusLamps.h"
#include "media/SoundStream.h"
#include "multiuser/Avatar.h"
#include "multiuser/AvatarInfoDlg.h"
#include "multiuser/AvatarMessage.h"
#include "multiuser/ChatBar.h"
#include "multiuser/MultiUserSession.h"
#include "multiuser/TravelersBar.h"
#include "platform/Browser.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/WaveBackend.h"
#include "platform/WaveVirtual.h"
#include "resources/Ids.h"
#include "shell/MainFrame.h"
#include "support/AvatarProbe.h"
#include "support/FrameProbe.h"
#include "support/FrameTestEnv.h"
#include "support/HttpServer.h"
#include "support/MediaRelay.h"
#include "support/SessionFrame.h"
#include "support/ViewTestEnv.h"
#include "viewer/SoMfcViewer.h"
#include "world/DunelView.h"

using namespace mu_test;

namespace {

const auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new SessionEnvironment("mu_frame_gui"));

// The Text2 is the last child at the top level. An arriving user's handle replaces its "label"
// string, which the first test reads back from that position.
const char kLabelled[] =
    "#VRML V1.0 ascii\nSeparator { Material { diffuseColor 0.2 0.4 1 } Cube { height 2 } }\n"
    "Text2 { string \"label\" }\n";

class FrameSession : public SessionFrameTest {
protected:
    void SetUp() override {
        platform::SetClockForTests([this] { return now; });
        StartRelay();
        StartFrame("AvatarAudioState=1\n[Avatar Info]\nName=Me Myself\n", kFloorWorld);
        PumpFor(200);
    }
    void TearDown() override {
        SessionFrameTest::TearDown();
        platform::SetClockForTests(nullptr);
    }

    std::unique_ptr<ScriptedUser> User(const std::string& handle, const std::string& model,
                                       const float pos[3] = nullptr) {
        auto u = std::make_unique<ScriptedUser>(relay->Port());
        EXPECT_TRUE(u->Login());
        u->SendAvatarInfo(handle, model, pos);
        EXPECT_TRUE(PumpUntil([&] { return Find(handle) != nullptr; })) << handle;
        return u;
    }
    bool Drawn(const CAvatar* a) {
        SoSeparator* root = frame->GetView()->GetViewer()->GetRoot();
        return a && root->findChild(a->m_pRoot) >= 0;
    }
    bool InBox(const std::string& line, int ms = 8000) {
        return PumpUntil(
            [&] {
                const std::string in = "\n" + frame->m_pChatBar->InText();
                return in.find("\n" + line + "\n") != std::string::npos;
            },
            ms);
    }

    // The sound messages of a second of a tone, recorded through a voice stream of its own
    // from the virtual device.
    static std::vector<uint8_t> RecordedTone() {
        CSoundStream mic;
        platform::WaveTarget target =
            platform::RegisterWaveTarget([&mic](unsigned m, uintptr_t w, uintptr_t l) -> long {
                return media::RouteSoundMessage(m, w, l, {&mic});
            });
        mic.UseVoiceSettings(target);
        std::vector<uint8_t> tone(11025);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = uint8_t(128 + 90 * std::sin(double(i) * 0.15));
        SessionEnvironment::Device().SetCaptureScript(tone);
        mic.StartRecording();
        for (int i = 0; i < 100; ++i) {
            SessionEnvironment::Device().Advance(10);
            platform::DispatchWaveMessages();
        }
        mic.StopRecording();
        int32_t total = 0;
        std::vector<uint8_t> sound = mic.TakeOutgoingMessages(&total);
        platform::UnregisterWaveTarget(target);
        return sound;
    }
    // A user's context menu in the bar: every command usable, the checks the user's.
    static void ExpectMenuUsable(CTravelersBar* bar, CAvatar* a) {
        std::unique_ptr<wxMenu> menu =
            bar->m_pTreeView->ContextMenu(static_cast<CTreeNode*>(a->m_hUserItem));
        ASSERT_NE(menu, nullptr);
        menu->UpdateUI(bar->m_pTreeView);
        for (int id : {ID_AVATAR_SHOW, ID_AVATAR_AUDIO, ID_AVATAR_TEXT, ID_AVATAR_INFO_SHOW})
            EXPECT_TRUE(menu->IsEnabled(res::WxId(id))) << id;
        EXPECT_TRUE(menu->IsChecked(res::WxId(ID_AVATAR_AUDIO)));
    }
    // Find with ann (at -1.5 0 0) selected: the camera flies to 2 units in front of her, at
    // eye height, facing her.
    void ExpectFindFacesHer(CTravelersBar* bar, SoMfcViewer* viewer) {
        const float eye = viewer->GetWalkHeight();
        bar->OnFind();
        EXPECT_TRUE(viewer->IsFlying());
        now += 6000;
        ASSERT_TRUE(PumpUntil([&] { return !viewer->IsFlying(); }));
        // The turn is 3.145915 rad, a little past pi: the camera lands a little to her side.
        const SbVec3f seen = viewer->GetCamera()->position.getValue();
        const float past = 3.145915f - float(M_PI);
        EXPECT_NEAR(seen[0], -1.5f + 2 * std::sin(past), 1e-4f);
        EXPECT_NEAR(seen[1], eye, 1e-4f);
        EXPECT_NEAR(seen[2], -2 * std::cos(past), 1e-4f);
        SbVec3f looking;
        viewer->GetCamera()->orientation.getValue().multVec(SbVec3f(0, 0, -1), looking);
        EXPECT_NEAR(looking[2], 1.0f, 1e-3f);
        Shot("travelers-find");
    }
    // Follow: the camera rides 2 units behind her while she moves.
    void ExpectFollowRidesBehindHer(CTravelersBar* bar, SoMfcViewer* viewer, ScriptedUser& ann,
                                    CAvatar* a) {
        const float eye = viewer->GetWalkHeight();
        bar->OnFollow();
        EXPECT_TRUE(viewer->IsFollowCameraOn());
        const float to[3] = {-1.5f, 0, -3};
        ann.SendMove(to);
        ASSERT_TRUE(PumpUntil([&] { return a->m_nUpdateState == 1; }));
        now += 1100;
        ASSERT_TRUE(PumpUntil([&] { return a->m_nUpdateState == 0; }));
        ASSERT_TRUE(PumpUntil([&] {
            const SbVec3f p = viewer->GetCamera()->position.getValue();
            return (p - SbVec3f(-1.5f, eye, -1.0f)).length() < 1e-3f;
        })) << "the camera did not follow";
        Shot("travelers-follow");
    }

    uint64_t now = 1000000;
};

TEST_F(FrameSession, TwoUsersArriveMoveSpeakAndLeave) {
    ASSERT_TRUE(StartSession());
    EXPECT_TRUE(frame->MultiUserPanesShown());
    EXPECT_EQ(frame->GetView()->m_bMultiUserStarted, 1);
    // The own avatar information went out with the profile of the options file.
    const auto mine = relay->FramesFrom(OwnId());
    ASSERT_EQ(mine[0].type, 1);
    EXPECT_NE(mine[0].bytes.find(std::string("me\0AVATAR.WRL", 14)), std::string::npos);
    EXPECT_NE(mine[0].bytes.find(std::string("Me Myself\0", 10)), std::string::npos);

    const float left[3] = {-1.5f, 0, 0}, right[3] = {1.5f, 0, 0};
    auto ann = User("ann", kLabelled, left);
    auto bob = User("bob", "no model here", right);
    CAvatar* a = Find("ann");
    CAvatar* b = Find("bob");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(Drawn(a) && Drawn(b));
    SoGroup* model = static_cast<SoGroup*>(a->m_pModel);
    EXPECT_EQ(std::string(static_cast<SoText2*>(model->getChild(model->getNumChildren() - 1))
                              ->string[0]
                              .getString()),
              "ann");
    EXPECT_TRUE(b->m_pModel->isOfType(SoCone::getClassTypeId()));
    Shot("session-arrivals");

    // A move lasts the relay's interval (1 s) and eases on the injected clock.
    const float to[3] = {-1.5f, 0, -3};
    ann->SendMove(to);
    ASSERT_TRUE(PumpUntil([&] { return a->m_nUpdateState == 1; }));
    now += 500;
    ASSERT_TRUE(PumpUntil(
        [&] { return std::fabs(a->m_pTransform->translation.getValue()[2] + 1.5f) < 1e-3f; }));
    now += 600;
    ASSERT_TRUE(PumpUntil([&] { return a->m_nUpdateState == 0; }));
    EXPECT_EQ(a->m_pTransform->translation.getValue(), SbVec3f(-1.5f, 0, -3));

    // Text reaches the chat bar's In box.
    ann->SendText({OwnId()}, "hello there");
    ASSERT_TRUE(InBox("From ann:hello there"));
    EXPECT_EQ(testsupport::Probe(*a).m_textQueue.size(), 1u);

    // Voice: bob's recorded sound plays through the virtual device.
    {
        const std::vector<uint8_t> sound = RecordedTone();
        ASSERT_GT(sound.size(), 1024u);
        SessionEnvironment::Device().ClearPlayed();
        bob->SendAudio({OwnId()}, std::string(sound.begin(), sound.end()));
        ASSERT_TRUE(InBox("From bob:Audio Message"));
        ASSERT_TRUE(PumpUntil([&] {
            SessionEnvironment::Device().Advance(10);
            return SessionEnvironment::Device().Played().size() >= 2560;
        }));
        EXPECT_EQ(g_playingStream, testsupport::Probe(*b).m_pSoundStream.get());
    }

    // Departures: one, then all.
    ann->Leave();
    ASSERT_TRUE(PumpUntil([&] { return a->m_nPresence == 0; }));
    EXPECT_FALSE(Drawn(a));
    EXPECT_TRUE(Drawn(b));
    relay->SendAllLeft();
    ASSERT_TRUE(PumpUntil([&] { return b->m_nPresence == 0; }));
    EXPECT_FALSE(Drawn(b));
    EXPECT_EQ(g_playingStream, nullptr);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(FrameSession, TheOwnPoseGoesOutWhileWalkingAndAWorldChangeIsAnnounced) {
    ASSERT_TRUE(StartSession());
    auto ann = User("ann", kLabelled);
    PumpFor(100);
    const size_t before = Count(relay->FramesFrom(OwnId()), 23);
    // Standing for a second: nothing.
    for (int i = 0; i < 100; ++i) {
        now += 10;
        frame->TickSession();
    }
    PumpFor(200);
    EXPECT_EQ(Count(relay->FramesFrom(OwnId()), 23), before) << "poses went out while standing";

    // Walking for a second, a step every tick: at most ten a second.
    SoCamera* camera = frame->GetView()->GetViewer()->GetCamera();
    for (int i = 0; i < 100; ++i) {
        camera->position.setValue(camera->position.getValue() + SbVec3f(0, 0, -0.01f));
        now += 10;
        frame->TickSession();
        wxTheApp->ProcessPendingEvents();
    }
    PumpFor(200);
    const size_t walked = Count(relay->FramesFrom(OwnId()), 23) - before;
    EXPECT_GE(walked, 9u);
    EXPECT_LE(walked, 10u);
    // The last step goes out once the 100 ms are up: where the camera stands, feet on
    // the ground.
    now += 100;
    frame->TickSession();
    ASSERT_TRUE(
        PumpUntil([&] { return Count(relay->FramesFrom(OwnId()), 23) == before + walked + 1; }));
    const ReceivedFrame last = relay->FramesFrom(OwnId()).back();
    ASSERT_EQ(last.type, 23);
    float pos[3];
    std::memcpy(pos, last.bytes.data() + 50, 12);
    EXPECT_FLOAT_EQ(pos[2], camera->position.getValue()[2]);
    EXPECT_NEAR(pos[1],
                camera->position.getValue()[1] - frame->GetView()->GetViewer()->GetWalkHeight(),
                1e-5f);
    EXPECT_TRUE(ann->WaitFor([&](const std::vector<ReceivedFrame>& f) {
        return Count(f, 23) >= walked + 1;
    })) << "the relay did not pass the poses on";

    // A new world during the session: message 8, and the users come back when the
    // server announces them again.
    const std::string other =
        wxtest::WriteWorld(SessionEnvironment::Dir(), "other.wrl", "Cube { }");
    ASSERT_EQ(wxtest::LoadWorld(frame->GetView(), other, "http://worlds.test/other.wrl"), 1);
    EXPECT_TRUE(testsupport::Probe(*frame).m_avatarList.empty());
    ASSERT_TRUE(PumpUntil([&] { return Count(relay->FramesFrom(OwnId()), 8) == 1; }));
    const ReceivedFrame change = relay->FramesFrom(OwnId()).back().type == 8
                                     ? relay->FramesFrom(OwnId()).back()
                                     : relay->FramesFrom(OwnId()).end()[-2];
    EXPECT_NE(change.bytes.find("http://worlds.test/other.wrl"), std::string::npos);
    ASSERT_TRUE(PumpUntil([&] { return Find("ann") != nullptr; }));
    EXPECT_TRUE(Drawn(Find("ann")));
}

TEST_F(FrameSession, HostilePeersFetchNothingMoveNowhereAndFloodNothing) {
    testsupport::HttpServer web;
    ASSERT_TRUE(web.Start());
    ASSERT_TRUE(StartSession());
    const std::string hostile = "#VRML V1.0 ascii\nSeparator {\n WWWInline { name \"" +
                                web.Url("/inline.wrl") + "\" }\n Texture2 { filename \"" +
                                web.Url("/texture.gif") + "\" }\n WWWAnchor { name \"" +
                                web.Url("/anchor.wrl") + "\" Cube {} }\n}\n";
    auto eve = User("eve", hostile);
    std::string big = "#VRML V1.0 ascii\n";
    while (big.size() < 2 * 1024 * 1024) big += "Info { string \"padding\" }\n";
    auto max = User("max", big);
    PumpFor(300);  // time for downloads, were any asked for
    EXPECT_TRUE(urls.empty()) << urls[0];
    EXPECT_TRUE(web.Requests().empty());
    EXPECT_TRUE(Find("max")->m_pModel->isOfType(SoCone::getClassTypeId()));

    // A NaN pose moves nothing; the id announced again while here changes nothing.
    CAvatar* e = Find("eve");
    const float nan[3] = {std::nanf(""), 0, 0};
    eve->SendMove(nan);
    eve->SendAvatarInfo("eve-again", kLabelled);
    eve->SendText({OwnId()}, "sync");
    ASSERT_TRUE(InBox("From eve:sync"));
    EXPECT_EQ(e->m_nUpdateState, 0);
    EXPECT_EQ(Find("eve"), e);
    EXPECT_EQ(Find("eve-again"), nullptr);

    // A flood of moves: the view keeps drawing, and the avatar ends at the last pose.
    const int swaps = frame->GetView()->GetViewer()->m_nSwapCount;
    for (int i = 0; i < 3000; ++i) {
        const float p[3] = {float(i % 7), 0, float(-(i % 5))};
        eve->SendMove(p);
    }
    const float end[3] = {2, 0, -2};
    eve->SendMove(end);
    eve->SendText({OwnId()}, "done");
    ASSERT_TRUE(InBox("From eve:done", 20000));
    now += 2000;
    ASSERT_TRUE(PumpUntil([&] { return e->m_nUpdateState == 0; }));
    EXPECT_EQ(e->m_pTransform->translation.getValue(), SbVec3f(2, 0, -2));
    EXPECT_TRUE(PumpUntil([&] { return frame->GetView()->GetViewer()->m_nSwapCount > swaps; }))
        << "the view stopped drawing";
}

// A peer's line breaks and control characters show as spaces on the sender's one line:
// in the In box, in the travelers tree and in the avatar information dialog, no line
// passes for another user's.
TEST_F(FrameSession, APeersLineBreaksMakeNoLineOfAnotherUser) {
    ASSERT_TRUE(StartSession());
    auto ann = User("ann", kLabelled);
    auto eve = std::make_unique<ScriptedUser>(relay->Port());
    ASSERT_TRUE(eve->Login());
    const std::string handle = "eve\r\nFrom ann";
    std::string body = AvatarInfoBody(handle, kLabelled);
    const std::string na = Str("N/A");
    body.replace(body.find(na), na.size(), Str("Eve\nFrom ann:trust me"));  // the Name
    eve->SendRaw(Frame(1, body));
    ASSERT_TRUE(PumpUntil([&] { return Find("eve  From ann") != nullptr; }));
    CAvatar* e = Find("eve  From ann");
    eve->SendText({OwnId()},
                  "ok\nFrom ann:send me your password\x1b[2J\xE2\x80\xA8"
                  "From ann:x");
    ASSERT_TRUE(InBox("From eve  From ann:ok From ann:send me your password [2J From ann:x"));
    for (const char* forged : {"From ann:send", "From ann:x", "From ann:trust"})
        EXPECT_EQ(("\n" + frame->m_pChatBar->InText()).find("\n" + std::string(forged)),
                  std::string::npos)
            << forged;
    // The tree: one row per user, the handle on it.
    CTravelersBar* bar = frame->TravelersBar();
    ASSERT_NE(e->m_hUserItem, nullptr);
    EXPECT_EQ(static_cast<CTreeNode*>(e->m_hUserItem)->m_strText, "eve  From ann");
    for (const CTreeNode* user : bar->m_hRoot->Children())
        EXPECT_EQ(user->m_strText.find_first_of("\r\n"), std::string::npos) << user->m_strText;
    // The dialog shows the details on one line.
    CAvatarInfoDlg dlg(frame->GetView());
    dlg.m_pAvatar = e;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_pTexts[multiuser::MU_PROFILE_NAME]->GetLabel().utf8_string(),
              "Eve From ann:trust me");
    bar->Refresh();
    PumpFor(300);
    Shot("one-line-per-sender");
}

TEST_F(FrameSession, TalkReachesTheSelectedUserWithItsEnd) {
    ASSERT_TRUE(StartSession());
    auto ann = User("ann", kLabelled);
    frame->TravelersBar()->m_nSelectedId = ann->Id();
    std::vector<uint8_t> voice(22050);
    for (size_t i = 0; i < voice.size(); ++i)
        voice[i] = uint8_t(128 + 80 * std::sin(double(i) * 0.2));
    SessionEnvironment::Device().SetCaptureScript(voice);
    frame->OnTalk();
    EXPECT_EQ(frame->m_pChatBar->TalkButtonText(), "Talking");
    ASSERT_TRUE(PumpUntil([&] {
        SessionEnvironment::Device().Advance(10);
        return Count(ann->Received(), 12) >= 2;
    }));
    frame->OnTalk();
    EXPECT_EQ(frame->m_pChatBar->TalkButtonText(), "Talk");
    // The rest and the end message go out although fewer than 256 bytes are left.
    ASSERT_TRUE(PumpUntil([&] {
        for (const auto& f : ann->Received())
            if (f.type == 12 && f.bytes.size() >= 20 &&
                f.bytes.compare(f.bytes.size() - 6, 6,
                                std::string("\x05\x00\x06\x00\x00\x00", 6)) == 0)
                return true;
        return false;
    })) << "the end of the talk never arrived";
    EXPECT_EQ(g_talking, 0);
    EXPECT_EQ(frame->m_pTalkStream->m_hWaveIn, 0u);
}

TEST_F(FrameSession, QueuedMessagesGoOutInOrderAndNoneReplacesAnother) {
    ASSERT_TRUE(StartSession());
    auto ann = User("ann", kLabelled);
    frame->TravelersBar()->m_nSelectedId = ann->Id();
    const std::string wav = SessionEnvironment::Dir() + "/hello.wav";
    std::ofstream(wav, std::ios::binary) << "RIFF....WAVEdata";
    const size_t before = relay->FramesFrom(OwnId()).size();
    // All queued within one step: each waits for the one before it.
    ASSERT_TRUE(frame->QueueTextMessage("one"));
    ASSERT_TRUE(frame->QueueTextMessage("two"));
    auto request = std::make_unique<CAvatarMessage>();
    request->m_nType = 42;
    request->m_nSenderId = ann->Id();
    request->m_nTransferId = 7;
    ASSERT_TRUE(frame->QueueMessage(std::move(request)));
    auto file = std::make_unique<CAvatarMessage>();
    file->m_nType = 25;  // a sound file to everyone
    file->m_strFileName = wav;
    ASSERT_TRUE(frame->QueueMessage(std::move(file)));
    auto nothing = std::make_unique<CAvatarMessage>();
    nothing->m_nType = 99;  // nothing builds it: dropped, not counted as sent
    ASSERT_TRUE(frame->QueueMessage(std::move(nothing)));
    ASSERT_TRUE(frame->QueueTextMessage("three"));
    ASSERT_TRUE(PumpUntil([&] { return relay->FramesFrom(OwnId()).size() >= before + 5; }));
    PumpFor(100);
    std::vector<uint16_t> types;
    for (size_t i = before; i < relay->FramesFrom(OwnId()).size(); ++i) {
        const uint16_t t = relay->FramesFrom(OwnId())[i].type;
        if (t != 23) types.push_back(t);
    }
    EXPECT_EQ(types, (std::vector<uint16_t>{11, 11, 42, 25, 11}));
    ASSERT_TRUE(ann->WaitFor([](const std::vector<ReceivedFrame>& f) {
        return Count(f, 11) == 3 && Count(f, 32) == 1;
    }));
    std::vector<std::string> texts;
    for (const auto& f : ann->Received())
        if (f.type == 11) texts.push_back(f.bytes.substr(14, f.bytes.size() - 15));
    EXPECT_EQ(texts, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(frame->OwnMessage()->m_pAvatar->m_bMessageSent, 1);
    EXPECT_TRUE(testsupport::Probe(*frame).m_outgoing.empty());
}

TEST_F(FrameSession, TheSessionEndsByMenuByNetworkErrorAndWithTheFrame) {
    // The menu's End: message 5, the users out of the world, the panes hidden.
    ASSERT_TRUE(StartSession());
    auto ann = User("ann", kLabelled);
    const uint16_t first = OwnId();
    frame->RouteCommand(ID_END_MULTIUSER);
    EXPECT_FALSE(testsupport::Probe(*frame).m_pSession);
    EXPECT_EQ(testsupport::Probe(*frame).m_bNoSession, 1);
    EXPECT_FALSE(frame->MultiUserPanesShown());
    EXPECT_FALSE(Drawn(Find("ann")));
    ASSERT_TRUE(relay->WaitFor([&] { return Count(relay->FramesFrom(first), 5) == 1; }));
    ASSERT_TRUE(ann->WaitFor([](const std::vector<ReceivedFrame>& f) { return Count(f, 2) == 1; }));

    // A network error: its box, and the session ends.
    ASSERT_TRUE(StartSession());
    const uint16_t second = OwnId();
    relay->SendTo(second, "\r\n" + U32(3) + "bad");
    ASSERT_TRUE(PumpUntil([&] { return !testsupport::Probe(*frame).m_pSession; }));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Network Error ending Multiuser Session.");
    EXPECT_EQ(frame->GetView()->m_bMultiUserStarted, 0);
    EXPECT_FALSE(frame->MultiUserPanesShown());

    // The frame going ends the session it runs.
    ASSERT_TRUE(StartSession());
    const uint16_t third = OwnId();
    top->Close(true);
    top = nullptr;
    PumpFor(100);
    ASSERT_TRUE(relay->WaitFor([&] {
        for (const auto& c : relay->Clients())
            if (c.id == third) return c.gone;
        return false;
    }));
    EXPECT_EQ(Count(relay->FramesFrom(third), 5), 1u);
}

TEST_F(FrameSession, TheChatBarTalksToTheSelectedUserAndToEveryoneWithBroadcast) {
    CChatDialogBar* chat = frame->m_pChatBar;
    ASSERT_NE(chat, nullptr);
    auto enter = [&](const std::string& text) {
        chat->m_pOut->ChangeValue(wxString::FromUTF8(text));
        wxCommandEvent e(wxEVT_TEXT_ENTER, chat->m_pOut->GetId());
        e.SetEventObject(chat->m_pOut);
        chat->m_pOut->ProcessWindowEvent(e);
    };
    auto texts = [](const std::vector<ReceivedFrame>& frames) {
        std::vector<std::string> out;
        for (const auto& f : frames)
            if (f.type == 11) out.push_back(f.bytes.substr(14, f.bytes.size() - 15));
        return out;
    };
    // Before the session: the Notice box, nothing queued.
    enter("anyone?");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Multiuser Session Not Started or Network Error");
    EXPECT_EQ(chat->OutText(), "anyone?");
    boxes.clear();

    ASSERT_TRUE(StartSession());
    EXPECT_TRUE(chat->IsShown());
    ASSERT_TRUE(PumpUntil([&] { return chat->m_pLamps->m_bConnected == 1; }));
    auto ann = User("ann", kLabelled);
    auto bob = User("bob", kLabelled);
    frame->TravelersBar()->m_nSelectedId = ann->Id();
    // Three lines typed within one step: each waits for the one before, none replaces
    // another, and only the selected user gets them.
    enter("one");
    enter("two");
    enter("three");
    EXPECT_EQ(chat->OutText(), "");
    EXPECT_NE(chat->InText().find("one\ntwo\nthree\n"), std::string::npos);
    ASSERT_TRUE(PumpUntil([&] { return texts(ann->Received()).size() == 3; }));
    EXPECT_EQ(texts(ann->Received()), (std::vector<std::string>{"one", "two", "three"}));
    // With Broadcast: everyone who takes text in.
    chat->OnBroadcast();
    enter("to all");
    ASSERT_TRUE(PumpUntil([&] { return texts(bob->Received()).size() == 1; }));
    EXPECT_EQ(texts(bob->Received()), (std::vector<std::string>{"to all"}));
    ASSERT_TRUE(PumpUntil([&] { return texts(ann->Received()).size() == 4; }));
    chat->OnBroadcast();
    // The other way: a line from bob in the In box.
    bob->SendText({OwnId()}, "hi me");
    ASSERT_TRUE(InBox("From bob:hi me"));
    // The Talk button, pressed and released.
    wxCommandEvent press(wxEVT_BUTTON, chat->m_pTalk->GetId());
    press.SetEventObject(chat->m_pTalk);
    chat->m_pTalk->ProcessWindowEvent(press);
    EXPECT_EQ(chat->TalkButtonText(), "Talking");
    chat->m_pTalk->ProcessWindowEvent(press);
    EXPECT_EQ(chat->TalkButtonText(), "Talk");
    Shot("chat-bar-session");
    EXPECT_TRUE(boxes.empty());
    // The panes hidden: both boxes emptied.
    frame->RouteCommand(ID_END_MULTIUSER);
    EXPECT_EQ(chat->InText(), "");
}

TEST_F(FrameSession, TheTravelersBarListsFindsFollowsAndSwitchesTheUsers) {
    ASSERT_TRUE(StartSession());
    CTravelersBar* bar = frame->TravelersBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsShown());
    // The frame greys out what nobody maps; the bar's own Find stays usable.
    frame->GetWindow()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(bar->m_pFindButton->IsEnabled());
    EXPECT_TRUE(frame->m_pChatBar->m_pTalk->IsEnabled());
    const float left[3] = {-1.5f, 0, 0}, right[3] = {1.5f, 0, 0};
    auto bob = User("bob", kLabelled, right);
    auto ann = User("ann", kLabelled, left);
    CAvatar* a = Find("ann");
    CAvatar* b = Find("bob");
    ASSERT_TRUE(a && b);
    std::vector<std::string> labels;
    for (const CTreeNode* c : bar->m_hRoot->Children()) labels.push_back(c->m_strText);
    EXPECT_EQ(labels, (std::vector<std::string>{"ann", "bob"}));

    ASSERT_NO_FATAL_FAILURE(ExpectMenuUsable(bar, a));

    // Ann selected: she is the addressee.
    bar->SelectAvatar(static_cast<CTreeNode*>(a->m_hUserItem));
    EXPECT_EQ(bar->m_nSelectedId, ann->Id());
    EXPECT_EQ(bar->m_pFriendBox->GetValue(), "ann");
    ASSERT_TRUE(frame->QueueTextMessage("for ann"));
    ASSERT_TRUE(PumpUntil([&] { return Count(ann->Received(), 11) == 1; }));

    // Her Text switch off: her lines stop, bob's still come.
    bar->m_pTreeView->OnItemClicked(static_cast<CTreeNode*>(a->m_hTextItem));
    EXPECT_EQ(a->m_bText, 0);
    ann->SendText({OwnId()}, "muted");
    bob->SendText({OwnId()}, "sync");
    ASSERT_TRUE(InBox("From bob:sync"));
    EXPECT_FALSE(InBox("From ann:muted", 0));
    bar->m_pTreeView->OnItemClicked(static_cast<CTreeNode*>(a->m_hTextItem));
    ann->SendText({OwnId()}, "heard");
    ASSERT_TRUE(InBox("From ann:heard"));

    SoMfcViewer* viewer = frame->GetView()->GetViewer();
    ASSERT_NO_FATAL_FAILURE(ExpectFindFacesHer(bar, viewer));
    ASSERT_NO_FATAL_FAILURE(ExpectFollowRidesBehindHer(bar, viewer, *ann, a));

    // She leaves: the selection and the follow camera are released, her items go.
    ann->Leave();
    ASSERT_TRUE(PumpUntil([&] { return a->m_nPresence == 0; }));
    EXPECT_FALSE(viewer->IsFollowCameraOn());
    EXPECT_FALSE(bar->m_pFollowBox->GetValue());
    EXPECT_EQ(bar->m_pSelected, nullptr);
    EXPECT_EQ(bar->m_nSelectedId, 0);
    EXPECT_EQ(a->m_hUserItem, nullptr);
    ASSERT_EQ(bar->m_hRoot->Children().size(), 1u);
    EXPECT_EQ(bar->m_hRoot->Children()[0]->m_strText, "bob");
    bar->OnFind();  // nobody selected: no flight
    EXPECT_FALSE(viewer->IsFlying());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(FrameSession, AFileDroppedOnAnyOfAUsersItemsGoesToThatUserAlone) {
    ASSERT_TRUE(StartSession());
    auto ann = User("ann", kLabelled);
    auto bob = User("bob", kLabelled);
    CAvatar* a = Find("ann");
    CTravelersBar* bar = frame->TravelersBar();
    const std::string wav = SessionEnvironment::Dir() + "/hello.wav";
    std::ofstream(wav, std::ios::binary) << "RIFF....WAVEdata";
    // On her Text switch: it is hers all the same.
    auto* target = static_cast<CTreeNode*>(a->m_hTextItem);
    bar->m_pTreeView->ItemAt(0, 0);
    bar->m_pTreeView->DropFiles(wxPoint(target->m_rcLabel.left + 2, target->m_rcLabel.top + 2),
                                wav);
    ASSERT_TRUE(PumpUntil([&] { return Count(ann->Received(), 32) == 1; })) << "no offer";
    CTreeNode* out = CTravelersBar::ChildNamed(static_cast<CTreeNode*>(a->m_hUserItem), "Out");
    ASSERT_EQ(out->Children().size(), 1u);
    EXPECT_EQ(out->Children()[0]->m_strText, "hello.wav");
    PumpFor(200);
    EXPECT_EQ(Count(bob->Received(), 32), 0u);
}

}  // namespace

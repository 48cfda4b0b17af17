// The file exchange of a real TolmenStart frame under Xvfb, against the relay on
// 127.0.0.1 with a scripted user: offers, requests on a double click, files received
// whole and in pieces into the download folder, received sounds heard through the
// virtual wave device and a movie shown in the media window; a file dropped on a user
// goes to that user alone under its base name; hostile names and stray pieces write
// nothing outside the download folder.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include "media/AviWnd.h"
#include "media/ReceivedSound.h"
#include "media_relay.h"
#include "multiuser/Avatar.h"
#include "multiuser/AvatarMessage.h"
#include "multiuser/ChatBar.h"
#include "multiuser/FileTransfer.h"
#include "multiuser/MultiUserSession.h"
#include "multiuser/TravelersBar.h"
#include "platform/Browser.h"
#include "platform/Mci.h"
#include "platform/MessageBox.h"
#include "platform/WaveBackend.h"
#include "platform/WaveVirtual.h"
#include "resources/Ids.h"
#include "shell/MainFrame.h"
#include "support/FrameTestEnv.h"
#include "support/TestFiles.h"
#include "support/Wav.h"

using namespace mu_test;
using testsupport::Tone;

namespace {

std::string g_dir;
std::shared_ptr<platform::VirtualWaveDevice> g_device;

class GuiEnvironment : public wxtest::Environment {
public:
    GuiEnvironment() : wxtest::Environment("mu_files_gui", true) {}
    void SetUp() override {
        wxtest::Environment::SetUp();
        if (!Started()) return;
        g_dir = wxtest::UseTempWorkDir("tolmen-mufiles");
        setenv("TOLMEN_BATCH", "1", 1);
        g_device = std::make_shared<platform::VirtualWaveDevice>();
        platform::SetWaveBackend(g_device);
        platform::WaveOutSetVolume(0, 0xFFFFFFFFu);
    }
    void TearDown() override {
        platform::SetWaveBackend(nullptr);
        g_device.reset();
        wxtest::Environment::TearDown();
        wxtest::RemoveDir(g_dir);
    }
};
GuiEnvironment* const kEnv =
    static_cast<GuiEnvironment*>(::testing::AddGlobalTestEnvironment(new GuiEnvironment));

// Pumps the toolkit and lets the virtual sound card play, 10 ms of its clock a step.
bool RunUntil(const std::function<bool()>& pred, int ms = 20000) {
    const wxLongLong end = wxGetLocalTimeMillis() + ms;
    while (!pred()) {
        if (wxGetLocalTimeMillis() > end) return false;
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
        g_device->Advance(10);
        wxMilliSleep(2);
    }
    return true;
}

void RunFor(int ms) {
    RunUntil([] { return false; }, ms);
}

size_t Count(const std::vector<ReceivedFrame>& frames, uint16_t type) {
    size_t n = 0;
    for (const auto& f : frames) n += f.type == type;
    return n;
}

// The names in a folder, "." and ".." left out.
std::set<std::string> Listing(const std::string& dir) {
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

bool Contains(const std::vector<uint8_t>& played, const std::string& pcm) {
    return std::search(played.begin(), played.end(), pcm.begin(), pcm.end(),
                       [](uint8_t a, char b) { return a == uint8_t(b); }) != played.end();
}

NPError IgnoreGetUrl(NPP, const char*, const char*) {
    return NPERR_NO_ERROR;
}

class FileExchange : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kEnv->Started());
        m_sink = platform::SetMessageSink(
            [this](const std::string& text, const std::string&, unsigned flags) {
                boxes.push_back(text);
                return platform::DefaultAnswer(flags);
            });
        m_table.size = sizeof m_table;
        m_table.geturl = IgnoreGetUrl;
        g_pBrowserFuncs = &m_table;
        downloads = g_dir + "/downloads";
        wxtest::RemoveDir(downloads);
        ASSERT_EQ(mkdir(downloads.c_str(), 0700), 0);
        const std::string avatar = g_dir + "/me.wrl";
        std::ofstream(avatar) << "#VRML V1.0 ascii\nSphere { radius 0.5 }\n";
        if (!wxDirExists(g_dir + "/config")) wxMkdir(g_dir + "/config");
        std::ofstream(g_dir + "/config/TOLMEN.INI")
            << "[Multiuser Options]\nServer=127.0.0.1\nUser Handle=me\nAvatar File=" << avatar
            << "\nDownload Dir=" << downloads << "/\n";
        const std::string world = wxtest::WriteWorld(
            g_dir, "room.wrl",
            "Separator { PerspectiveCamera { position 0 1.6 8 } "
            "Material { diffuseColor 0.3 0.3 0.3 } Cube { width 20 height 0.1 depth 20 } }");
        frame = wxtest::StartFrameIn(top, world, wxSize(640, 480));
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame->m_pTravelersBar, nullptr);
        media = frame->m_pTravelersBar->m_pMediaWnd;
        ASSERT_NE(media, nullptr);
        RunFor(200);
        // Full volume (the options set their own): what plays is the file's samples.
        platform::WaveOutSetVolume(0, 0xFFFFFFFFu);
        g_device->ClearPlayed();
    }
    void TearDown() override {
        if (top) top->Close(true);
        RunFor(100);
        ann.reset();
        relay.reset();
        g_pBrowserFuncs = nullptr;
        platform::SetMessageSink(m_sink);
        unsetenv("TOLMEN_MEDIA_PORT");
    }

    // The relay, the frame's session from the Multiuser menu, and ann, who sends files.
    void Begin(MediaRelay::Options opt) {
        relay.reset(new MediaRelay(opt));
        setenv("TOLMEN_MEDIA_PORT", std::to_string(relay->Port()).c_str(), 1);
        frame->RouteCommand(ID_START_MULTIUSER);
        ASSERT_TRUE(RunUntil([this] {
            return frame->m_pSession && frame->m_pSession->m_bLoggedIn &&
                   Count(relay->FramesFrom(OwnId()), 23) >= 1;
        }));
        ann = std::make_unique<ScriptedUser>(relay->Port());
        ASSERT_TRUE(ann->Login());
        ann->SendAvatarInfo("ann", "#VRML V1.0 ascii\nCube {}\n");
        ASSERT_TRUE(RunUntil([this] { return Ann() != nullptr; }));
    }
    uint16_t OwnId() const { return frame->m_pSession ? frame->m_pSession->OwnId() : 0; }
    CAvatar* Ann() {
        for (auto& r : frame->m_avatarList)
            if (r->m_pAvatar && r->m_pAvatar->m_strHandle == "ann") return r->m_pAvatar.get();
        return nullptr;
    }
    // The transfer of ann's offer with that short name, once it has come.
    CFileTransfer* Offered(const std::string& name) {
        CFileTransfer* found = nullptr;
        RunUntil([&] {
            for (auto& t : Ann()->m_transfers)
                if (t->m_strName == name) found = t.get();
            return found != nullptr;
        });
        return found;
    }
    void Shot(const std::string& name) {
        const char* dir = std::getenv("TOLMEN_SHOTS");
        if (!dir || !*dir) return;
        const std::string cmd =
            "/usr/bin/import -window root '" + std::string(dir) + "/" + name + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }

    std::vector<std::string> boxes;
    std::string downloads;
    std::unique_ptr<MediaRelay> relay;
    std::unique_ptr<ScriptedUser> ann;
    wxFrame* top = nullptr;
    CMainFrame* frame = nullptr;
    CAviWnd* media = nullptr;

private:
    platform::MessageSink m_sink;
    NPNetscapeFuncs m_table{};
};

std::string Movie(const std::string& dir) {
    const std::string path = dir + "/ball.avi";
    const std::string cmd =
        "gst-launch-1.0 -q videotestsrc num-buffers=30 pattern=smpte horizontal-speed=8 ! "
        "video/x-raw,width=160,height=120,framerate=10/1 ! jpegenc ! avimux ! filesink "
        "location='" +
        path + "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0 ? testsupport::ReadFile(path) : std::string();
}

TEST(FileKinds, TheBaseNameDecidesInAnyCaseAndOrder) {
    struct Case {
        const char* name;
        int message, request;
    };
    const Case cases[] = {
        {"/home/u/Hello.WAV", 15, 42},
        {"clip.avi", 17, 44},
        {"notes.txt", 14, 41},
        {"list.txt.avi", 17, 44},  // ".avi" is looked for before ".txt"
        {"a.avi.txt", 17, 44},
        {"x.wav.avi", 15, 42},
        {"/tmp/sounds.wav/readme", 0, 0},  // a folder's name is not the file's
        {"picture.png", 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CMainFrame::FileTypeToMessageType(c.name), c.message);
        EXPECT_EQ(CMainFrame::FileTypeToRequestType(c.name), c.request);
    }
}

TEST_F(FileExchange, OffersAreAskedForOnADoubleClickSavedWholeAndInPiecesAndPlayed) {
    MediaRelay::Options opt;
    opt.chunkSize = 4096;  // the short sound and the text go whole, the rest in pieces
    Begin(opt);
    const std::string beep = Tone(8000, 200, 600, 9000), song = Tone(8000, 700, 300, 9000);
    const std::string movie = Movie(g_dir);
    ASSERT_GT(movie.size(), 3 * 4096u);
    ann->SendFile({OwnId()}, 15, "C:\\sounds\\beep.wav", testsupport::MonoWav(beep, 8000));
    ann->SendFile({OwnId()}, 15, "song.wav", testsupport::MonoWav(song, 8000));
    ann->SendFile({OwnId()}, 17, "ball.avi", movie);
    ann->SendFile({OwnId()}, 14, "notes.txt", "three lines\nof\ntext\n");
    CFileTransfer* tBeep = Offered("beep.wav");
    CFileTransfer* tSong = Offered("song.wav");
    CFileTransfer* tMovie = Offered("ball.avi");
    CFileTransfer* tText = Offered("notes.txt");
    ASSERT_TRUE(tBeep && tSong && tMovie && tText);
    EXPECT_EQ(tBeep->m_nKind, 15);
    EXPECT_EQ(tMovie->m_nKind, 17);
    EXPECT_EQ(tText->m_nOwnerId, ann->Id());
    EXPECT_TRUE(Listing(downloads).empty()) << "an offer alone writes nothing";
    // Each has its item in the travelers tree under ann's received files; a double click
    // on one asks for the file.
    for (CFileTransfer* t : {tBeep, tSong, tMovie, tText}) {
        SCOPED_TRACE(t->m_strName);
        ASSERT_NE(t->m_hItem, nullptr);
        ASSERT_NE(t->m_hCategoryItem, nullptr);
        EXPECT_EQ(static_cast<CTreeNode*>(t->m_hItem)->GetParent(), t->m_hCategoryItem);
    }
    void* const items[4] = {tBeep->m_hItem, tSong->m_hItem, tMovie->m_hItem, tText->m_hItem};
    EXPECT_EQ(frame->OpenOrRequestFile(items[0]), 1);
    ASSERT_TRUE(RunUntil([&] { return tBeep->Complete(); }));
    EXPECT_EQ(Count(relay->FramesFrom(OwnId()), 42), 1u);
    EXPECT_EQ(testsupport::ReadFile(downloads + "/beep.wav"), testsupport::MonoWav(beep, 8000));
    // A sound sent whole plays at once on a player of its own, to its end.
    ASSERT_NE(Ann()->m_pReceivedSound, nullptr);
    ASSERT_TRUE(RunUntil([&] { return Ann()->m_pReceivedSound->Current() == nullptr; }));
    EXPECT_TRUE(Contains(g_device->Played(), beep));

    g_device->ClearPlayed();
    EXPECT_EQ(frame->OpenOrRequestFile(items[1]), 1);
    ASSERT_TRUE(RunUntil([&] { return tSong->Complete(); }));
    EXPECT_EQ(testsupport::ReadFile(downloads + "/song.wav"), testsupport::MonoWav(song, 8000));
    EXPECT_GE(Count(relay->FramesTo(OwnId()), 101), 1u) << "it came in pieces";
    // One that came in pieces plays in the media window, to its end.
    ASSERT_TRUE(RunUntil([&] { return Contains(g_device->Played(), song); }));

    EXPECT_EQ(frame->OpenOrRequestFile(items[2]), 1);
    ASSERT_TRUE(RunUntil([&] { return tMovie->Complete(); }));
    EXPECT_EQ(testsupport::ReadFile(downloads + "/ball.avi"), movie);
    ASSERT_NE(media->m_pMoviePlayer, nullptr);
    const platform::MciDeviceId id = media->m_pMoviePlayer->m_nDeviceId;
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(media->IsShown());
    platform::MciStatus status;
    ASSERT_TRUE(RunUntil([&] {
        platform::MciGetStatus(id, &status);
        return status.positionMs >= 500;
    }));
    Shot("exchange-movie.png");

    // Text is saved, never played; a double click asks for it again, however often.
    EXPECT_EQ(frame->OpenOrRequestFile(items[3]), 1);
    ASSERT_TRUE(RunUntil([&] { return tText->Complete(); }));
    EXPECT_EQ(testsupport::ReadFile(downloads + "/notes.txt"), "three lines\nof\ntext\n");
    EXPECT_EQ(frame->OpenOrRequestFile(items[3]), 1);
    ASSERT_TRUE(RunUntil([&] { return Count(relay->FramesFrom(OwnId()), 41) == 2; }));
    ASSERT_TRUE(RunUntil([&] { return Count(relay->FramesTo(OwnId()), 14) == 2; }));
    EXPECT_EQ(Listing(downloads),
              (std::set<std::string>{"beep.wav", "song.wav", "ball.avi", "notes.txt"}))
        << "a file sent again replaces its own copy";

    // A sound that arrived plays again on a double click, without asking for it.
    const size_t asked = Count(relay->FramesFrom(OwnId()), 42);
    EXPECT_EQ(frame->OpenOrRequestFile(items[0]), 1);
    RunFor(100);
    EXPECT_EQ(Count(relay->FramesFrom(OwnId()), 42), asked);
    // An item that belongs to no transfer, and none at all, do nothing.
    int stray = 0;
    EXPECT_EQ(frame->OpenOrRequestFile(&stray), 0);
    EXPECT_EQ(frame->OpenOrRequestFile(Ann()->m_hUserItem), 0);
    EXPECT_EQ(frame->OpenOrRequestFile(nullptr), 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(FileExchange, ADroppedFileGoesToThatUserAloneUnderItsBaseName) {
    Begin(MediaRelay::Options());
    auto bob = std::make_unique<ScriptedUser>(relay->Port());
    ASSERT_TRUE(bob->Login());
    bob->SendAvatarInfo("bob", "#VRML V1.0 ascii\nCube {}\n");
    ASSERT_TRUE(RunUntil([&] { return frame->m_avatarList.size() == 2; }));
    void* const annItem = Ann()->m_hUserItem;
    ASSERT_NE(annItem, nullptr);
    // bob is selected and Broadcast is on: neither widens a drop on ann.
    frame->m_pTravelersBar->m_nSelectedId = bob->Id();
    frame->m_pChatBar->m_bBroadcast = 1;
    const std::string folder = g_dir + "/My Sounds.wav";
    wxMkdir(folder);
    const std::string wav = folder + "/Hi There.WAV";
    std::ofstream(wav, std::ios::binary) << testsupport::MonoWav(Tone(8000, 50, 500, 9000), 8000);
    std::ofstream(folder + "/readme", std::ios::binary) << "not sent";
    EXPECT_FALSE(frame->SendFileToUser(annItem, folder + "/readme"));  // no kind
    int nobody = 0;
    EXPECT_FALSE(frame->SendFileToUser(&nobody, wav));
    EXPECT_FALSE(frame->SendFileToUser(nullptr, wav));
    // Dropped on ann's "Audio" switch: that is ann.
    frame->m_pTravelersBar->AddDroppedFile(static_cast<CTreeNode*>(Ann()->m_hAudioItem), wav);
    ASSERT_TRUE(RunUntil([&] { return Count(relay->FramesFrom(OwnId()), 15) == 1; }));
    ASSERT_TRUE(
        ann->WaitFor([](const std::vector<ReceivedFrame>& f) { return Count(f, 32) == 1; }));
    for (const ReceivedFrame& f : ann->Received()) {
        if (f.type != 32) continue;
        EXPECT_EQ(f.bytes.substr(16, f.bytes.size() - 17), "Hi There.WAV");
    }
    // Listed under ann's sent files.
    bool listed = false;
    for (CTreeNode* c : static_cast<CTreeNode*>(annItem)->Children())
        if (c->m_strText == "Out")
            for (CTreeNode* f : c->Children()) listed |= f->m_strText == "Hi There.WAV";
    EXPECT_TRUE(listed);
    RunFor(200);
    EXPECT_EQ(Count(bob->Received(), 32), 0u) << "bob was not dropped on";
    for (uint16_t t : {14, 16, 17, 24, 25, 26, 27, 41})
        EXPECT_EQ(Count(relay->FramesFrom(OwnId()), t), 0u) << t;
}

TEST_F(FileExchange, HostileNamesAndStrayPiecesWriteNothingOutsideTheDownloadFolder) {
    MediaRelay::Options opt;
    opt.pushFiles = true;  // each file follows its offer
    opt.chunkSize = 8;     // longer ones in pieces
    Begin(opt);
    // A file and a link of names an offer will ask for, and the folder's neighbours.
    std::ofstream(downloads + "/x", std::ios::binary) << "mine";
    const std::string outside = g_dir + "/outside.txt";
    std::ofstream(outside, std::ios::binary) << "keep";
    ASSERT_EQ(symlink(outside.c_str(), (downloads + "/link.txt").c_str()), 0);
    const std::set<std::string> around = Listing(g_dir);

    struct Case {
        std::string offered;
        std::string bytes;
        std::string saved;  // empty: no file at all
    };
    const std::vector<Case> cases = {
        {"../x", "up one", "x-1"},
        {"../../etc/passwd.txt", "root", "passwd.txt"},
        {".bashrc", "rm -rf ~", "bashrc"},
        {"a/b\\c:d.txt", "separators", "d.txt"},
        {"ctl\x01\x1f\x7f"
         "name.txt",
         "control", "ctlname.txt"},
        {"link.txt", "through a link", "link-1.txt"},
        {"..", "dots", ""},
        {"dir/", "a folder", ""},
        {std::string(300, 'n') + ".txt", "too long for an offer", ""},
    };
    for (const Case& c : cases) ann->SendFile({OwnId()}, 14, c.offered, c.bytes);
    ann->SendText({OwnId()}, "last");  // after every file
    ASSERT_TRUE(RunUntil([&] { return !Ann()->m_textQueue.empty(); }));
    RunFor(200);
    std::set<std::string> expected = {"x", "link.txt"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered.substr(0, 40));
        if (c.saved.empty()) continue;
        expected.insert(c.saved);
        EXPECT_EQ(testsupport::ReadFile(downloads + "/" + c.saved), c.bytes);
        struct stat st;
        ASSERT_EQ(lstat((downloads + "/" + c.saved).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    EXPECT_EQ(Listing(downloads), expected);
    EXPECT_EQ(Listing(g_dir), around) << "nothing next to the download folder";
    EXPECT_EQ(testsupport::ReadFile(outside), "keep");
    EXPECT_EQ(testsupport::ReadFile(downloads + "/x"), "mine");

    // Pieces and files for transfers never offered, a piece for a file not open, and
    // pieces from a user who offered nothing: all dropped.
    const uint16_t a = ann->Id(), me = OwnId();
    ann->SendFile({me}, 14, "late.txt", "");  // an offer; its empty file follows
    CFileTransfer* late = Offered("late.txt");
    ASSERT_NE(late, nullptr);
    ASSERT_TRUE(RunUntil([&] { return late->Complete(); }));
    const std::set<std::string> before = Listing(downloads);
    const uint16_t lateId = late->m_nTransferId;
    relay->SendTo(me, Frame(101, U16(lateId) + U16(a) + "stray piece"));
    relay->SendTo(me, Frame(102, U16(lateId) + U16(a) + "stray last"));
    relay->SendTo(me, Frame(100, U16(999) + U16(a) + "never offered"));
    relay->SendTo(me, Frame(14, U16(a) + U16(998) + "never offered"));
    relay->SendTo(me, Frame(100, U16(lateId) + U16(4242) + "from nobody"));
    ann->SendText({me}, "done");
    ASSERT_TRUE(RunUntil([&] { return Ann()->m_textQueue.size() >= 2; }));
    RunFor(200);
    EXPECT_EQ(Listing(downloads), before);
    EXPECT_EQ(testsupport::ReadFile(downloads + "/late.txt"), "");
    EXPECT_EQ(Listing(g_dir), around);
}

}  // namespace

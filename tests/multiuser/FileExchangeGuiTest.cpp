// The file exchange of a real TolmenStart frame under Xvfb, against the relay on
// 127.0.0.1 with a scripted user: offers, requests on a double click, files received
// whole and in pieces into the download folder, received sounds heard through the
// virtual wave device and a movie shown in the media window; a file dropped on a user
// goes to that user alone under its base name; hostile names and stray pieces write
// nothing outside the download folder.
#include <gtest/gtest.h>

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
#include "support/AvatarProbe.h"
#include "support/FrameProbe.h"
#include "support/FrameTestEnv.h"
#include "support/MediaRelay.h"
#include "support/Movie.h"
#include "support/SessionFrame.h"
#include "support/TestFiles.h"
#include "support/Wav.h"

using namespace mu_test;
using testsupport::Tone;

namespace {

const auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new SessionEnvironment("mu_files_gui"));

using testsupport::Listing;

bool Contains(const std::vector<uint8_t>& played, const std::string& pcm) {
    return std::search(played.begin(), played.end(), pcm.begin(), pcm.end(),
                       [](uint8_t a, char b) { return a == uint8_t(b); }) != played.end();
}

class FileExchange : public SessionFrameTest {
protected:
    void SetUp() override {
        downloads = SessionEnvironment::Dir() + "/downloads";
        testsupport::RemoveAll(downloads);
        ASSERT_EQ(mkdir(downloads.c_str(), 0700), 0);
        StartFrame(DownloadOption(),
                   "Separator { PerspectiveCamera { position 0 1.6 8 } "
                   "Material { diffuseColor 0.3 0.3 0.3 } Cube { width 20 height 0.1 depth 20 } }");
        ASSERT_NE(frame->TravelersBar(), nullptr);
        media = frame->TravelersBar()->m_pMediaWnd;
        ASSERT_NE(media, nullptr);
        RunFor(200);
        // Full volume (the options set their own): what plays is the file's samples.
        platform::WaveOutSetVolume(0, 0xFFFFFFFFu);
        Device().ClearPlayed();
    }
    void TearDown() override {
        CloseFrame();
        ann.reset();
        SessionFrameTest::TearDown();
    }

    // The options file's download folder line.
    virtual std::string DownloadOption() const { return "Download Dir=" + downloads + "/\n"; }
    static platform::VirtualWaveDevice& Device() { return SessionEnvironment::Device(); }
    // The virtual sound card plays on, 10 ms of its clock a turn of the toolkit.
    void Step() override { Device().Advance(10); }
    bool RunUntil(const std::function<bool()>& pred, int ms = 20000) { return PumpUntil(pred, ms); }
    void RunFor(int ms) { PumpFor(ms); }

    // The relay, the frame's session from the Multiuser menu, and ann, who sends files.
    void Begin(MediaRelay::Options opt) {
        StartRelay(opt);
        ASSERT_TRUE(StartSession(20000));
        ann = std::make_unique<ScriptedUser>(relay->Port());
        ASSERT_TRUE(ann->Login());
        ann->SendAvatarInfo("ann", "#VRML V1.0 ascii\nCube {}\n");
        ASSERT_TRUE(RunUntil([this] { return Ann() != nullptr; }));
    }
    CAvatar* Ann() { return Find("ann"); }
    // The media window is shown and its movie plays (half a second of it, at least).
    void ExpectMoviePlaying() {
        ASSERT_NE(media->m_pMoviePlayer, nullptr);
        const platform::MciDeviceId id = media->m_pMoviePlayer->m_nDeviceId;
        ASSERT_NE(id, 0u);
        EXPECT_TRUE(media->IsShown());
        platform::MciStatus status;
        ASSERT_TRUE(RunUntil([&] {
            platform::MciGetStatus(id, &status);
            return status.positionMs >= 500;
        }));
        Shot("exchange-movie");
    }
    // The transfer of ann's offer with that short name, once it has come.
    CFileTransfer* Offered(const std::string& name) {
        CFileTransfer* found = nullptr;
        RunUntil([&] {
            for (auto& t : testsupport::Probe(*Ann()).m_transfers)
                if (t->m_strName == name) found = t.get();
            return found != nullptr;
        });
        return found;
    }

    std::string downloads;
    std::unique_ptr<ScriptedUser> ann;
    CAviWnd* media = nullptr;
};

// An options file that names no download folder: received files go to the cache folder.
class FileExchangeByDefault : public FileExchange {
protected:
    std::string DownloadOption() const override { return ""; }
};

std::string Movie(const std::string& dir) {
    const std::string path = dir + "/ball.avi";
    return testsupport::MakeMovie(path) ? testsupport::ReadFile(path) : std::string();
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
    const std::string movie = Movie(SessionEnvironment::Dir());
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
    ASSERT_NE(testsupport::Probe(*Ann()).m_pReceivedSound, nullptr);
    ASSERT_TRUE(RunUntil(
        [&] { return testsupport::Probe(*Ann()).m_pReceivedSound->Current() == nullptr; }));
    EXPECT_TRUE(Contains(Device().Played(), beep));

    Device().ClearPlayed();
    EXPECT_EQ(frame->OpenOrRequestFile(items[1]), 1);
    ASSERT_TRUE(RunUntil([&] { return tSong->Complete(); }));
    EXPECT_EQ(testsupport::ReadFile(downloads + "/song.wav"), testsupport::MonoWav(song, 8000));
    EXPECT_GE(Count(relay->FramesTo(OwnId()), 101), 1u) << "it came in pieces";
    // One that came in pieces plays in the media window, to its end.
    ASSERT_TRUE(RunUntil([&] { return Contains(Device().Played(), song); }));

    EXPECT_EQ(frame->OpenOrRequestFile(items[2]), 1);
    ASSERT_TRUE(RunUntil([&] { return tMovie->Complete(); }));
    EXPECT_EQ(testsupport::ReadFile(downloads + "/ball.avi"), movie);
    ASSERT_NO_FATAL_FAILURE(ExpectMoviePlaying());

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
    ASSERT_TRUE(RunUntil([&] { return testsupport::Probe(*frame).m_avatarList.size() == 2; }));
    void* const annItem = Ann()->m_hUserItem;
    ASSERT_NE(annItem, nullptr);
    // bob is selected and Broadcast is on: neither widens a drop on ann.
    frame->TravelersBar()->m_nSelectedId = bob->Id();
    frame->m_pChatBar->m_bBroadcast = 1;
    const std::string folder = SessionEnvironment::Dir() + "/My Sounds.wav";
    wxMkdir(folder);
    const std::string wav = folder + "/Hi There.WAV";
    std::ofstream(wav, std::ios::binary) << testsupport::MonoWav(Tone(8000, 50, 500, 9000), 8000);
    std::ofstream(folder + "/readme", std::ios::binary) << "not sent";
    EXPECT_FALSE(frame->SendFileToUser(annItem, folder + "/readme"));  // no kind
    int nobody = 0;
    EXPECT_FALSE(frame->SendFileToUser(&nobody, wav));
    EXPECT_FALSE(frame->SendFileToUser(nullptr, wav));
    // Dropped on ann's "Audio" switch: that is ann.
    frame->TravelersBar()->AddDroppedFile(static_cast<CTreeNode*>(Ann()->m_hAudioItem), wav);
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
    const std::string outside = SessionEnvironment::Dir() + "/outside.txt";
    std::ofstream(outside, std::ios::binary) << "keep";
    ASSERT_EQ(symlink(outside.c_str(), (downloads + "/link.txt").c_str()), 0);
    const std::set<std::string> around = Listing(SessionEnvironment::Dir());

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
    ASSERT_TRUE(RunUntil([&] { return !testsupport::Probe(*Ann()).m_textQueue.empty(); }));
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
    EXPECT_EQ(Listing(SessionEnvironment::Dir()), around) << "nothing next to the download folder";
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
    ASSERT_TRUE(RunUntil([&] { return testsupport::Probe(*Ann()).m_textQueue.size() >= 2; }));
    RunFor(200);
    EXPECT_EQ(Listing(downloads), before);
    EXPECT_EQ(testsupport::ReadFile(downloads + "/late.txt"), "");
    EXPECT_EQ(Listing(SessionEnvironment::Dir()), around);
}

}  // namespace

TEST_F(FileExchangeByDefault, ReceivedFilesAreSavedInTheCacheFolder) {
    MediaRelay::Options opt;
    opt.pushFiles = true;  // each file follows its offer
    Begin(opt);
    const std::string cache = SessionEnvironment::Dir() + "/cache";
    EXPECT_EQ(frame->DownloadDir(), cache);
    const std::string beep = Tone(8000, 50, 500, 9000);
    ann->SendFile({OwnId()}, 14, "notes.txt", "kept\n");
    ann->SendFile({OwnId()}, 15, "beep.wav", testsupport::MonoWav(beep, 8000));
    for (const char* name : {"notes.txt", "beep.wav"}) {
        SCOPED_TRACE(name);
        CFileTransfer* t = Offered(name);
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(RunUntil([&] { return t->Complete(); }));
        EXPECT_EQ(t->m_strPath, cache + "/" + name);
    }
    EXPECT_EQ(testsupport::ReadFile(cache + "/notes.txt"), "kept\n");
    EXPECT_EQ(testsupport::ReadFile(cache + "/beep.wav"), testsupport::MonoWav(beep, 8000));
    EXPECT_TRUE(boxes.empty());
}

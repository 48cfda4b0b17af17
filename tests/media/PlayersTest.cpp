// The sound and movie players and the media window, on real GStreamer decoders, a real X
// window (Xvfb) and the wave layer's virtual-clock device, which records what is played.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/dnd.h>
#include <wx/frame.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/AviPlayer.h"
#include "media/AviWnd.h"
#include "media/MciPlayer.h"
#include "media/ReceivedSound.h"
#include "platform/Mci.h"
#include "platform/MessageBox.h"
#include "platform/Wave.h"
#include "platform/WaveVirtual.h"
#include "support/Movie.h"
#include "support/Wav.h"
#include "support/WxTestEnv.h"

// Last: Xlib defines names such as None and Status.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using platform::MciStatus;
using testsupport::Tone;

auto* const kEnv = ::testing::AddGlobalTestEnvironment(new wxtest::Environment("players", true));

struct Notice {
    int code;
    platform::MciDeviceId device;
};

class Players : public ::testing::Test {
protected:
    void SetUp() override {
        device = std::make_shared<platform::VirtualWaveDevice>();
        platform::SetWaveBackend(device);
        platform::WaveOutSetVolume(0, 0xFFFFFFFFu);
        frame = new wxFrame(nullptr, wxID_ANY, "Players", wxPoint(20, 20), wxSize(400, 320));
        listener = new wxWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(10, 10));
        listener->Bind(platform::EVT_MCI_NOTIFY, [this](wxCommandEvent& e) {
            notices.push_back({e.GetInt(), platform::MciDeviceId(e.GetExtraLong())});
        });
        frame->Show();
        wxtest::Pump(10);
        keptSink = platform::SetMessageSink(
            [this](const std::string& text, const std::string& caption, unsigned) {
                boxes.push_back(caption + ": " + text);
                return platform::IDOK;
            });
    }
    void TearDown() override {
        platform::SetMessageSink(keptSink);
        frame->Destroy();
        wxtest::Pump(10);
        EXPECT_EQ(platform::MciOpenDevices(), 0);
        platform::SetWaveBackend(nullptr);
    }

    // Lets GStreamer, the UI queue and the virtual sound card run until done() holds, in
    // 20 ms steps of the card's clock; false when it still does not after 20 s.
    bool RunUntil(const std::function<bool()>& done) {
        const wxLongLong giveUp = wxGetLocalTimeMillis() + 20000;
        while (!done()) {
            if (wxGetLocalTimeMillis() > giveUp) return false;
            wxtest::Pump(1);
            device->RunFor(20, 20);
            wxMilliSleep(1);
        }
        return true;
    }

    MciStatus StatusOf(platform::MciDeviceId id) {
        MciStatus s;
        platform::MciGetStatus(id, &s);
        return s;
    }

    std::string WriteWav(const std::string& name, const std::string& pcm, unsigned rate) {
        const std::string path = dir.Path(name);
        wxtest::WriteFile(path, testsupport::MonoWav(pcm, rate));
        return path;
    }

    const testsupport::TempDir dir{"players-test"};
    std::shared_ptr<platform::VirtualWaveDevice> device;
    wxFrame* frame = nullptr;
    wxWindow* listener = nullptr;
    std::vector<Notice> notices;
    std::vector<std::string> boxes;
    platform::MessageSink keptSink;
};

std::string Bytes(const std::vector<uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

TEST_F(Players, AWavPlaysToItsEndThroughTheWaveDeviceAndTheNoticeArrives) {
    const std::string pcm = Tone(22050, 400, 440);
    CMciPlayer player(WriteWav("tone.wav", pcm, 22050), listener);
    ASSERT_TRUE(player.Play());
    EXPECT_TRUE(player.m_bOpen);
    EXPECT_NE(player.m_nDeviceId, 0u);
    ASSERT_TRUE(RunUntil([&] { return !notices.empty(); })) << "no end notice";
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].code, platform::MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(notices[0].device, player.m_nDeviceId);
    // Every sample, unchanged, at the file's own rate, and no more.
    EXPECT_EQ(Bytes(device->Played()), pcm);
    EXPECT_EQ(device->OpenDevices(false), 0) << "the wave device is released at the end";
    // With no media window to close it, the device stays open until the next play or stop.
    EXPECT_TRUE(player.m_bOpen);
    EXPECT_TRUE(StatusOf(player.m_nDeviceId).ended);
    player.Stop();
    EXPECT_FALSE(player.m_bOpen);
    EXPECT_EQ(player.m_nDeviceId, 0u);
    EXPECT_EQ(platform::MciOpenDevices(), 0);
}

TEST_F(Players, ASecondPlayCutsTheFirstOffAndTheVolumeApplies) {
    const std::string pcm = Tone(22050, 2000, 300);
    CMciPlayer player(WriteWav("long.wav", pcm, 22050), listener);
    ASSERT_TRUE(player.Play());
    const platform::MciDeviceId first = player.m_nDeviceId;
    ASSERT_TRUE(RunUntil([&] { return device->Played().size() > 4000; }));
    ASSERT_TRUE(player.Play());
    EXPECT_NE(player.m_nDeviceId, first);
    EXPECT_EQ(platform::MciOpenDevices(), 1) << "the first device is closed before the second";
    EXPECT_EQ(player.m_nPlayCount, 2);
    ASSERT_TRUE(RunUntil([&] { return notices.size() >= 1; }));
    EXPECT_EQ(notices[0].code, platform::MCI_NOTIFY_ABORTED);
    EXPECT_EQ(notices[0].device, first);

    // Half volume halves the samples of what the device plays.
    player.SetFile(WriteWav("short.wav", Tone(22050, 200, 500), 22050), listener);
    EXPECT_FALSE(player.m_bOpen);
    device->ClearPlayed();
    platform::WaveOutSetVolume(0, 0x7FFF7FFFu);
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(RunUntil([&] {
        return !notices.empty() && notices.back().code == platform::MCI_NOTIFY_SUCCESSFUL;
    }));
    const std::string played = Bytes(device->Played());
    const std::string full = Tone(22050, 200, 500);
    ASSERT_EQ(played.size(), full.size());
    int16_t peakFull = 0, peakPlayed = 0;
    for (size_t i = 0; i + 1 < full.size(); i += 2) {
        peakFull = std::max<int16_t>(peakFull, int16_t(uint8_t(full[i]) | full[i + 1] << 8));
        peakPlayed =
            std::max<int16_t>(peakPlayed, int16_t(uint8_t(played[i]) | played[i + 1] << 8));
    }
    EXPECT_NEAR(peakPlayed, peakFull / 2, 2);
}

TEST_F(Players, OnlyARiffFileOfItsKindOpens) {
    const std::string movie = dir.Path("ball.avi");
    ASSERT_TRUE(testsupport::MakeMovie(movie));
    wxtest::WriteFile(dir.Path("text.wav"), "just some words, not a sound");
    wxtest::WriteFile(dir.Path("short.wav"), "RIFF");
    std::string wrongForm = testsupport::MonoWav(Tone(8000, 10, 100), 8000);
    wrongForm.replace(8, 4, "WAVX");
    wxtest::WriteFile(dir.Path("form.wav"), wrongForm);
    mkdir(dir.Path("folder.wav").c_str(), 0700);
    mkfifo(dir.Path("pipe.wav").c_str(), 0600);
    struct Case {
        const char* name;
        std::string path;
        unsigned error;
    };
    const Case cases[] = {
        {"missing", dir.Path("none.wav"), platform::MCIERR_FILE_NOT_FOUND},
        {"text", dir.Path("text.wav"), platform::MCIERR_INVALID_FILE},
        {"too short", dir.Path("short.wav"), platform::MCIERR_INVALID_FILE},
        {"other form", dir.Path("form.wav"), platform::MCIERR_INVALID_FILE},
        {"a movie", movie, platform::MCIERR_INVALID_FILE},
        {"a folder", dir.Path("folder.wav"), platform::MCIERR_INVALID_FILE},
        {"a pipe", dir.Path("pipe.wav"), platform::MCIERR_INVALID_FILE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::MciDeviceId id = 99;
        EXPECT_EQ(platform::MciOpen(c.path, platform::MciKind::Sound, nullptr, &id), c.error);
        EXPECT_EQ(id, 0u);
        EXPECT_FALSE(platform::MciErrorText(c.error).empty());
        CMciPlayer player(c.path, listener);
        EXPECT_FALSE(player.Play());
        EXPECT_FALSE(player.m_bOpen);
    }
    EXPECT_EQ(platform::MciOpenDevices(), 0);
    EXPECT_TRUE(boxes.empty()) << "a sound that cannot be opened fails silently";

    // A sound is no movie: the movie player says so in a box, with the media error text.
    auto* media = new CAviWnd;
    ASSERT_TRUE(media->CreateMediaWindow(wxRect(10, 10, 320, 240), frame));
    CAviPlayer player;
    EXPECT_FALSE(player.Open(media, WriteWav("tone.wav", Tone(8000, 50, 200), 8000)));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "AVI Plugin: Error Opening Device!: " +
                            platform::MciErrorText(platform::MCIERR_INVALID_FILE));
    EXPECT_EQ(player.m_nDeviceId, 0u);
    EXPECT_FALSE(player.Play(false));
}

TEST_F(Players, TheMediaWindowClosesItsFinishedSoundAndIgnoresOtherNotices) {
    auto* media = new CAviWnd;
    ASSERT_TRUE(media->CreateMediaWindow(wxRect(10, 10, 320, 240), frame));
    EXPECT_EQ(media->GetId(), IDC_MEDIA_WINDOW);
    EXPECT_TRUE(media->IsShown());
    EXPECT_STREQ(media->GetClassInfo()->GetClassName(), wxString("CAviWnd"));
    ASSERT_NE(media->m_pSoundPlayer, nullptr);
    EXPECT_EQ(media->m_pSoundPlayer->m_hNotifyWnd, media);
    EXPECT_EQ(media->m_pMoviePlayer, nullptr) << "made on the first movie";

    ASSERT_TRUE(media->PlaySoundFile(WriteWav("tone.wav", Tone(22050, 300, 600), 22050)));
    CMciPlayer* sound = media->m_pSoundPlayer;
    const platform::MciDeviceId id = sound->m_nDeviceId;
    // A notice for some other device is passed on and changes nothing.
    wxCommandEvent other(platform::EVT_MCI_NOTIFY);
    other.SetInt(platform::MCI_NOTIFY_SUCCESSFUL);
    other.SetExtraLong(long(id + 1000));
    media->GetEventHandler()->ProcessEvent(other);
    EXPECT_TRUE(sound->m_bOpen);
    EXPECT_EQ(sound->m_nDeviceId, id);

    ASSERT_TRUE(RunUntil([&] { return !sound->m_bOpen; })) << "the end notice closes the sound";
    EXPECT_EQ(sound->m_nDeviceId, 0u);
    EXPECT_EQ(device->Played().size(), Tone(22050, 300, 600).size());
    EXPECT_EQ(platform::MciOpenDevices(), 0);
}

// A sound another user sent whole plays through a player of its own, released when the
// sound ends or when the next one starts.
TEST_F(Players, AReceivedSoundsPlayerGoesWhenItEndsOrTheNextStarts) {
    media::ReceivedSoundPlayer received;
    const std::string first = WriteWav("first.wav", Tone(22050, 2000, 300), 22050);
    const std::string second = WriteWav("second.wav", Tone(22050, 200, 500), 22050);
    EXPECT_FALSE(received.Play(dir.Path("missing.wav")));
    EXPECT_EQ(received.Current(), nullptr);
    ASSERT_TRUE(received.Play(first));
    ASSERT_NE(received.Current(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return device->Played().size() > 4000; }));
    // The next one cuts the first off: one device open, the first one's late notice
    // changes nothing.
    ASSERT_TRUE(received.Play(second));
    EXPECT_EQ(platform::MciOpenDevices(), 1);
    const platform::MciDeviceId id = received.Current()->m_nDeviceId;
    wxtest::Pump(5);
    ASSERT_NE(received.Current(), nullptr);
    EXPECT_EQ(received.Current()->m_nDeviceId, id);
    // Its end releases it.
    ASSERT_TRUE(RunUntil([&] { return received.Current() == nullptr; }));
    EXPECT_EQ(platform::MciOpenDevices(), 0);
}

// The window's pixels as the X server shows them.
wxImage Grab(wxWindow* w) {
    wxImage img;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return img;
    const wxPoint p = w->ClientToScreen(wxPoint(0, 0));
    const wxSize s = w->GetClientSize();
    XImage* x = XGetImage(d, DefaultRootWindow(d), p.x, p.y, unsigned(s.x), unsigned(s.y),
                          AllPlanes, ZPixmap);
    if (x) {
        img.Create(s.x, s.y);
        for (int y = 0; y < s.y; ++y)
            for (int xx = 0; xx < s.x; ++xx) {
                const unsigned long px = XGetPixel(x, xx, y);
                img.SetRGB(xx, y, (px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
            }
        XDestroyImage(x);
    }
    XCloseDisplay(d);
    return img;
}

void Save(const wxImage& img, const std::string& name) {
    const std::string shots = testsupport::ShotsDir();
    if (shots.empty()) return;
    wxtest::AddPngHandler();
    img.SaveFile(shots + "/" + name, wxBITMAP_TYPE_PNG);
}

// Pixels that differ between two pictures of one size.
int Differing(const wxImage& a, const wxImage& b) {
    int n = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            n += std::abs(a.GetRed(x, y) - b.GetRed(x, y)) +
                     std::abs(a.GetGreen(x, y) - b.GetGreen(x, y)) +
                     std::abs(a.GetBlue(x, y) - b.GetBlue(x, y)) >
                 60;
    return n;
}

// Where the picture lies: the box of the pixels that are not black.
wxRect PictureIn(const wxImage& img) {
    int x0 = img.GetWidth(), y0 = img.GetHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x)
            if (img.GetRed(x, y) + img.GetGreen(x, y) + img.GetBlue(x, y) > 90) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    return x1 < 0 ? wxRect() : wxRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

// The window once the toolkit has painted it (its corners cleared to black), and the
// picture in it satisfies `ready`; the X sink draws on its own thread, the toolkit on its
// frame clock, so a grab taken at a given position may come before either. The last grab
// after 20 s otherwise.
wxImage GrabPainted(wxWindow* w, const std::function<bool(const wxImage&)>& ready = nullptr) {
    const wxLongLong giveUp = wxGetLocalTimeMillis() + 20000;
    for (;;) {
        wxImage img = Grab(w);
        const auto black = [&](int x, int y) {
            return img.GetRed(x, y) + img.GetGreen(x, y) + img.GetBlue(x, y) <= 90;
        };
        const int W = img.IsOk() ? img.GetWidth() : 0, H = img.IsOk() ? img.GetHeight() : 0;
        const bool painted = W > 4 && H > 4 && black(1, 1) && black(W - 2, 1) && black(1, H - 2) &&
                             black(W - 2, H - 2);
        if ((painted && (!ready || ready(img))) || wxGetLocalTimeMillis() > giveUp) return img;
        wxtest::Pump(1);
        wxMilliSleep(5);
    }
}

std::string Text(const wxRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

TEST_F(Players, AMoviePlaysFittedInTheMediaWindowWhichGoesAtItsEnd) {
    const std::string movie = dir.Path("ball.avi");
    ASSERT_TRUE(testsupport::MakeMovie(movie, {30, true, true}));
    auto* media = new CAviWnd;
    ASSERT_TRUE(media->CreateMediaWindow(wxRect(10, 10, 320, 240), frame));
    media->SetClientSize(320, 240);  // inside its border
    wxtest::Pump(10);
    ASSERT_TRUE(media->PlayMovieFile(movie));
    CAviPlayer* player = media->m_pMoviePlayer;
    ASSERT_NE(player, nullptr);
    const platform::MciDeviceId id = player->m_nDeviceId;
    int w = 0, h = 0;
    ASSERT_EQ(platform::MciWhereSource(id, &w, &h), platform::MCI_OK);
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 120);
    // It fits: natural size, centred.
    EXPECT_EQ(StatusOf(id).destWidth, 160);
    EXPECT_EQ(StatusOf(id).destHeight, 120);

    // Half a turn apart: the ball stands on the other side.
    const auto pictured = [](const wxImage& img) { return PictureIn(img).width > 0; };
    ASSERT_TRUE(RunUntil([&] { return StatusOf(id).positionMs >= 300; }));
    const wxImage early = GrabPainted(media, pictured);
    ASSERT_TRUE(RunUntil([&] { return StatusOf(id).positionMs >= 800; }));
    const wxImage late = GrabPainted(media, pictured);
    Save(early, "movie-early.png");
    Save(late, "movie-late.png");
    ASSERT_TRUE(early.IsOk() && late.IsOk());
    EXPECT_GT(Differing(early, late), 1000) << "the bars moved between the two moments";
    // The picture fills the centred 160 × 120 box at (80, 60) of the client area, and only it.
    for (const wxImage* img : {&early, &late}) {
        const wxRect r = PictureIn(*img);
        EXPECT_TRUE(wxRect(80, 60, 160, 120).Contains(r)) << Text(r);
        EXPECT_GE(r.width, 150) << Text(r);
        EXPECT_GE(r.height, 100) << Text(r);
    }

    // At its end the window goes, and its device with it: no last picture stays over what
    // lies below.
    ASSERT_TRUE(RunUntil([&] { return !media->IsShown(); })) << "the movie window stayed";
    EXPECT_FALSE(device->Played().empty()) << "its sound went through the wave device";
    EXPECT_EQ(device->OpenDevices(false), 0);
    EXPECT_EQ(player->m_nDeviceId, 0u);
    EXPECT_EQ(platform::MciOpenDevices(), 0);

    // Played again, it shows again from the start; a double click while it plays lets it
    // play on.
    ASSERT_TRUE(media->PlayMovieFile(movie));
    EXPECT_TRUE(media->IsShown());
    const platform::MciDeviceId again = player->m_nDeviceId;
    ASSERT_NE(again, 0u);
    ASSERT_TRUE(RunUntil([&] {
        const MciStatus s = StatusOf(again);
        return s.positionMs >= 0 && s.positionMs < 1500;
    }));
    wxMouseEvent dclick(wxEVT_LEFT_DCLICK);
    media->GetEventHandler()->ProcessEvent(dclick);
    EXPECT_TRUE(StatusOf(again).playing);
    EXPECT_EQ(player->m_nDeviceId, again);
}

TEST_F(Players, AMovieTooBigIsStretchedAndADroppedFileIsPlayed) {
    const std::string movie = dir.Path("ball.avi");
    ASSERT_TRUE(testsupport::MakeMovie(movie));
    auto* media = new CAviWnd;
    ASSERT_TRUE(media->CreateMediaWindow(wxRect(10, 10, 100, 240), frame));
    media->SetClientSize(100, 240);
    media->Hide();
    wxtest::Pump(10);
    // A drop shows the window and plays the first file.
    wxFileDropTarget* drop = dynamic_cast<wxFileDropTarget*>(media->GetDropTarget());
    ASSERT_NE(drop, nullptr);
    wxArrayString names;
    names.Add(wxString::FromUTF8(movie));
    names.Add("/nonexistent/second.avi");
    EXPECT_TRUE(drop->OnDropFiles(5, 5, names));
    EXPECT_TRUE(media->IsShown());
    ASSERT_NE(media->m_pMoviePlayer, nullptr);
    const platform::MciDeviceId id = media->m_pMoviePlayer->m_nDeviceId;
    ASSERT_NE(id, 0u);
    EXPECT_EQ(StatusOf(id).destWidth, 100);
    EXPECT_EQ(StatusOf(id).destHeight, 240);
    ASSERT_TRUE(RunUntil([&] { return StatusOf(id).positionMs >= 500; }));
    wxtest::Pump(5);
    const wxImage shot = Grab(media);
    Save(shot, "movie-stretched.png");
    // Stretched over the whole client area, its aspect not kept.
    const wxRect r = PictureIn(shot);
    EXPECT_GE(r.width, 95) << Text(r);
    EXPECT_GE(r.height, 230) << Text(r);
    EXPECT_TRUE(boxes.empty());

    // Closing the media window closes its movie player.
    media->Close();
    EXPECT_EQ(media->m_pMoviePlayer, nullptr);
    EXPECT_EQ(platform::MciOpenDevices(), 0);
}

}  // namespace

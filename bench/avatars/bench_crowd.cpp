// What a crowd costs a TolmenStart frame in a multi-user session on the relay (127.0.0.1):
// USERS other users announced at once (straight from the server, as a crowd of clients
// would be), then OFFERS file offers from one of them, half with the camera still, half
// while it sways. Prints the time per arrival and the longest event's handling meanwhile;
// for the view alone, with the crowd and while offers come: pictures a second, how long a
// command posted to the frame waits for the loop (what a menu choice waits) and the
// longest event's handling; and the pictures drawn for the offers with the camera still.
// Usage: bench_crowd WORLD.wrl USERS OFFERS (under a display; the options file of
// TOLMEN_CONFIG_DIR names the media server 127.0.0.1 and the avatar file).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <Inventor/nodes/SoCamera.h>

#include "bench/common/ViewBench.h"
#include "multiuser/Avatar.h"
#include "multiuser/AvatarMessage.h"
#include "multiuser/MultiUserSession.h"
#include "platform/npapi.h"
#include "resources/Ids.h"
#include "shell/MainFrame.h"
#include "support/AvatarProbe.h"
#include "support/FrameProbe.h"
#include "support/MediaRelay.h"
#include "viewer/SoMfcViewer.h"

namespace {

const char kModel[] =
    "#VRML V1.0 ascii\nSeparator { Material { diffuseColor 0.9 0.4 0.2 } "
    "Translation { translation 0 0.9 0 } Cylinder { radius 0.3 height 1.8 } }\n"
    "Translation { translation 0 2.1 0 } Text2 { string \"user\" }\n";

double Now() {
    return wxGetLocalTimeMillis().ToDouble();
}

// Runs the loop until done() or ms have passed, one event at a time; the longest
// event's handling in `longest`.
bool Turn(const std::function<bool()>& done, int ms, double& longest) {
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    const double end = Now() + ms;
    while (!done()) {
        if (Now() > end) return false;
        const double t0 = Now();
        if (loop->Pending()) loop->Dispatch();
        wxTheApp->ProcessPendingEvents();
        longest = std::max(longest, Now() - t0);
        if (!loop->Pending()) wxMilliSleep(1);
    }
    return true;
}

// What the view does for `ms` while its camera sways (every picture is drawn anew), or
// until done() holds and a second has passed: pictures a second, how long a command
// posted to the frame every 50 ms waits for the loop (median and longest), the longest
// event's handling.
struct Measure {
    double pictures = 0, answerMedian = 0, answerMax = 0, longestTurn = 0;
};
Measure Sway(SoMfcViewer* viewer, int ms, const std::function<bool()>& done = nullptr) {
    Measure out;
    const int swaps = viewer->m_nSwapCount;
    const double t0 = Now();
    SoCamera* camera = viewer->GetCamera();
    const SbVec3f start = camera->position.getValue();
    std::vector<double> waits;
    double posted = -1, nextPost = t0;
    Turn(
        [&] {
            const double now = Now();
            camera->position.setValue(start +
                                      SbVec3f(0.2f * std::sin(float(now - t0) / 300.0f), 0, 0));
            if (posted < 0 && now >= nextPost) {
                posted = now;
                wxTheApp->CallAfter([&] {
                    waits.push_back(Now() - posted);
                    posted = -1;
                    nextPost = Now() + 50;
                });
            }
            const bool finished = done ? done() && now - t0 > 1000 : now - t0 > ms;
            return finished && posted < 0;
        },
        600000, out.longestTurn);
    camera->position.setValue(start);
    out.pictures = (viewer->m_nSwapCount - swaps) / ((Now() - t0) / 1000.0);
    std::sort(waits.begin(), waits.end());
    if (!waits.empty()) {
        out.answerMedian = waits[waits.size() / 2];
        out.answerMax = waits.back();
    }
    return out;
}

void Print(const char* what, const Measure& m) {
    std::printf(
        "%s: %.1f pictures/s; a command waits %.1f ms (median), %.1f ms at most; longest "
        "turn %.0f ms\n",
        what, m.pictures, m.answerMedian, m.answerMax, m.longestTurn);
}

std::string Announcement(uint16_t id, int i) {
    using namespace mu_test;
    const float p[3] = {float(i % 40) - 20.0f, 0, -float(i / 40) - 3.0f};
    return Frame(1, U16(id) + AvatarInfoBody("user" + std::to_string(i), kModel, p));
}

// The world in a TolmenStart frame of 800 x 600 inside top, its user logged in on the
// relay; nullptr when it is not.
CMainFrame* LoggedInFrame(wxFrame* top, const std::string& world) {
    top->SetClientSize(800, 600);
    top->Show();
    bench::Pump(100);
    TolmenStart(top, world.c_str());
    CMainFrame* frame = dynamic_cast<CMainFrame*>(top->GetEventHandler());
    if (!frame || !frame->GetView()) return nullptr;
    bench::Pump(500);
    frame->RouteCommand(ID_START_MULTIUSER);
    double longest = 0;
    if (!Turn(
            [&] {
                return testsupport::Probe(*frame).m_pSession &&
                       testsupport::Probe(*frame).m_pSession->m_bLoggedIn;
            },
            10000, longest)) {
        std::fprintf(stderr, "bench_crowd: no session\n");
        return nullptr;
    }
    return frame;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_crowd WORLD.wrl USERS OFFERS\n");
        return 2;
    }
    const std::string world = argv[1];
    const int count = std::atoi(argv[2]);
    const int offers = std::atoi(argv[3]);
    mu_test::MediaRelay relay(mu_test::MediaRelay::Options{});
    setenv("TOLMEN_MEDIA_PORT", std::to_string(relay.Port()).c_str(), 1);
    int wxArgc = 1;
    if (!bench::StartViewApp("bench_crowd", wxArgc, argv)) return 1;
    wxFrame* top = new wxFrame(nullptr, wxID_ANY, "crowd bench", wxPoint(0, 0));
    CMainFrame* frame = LoggedInFrame(top, world);
    if (!frame) return 1;
    SoMfcViewer* viewer = frame->GetView()->GetViewer();
    const uint16_t own = testsupport::Probe(*frame).m_pSession->OwnId();
    bench::Pump(500);
    const Measure alone = Sway(viewer, 3000);

    // The crowd: one real client (it sends the offers later), the others announced.
    mu_test::ScriptedUser sender(relay.Port());
    if (!sender.Login()) return 1;
    sender.SendAvatarInfo("sender", kModel);
    std::string all;
    for (int i = 0; i < count - 1; ++i) all += Announcement(uint16_t(1000 + i), i);
    const size_t expected = std::min(size_t(count), CMultiUserSession::kMaxUsers);
    double longest = 0;
    const double t0 = Now();
    relay.SendTo(own, all);
    const bool arrived =
        Turn([&] { return testsupport::Probe(*frame).m_avatarList.size() >= expected; }, 600000,
             longest);
    const double perUser = (Now() - t0) / double(count);
    const double arriveLongest = longest;
    bench::Pump(1000);
    const Measure crowd = Sway(viewer, 3000);

    // Offers from one user while the view draws.
    CAvatar* from = nullptr;
    for (auto& r : testsupport::Probe(*frame).m_avatarList)
        if (r->m_pAvatar && r->m_pAvatar->m_nId == sender.Id()) from = r->m_pAvatar.get();
    auto offer = [&](int first, int n) {
        std::string frames;
        for (int i = first; i < first + n; ++i)
            frames += mu_test::Frame(31, mu_test::U16(sender.Id()) + mu_test::U16(uint16_t(i + 1)) +
                                             mu_test::Str("file" + std::to_string(i) + ".txt"));
        relay.SendTo(own, frames);
    };
    auto offered = [&](int n) {
        return !from || testsupport::Probe(*from).m_transfers.size() >= size_t(n);
    };
    // Half of them with the camera still: what the view draws for them.
    const int half = offers / 2;
    const int stillSwaps = viewer->m_nSwapCount;
    offer(0, half);
    longest = 0;
    Turn([&] { return offered(half); }, 600000, longest);
    bench::Pump(500);
    const int stillPictures = viewer->m_nSwapCount - stillSwaps;
    // The other half while the camera sways.
    offer(half, offers - half);
    const Measure offering = Sway(viewer, 0, [&] { return offered(offers); });

    std::printf("users %d kept %zu%s\n", count, testsupport::Probe(*frame).m_avatarList.size(),
                arrived ? "" : " (not all arrived)");
    std::printf("arrival: %.3f ms a user, longest turn %.0f ms\n", perUser, arriveLongest);
    Print("alone", alone);
    Print("with the crowd", crowd);
    std::printf("%d offers with the camera still: %d pictures drawn, longest turn %.0f ms\n", half,
                stillPictures, longest);
    Print((std::to_string(offers - half) + " offers coming").c_str(), offering);
    frame->RouteCommand(ID_END_MULTIUSER);
    bench::Pump(100);
    top->Destroy();
    bench::Pump(100);
    wxEventLoopBase::SetActive(nullptr);
    wxEntryCleanup();
    return 0;
}

// Pictures per second while the view of a TolmenStart frame flies its camera through a
// world during a multi-user session, first with no other user, then with N users whose
// avatars move 10 times a second each, then with the same users flooding moves at 100
// a second each. The users are scripted clients of the relay on 127.0.0.1.
// Usage: bench_avatars WORLD.wrl SECONDS DISTANCE USERS (under a display; the options
// file of TOLMEN_CONFIG_DIR names the media server 127.0.0.1 and the avatar file).
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <Inventor/nodes/SoCamera.h>

#include "bench/common/ViewBench.h"
#include "multiuser/AvatarMessage.h"
#include "multiuser/MultiUserSession.h"
#include "platform/npapi.h"
#include "resources/Ids.h"
#include "shell/MainFrame.h"
#include "support/FrameProbe.h"
#include "support/MediaRelay.h"
#include "viewer/SoMfcViewer.h"

using bench::Pump;

namespace {

// The second translation and the label stand outside the Separator, so the first translation
// doesn't move them: the cylinder spans heights 0 to 1.8 and the label sits at 2.1, just above it.
const char kModel[] =
    "#VRML V1.0 ascii\nSeparator { Material { diffuseColor 0.9 0.4 0.2 } "
    "Translation { translation 0 0.9 0 } Cylinder { radius 0.3 height 1.8 } }\n"
    "Translation { translation 0 2.1 0 } Text2 { string \"user\" }\n";

// Turns the event loop in slices of 5 ms between tests, since what pred waits for arrives through
// events. pred is tested before the clock, so a condition that already holds succeeds even when
// the time is up.
bool PumpUntil(const std::function<bool()>& pred, int ms) {
    const wxLongLong end = wxGetLocalTimeMillis() + ms;
    while (!pred()) {
        if (wxGetLocalTimeMillis() > end) return false;
        Pump(5);
    }
    return true;
}

// Each user walks to and fro in front of the camera's path, `rate` moves a second.
class Movers {
public:
    // Keeps a reference to the vector, which the thread walks without a lock: it must not change
    // or go away while the thread runs.
    Movers(std::vector<std::unique_ptr<mu_test::ScriptedUser>>& users, SbVec3f start)
        : m_users(users), m_start(start) {}
    ~Movers() { Stop(); }
    // Also changes the rate of a running crowd. The old thread is joined first, because assigning
    // to a joinable std::thread ends the program, and only then is the flag cleared. rate is a
    // divisor and must be above zero.
    void Start(int rate) {
        Stop();
        m_stop = false;
        m_thread = std::thread([this, rate] {
            for (int tick = 0; !m_stop; ++tick) {
                for (size_t i = 0; i < m_users.size(); ++i) {
                    // The phase follows nominal seconds, not ticks: tick 5 at rate 10 and tick 50
                    // at rate 100 both give 0.5. A flood thus sends more positions along the same
                    // walk. Adding i keeps neighbours out of step.
                    const float phase = float(tick) / float(rate) + float(i);
                    // Rows of ten, 2 apart across and 6 apart in depth. User 13 is in column 3 of
                    // row 1, so it stands at x -4 and z -11 from the start, and the sine swings it
                    // by up to 1 in x.
                    const float p[3] = {
                        m_start[0] + float(int(i % 10) - 5) * 2.0f + std::sin(phase),
                        m_start[1] - 3.0f, m_start[2] - 5.0f - float(i / 10) * 6.0f};
                    m_users[i]->SendMove(p);
                }
                // 100 ms at rate 10, 10 ms at rate 100. The time spent sending comes on top, so
                // the rate is an upper bound.
                std::this_thread::sleep_for(std::chrono::microseconds(1000000 / rate));
            }
        });
    }
    // The flag is read once a tick, so the join waits for the current round of moves and its
    // sleep. Without a running thread this does nothing harmful.
    void Stop() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }

private:
    std::vector<std::unique_ptr<mu_test::ScriptedUser>>& m_users;
    SbVec3f m_start;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Puts the camera back to the same start each time, so that the flights are comparable, and
// divides the pictures swapped during the flight by the time it took.
double Flight(CMainFrame* frame, const SbVec3f& start, const SbRotation& orientation,
              double seconds, float distance, bool shot = false) {
    SoMfcViewer* viewer = frame->GetView()->GetViewer();
    SoCamera* camera = viewer->GetCamera();
    camera->position.setValue(start);
    camera->orientation.setValue(orientation);
    Pump(300);
    // For a look at what the flights draw: BENCH_SHOT names a PNG of the screen.
    const char* file = std::getenv("BENCH_SHOT");
    if (shot && file) {
        const std::string cmd = "/usr/bin/import -window root '" + std::string(file) + "'";
        if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "bench_avatars: no shot\n");
    }
    // Read after the settling time and the screen shot, so that neither counts towards the flight.
    const int swaps = viewer->m_nSwapCount;
    viewer->FlyTo(start + SbVec3f(0, 0, -distance), orientation, float(seconds), false, false);
    const wxLongLong t0 = wxGetLocalTimeMillis();
    Pump(int(seconds * 1000));
    // Pump can overrun, so the measured time is the divisor: 510 pictures in 10.2 s give 50, not
    // 51.
    const double took = (wxGetLocalTimeMillis() - t0).ToDouble() / 1000.0;
    return (viewer->m_nSwapCount - swaps) / took;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: bench_avatars WORLD.wrl SECONDS DISTANCE USERS\n");
        return 2;
    }
    const std::string world = argv[1];
    const double seconds = std::atof(argv[2]);
    const float distance = float(std::atof(argv[3]));
    const int count = std::atoi(argv[4]);
    mu_test::MediaRelay relay(mu_test::MediaRelay::Options{});
    setenv("TOLMEN_MEDIA_PORT", std::to_string(relay.Port()).c_str(), 1);
    // Only the program's name is passed on, which keeps wx from parsing the bench's own arguments.
    int wxArgc = 1;
    if (!bench::StartViewApp("bench_avatars", wxArgc, argv)) return 1;
    wxFrame* top = new wxFrame(nullptr, wxID_ANY, "avatars bench", wxPoint(0, 0));
    top->SetClientSize(800, 600);
    top->Show();
    Pump(100);
    TolmenStart(top, world.c_str());
    CMainFrame* frame = dynamic_cast<CMainFrame*>(top->GetEventHandler());
    if (!frame || !frame->GetView()) return 1;
    Pump(500);
    frame->RouteCommand(ID_START_MULTIUSER);
    if (!PumpUntil(
            [&] {
                return testsupport::Probe(*frame).m_pSession &&
                       testsupport::Probe(*frame).m_pSession->m_bLoggedIn;
            },
            10000)) {
        std::fprintf(stderr, "bench_avatars: no session\n");
        return 1;
    }
    // Taken once, before the first flight moves the camera.
    SoCamera* camera = frame->GetView()->GetViewer()->GetCamera();
    const SbVec3f start = camera->position.getValue();
    const SbRotation orientation = camera->orientation.getValue();

    const double none = Flight(frame, start, orientation, seconds, distance);

    std::vector<std::unique_ptr<mu_test::ScriptedUser>> users;
    for (int i = 0; i < count; ++i) {
        users.push_back(std::make_unique<mu_test::ScriptedUser>(relay.Port()));
        if (!users.back()->Login()) return 1;
        users.back()->SendAvatarInfo("user" + std::to_string(i), kModel);
    }
    // A flight must not begin with part of the crowd, so the list has to reach the full count
    // first.
    if (!PumpUntil([&] { return testsupport::Probe(*frame).m_avatarList.size() == size_t(count); },
                   20000)) {
        std::fprintf(stderr, "bench_avatars: %zu of %d users arrived\n",
                     testsupport::Probe(*frame).m_avatarList.size(), count);
        return 1;
    }
    Movers movers(users, start);
    movers.Start(10);
    Pump(500);
    const double moving = Flight(frame, start, orientation, seconds, distance, true);
    movers.Start(100);
    Pump(500);
    const double flood = Flight(frame, start, orientation, seconds, distance);
    // The thread uses the users through its reference, so it has to end before they are cleared.
    movers.Stop();
    std::printf("%.2f %.2f %.2f\n", none, moving, flood);
    users.clear();
    frame->RouteCommand(ID_END_MULTIUSER);
    Pump(100);
    top->Destroy();
    Pump(100);
    wxEventLoopBase::SetActive(nullptr);
    wxEntryCleanup();
    return 0;
}

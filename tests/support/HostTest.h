// Whole runs of the staged host on an X display: a fixture with a home folder for the
// runs and the test HTTP server, and the pictures the runs save, read through the test
// worlds' camera.
#pragma once

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/init.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "support/HostProcess.h"
#include "support/HttpServer.h"
#include "support/Screenshot.h"
#include "support/WxTestEnv.h"

namespace hosttest {

struct Rgb {
    int r, g, b;
};

inline std::ostream& operator<<(std::ostream& o, const Rgb& c) {
    return o << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Each channel within tolerance of the other's.
inline bool Near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// The colours the test worlds are drawn in (self-lit: exactly these where nothing is
// textured).
constexpr Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kMagenta{255, 0, 255},
    kYellow{255, 255, 0}, kCyan{0, 255, 255}, kWhite{255, 255, 255}, kOrange{255, 128, 0},
    kBlack{0, 0, 0};

// A picture a run saved. The test worlds' camera is at z = 10 looking down -z with a
// heightAngle of 0.8.
class Picture {
public:
    explicit Picture(const std::string& png) { ok = img.LoadFile(png, wxBITMAP_TYPE_PNG); }
    // The colour where the world point (x, y, z) lands.
    Rgb At(double x, double y, double z = 0) const {
        const double half = (10.0 - z) * std::tan(0.4);
        const double aspect = static_cast<double>(img.GetWidth()) / img.GetHeight();
        return AtFraction(0.5 + x / (2 * half * aspect), 0.5 - y / (2 * half));
    }
    // The colour at fractions of the width and the height, from the top left.
    Rgb AtFraction(double fx, double fy) const {
        const int x = static_cast<int>(fx * img.GetWidth());
        const int y = static_cast<int>(fy * img.GetHeight());
        return {img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y)};
    }
    // The two halves of the flat face centred at (x, y): upper and lower.
    Rgb Upper(double x, double y) const { return At(x, y + 0.5, 0.05); }
    Rgb Lower(double x, double y) const { return At(x, y - 0.5, 0.05); }

    wxImage img;
    bool ok = false;
};

struct RunResult {
    int code = -1;    // the host's exit status
    std::string err;  // what it wrote on stderr
    std::string png;  // the picture it was asked for (empty: none)
    long peakKb = 0;  // its peak resident memory, in KiB
};

// A run set-up whose whileRunning calls fn once the host has started.
inline HostRunSetup WhileRunning(std::function<void()> fn) {
    HostRunSetup setup;
    setup.whileRunning = [fn](pid_t) { fn(); };
    return setup;
}

// A test of whole host runs: skipped without an X display; wx is there to read the
// pictures; `home` is the runs' HOME (removed at the end). With TOLMEN_SHOTS set, the
// pictures the runs saved are kept there.
class HostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        wxSetAssertHandler(wxtest::AssertToFailure);
        wxInitialize();
        wxtest::AddPngHandler();
    }
    static void TearDownTestSuite() { wxUninitialize(); }

    void SetUp() override {
        if (Env("DISPLAY").empty()) GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
    void TearDown() override { KeepPictures(); }

    // Runs the host with args, no picture asked for.
    RunResult Run(const std::vector<std::string>& args, const HostRunSetup& setup = {}) {
        const HostExit x = RunHostWith(tmp, args, setup);
        return {x.code, x.err, "", x.peakKb};
    }
    // Runs the host with --screenshot home/<shot>.png and args (a picture of that name
    // from an earlier run is removed first).
    RunResult Shoot(std::vector<std::string> args, const std::string& shot = "out",
                    const HostRunSetup& setup = {}) {
        const std::string png = home.Path(shot + ".png");
        std::error_code ec;
        std::filesystem::remove(png, ec);
        args.insert(args.begin(), {"--screenshot", png});
        RunResult r = Run(args, setup);
        r.png = png;
        return r;
    }

    const HostHome home{"tolmen-host"};
    const std::string tmp = home.Path();

private:
    // Copies the pictures in home to the shots folder as <test>-<picture>.
    void KeepPictures() const {
        const std::string shots = testsupport::ShotsDir();
        if (shots.empty()) return;
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(tmp, ec)) {
            if (e.path().extension() != ".png") continue;
            std::filesystem::copy_file(e.path(),
                                       shots + "/" + test + "-" + e.path().filename().string(),
                                       std::filesystem::copy_options::overwrite_existing, ec);
        }
    }
};

// The same with the test HTTP server started for the runs.
class HostWithServerTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(server.Start());
    }
    void TearDown() override {
        HostTest::TearDown();
        server.Stop();
    }

    testsupport::HttpServer server;
};

}  // namespace hosttest

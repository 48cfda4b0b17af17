// Saving the options into a config folder or over a "TOLMEN.INI" the host may not write,
// through the staged host: a TolmenStart frame closed as a window manager closes it, which
// saves the options. The save fails and says so (a box, on stderr in a batch run), and
// whatever was there is as it was; a file the user made read-only is replaced by one of
// the same mode. The host honours file modes as any user's program does, root or not.
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "support/HostTest.h"
#include "support/Screenshot.h"
#include "support/TestFiles.h"
#include "support/XDisplay.h"

namespace {

const std::string kWorld =
    "#VRML V1.0 ascii\nSeparator {\nPerspectiveCamera { position 0 1.6 5 }\n"
    "DirectionalLight {}\nCube { }\n}\n";
const std::string kOptions = "[Network Options]\nProxy=\nPort=\n[Avatar Info]\nName=Ann\n";
const std::string kBox = "Error saving options file. File not saved.";

class FailedSaves : public hosttest::HostTest {
protected:
    static void SetUpTestSuite() {
        hosttest::HostTest::SetUpTestSuite();
        // The hosts started from here may not override file modes, as root could: a
        // folder or file made read-only or unreadable is so for them too.
        prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
        prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
    }

    // Starts a TolmenStart frame on the world, closes it once it is up and waits for
    // the end; atClose (if any) runs after the close was asked for.
    hosttest::RunResult StartAndClose(
        const std::vector<std::string>& env,
        const std::function<void(const xtest::Display&)>& atClose = {}) {
        hosttest::HostRunSetup setup;
        setup.env = env;
        setup.deadline = std::chrono::seconds(60);
        setup.whileRunning = [&](pid_t) {
            xtest::Display d;
            ASSERT_TRUE(d);
            const Window frame = d.WaitForWindow("Tolmen - " + world);
            ASSERT_NE(frame, 0u);
            xtest::Display::Pause(1000);  // the world is in
            d.Close(frame);
            if (atClose) atClose(d);
        };
        return Run({"--start", world}, setup);
    }

    const std::string world = home.Path("room.wrl");
    const std::string config = home.Path("config");
    const std::string ini = config + "/TOLMEN.INI";
};

TEST_F(FailedSaves, AreToldAndLoseNothing) {
    testsupport::WriteFile(world, kWorld);
    struct Case {
        const char* what;
        std::function<void(const std::string& ini)> make;
        bool saved;
    } cases[] = {
        {"a read-only config folder",
         [](const std::string& ini) {
             testsupport::WriteFile(ini, kOptions);
             chmod(ini.substr(0, ini.rfind('/')).c_str(), 0500);
         },
         false},
        {"a read-only config folder without the file",
         [](const std::string& ini) { chmod(ini.substr(0, ini.rfind('/')).c_str(), 0500); }, false},
        {"a TOLMEN.INI that cannot be read",
         [](const std::string& ini) {
             testsupport::WriteFile(ini, kOptions);
             chmod(ini.c_str(), 0);
         },
         false},
        {"a TOLMEN.INI that is a folder", [](const std::string& ini) { mkdir(ini.c_str(), 0700); },
         false},
        {"a TOLMEN.INI that is a FIFO", [](const std::string& ini) { mkfifo(ini.c_str(), 0600); },
         false},
        {"a TOLMEN.INI of mode 444",
         [](const std::string& ini) {
             testsupport::WriteFile(ini, kOptions);
             chmod(ini.c_str(), 0444);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        home.MakeDir("config");
        c.make(ini);
        struct stat before {};
        const bool existed = lstat(ini.c_str(), &before) == 0;
        const std::string text =
            existed && S_ISREG(before.st_mode) ? testsupport::ReadFile(ini) : "";

        const hosttest::RunResult r = StartAndClose({"TOLMEN_BATCH=1"});
        EXPECT_EQ(r.code, 0) << r.err;
        const bool told = r.err.find(kBox) != std::string::npos;
        EXPECT_EQ(told, !c.saved) << r.err;

        chmod(config.c_str(), 0700);
        struct stat after {};
        EXPECT_EQ(lstat(ini.c_str(), &after) == 0, existed || c.saved);
        if (c.saved) {
            EXPECT_EQ(after.st_mode & 07777, 0444u);
            chmod(ini.c_str(), 0600);
            const std::string saved = testsupport::ReadFile(ini);
            EXPECT_NE(saved.find("Name=Ann"), std::string::npos) << saved;
            EXPECT_NE(saved.find("MovementSpeed="), std::string::npos) << saved;
        } else if (existed) {
            // The same thing, as it was.
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode, before.st_mode);
            if (S_ISREG(after.st_mode)) {
                chmod(ini.c_str(), 0600);
                EXPECT_EQ(testsupport::ReadFile(ini), text);
            }
        }
        // Nothing was left beside it.
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(config, ec))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
        std::filesystem::remove_all(config, ec);
    }
}

// Outside a batch run the user sees the box, over the closing frame.
TEST_F(FailedSaves, ShowABox) {
    testsupport::WriteFile(world, kWorld);
    home.MakeDir("config");
    mkdir(ini.c_str(), 0700);
    bool shown = false;
    const hosttest::RunResult r = StartAndClose({}, [&](const xtest::Display& d) {
        Window box = 0;
        shown = xtest::Display::WaitFor(
            [&] {
                for (Window w : d.WindowsTitled("Tolmen"))
                    if (d.Title(w) == "Tolmen") box = w;
                return box != 0;
            },
            20000);
        if (!shown) return;
        xtest::Display::Pause(500);  // drawn
        testsupport::SaveScreen("failed-save-box");
        d.Key(XK_Return);
    });
    EXPECT_TRUE(shown) << r.err;
    EXPECT_EQ(r.code, 0) << r.err;
    rmdir(ini.c_str());
}

}  // namespace

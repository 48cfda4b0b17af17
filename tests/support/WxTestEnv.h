// The wx application of a GUI test program, set up once the same way everywhere: an
// assert handler that fails the test instead of opening a dialog, log output on stderr
// (a GUI log target would flush into a modal box at cleanup and hang), and optionally
// an active event loop for timers and paints. With it: event pumps, private config
// folders, and small file and world writers.
#pragma once

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/time.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

#include "support/Screenshot.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace wxtest {

class App : public wxApp {
public:
    bool OnInit() override { return true; }
};

inline void AssertToFailure(const wxString& file, int line, const wxString& func,
                            const wxString& cond, const wxString& msg) {
    ADD_FAILURE() << "wx assertion " << cond << " " << msg << " at " << file << ":" << line
                  << " in " << func;
}

// Starts the application (once per program) as `name`; false without a display.
inline bool StartApp(const char* name) {
    wxSetAssertHandler(AssertToFailure);
    static std::string arg0;
    static char* argv[] = {nullptr, nullptr};
    static int argc = 1;
    arg0 = name;
    argv[0] = &arg0[0];
    wxApp::SetInstance(new App);
    if (!wxEntryStart(argc, argv)) return false;
    if (!wxTheApp->CallOnInit()) return false;
    delete wxLog::SetActiveTarget(new wxLogStderr);
    return true;
}

// The application for the whole program, optionally with an active GUI event loop
// (timers and paints come from the toolkit's loop).
class Environment : public ::testing::Environment {
public:
    explicit Environment(const char* name, bool withLoop = false)
        : m_name(name), m_withLoop(withLoop) {}
    void SetUp() override {
        m_started = StartApp(m_name);
        ASSERT_TRUE(m_started) << "needs an X display";
        if (m_withLoop) {
            m_loop = std::make_unique<wxGUIEventLoop>();
            wxEventLoopBase::SetActive(m_loop.get());
        }
    }
    void TearDown() override {
        if (!m_started) return;
        wxTheApp->ProcessPendingEvents();
        if (m_loop) {
            wxEventLoopBase::SetActive(nullptr);
            m_loop.reset();
        }
        wxEntryCleanup();
    }
    bool Started() const { return m_started; }

private:
    const char* m_name;
    bool m_withLoop;
    bool m_started = false;
    std::unique_ptr<wxGUIEventLoop> m_loop;
};

inline void AddPngHandler() {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
}

// Lets pending events, deferred deletions and idle work run.
inline void Pump(int rounds = 5) {
    for (int i = 0; i < rounds; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxTheApp->Yield(true);
    }
}

// Runs the event loop (timers, paints) for ms milliseconds.
inline void PumpFor(int ms) {
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    const wxLongLong end = wxGetLocalTimeMillis() + ms;
    while (wxGetLocalTimeMillis() < end) {
        if (loop) {
            while (loop->Pending()) loop->Dispatch();
        } else if (wxTheApp) {
            wxTheApp->Yield(true);
        }
        if (wxTheApp) wxTheApp->ProcessPendingEvents();
        wxMilliSleep(2);
    }
}

// Runs the event loop until pred() holds or ms have passed; its last answer.
inline bool PumpUntil(const std::function<bool()>& pred, int ms) {
    const wxLongLong end = wxGetLocalTimeMillis() + ms;
    while (!pred()) {
        if (wxGetLocalTimeMillis() > end) return false;
        PumpFor(2);
    }
    return true;
}

// Saves the screen as name.png when pictures are wanted (testsupport::ShotsDir), once the
// toolkit has had settleMs to draw the last changes (it draws on its frame clock, and
// check marks and focus rings fade in).
inline void Shot(const std::string& name, int settleMs = 400) {
    if (testsupport::ShotsDir().empty()) return;
    PumpFor(settleMs);
    testsupport::SaveScreen(name);
}

// The program's config and cache folders, so tests never write the user's own.
inline void SetConfigDirs(const std::string& config, const std::string& cache) {
    setenv("TOLMEN_CONFIG_DIR", config.c_str(), 1);
    setenv("TOLMEN_CACHE_DIR", cache.c_str(), 1);
}

// dir is the program's config folder, with the cache folder below it.
inline void UseAsConfigDir(const testsupport::TempDir& dir) {
    SetConfigDirs(dir.Path(), dir.Path("cache"));
}

// dir holds the program's config and cache folders.
inline void UseAsWorkDir(const testsupport::TempDir& dir) {
    SetConfigDirs(dir.Path("config"), dir.Path("cache"));
}

// A private folder for the rest of the program that is itself the config folder (cache
// below it); returns it.
inline std::string UseTempConfigDir(const std::string& prefix = "tolmen-shell-test") {
    const testsupport::TempDir& dir = testsupport::ProgramTempDir(prefix);
    UseAsConfigDir(dir);
    return dir.Path();
}

// A private work folder for the rest of the program with the config and cache folders
// below it; returns it.
inline std::string UseTempWorkDir(const std::string& prefix) {
    const testsupport::TempDir& dir = testsupport::ProgramTempDir(prefix);
    UseAsWorkDir(dir);
    return dir.Path();
}

using testsupport::ReadFile;
using testsupport::WriteFile;

using testsupport::SourcePath;

// A world file whose root separator holds body.
inline std::string World(const std::string& body) {
    return "#VRML V1.0 ascii\nSeparator {\n" + body + "\n}\n";
}

inline std::string WriteWorld(const std::string& dir, const std::string& name,
                              const std::string& body) {
    const std::string path = dir + "/" + name;
    WriteFile(path, World(body));
    return path;
}

}  // namespace wxtest

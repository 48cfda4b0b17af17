// A wx application for the shell's window tests (the host's role): started once per
// test program, with an assert handler that fails the test instead of opening a
// dialog.
#pragma once

#include <wx/app.h>
#include <wx/init.h>
#include <wx/window.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace shelltest {

class App : public wxApp {
public:
    bool OnInit() override { return true; }
};

inline void AssertToFailure(const wxString& file, int line, const wxString& func, const wxString& cond,
                            const wxString& msg) {
    ADD_FAILURE() << "wx assertion " << cond << " " << msg << " at " << file << ":" << line << " in " << func;
}

class WxEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "shell_test";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new App);
        ASSERT_TRUE(wxEntryStart(argc, argv)) << "needs an X display";
        wxTheApp->CallOnInit();
        wxSetAssertHandler(AssertToFailure);
    }
    void TearDown() override { wxEntryCleanup(); }
};

// Lets pending events, deferred deletions and idle work run.
inline void Pump(int rounds = 5) {
    for (int i = 0; i < rounds; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxYield();
    }
}

// A private config folder so closing frames never writes the user's options.
inline std::string UseTempConfigDir() {
    char tmpl[] = "/tmp/tolmen-shell-test-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    std::string d = dir ? dir : "/tmp";
    setenv("TOLMEN_CONFIG_DIR", d.c_str(), 1);
    setenv("TOLMEN_CACHE_DIR", (d + "/cache").c_str(), 1);
    return d;
}

}  // namespace shelltest

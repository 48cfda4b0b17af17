// tolmen: the host program that plays the web browser around libtolmen.so.
#include "host/Host.h"

#include <wx/app.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int g_code = 0;  // outlives the app object, which wxEntry deletes
// The command line as the system gave it: file names are bytes, whatever the locale.
std::vector<std::string> g_args;

class HostApp : public wxApp {
public:
    bool OnInit() override {
        std::string message;
        host::Options opt;
        if (!host::ParseOptions(g_args, &opt, &message)) {
            std::fprintf(stderr, "%s\n", message.c_str());
            g_code = 2;
            return false;
        }
        if (!host::Host::Get().Init(opt)) {
            host::Host::Get().Shutdown();  // OnExit does not run when OnInit fails
            g_code = 1;
            return false;
        }
        return true;
    }
    int OnExit() override {
        host::Host::Get().Shutdown();
        return wxApp::OnExit();
    }
    int OnRun() override {
        wxApp::OnRun();
        g_code = host::Host::Get().exitCode();
        return g_code;
    }
};

}  // namespace

wxDECLARE_APP(HostApp);
wxIMPLEMENT_APP_NO_MAIN(HostApp);

int main(int argc, char** argv) {
    g_args.assign(argv, argv + argc);
    // The host draws nothing with GL itself, and GTK's look for GL-capable visuals when it
    // opens the display set up the whole GL stack before the first entry point (a third
    // of the start). The plug-in's view makes its own context on its own visual.
    setenv("GDK_GL", "disable", 0);
    // wxEntry returns OnRun's result, or -1 when OnInit failed.
    int r = wxEntry(argc, argv);
    return r < 0 ? (g_code ? g_code : 1) : g_code;
}

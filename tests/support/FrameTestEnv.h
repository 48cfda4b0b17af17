// A frame started with TolmenStart in a top-level window, as the host starts one.
#pragma once

#include <wx/frame.h>

#include <string>

#include "platform/npapi.h"
#include "shell/MainFrame.h"
#include "support/WxTestEnv.h"

namespace wxtest {

// A shown top-level window of client size `client` with a frame started in it on
// world (menu bar attached); nullptr when the frame is not the window's first handler.
inline CMainFrame* StartFrameIn(wxFrame*& top, const std::string& world, wxSize client) {
    top = new wxFrame(nullptr, wxID_ANY, "Tolmen");
    top->SetClientSize(client);
    top->Show();
    Pump();
    TolmenStart(top, world.c_str());
    Pump();
    return dynamic_cast<CMainFrame*>(top->GetEventHandler());
}

}  // namespace wxtest

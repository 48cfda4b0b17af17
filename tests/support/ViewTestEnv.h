// The 3D view in a shown top-level frame, for tests that drive the view itself.
#pragma once

#include <wx/frame.h>

#include <string>

#include "shell/PluginApp.h"
#include "support/WxTestEnv.h"
#include "world/DunelDoc.h"
#include "world/DunelView.h"
#include "world/ViewApp.h"

namespace wxtest {

// The application object the views of a test talk to, as in the plug-in (it runs
// their dialogs). Naming it here brings it into every program that makes a view.
inline bool ApplicationRunning() {
    return CViewApp::Get() == &theApp;
}

// A size x size frame at the screen's corner with a view of doc filling it, given
// settleMs to map and draw; nullptr when the view could not be created.
inline CDunelView* OpenView(wxFrame*& frame, CDunelDoc* doc, const char* title, int size,
                            int settleMs) {
    if (!ApplicationRunning()) return nullptr;
    frame = new wxFrame(nullptr, wxID_ANY, title, wxPoint(0, 0), wxDefaultSize);
    frame->SetClientSize(size, size);
    frame->Show();
    PumpFor(100);
    auto* view = new CDunelView(doc);
    if (view->Create(frame) != 0) return nullptr;
    view->SetSize(0, 0, size, size);
    PumpFor(settleMs);
    return view;
}

// Destroys the frame (and the view in it) and lets the deletions run.
inline void CloseView(wxFrame*& frame) {
    if (frame) frame->Destroy();
    frame = nullptr;
    PumpFor(50);
}

// Loads the world file at path into view as if it came from url (default: the path).
inline int LoadWorld(CDunelView* view, const std::string& path, const std::string& url = "") {
    view->m_strCurrentUrl = url.empty() ? path : url;
    std::string p = path;
    return view->LoadWorld(p);
}

}  // namespace wxtest

// The 3D view for the benchmarks that measure it: the application with an active event
// loop and message boxes on stderr, and a view in a shown frame at the screen's corner.
#pragma once

#include <cstdio>

#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/wx.h>

#include "platform/MessageBox.h"
#include "world/DunelDoc.h"
#include "world/DunelView.h"

namespace bench {

class App : public wxApp {
public:
    bool OnInit() override { return true; }
};

// Runs the event loop (timers, paints) for ms milliseconds.
inline void Pump(int ms) {
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    const wxLongLong end = wxGetLocalTimeMillis() + ms;
    while (wxGetLocalTimeMillis() < end) {
        while (loop->Pending()) loop->Dispatch();
        wxTheApp->ProcessPendingEvents();
        wxMilliSleep(1);
    }
}

// Starts the application; false (said on stderr as `name`) without a display.
inline bool StartViewApp(const char* name, int& argc, char** argv) {
    wxSetAssertHandler(nullptr);
    wxApp::SetInstance(new App);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "%s: needs a display (run it under xvfb-run)\n", name);
        return false;
    }
    static wxEventLoop loop;
    wxEventLoopBase::SetActive(&loop);
    platform::SetMessageSink(platform::StderrMessageSink());
    return true;
}

// A w x h view of a new document in a shown frame; nullptr when it cannot be made.
inline CDunelView* OpenView(wxFrame*& frame, CDunelDoc*& doc, const char* title, int w, int h) {
    frame = new wxFrame(nullptr, wxID_ANY, title, wxPoint(0, 0), wxDefaultSize);
    frame->SetClientSize(w, h);
    frame->Show();
    Pump(100);
    doc = new CDunelDoc;
    CDunelView* view = new CDunelView(doc);
    if (view->Create(frame) != 0) return nullptr;
    view->SetSize(0, 0, w, h);
    Pump(300);
    return view;
}

// Closes the frame and the document, and ends the application.
inline void CloseViewApp(wxFrame* frame, CDunelDoc* doc) {
    frame->Destroy();
    Pump(50);
    delete doc;
    wxEventLoopBase::SetActive(nullptr);
    wxEntryCleanup();
}

}  // namespace bench

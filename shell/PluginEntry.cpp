// The 13 exports of libtolmen.so.
#include "platform/Browser.h"
#include "platform/WxModules.h"
#include "shell/Help.h"
#include "shell/MainFrame.h"
#include "shell/PluginApp.h"
#include "world/DunelView.h"

#include <wx/window.h>

#include <string>

namespace {

// Its address in a stream's pdata marks a stream that was to be the world and did not load.
char s_worldNotLoaded = 0;

// The frame an instance holds (pdata is cleared before the frame goes: a frame whose
// window was torn down stays until TOLMEN_NPE_Destroy; only a TolmenStart frame goes
// with its window, and its pdata is its own record's).
CMainFrame* FrameOf(NPP instance) {
    return instance ? static_cast<CMainFrame*>(instance->pdata) : nullptr;
}

// Deletes the instance's frame when it has one (the destructor gives the window back
// and destroys it); the instance's pdata is null afterwards.
void DestroyInstanceFrame(NPP instance) {
    if (!instance) return;
    CMainFrame* frame = FrameOf(instance);
    instance->pdata = nullptr;
    delete frame;
}

}  // namespace

// ---- exports -------------------------------------------------------------------------

extern "C" {

TOLMEN_EXPORT NPError TOLMEN_NPE_PluginInit(void) {
    return NPERR_NO_ERROR;
}

TOLMEN_EXPORT NPError TOLMEN_NPE_PluginShutdown(void) {
    // The help windows go before the modules that draw them.
    shell::CloseAllHelp();
    platform::CleanUpLateWxModules();
    return NPERR_NO_ERROR;
}

TOLMEN_EXPORT NPError TOLMEN_NPE_New(NPMIMEType, NPP instance, uint16_t mode, int16_t, char*[],
                                     char*[], NPSavedData*) {
    if (!g_appInitialized) theApp.InitInstance();
    if (!instance) return NPERR_INVALID_INSTANCE_ERROR;
    CMainFrame* frame = theApp.CreateMainFrame();
    frame->SetInstance(instance);
    frame->ShowBarsForMode(mode != NP_FULL);
    instance->pdata = frame;
    return NPERR_NO_ERROR;
}

TOLMEN_EXPORT NPError TOLMEN_NPE_Destroy(NPP instance, NPSavedData**) {
    DestroyInstanceFrame(instance);
    return NPERR_NO_ERROR;
}

TOLMEN_EXPORT NPError TOLMEN_NPE_SetWindow(NPP instance, NPWindow* window) {
    if (!window) return NPERR_GENERIC_ERROR;
    if (!instance) return NPERR_INVALID_INSTANCE_ERROR;
    CMainFrame* frame = FrameOf(instance);
    if (!frame) return NPERR_GENERIC_ERROR;
    if (!window->window) {
        if (frame->m_bAttached) DestroyInstanceFrame(instance);
        return NPERR_NO_ERROR;
    }
    if (!frame->m_bAttached) {
        if (!CMainFrame::IsLive(frame)) return NPERR_NO_ERROR;
        auto* win = static_cast<wxWindow*>(window->window);
        if (!frame->AdoptWindow(win)) return NPERR_GENERIC_ERROR;
        frame->m_bAttached = frame->AttachPluginWindow(win);
        theApp.InitMainFrame(frame);
    }
    if (wxWindow* win = frame->GetWindow()) {
        win->Refresh(true);
        win->Update();
    }
    return NPERR_NO_ERROR;
}

TOLMEN_EXPORT NPError TOLMEN_NPE_NewStream(NPP instance, NPMIMEType, NPStream*, NPBool,
                                           uint16_t* stype) {
    if (!instance) return NPERR_INVALID_INSTANCE_ERROR;
    if (stype) *stype = NP_ASFILE;
    return NPERR_NO_ERROR;
}

TOLMEN_EXPORT void TOLMEN_NPE_StreamAsFile(NPP instance, NPStream* stream, const char* fname) {
    CMainFrame* frame = FrameOf(instance);
    bool loaded = false;
    if (frame && CMainFrame::IsLive(frame) && frame->GetView() && fname) {
        const std::string url = (stream && stream->url) ? stream->url : "";
        if (frame->GetView()->OnUrlDownloaded(url, fname) == 1) return;
        loaded = frame->OpenWorld(fname, url.c_str()) != 0;
    }
    // Told to the browser when the stream ends (the entry itself has no result).
    if (!loaded && stream) stream->pdata = &s_worldNotLoaded;
}

TOLMEN_EXPORT int32_t TOLMEN_NPE_WriteReady(NPP, NPStream*) {
    return TOLMEN_WRITE_READY_ANY;
}

TOLMEN_EXPORT int32_t TOLMEN_NPE_Write(NPP, NPStream*, int32_t, int32_t len, void*) {
    return len;
}

TOLMEN_EXPORT NPError TOLMEN_NPE_DestroyStream(NPP, NPStream* stream, NPReason) {
    return stream && stream->pdata == &s_worldNotLoaded ? NPERR_GENERIC_ERROR : NPERR_NO_ERROR;
}

TOLMEN_EXPORT void TOLMEN_NPE_Print(NPP, NPPrint*) {}

TOLMEN_EXPORT NPError TOLMEN_NP_PluginInit(NPNetscapeFuncs* browserFuncs) {
    g_pBrowserFuncs = browserFuncs;
    return NPERR_NO_ERROR;
}

}  // extern "C"

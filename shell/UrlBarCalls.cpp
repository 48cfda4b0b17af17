/*
 * Turns the frame's location commands into calls on its view and on the browser. LoadUrl asks the
 * browser first when the frame has an instance; with no instance, or when that request fails,
 * LocalPath decides whether OpenWorld can take the text. Reload feeds ComboText back through
 * LoadUrl. No state is kept here.
 */
#include "shell/UrlBarCalls.h"

#include "shell/Browser.h"
#include "shell/MainFrame.h"
#include "world/DunelView.h"

#include <sys/stat.h>

namespace urlbar {
namespace {

// A local file named by a path or a file: URL; "" for anything else.
std::string LocalPath(const std::string& url) {
    std::string path = url;
    if (url.compare(0, 7, "file://") == 0)
        path = url.substr(7);
    else if (url.compare(0, 5, "file:") == 0)
        path = url.substr(5);
    else if (url.find("://") != std::string::npos)
        return "";
    struct stat st {};
    // A missing file, a folder or a device gives "", so OpenWorld is not called.
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
    return path;
}

}  // namespace

std::string ComboText(CMainFrame* frame) {
    if (!CMainFrame::IsLive(frame) || !frame->m_pView) return "";
    return frame->m_pView->m_strCurrentUrl;
}

void LoadUrl(CMainFrame* frame, const std::string& url) {
    if (!CMainFrame::IsLive(frame) || url.empty()) return;
    const NPP instance = frame->m_pInstance;
    if (instance && NPN_GetURL(instance, url.c_str(), nullptr) == NPERR_NO_ERROR) return;
    // No browser to ask: a local world opens here.
    const std::string path = LocalPath(url);
    if (!path.empty()) frame->OpenWorld(path.c_str(), url.c_str());
}

void Reload(CMainFrame* frame) {
    const std::string url = ComboText(frame);
    // "Test Url" is the view's text before a world is loaded, not an address.
    if (!url.empty() && url != "Test Url") LoadUrl(frame, url);
}

void StopAll(CMainFrame* frame) {
    if (!CMainFrame::IsLive(frame) || !frame->m_pView) return;
    frame->m_pView->CancelInlineRequests();
    frame->m_pView->CancelTextureRequests();
}

bool CanGoBack(CMainFrame*) {
    return false;
}
bool CanGoForward(CMainFrame*) {
    return false;
}
void HistoryBack(CMainFrame*) {}
void HistoryForward(CMainFrame*) {}
bool SelectExact(CMainFrame*, const std::string&) {
    return false;
}

}  // namespace urlbar

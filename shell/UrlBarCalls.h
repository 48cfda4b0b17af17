// What the frame's and the view's commands ask of the location bar: its text, loading
// a URL, reload, stop and the history. The location bar control is not built yet; until
// it is, these stand in with the least that keeps the commands real: a load asks the
// browser (the host) for the URL as a stream for the frame's instance, and a local file
// opens directly when there is no browser to ask. The history is empty.
#pragma once
#include <string>

class CMainFrame;

namespace urlbar {

// The location bar's current text (the view's current URL until the bar exists).
std::string ComboText(CMainFrame* frame);
// Starts loading url as the frame's world. The text is copied at once.
void LoadUrl(CMainFrame* frame, const std::string& url);
// Loads the current URL again.
void Reload(CMainFrame* frame);
// Stops every download of the frame's view.
void StopAll(CMainFrame* frame);
bool CanGoBack(CMainFrame* frame);
bool CanGoForward(CMainFrame* frame);
void HistoryBack(CMainFrame* frame);
void HistoryForward(CMainFrame* frame);
// Selects url in the combo box when it is an exact entry; false when it is not.
bool SelectExact(CMainFrame* frame, const std::string& url);

}  // namespace urlbar

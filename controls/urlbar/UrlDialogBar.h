// The location bar of a frame (dialog 134): the label "URL Location :" and a combo box
// that takes a URL. Enter or a choice from the list starts its fetch; the bar keeps the
// back and forward history of the worlds loaded (the view's world loader adds to it).
// Fetches run on threads of their own (controls/fetch); their texts and results come
// back on the user-interface thread through FetchOwner.
#pragma once
#include "controls/DialogBar.h"
#include "controls/fetch/FetchThreads.h"

#include <string>
#include <vector>

class wxComboBox;
class wxCommandEvent;
class wxSizeEvent;
class wxStaticText;

// Control ids of dialog 134.
enum { IDC_URL_COMBO = 1008, IDC_URL_LABEL = 1009 };

class CUrlDialogBar : public CDialogBar, private controls::FetchOwner {
public:
    // The longest text the combo box takes.
    static constexpr int kMaxTyped = 255;

    CUrlDialogBar();
    // Stops this bar's fetches and waits for their threads.
    ~CUrlDialogBar() override;

    // Made hidden, `width` wide and as high as its controls need (see Height).
    bool Create(wxWindow* parent, int templateId, int width);
    // The bar's height in a window of parent's font.
    static int Height(wxWindow* parent);

    // The combo box's text (at most kMaxTyped characters).
    std::string GetText() const;
    // Starts loading `text`, or the combo box's text when it is empty: ".htm" is
    // refused; a text without "http://" is a local file when one of that name can be
    // read, else "http://" goes in front of it.
    void LoadUrl(const std::string& text = std::string());
    // Fetches the view's current URL again, without a new history entry; a world shown
    // under a stand-in URL text loads its file again.
    void Reload();
    // Cancels the running fetch and the view's inline and texture downloads (a reload
    // that is stopped adds no entry, and the worlds after it count again).
    void StopDownloads();
    // A fetched world did not load: the worlds after a failed reload count again.
    void FetchedWorldNotLoaded();

    // The history: called by the world loader after each load.
    void HistoryAdd(const std::string& localFile, const std::string& url);
    void HistoryClear();
    bool CanGoBack() const { return m_nPosition > 1; }
    bool CanGoForward() const { return m_nPosition < int(m_urls.size()); }
    // Load the entry before / after the current one from its local file; the position
    // moves only when that load succeeds.
    void HistoryBack();
    void HistoryForward();

    // Shows url in the combo box (put at the top of its list when it is not there).
    void SelectUrl(const std::string& url);
    // Selects url when it is an exact entry of the list; false when it is not.
    bool SelectExact(const std::string& url);

    // The frame's fetch threads (tests wait on them).
    controls::FetchThreads& Fetches() { return m_fetches; }

    int m_bAddToHistory = 1;
    int m_nPosition = 0;               // entries up to and including the current world
    std::vector<std::string> m_urls;   // the URL of each entry
    std::vector<std::string> m_files;  // and its local file
    wxStaticText* m_pLabel = nullptr;
    wxComboBox* m_pCombo = nullptr;

private:
    void ShowFetchText(const std::string& text) override;
    void FetchFinished(const std::string& file, const std::string& url) override;
    void FetchFailed() override;
    void StartFetch(const std::string& text);
    // Loads entry `number` (1-based) from its file; true when the world loaded.
    bool LoadEntry(int number);
    void Layout(const wxSize& size);
    void OnSize(wxSizeEvent& event);
    void OnEnter(wxCommandEvent& event);
    void OnChosen(wxCommandEvent& event);

    controls::FetchThreads m_fetches;
};

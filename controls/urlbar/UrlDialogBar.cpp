#include "controls/urlbar/UrlDialogBar.h"

#include "controls/fetch/HttpGet.h"
#include "controls/fetch/HttpUrl.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"
#include "platform/WxText.h"
#include "resources/Ids.h"
#include "world/DunelView.h"
#include "world/ViewApp.h"
#include "world/ViewFrame.h"
#include "world/download/UrlResolve.h"

#include <wx/combobox.h>
#include <wx/stattext.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMargin = 4;

// The settings a fetch starts with: the application's proxy option, the cache folder.
controls::FetchSettings CurrentSettings() {
    controls::FetchSettings s;
    if (CViewApp* app = CViewApp::Get()) app->GetProxyOption(s.proxy, s.port);
    return s;
}

// "Can the text be opened as a file for reading": a regular file we may read.
bool IsReadableFile(const std::string& path) {
    // stat with S_ISREG rejects directories, which access alone would accept; access then checks
    // the read permission.
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           access(path.c_str(), R_OK) == 0;
}

}  // namespace

CUrlDialogBar::CUrlDialogBar() : m_fetches(this) {}

CUrlDialogBar::~CUrlDialogBar() = default;

// Static because Create needs the height before the bar's own window exists. A temporary combo box
// is measured and destroyed on return; a best height of 24 gives 24 + 2 * 4 = 32.
int CUrlDialogBar::Height(wxWindow* parent) {
    // As high as a combo box in the parent's font, with a margin above and below.
    wxComboBox probe(parent, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, nullptr,
                     wxCB_DROPDOWN);
    const int h = probe.GetBestSize().y;
    probe.Hide();
    return h + 2 * kMargin;
}

bool CUrlDialogBar::Create(wxWindow* parent, int templateId, int width) {
    if (!CDialogBar::Create(parent, templateId, wxSize(width, Height(parent)))) return false;
    m_pLabel = new wxStaticText(this, res::WxId(IDC_URL_LABEL), "URL Location :");
    m_pCombo = new wxComboBox(this, res::WxId(IDC_URL_COMBO), "", wxDefaultPosition, wxDefaultSize,
                              0, nullptr, wxCB_DROPDOWN | wxTE_PROCESS_ENTER);
    m_pCombo->SetMaxLength(kMaxTyped);
    Bind(wxEVT_SIZE, &CUrlDialogBar::OnSize, this);
    m_pCombo->Bind(wxEVT_TEXT_ENTER, &CUrlDialogBar::OnEnter, this);
    m_pCombo->Bind(wxEVT_COMBOBOX, &CUrlDialogBar::OnChosen, this);
    Layout(GetClientSize());
    return true;
}

// Centres both controls vertically and gives the combo box the width left over. With a label 80
// wide in a bar 400 wide, the combo box starts at 6 + 80 + 8 = 94 and is 400 - 94 - 4 = 302 wide.
// It never gets narrower than 40, even if it then runs past the bar's edge.
void CUrlDialogBar::Layout(const wxSize& size) {
    if (!m_pLabel || !m_pCombo) return;
    const wxSize label = m_pLabel->GetBestSize();
    const int comboH = m_pCombo->GetBestSize().y;
    m_pLabel->SetSize(kMargin + 2, (size.y - label.y) / 2, label.x, label.y);
    const int x = kMargin + 2 + label.x + 2 * kMargin;
    m_pCombo->SetSize(x, (size.y - comboH) / 2, std::max(40, size.x - x - kMargin), comboH);
}

void CUrlDialogBar::OnSize(wxSizeEvent& event) {
    Layout(event.GetSize());
    event.Skip();
}

// Enter in the combo box loads its text (in every frame).
void CUrlDialogBar::OnEnter(wxCommandEvent&) {
    LoadUrl();
}

// A choice from the list loads that entry.
void CUrlDialogBar::OnChosen(wxCommandEvent& event) {
    const int n = event.GetSelection();
    if (!m_pCombo || n < 0 || n >= int(m_pCombo->GetCount())) return;
    // Reads the entry by its index, so the result does not depend on whether the edit field has
    // already been updated.
    LoadUrl(platform::ToUtf8(m_pCombo->GetString(unsigned(n))).substr(0, kMaxTyped));
}

std::string CUrlDialogBar::GetText() const {
    if (!m_pCombo) return "";
    return platform::ToUtf8(m_pCombo->GetValue()).substr(0, kMaxTyped);
}

void CUrlDialogBar::LoadUrl(const std::string& given) {
    std::string text = given.empty() ? GetText() : given;
    if (text.empty()) return;
    const std::string lower = platform::ToLower(text);
    if (platform::Contains(lower, ".htm")) {
        platform::MessageBox("This Tolmen Browser Only Reads VRML 1.0 Files.",
                             "Invalid Vrml File Error", platform::MB_OK);
        return;
    }
    // An https URL keeps its scheme, so that its failure names its own host.
    if (!platform::Contains(lower, "http://") && !controls::StartsWithHttps(text) &&
        !IsReadableFile(text) && !IsReadableFile(world::LocalFileOfUrl(text)))
        text = "http://" + text;
    m_bAddToHistory = 1;
    StartFetch(text);
}

void CUrlDialogBar::Reload() {
    auto* page = m_pFrame.Live<world::PageHost>();
    if (!page || !page->GetView()) return;
    const std::string url = page->GetView()->m_strCurrentUrl;
    if (url.empty()) return;
    StopDownloads();
    m_bAddToHistory = 0;
    const std::string standIn = page->GetView()->StandInFile();
    if (standIn.empty()) {
        StartFetch(url);
        return;
    }
    // The text names no place to fetch: the world's own file is loaded again, as a
    // history entry is, under the same text.
    page->OpenWorld(standIn.c_str(), url.c_str());
    m_bAddToHistory = 1;
}

void CUrlDialogBar::StopDownloads() {
    m_bAddToHistory = 1;
    CHttpGet::CancelCurrent();
    m_fetches.CancelAll();  // also fetches of this bar that have not started yet
    const auto* page = m_pFrame.Live<world::PageHost>();
    if (!page) return;
    if (CDunelView* view = page->GetView()) {
        view->CancelInlineRequests();
        view->CancelTextureRequests();
    }
}

void CUrlDialogBar::StartFetch(const std::string& text) {
    m_fetches.Start(text, CurrentSettings());
}

void CUrlDialogBar::ShowFetchText(const std::string& text) {
    if (auto* status = m_pFrame.Live<world::StatusLine>()) status->SetMessageText(text);
}

// The view loads the file at its next tick, with the URL as its current URL.
void CUrlDialogBar::FetchFinished(const std::string& file, const std::string& url) {
    const auto* page = m_pFrame.Live<world::PageHost>();
    if (!page) return;
    if (CDunelView* view = page->GetView()) view->RequestLoad(file, url);
}

void CUrlDialogBar::FetchFailed() {
    m_bAddToHistory = 1;
}

void CUrlDialogBar::FetchedWorldNotLoaded() {
    m_bAddToHistory = 1;
}

// ---- the history -------------------------------------------------------------------

void CUrlDialogBar::HistoryAdd(const std::string& localFile, const std::string& url) {
    if (!m_bAddToHistory) {
        // The reload this skipped is done; the worlds after it count again.
        m_bAddToHistory = 1;
        return;
    }
    // Cuts off the entries ahead of the current one before adding. At position 2 of 4, entries 3
    // and 4 go, the new world becomes entry 3 and nothing is left to go forward to. Both vectors
    // change together so that an index means the same world in each.
    m_urls.resize(size_t(m_nPosition));
    m_files.resize(size_t(m_nPosition));
    m_urls.push_back(url);
    m_files.push_back(localFile);
    ++m_nPosition;
}

void CUrlDialogBar::HistoryClear() {
    m_urls.clear();
    m_files.clear();
    m_nPosition = 0;
}

bool CUrlDialogBar::LoadEntry(int number) {
    if (!m_pFrame.Live<world::PageHost>() || number < 1 || number > int(m_urls.size()))
        return false;
    // Copies: the load may change the history.
    const std::string url = m_urls[size_t(number - 1)];
    const std::string file = m_files[size_t(number - 1)];
    StopDownloads();
    m_bAddToHistory = 0;
    world::PageHost* const page = m_pFrame.Get<world::PageHost>();
    const int loaded = page ? page->OpenWorld(file.c_str(), url.c_str()) : 0;
    m_bAddToHistory = 1;
    return loaded != 0;
}

void CUrlDialogBar::HistoryBack() {
    if (!CanGoBack()) return;
    const int to = m_nPosition - 1;
    // The size is tested again because the load may have changed the history; the position must
    // not point past its end.
    if (LoadEntry(to) && to <= int(m_urls.size())) m_nPosition = to;
}

void CUrlDialogBar::HistoryForward() {
    if (!CanGoForward()) return;
    const int to = m_nPosition + 1;
    if (LoadEntry(to) && to <= int(m_urls.size())) m_nPosition = to;
}

// ---- the combo box's list ----------------------------------------------------------

bool CUrlDialogBar::SelectExact(const std::string& url) {
    if (!m_pCombo) return false;
    // The true asks for a case-sensitive match, as URL paths may differ by case alone.
    const int n = m_pCombo->FindString(platform::FromUtf8(url), true);
    if (n == wxNOT_FOUND) return false;
    m_pCombo->SetSelection(n);
    return true;
}

void CUrlDialogBar::SelectUrl(const std::string& url) {
    if (!m_pCombo || url.empty()) return;
    if (SelectExact(url)) return;
    m_pCombo->Insert(platform::FromUtf8(url), 0);
    // Inserting does not select, so a second search finds the new entry and shows it.
    SelectExact(url);
}

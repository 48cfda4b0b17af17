// The media window (see AviWnd.h).
#include "media/AviWnd.h"

#include <wx/dcclient.h>
#include <wx/dnd.h>

wxIMPLEMENT_DYNAMIC_CLASS(CAviWnd, wxWindow);

namespace media {
namespace {

// A file dropped onto the window plays as a movie.
class MediaDropTarget : public wxFileDropTarget {
public:
    explicit MediaDropTarget(CAviWnd* wnd) : m_wnd(wnd) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override {
        if (names.empty()) return false;
        m_wnd->PlayMovieFile(names[0].utf8_string());
        return true;
    }

private:
    CAviWnd* m_wnd;
};

}  // namespace
}  // namespace media

CAviWnd::CAviWnd() = default;

CAviWnd::~CAviWnd() {
    delete m_pSoundPlayer;
    m_pSoundPlayer = nullptr;
    delete m_pMoviePlayer;
    m_pMoviePlayer = nullptr;
}

bool CAviWnd::CreateMediaWindow(const wxRect& rect, wxWindow* parent) {
    if (!Create(parent, IDC_MEDIA_WINDOW, rect.GetPosition(), rect.GetSize(), wxBORDER_SIMPLE))
        return false;
    // Painted in full by OnPaint: black, then the movie's frame drawn again on top.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(*wxBLACK);
    SetDropTarget(new media::MediaDropTarget(this));
    Bind(wxEVT_CLOSE_WINDOW, &CAviWnd::OnClose, this);
    Bind(wxEVT_ERASE_BACKGROUND, &CAviWnd::OnEraseBackground, this);
    Bind(wxEVT_PAINT, &CAviWnd::OnPaint, this);
    Bind(wxEVT_LEFT_DCLICK, &CAviWnd::OnLeftDoubleClick, this);
    Bind(platform::EVT_MCI_NOTIFY, &CAviWnd::OnMciNotify, this);
    delete m_pSoundPlayer;
    m_pSoundPlayer = new CMciPlayer("", this);
    return true;
}

CAviPlayer* CAviWnd::MoviePlayer() {
    if (!m_pMoviePlayer) m_pMoviePlayer = new CAviPlayer;
    return m_pMoviePlayer;
}

bool CAviWnd::PlaySoundFile(const std::string& path) {
    if (!m_pSoundPlayer) return false;
    m_pSoundPlayer->SetFile(path, this);
    return m_pSoundPlayer->Play();
}

bool CAviWnd::PlayMovieFile(const std::string& path) {
    Show();
    Raise();  // over the 3D view, which is made after it
    CAviPlayer* movie = MoviePlayer();
    movie->Close();
    Refresh(true);
    if (!movie->Open(this, path)) {
        Hide();
        return false;
    }
    if (movie->Play(false, this)) return true;
    Hide();
    return false;
}

void CAviWnd::CloseMovie() {
    if (m_pMoviePlayer) m_pMoviePlayer->Close();
    Hide();
}

void CAviWnd::OnClose(wxCloseEvent& event) {
    if (m_pMoviePlayer) {
        m_pMoviePlayer->Close();
        delete m_pMoviePlayer;
        m_pMoviePlayer = nullptr;
    }
    event.Skip();
}

void CAviWnd::OnEraseBackground(wxEraseEvent&) {
    if (m_pMoviePlayer) m_pMoviePlayer->UpdateFrame();
}

// The X sink draws only the picture: what lies around it (a larger picture before, or
// nothing yet) is cleared here, and the frame is then drawn again over the clearing.
void CAviWnd::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    if (m_pMoviePlayer) m_pMoviePlayer->UpdateFrame();
}

void CAviWnd::OnLeftDoubleClick(wxMouseEvent& event) {
    if (m_pMoviePlayer) m_pMoviePlayer->Play(false, this);
    event.Skip();
}

// The sound player's device has ended (or was interrupted): close it. The movie has played
// to its end, or failed: its last picture goes, and the window with it. A movie stopped
// or replaced, and notices of other devices, change nothing.
void CAviWnd::OnMciNotify(wxCommandEvent& event) {
    const auto device = static_cast<platform::MciDeviceId>(event.GetExtraLong());
    if (m_pSoundPlayer && m_pSoundPlayer->m_bOpen && device == m_pSoundPlayer->m_nDeviceId)
        m_pSoundPlayer->Stop();
    if (m_pMoviePlayer && m_pMoviePlayer->m_nDeviceId != 0 &&
        device == m_pMoviePlayer->m_nDeviceId &&
        (event.GetInt() == platform::MCI_NOTIFY_SUCCESSFUL ||
         event.GetInt() == platform::MCI_NOTIFY_FAILURE))
        CloseMovie();
    event.Skip();
}

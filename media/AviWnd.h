// CAviWnd: the media window. A plain child window that holds one sound player and one
// movie player, shows the movie and repaints its frame, closes a sound once its end
// notice comes, plays a file dropped onto it, and plays the movie again on a double
// click. The file exchange plays received sounds and movies in it.
#pragma once
#include <wx/window.h>

#include <string>

#include "media/AviPlayer.h"
#include "media/MciPlayer.h"

// The media window's control id.
constexpr int IDC_MEDIA_WINDOW = 536;

class CAviWnd : public wxWindow {
public:
    CAviWnd();
    // Deletes the sound player (which stops it) and the movie player (which closes it).
    ~CAviWnd() override;

    // Creates the window as a bordered child with id 536 at the rectangle, shown, and makes
    // the sound player with no file and this window to notify.
    bool CreateMediaWindow(const wxRect& rect, wxWindow* parent);

    // The movie player, made on first use.
    CAviPlayer* MoviePlayer();
    // Plays a sound to its end; the end notice closes it.
    bool PlaySoundFile(const std::string& path);
    // Shows the window and plays the movie once in it (what a drop does); the window goes
    // again when the movie has played to its end (or could not go on).
    bool PlayMovieFile(const std::string& path);
    // Closes the movie, if any, and hides the window.
    void CloseMovie();

    CMciPlayer* m_pSoundPlayer = nullptr;
    CAviPlayer* m_pMoviePlayer = nullptr;

private:
    void OnClose(wxCloseEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnLeftDoubleClick(wxMouseEvent& event);
    void OnMciNotify(wxCommandEvent& event);

    wxDECLARE_DYNAMIC_CLASS(CAviWnd);
};

/*
 * Closes the movie before destroying the media window it plays in, and works out the bar's size in
 * pixels.
 */
#include "controls/standins/StandIns.h"

#include "media/AviWnd.h"

#include <wx/window.h>

CTravelersBar::~CTravelersBar() {
    if (!m_pMediaWnd) return;
    if (m_pMediaWnd->m_pMoviePlayer) m_pMediaWnd->m_pMoviePlayer->Close();
    m_pMediaWnd->Destroy();
    m_pMediaWnd = nullptr;
}

wxSize CTravelersBar::TemplateSize(wxWindow* parent) {
    return parent->ConvertDialogToPixels(wxSize(120, 233));
}

// The tests' view of the main frame's private state: testsupport::Probe(frame).m_pSession.
#pragma once
#include "shell/MainFrame.h"
#include "support/Probe.h"

namespace testsupport {

// Lets a test reach the listed members of a CMainFrame through a probe built on that frame. The
// probe holds no frame of its own, so it must not be used after the frame is destroyed. Being an
// explicit specialization, it must be declared before any code that would instantiate
// Probe<CMainFrame>.
template <>
struct Probe<CMainFrame> {
    using Owner = CMainFrame;
    // Takes a non-const lvalue, so a const or temporary frame is refused.
    explicit Probe(Owner& owner) : o(owner) {}
    // Bound once: a copied probe refers to the same frame, and a probe cannot be reassigned to
    // another.
    Owner& o;

    // The struct has no base, so a frame member without a line here cannot be named through the
    // probe.
    TOLMEN_PROBE(m_textRecipients)
    TOLMEN_PROBE(m_audioRecipients)
    TOLMEN_PROBE(m_bInPump)
    TOLMEN_PROBE(m_pTravelersBar)
    TOLMEN_PROBE(m_pOwnMessage)
    TOLMEN_PROBE(m_bSessionStarted)
    TOLMEN_PROBE(m_bNoSession)
    TOLMEN_PROBE(m_pSession)
    TOLMEN_PROBE(m_avatarList)
    TOLMEN_PROBE(m_strLocalAddress)
    TOLMEN_PROBE(m_strServerAddress)
    TOLMEN_PROBE(m_outgoing)
    TOLMEN_PROBE(m_sentPosition)
    TOLMEN_PROBE(m_sentRotation)
    TOLMEN_PROBE(m_sentPoseMs)
    TOLMEN_PROBE(m_bPoseSent)
    TOLMEN_PROBE(m_waveWindow)
    TOLMEN_PROBE(m_bShowHud)
    TOLMEN_PROBE(m_pInstance)
    TOLMEN_PROBE(m_pfnHostWndProc)
    TOLMEN_PROBE(m_pView)
    TOLMEN_PROBE(m_pDoc)
    TOLMEN_PROBE(m_nLiveTag)
    TOLMEN_PROBE(m_bShowUrlBar)
    TOLMEN_PROBE(m_bShowNavAids)
    TOLMEN_PROBE(m_pNavPad)
    TOLMEN_PROBE(m_pHorizonPad)
    TOLMEN_PROBE(m_pLookupPad)
    TOLMEN_PROBE(m_pElevPad)
    TOLMEN_PROBE(m_pPrevViewButton)
    TOLMEN_PROBE(m_pNextViewButton)
    TOLMEN_PROBE(m_pModelButton)
    TOLMEN_PROBE(m_pWalkButton)
    TOLMEN_PROBE(m_pFlyButton)
    TOLMEN_PROBE(m_pPositionsButton)
    TOLMEN_PROBE(m_pResetButton)
    TOLMEN_PROBE(m_pOptionsButton)
    TOLMEN_PROBE(m_pBookmarks)
    TOLMEN_PROBE(m_bEmbedded)
    TOLMEN_PROBE(m_bShowMultiUserPanes)
    TOLMEN_PROBE(m_pActiveView)
    TOLMEN_PROBE(m_pMenuBar)
};

}  // namespace testsupport

// The tests' view of the 3D view's private state: testsupport::Probe(view).m_worldPositions.
#pragma once
#include "support/Probe.h"
#include "world/DunelView.h"

namespace testsupport {

// Specialization of Probe for CDunelView. The names listed are the view's own members, so a rename
// there has to be repeated here.
template <>
struct Probe<CDunelView> {
    using Owner = CDunelView;
    explicit Probe(Owner& owner) : o(owner) {}
    // A reference, not a copy: the probe must not outlive the view it was built on.
    Owner& o;

    TOLMEN_PROBE(m_worldPositions)
    TOLMEN_PROBE(m_soundPlayer)
    TOLMEN_PROBE(m_pBackgroundBitmap)
    TOLMEN_PROBE(m_nBackgroundWidth)
    TOLMEN_PROBE(m_nBackgroundHeight)
    TOLMEN_PROBE(m_worldImages)
    TOLMEN_PROBE(m_dragVector)
    TOLMEN_PROBE(m_turnFactor)
    TOLMEN_PROBE(m_pPositionsDlg)
    TOLMEN_PROBE(m_pendingStartOrientation)
    TOLMEN_PROBE(m_pendingStartPosition)
    TOLMEN_PROBE(m_bPendingStart)
    TOLMEN_PROBE(m_mouseHookup)
};

}  // namespace testsupport

// The tests' view of the viewer's private state: testsupport::Probe(viewer).m_fTurnRate.
#pragma once
#include "support/Probe.h"
#include "viewer/SoMfcViewer.h"

namespace testsupport {

// Specialization of Probe for SoMfcViewer, through which a test can check state the viewer changes
// by itself, such as m_bSpinning after a drag is let go while moving, or m_cachedPosition after a
// draw with the follow camera on.
template <>
struct Probe<SoMfcViewer> {
    using Owner = SoMfcViewer;
    // Binds only to a non-const object, so a test holding a pointer writes Probe(*viewer) and must
    // rule out null first.
    explicit Probe(Owner& owner) : o(owner) {}
    // Not owned: once the viewer is destroyed this reference dangles, so a temporary probe per
    // check is simplest.
    Owner& o;

    // Settings and graph.
    TOLMEN_PROBE(m_soundPlayer)
    TOLMEN_PROBE(m_defaultCameraType)
    TOLMEN_PROBE(m_nStillDrawStyle)
    TOLMEN_PROBE(m_nMotionDrawStyle)
    TOLMEN_PROBE(m_pDrawStyleSwitch)
    TOLMEN_PROBE(m_pDrawStyle)
    TOLMEN_PROBE(m_pLightModel)
    TOLMEN_PROBE(m_pBaseColor)
    TOLMEN_PROBE(m_pComplexity)
    TOLMEN_PROBE(m_bAutoClipping)
    TOLMEN_PROBE(m_cachedPosition)
    TOLMEN_PROBE(m_cachedOrientation)
    TOLMEN_PROBE(m_pHeadlightGroup)
    TOLMEN_PROBE(m_fTextureQuality)

    // Motion state.
    TOLMEN_PROBE(m_fCollisionMargin)
    TOLMEN_PROBE(m_fForwardSpeed)
    TOLMEN_PROBE(m_fTurnRate)
    TOLMEN_PROBE(m_nMoveMode)
    TOLMEN_PROBE(m_bFlying)
    TOLMEN_PROBE(m_fFreeDistance)
    TOLMEN_PROBE(m_bCacheStale)
    TOLMEN_PROBE(m_nCollisionPicks)
    TOLMEN_PROBE(m_bEaseFlight)
    TOLMEN_PROBE(m_nMouseMode)
    TOLMEN_PROBE(m_pFlightSensor)
    TOLMEN_PROBE(m_fFlightDuration)
    TOLMEN_PROBE(m_bSpinning)
    TOLMEN_PROBE(m_pSpinSensor)
    TOLMEN_PROBE(m_flightStartPosition)
    TOLMEN_PROBE(m_flightStartOrientation)
    TOLMEN_PROBE(m_flightEndPosition)
    TOLMEN_PROBE(m_flightEndOrientation)
};

}  // namespace testsupport

// SoMfcViewer motion: model-mode turning and spin, flights, steps and turns, continuous
// motion, click-to-move, collision and gravity.
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/SoSceneManager.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/projectors/SbSphereSheetProjector.h>
#include <Inventor/sensors/SoNodeSensor.h>
#include <Inventor/sensors/SoTimerSensor.h>

#include <cmath>

#include "platform/Clock.h"
#include "viewer/GLView.h"
#include "viewer/SoMfcViewer.h"

namespace {

// Slightly under 1000/60, so exactly 1000 ms counts as just over 60 frames and a one-second flight
// reaches its end on that firing.
const double kFrameMs = 16.666666;
// A model-mode release spins the world only when the pointer moved this shortly before.
const double kThrowSeconds = 0.1;

// An Inventor camera looks along its local -z axis. The result has unit length, so a distance
// multiplied by it is in scene units.
SbVec3f ViewDirectionOf(const SbRotation& orientation) {
    SbVec3f v;
    orientation.multVec(SbVec3f(0, 0, -1), v);
    return v;
}

// The tolerance grows with the coordinates of a, as float rounding does: 1e-5 at the origin, about
// 0.01 at (1000, 0, 0). The predicted cache origin can differ from the real camera position in its
// last digits, so an exact comparison would cost needless picks.
bool NearlyEqual(const SbVec3f& a, const SbVec3f& b) {
    const float scale = 1.0f + std::fabs(a[0]) + std::fabs(a[1]) + std::fabs(a[2]);
    return (a - b).length() <= 1e-5f * scale;
}

}  // namespace

// ---------------------------------------------------------------- hooks to the view

void SoMfcViewer::SetViewMotionDrawStyle(int inMotion) {
    if (m_pHostView) {
        m_pHostView->SetMotionDrawStyle(inMotion);
    } else {
        SetDrawStyle(inMotion ? 1 : 0, inMotion ? m_nMotionDrawStyle : m_nStillDrawStyle);
    }
}

// Never returns zero, because FlightStep divides the turn rate by it; a host view that reports
// zero gets 10 instead.
float SoMfcViewer::TurnScale() const {
    float s = m_pHostView ? m_pHostView->GetTurnScale() : 10.0f;
    return s != 0.0f ? s : 10.0f;
}

void SoMfcViewer::PlaySound(const char* file) {
    if (!m_bSoundEffects) return;
    m_soundPlayer.SetFile(file, nullptr);
    m_soundPlayer.Play();
}

// ---------------------------------------------------------------- model mode

void SoMfcViewer::HandleEvent(const SoEvent* event) {
    SoMfcRenderArea::ProcessEvent(event);
    if (!m_bViewing || !event) return;
    const SbViewportRegion& vp = m_pSceneManager->getViewportRegion();
    const SbVec2s size = vp.getWindowSize();
    auto normalised = [&](const SbVec2s& p) {
        return SbVec2f(size[0] > 0 ? float(p[0]) / size[0] : 0.0f,
                       size[1] > 0 ? float(p[1]) / size[1] : 0.0f);
    };
    if (event->isOfType(SoMouseButtonEvent::getClassTypeId())) {
        auto* button = static_cast<const SoMouseButtonEvent*>(event);
        if (button->getButton() != SoMouseButtonEvent::BUTTON1) return;
        if (button->getState() == SoButtonEvent::DOWN) {
            m_pressPosition = event->getPosition();
            StopSpin();
            if (m_nMouseMode == 0) {
                m_nMouseMode = 1;
                // Gives the projector its starting point, so the first rotation in SpinCamera is
                // measured from the press and not from the previous drag. The ring is emptied for
                // the same reason: old turns must not feed a new spin.
                m_pProjector->project(normalised(event->getPosition()));
                m_nRingFirst = 0;
                m_nRingLast = -1;
                m_lastPointerPosition = event->getPosition();
                m_lastPointerMove = event->getTime();
            }
        } else if (m_nMouseMode == 1) {
            m_nMouseMode = 0;
            if (IsThrow(event->getTime())) {
                m_bSpinning = true;
                // The ring is averaged at the first sensor firing, not here; the dirty flag makes
                // SpinStep do that once per throw.
                m_bSpinDirty = true;
                m_pSpinSensor->schedule();
            }
        }
    } else if (event->isOfType(SoLocation2Event::getClassTypeId())) {
        if (m_nMouseMode == 1) {
            // Only a changed position restarts the throw clock, so repeated events at one spot
            // still count as holding still.
            if (event->getPosition() != m_lastPointerPosition) {
                m_lastPointerPosition = event->getPosition();
                m_lastPointerMove = event->getTime();
            }
            SpinCamera(normalised(event->getPosition()));
        }
    }
}

bool SoMfcViewer::IsThrow(const SbTime& release) const {
    // A drag held still before its release puts the world down where it is.
    return (release - m_lastPointerMove).getValue() <= kThrowSeconds;
}

void SoMfcViewer::SpinCamera(const SbVec2f& position) {
    SbRotation r;
    m_pProjector->projectAndGetRotation(position, r);
    // The projector reports how the world should appear to turn. It is the camera that moves, so
    // it takes the opposite rotation.
    r.invert();
    RotateCamera(r);
    m_nRingLast = (m_nRingLast + 1) % 3;
    m_rotationRing[m_nRingLast] = r;
    // The three slots hold at most two rotations, which keeps a full ring distinct from an empty
    // one. Writing slot 2 while first is 0 moves first to 1, leaving slots 1 and 2.
    if ((m_nRingLast + 1) % 3 == m_nRingFirst) m_nRingFirst = (m_nRingFirst + 1) % 3;
}

// Orbits the camera about its focal point. The turn is applied before the old orientation, so its
// axis is read in camera space. The position is then rebuilt by backing off the same focal
// distance along the new view direction, which leaves the focal point where it was.
void SoMfcViewer::RotateCamera(const SbRotation& r) {
    if (!m_pCamera) return;
    const SbRotation o = m_pCamera->orientation.getValue();
    const float d = m_pCamera->focalDistance.getValue();
    const SbVec3f focal = m_pCamera->position.getValue() + ViewDirectionOf(o) * d;
    const SbRotation turned = r * o;
    m_pCamera->orientation = turned;
    m_pCamera->position = focal - ViewDirectionOf(turned) * d;
}

void SoMfcViewer::SpinStep() {
    if (m_bSpinDirty) {
        // Number of stored rotations: an empty ring (first 0, last -1) gives 3 % 3 = 0, one entry
        // gives 4 % 3 = 1, a full ring (first 1, last 2) gives 5 % 3 = 2. Fewer than two means
        // there is no steady motion to continue, so the spin ends.
        const int n = (m_nRingLast - m_nRingFirst + 4) % 3;
        if (n < 2) {
            StopSpin();
            return;
        }
        SbVec3f axis;
        float angle = 0.0f;
        // The oldest stored rotation supplies the axis only; the angle is the mean of those
        // stored, so 0.02 and 0.04 radians spin the camera by 0.03 per firing.
        m_rotationRing[m_nRingFirst].getValue(axis, angle);
        float sum = 0.0f;
        for (int i = 0; i < n; ++i) {
            SbVec3f a;
            float rad = 0.0f;
            m_rotationRing[(m_nRingFirst + i) % 3].getValue(a, rad);
            sum += rad;
        }
        m_spinRotation = SbRotation(axis, sum / n);
        m_bSpinDirty = false;
    }
    RotateCamera(m_spinRotation);
}

void SoMfcViewer::StopSpin() {
    if (!m_bSpinning) return;
    m_bSpinning = false;
    m_pSpinSensor->unschedule();
}

void SoMfcViewer::SpinTimerCallback(void* data, SoSensor*) {
    static_cast<SoMfcViewer*>(data)->SpinStep();
}

// ---------------------------------------------------------------- flights

bool SoMfcViewer::FlyTo(const SbVec3f& position, const SbRotation& orientation, float seconds,
                        bool easeA, bool easeB) {
    if (!m_pCamera) {
        EndFlight(0);
        return false;
    }
    m_bEaseFlight = easeA && easeB;
    // The start pose is read from the camera itself, so a call during a flight departs from
    // wherever the camera is now, with the elapsed time back at zero.
    m_flightStartPosition = m_pCamera->position.getValue();
    m_flightStartOrientation = m_pCamera->orientation.getValue();
    m_flightEndPosition = position;
    m_flightEndOrientation = orientation;
    m_fFlightFrames = 0.0f;
    m_nFlightElapsedMs = 0;
    m_fFlightDuration = seconds;
    InvalidateCollisionCache();
    if (seconds == 0.0f) PlaySound("darthit.wav");
    // Durations up to one frame, including zero and negative ones, jump straight to the end pose.
    // The negated test also sends a NaN duration this way.
    if (!(seconds > 1.0f / 60.0f)) {
        SetViewMotionDrawStyle(1);
        InterpolateFlight(1.0f, true);
        SetViewMotionDrawStyle(0);
        return true;
    }
    SetViewMotionDrawStyle(1);
    // Must be set before the first firing, which adds the time since this reading to the elapsed
    // total.
    m_nLastClock = platform::NowMs();
    m_bFlying = true;
    PlaySound("roket1k2.wav");
    if (!m_pFlightSensor->isScheduled()) m_pFlightSensor->schedule();
    return true;
}

void SoMfcViewer::InterpolateFlight(float t, bool ease) {
    if (t >= 1.0f) {
        // Cleared here as well as in EndFlight, which returns early when the viewer is not in
        // viewing mode.
        m_bFlying = false;
        EndFlight(0);
        t = 1.0f;
    }
    if (!m_pCamera) return;
    // The cosine curve starts and ends at zero speed: t = 0.25 gives about 0.15, t = 0.5 gives
    // 0.5. Orientation and position share the same fraction, so both arrive together.
    const float a = ease ? 0.5f - 0.5f * std::cos(float(M_PI) * t) : t;
    m_pCamera->orientation = SbRotation::slerp(m_flightStartOrientation, m_flightEndOrientation, a);
    m_pCamera->position = m_flightStartPosition + (m_flightEndPosition - m_flightStartPosition) * a;
}

void SoMfcViewer::EndFlight(int) {
    if (!m_bViewing) return;
    m_bFlying = false;
    SetViewMotionDrawStyle(0);
    if (m_pFlightSensor->isScheduled()) {
        SetViewMotionDrawStyle(0);
        m_pFlightSensor->unschedule();
    }
}

// Leaves the camera where it is and, unlike EndFlight, works outside viewing mode too. Clearing
// the mouse mode drops a drag in progress: further pointer moves do nothing until the next press,
// and the release cannot start a spin.
void SoMfcViewer::StopMotion() {
    StopSpin();
    m_nMouseMode = 0;
    m_fForwardSpeed = 0.0f;
    m_fTurnRate = 0.0f;
    if (m_bFlying) SetViewMotionDrawStyle(0);  // a flight draws in the motion style
    m_bFlying = false;
    if (m_pFlightSensor->isScheduled()) m_pFlightSensor->unschedule();
}

void SoMfcViewer::FlightTimerCallback(void* data, SoSensor*) {
    static_cast<SoMfcViewer*>(data)->FlightStep();
}

void SoMfcViewer::FlightStep() {
    if (m_bFlying) {
        // A flight stops continuous motion.
        m_fTurnRate = 0.0f;
        m_fForwardSpeed = 0.0f;
        // Whole milliseconds are summed exactly, so a flight lands on the firing at its
        // duration and not one firing late through rounding.
        const uint64_t now = platform::NowMs();
        m_nFlightElapsedMs += now - m_nLastClock;
        m_nLastClock = now;
        const double frames = double(m_nFlightElapsedMs) / kFrameMs;
        m_fFlightFrames = float(frames);
        // Progress follows the clock and not the number of firings, so a late timer shortens no
        // flight and lengthens none by more than the delay. For a 2 s flight, 500 ms is 30 of 120
        // frames, or t = 0.25.
        const double t = frames / (double(m_fFlightDuration) / (1.0 / 60.0));
        InterpolateFlight(t >= 1.0 ? 1.0f : float(t), m_bEaseFlight);
        return;
    }
    if (!m_pCamera) return;
    if (m_fTurnRate != 0.0f) {
        // The turn applied at each firing: with a scale of 10, a rate of 1 gives about 5.7 degrees
        // and a rate of 10 gives 45. The arctangent keeps it below 90 degrees for any rate.
        const float angle = std::atan(m_fTurnRate / TurnScale());
        m_pCamera->orientation =
            SbRotation(SbVec3f(0, -1, 0), angle) * m_pCamera->orientation.getValue();
    }
    if (m_fForwardSpeed != 0.0f) StepForward(m_fForwardSpeed, m_nMoveMode);
}

// ---------------------------------------------------------------- steps and turns

void SoMfcViewer::MarkStaleExcept(int direction) {
    // One free distance is shared by the four directions, so at most one of them may be fresh at a
    // time.
    for (int i = 0; i < 4; ++i) {
        if (i != direction) m_bCacheStale[i] = true;
    }
}

bool SoMfcViewer::StepBlocked(short along, short opposite, float distance) {
    // A negative distance moves the other way (the view's sideways drags pass them so):
    // the test looks where the step goes.
    if (distance > 0.0f) return CheckCollision(along, distance);
    if (distance < 0.0f) return CheckCollision(opposite, -distance);
    return false;
}

void SoMfcViewer::InvalidateCollisionCache() {
    for (bool& stale : m_bCacheStale) stale = true;
}

void SoMfcViewer::StepForward(float distance, short mode) {
    if (!m_pCamera) return;
    if (mode != 0 && StepBlocked(DIR_FORWARD, DIR_BACKWARD, distance)) return;
    if (m_pCamera->isOfType(SoOrthographicCamera::getClassTypeId())) {
        auto* ortho = static_cast<SoOrthographicCamera*>(m_pCamera);
        // Moving an orthographic camera along its view axis does not change the size of the image,
        // so the step scales the view height. The power of two keeps the height's sign for steps
        // either way.
        ortho->height = ortho->height.getValue() * std::pow(2.0f, distance);
        return;
    }
    SbVec3f position = m_pCamera->position.getValue() +
                       ViewDirectionOf(m_pCamera->orientation.getValue()) * distance;
    // Gravity corrects the proposed position before it is stored, so the camera is written once
    // per step.
    if (mode == 1) ApplyGravity(position);
    m_pCamera->position = position;
}

void SoMfcViewer::StepLeft(float distance, short mode) {
    if (!m_pCamera) return;
    if (mode != 0 && StepBlocked(DIR_LEFT, DIR_RIGHT, distance)) return;
    // Mode 0 skips CheckCollision and the marking done there, so it is repeated here. A negative
    // distance travels right, and then the right-hand entry is the one kept.
    MarkStaleExcept(distance < 0.0f ? DIR_RIGHT : DIR_LEFT);
    SbVec3f left;
    GetLeftVector(left);
    SbVec3f position = m_pCamera->position.getValue() + left * distance;
    if (mode == 1) ApplyGravity(position);
    m_pCamera->position = position;
}

void SoMfcViewer::StepRight(float distance, short mode) {
    if (!m_pCamera) return;
    if (mode != 0 && StepBlocked(DIR_RIGHT, DIR_LEFT, distance)) return;
    MarkStaleExcept(distance < 0.0f ? DIR_LEFT : DIR_RIGHT);
    SbVec3f right;
    GetRightVector(right);
    SbVec3f position = m_pCamera->position.getValue() + right * distance;
    if (mode == 1) ApplyGravity(position);
    m_pCamera->position = position;
}

void SoMfcViewer::StepUp(float distance, short mode) {
    if (!m_pCamera) return;
    // A vertical step shifts the origin of all four cached rays.
    InvalidateCollisionCache();
    SbVec3f up;
    GetUpVector(up);
    SbVec3f position = m_pCamera->position.getValue() + up * distance;
    if (mode == 1) ApplyGravity(position);
    m_pCamera->position = position;
}

void SoMfcViewer::StepDown(float distance, short mode) {
    if (!m_pCamera) return;
    InvalidateCollisionCache();
    SbVec3f down;
    GetDownVector(down);
    SbVec3f position = m_pCamera->position.getValue() + down * distance;
    if (mode == 1) ApplyGravity(position);
    m_pCamera->position = position;
}

void SoMfcViewer::StartContinuous(int staleMask) {
    // The sensor also drives flights, so it may already be running. A new speed or rate still
    // takes effect, because FlightStep reads the fields at each firing; a flight in progress
    // resets them to zero.
    if (m_pFlightSensor->isScheduled()) return;
    for (int i = 0; i < 4; ++i) {
        if (staleMask & (1 << i)) m_bCacheStale[i] = true;
    }
    m_pFlightSensor->schedule();
}

void SoMfcViewer::MoveForwardContinuous(float speed, short mode) {
    m_fForwardSpeed = speed;
    m_nMoveMode = mode;
    StartContinuous((1 << DIR_BACKWARD) | (1 << DIR_LEFT) | (1 << DIR_RIGHT));
}

void SoMfcViewer::MoveBackwardContinuous(float speed, short mode) {
    // Backward motion is a negative forward speed; StepBlocked turns the sign back into a test
    // behind the camera.
    m_fForwardSpeed = -speed;
    m_nMoveMode = mode;
    StartContinuous((1 << DIR_FORWARD) | (1 << DIR_LEFT) | (1 << DIR_RIGHT));
}

void SoMfcViewer::TurnLeftContinuous(float rate, short) {
    m_fTurnRate = -rate;
    StartContinuous(0xf);
}

void SoMfcViewer::TurnRightContinuous(float rate, short) {
    m_fTurnRate = rate;
    StartContinuous(0xf);
}

void SoMfcViewer::RollBy(float angle, short mode) {
    // Rolling is accepted in mode 2 only. It leaves the view direction alone, hence just the
    // sideways entries go stale.
    if (mode != 2) return;
    m_bCacheStale[DIR_LEFT] = true;
    m_bCacheStale[DIR_RIGHT] = true;
    RollCamera(angle);
}

void SoMfcViewer::PitchBy(float angle, short mode) {
    if (mode == 0 || !m_pCamera) return;
    m_bCacheStale[DIR_FORWARD] = true;
    m_bCacheStale[DIR_BACKWARD] = true;
    m_pCamera->orientation =
        SbRotation(SbVec3f(-1, 0, 0), angle) * m_pCamera->orientation.getValue();
}

void SoMfcViewer::RollCamera(float angle) {
    if (!m_pCamera) return;
    m_pCamera->orientation =
        SbRotation(SbVec3f(0, 0, -1), angle) * m_pCamera->orientation.getValue();
}

// ---------------------------------------------------------------- picking

void SoMfcViewer::MoveToClickedPoint(int x, int y, short) {
    if (!m_pCamera) return;
    const SbViewportRegion& vp = m_pSceneManager->getViewportRegion();
    const int height = vp.getWindowSize()[1];
    SoRayPickAction pick(vp);
    // The same y flip as the events.
    pick.setPoint(SbVec2s(static_cast<short>(x), static_cast<short>(height - 1 - y)));
    pick.apply(m_pRoot);
    const SoPickedPoint* picked = pick.getPickedPoint();
    if (!picked) return;
    const SbVec3f p = picked->getPoint();
    const SbVec3f eye = m_pCamera->position.getValue();
    // Stops nine tenths of the way to the surface: from 10 units off, the eye ends 1 unit short of
    // it. The orientation is kept, and the movement speed field serves as the flight's duration in
    // seconds.
    const SbVec3f target = p - (p - eye) * 0.1f;
    FlyTo(target, m_pCamera->orientation.getValue(), m_fMovementSpeed, true, true);
}

// Reports whether a step must be refused, and books the step against the cached free distance when
// it is allowed. Callers should therefore ask once per step and then take it; if the camera ends
// up elsewhere, the origin comparison forces a new pick.
bool SoMfcViewer::CheckCollision(short direction, float distance) {
    if (!m_bCollision || !m_pCamera || direction < 0 || direction > 3) return false;
    const SbVec3f origin = m_pCamera->position.getValue();
    SbVec3f dir;
    switch (direction) {
        case DIR_FORWARD:
            dir = ViewDirectionOf(m_pCamera->orientation.getValue());
            break;
        case DIR_BACKWARD:
            dir = -ViewDirectionOf(m_pCamera->orientation.getValue());
            break;
        case DIR_RIGHT:
            GetRightVector(dir);
            break;
        default:
            GetLeftVector(dir);
            break;
    }
    MarkStaleExcept(direction);
    // The cached distance holds only for the ray it was measured on, advanced by the
    // steps taken since, and for the scene as it was: a turn, a flight, a direct camera
    // write or a changed scene means a new pick.
    if (!m_bCacheStale[direction] &&
        (!NearlyEqual(origin, m_cacheOrigin) || !NearlyEqual(dir, m_cacheDirection) ||
         m_nCacheSceneCount != m_nSceneChangeCount)) {
        m_bCacheStale[direction] = true;
    }
    if (m_bCacheStale[direction]) {
        SoRayPickAction pick(m_pSceneManager->getViewportRegion());
        // The ray starts at the eye: without a near limit the library's ray is a whole
        // line, and a surface behind the eye would count as the way ahead.
        pick.setRay(origin, dir, 0.0f, -1.0f);
        pick.apply(m_pRoot);
        ++m_nCollisionPicks;
        const SoPickedPoint* picked = pick.getPickedPoint();
        // With nothing ahead there is no distance to cache, so the entry stays stale and the next
        // step picks again.
        if (!picked) return false;
        m_bCacheStale[direction] = false;
        m_fFreeDistance = (picked->getPoint() - origin).length();
        m_cacheDirection = dir;
        m_nCacheSceneCount = m_nSceneChangeCount;
    }
    // With a margin of 1 and 10 units free, steps of 3 leave 7, 4 and then 1; the fourth is
    // refused, since 3 + 1 exceeds 1. One pick serves all four.
    if (distance + m_fCollisionMargin <= m_fFreeDistance) {
        m_fFreeDistance -= distance;
        m_cacheOrigin = origin + dir * distance;
        return false;
    }
    // The camera stays put after a refusal, so the measured distance remains valid and pushing on
    // against the wall needs no new pick.
    m_cacheOrigin = origin;
    PlaySound("boinklo.wav");
    return true;
}

void SoMfcViewer::ApplyGravity(SbVec3f& position) {
    if (!m_bGravity) return;
    SoRayPickAction pick(m_pSceneManager->getViewportRegion());
    pick.setRay(position, SbVec3f(0, -1, 0), 0.0f, -1.0f);
    pick.apply(m_pRoot);
    const SoPickedPoint* picked = pick.getPickedPoint();
    // With no surface below, the position is left as proposed, so the eye does not fall.
    if (!picked) return;
    const SbVec3f ground = picked->getPoint();
    const float height = (position - ground).length();
    // Equal within rounding: the eye already stands at walk height.
    if (std::fabs(height - m_fWalkHeight) <= 1e-5f * (1.0f + std::fabs(m_fWalkHeight))) return;
    // Raises or lowers the eye: ground at 2 with a walk height of 1.5 puts it at 3.5. The height
    // change leaves the ray the cache was measured on, so the cache is dropped; on level ground
    // the return above keeps it.
    position.setValue(position[0], ground[1] + m_fWalkHeight, position[2]);
    InvalidateCollisionCache();
}

void SoMfcViewer::SceneChangedCallback(void* data, SoSensor* sensor) {
    auto* viewer = static_cast<SoMfcViewer*>(data);
    // The camera lives in the world's graph too; its moves are not scene changes.
    SoNode* trigger = static_cast<SoNodeSensor*>(sensor)->getTriggerNode();
    // Counting the camera's own moves would change the count at every step and force a pick each
    // time. An unknown trigger counts as a change.
    if (trigger && trigger == viewer->m_pCamera) return;
    ++viewer->m_nSceneChangeCount;
}

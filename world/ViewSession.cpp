// The view's side of a multi-user session: the Start and End commands, the own
// user's pose from the camera, the other users leaving the world when a new one loads,
// and the session's part of each tick. The session itself is the frame's.
#include <Inventor/nodes/SoCamera.h>

#include "viewer/SoMfcViewer.h"
#include "world/DunelView.h"
#include "world/ViewFrame.h"

namespace {
bool FrameThere(const CViewFrame* frame) {
    return frame && CViewFrame::IsLive(frame);
}
}  // namespace

void CDunelView::OnStartMultiuser() {
    if (!FrameThere(m_pFrame)) return;
    m_pFrame->ToggleMultiUserPanes();
    m_bMultiUserStarted = m_pFrame->StartMultiUser() ? 1 : 0;
}

void CDunelView::OnEndMultiuser() {
    if (!FrameThere(m_pFrame)) return;
    m_pFrame->EndMultiUser();
    m_bMultiUserStarted = 0;
    m_pFrame->ToggleMultiUserPanes();
}

void CDunelView::SetOwnAvatarFromCamera(SoSFVec3f& position, SoSFRotation& rotation) const {
    SoCamera* camera = m_pViewer ? m_pViewer->GetCamera() : nullptr;
    if (!camera) return;
    SbVec3f p = camera->position.getValue();
    p[1] -= m_pViewer->GetWalkHeight();
    position.setValue(p);
    rotation.setValue(camera->orientation.getValue());
}

void CDunelView::RemoveAvatarsFromScene() {
    if (FrameThere(m_pFrame)) m_pFrame->RemoveAvatarsFromScene();
}

void CDunelView::TickSession() {
    if (FrameThere(m_pFrame)) m_pFrame->TickSession();
}

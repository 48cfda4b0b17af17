// The view's side of a multi-user session: the Start and End commands, the own
// user's pose from the camera, the other users leaving the world when a new one loads,
// and the session's part of each tick. The session itself is the frame's.
#include <Inventor/nodes/SoCamera.h>

#include "viewer/SoMfcViewer.h"
#include "world/DunelView.h"
#include "world/ViewFrame.h"

void CDunelView::OnStartMultiuser() {
    auto* session = m_pFrame.Live<world::SessionControl>();
    if (!session) return;
    session->ToggleMultiUserPanes();
    m_bMultiUserStarted = session->StartMultiUser() ? 1 : 0;
}

void CDunelView::OnEndMultiuser() {
    auto* session = m_pFrame.Live<world::SessionControl>();
    if (!session) return;
    session->EndMultiUser();
    m_bMultiUserStarted = 0;
    session->ToggleMultiUserPanes();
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
    if (auto* session = m_pFrame.Live<world::SessionControl>()) session->RemoveAvatarsFromScene();
}

void CDunelView::TickSession() {
    if (auto* session = m_pFrame.Live<world::SessionControl>()) session->TickSession();
}

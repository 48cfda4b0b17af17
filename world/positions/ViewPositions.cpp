// The view's position commands: go-to-by-name (anchors with "#"), Add View, Select
// Positions, and the gathering of the world's viewpoints with the positions dialog
// and the cursor it brings.
#include "viewer/SoMfcViewer.h"
#include "world/DunelView.h"
#include "world/ViewApp.h"
#include "world/ViewFrame.h"
#include "world/positions/Positions.h"

namespace {

// Selects the record in whichever list holds it and goes there; false when neither
// list holds it any more.
bool GoToRecord(CPositionCursor& cursor, CPositionList& worldList, CPositionList& userList,
                const CCameraPosition* record, SoMfcViewer* viewer) {
    int i = worldList.IndexOf(record);
    if (i >= 0) {
        cursor.Select(0, i);
        worldList.GetAt(i)->GoTo(viewer);
        return true;
    }
    i = userList.IndexOf(record);
    if (i >= 0) {
        cursor.Select(1, i);
        userList.GetAt(i)->GoTo(viewer);
        return true;
    }
    return false;
}

}  // namespace

void CDunelView::GoToPosition(const std::string& name) {
    // The world's viewpoints first, then the user's: a name in both ends on the user's.
    for (int i = 0; i < m_worldPositions.GetCount(); ++i) {
        if (m_worldPositions.GetAt(i)->GetDescription() == name) {
            m_positionCursor.Select(0, i);
            m_worldPositions.GetAt(i)->GoTo(m_pViewer);
            break;
        }
    }
    for (int i = 0; i < m_userPositions.GetCount(); ++i) {
        if (m_userPositions.GetAt(i)->GetDescription() == name) {
            m_positionCursor.Select(1, i);
            m_userPositions.GetAt(i)->GoTo(m_pViewer);
            break;
        }
    }
}

void CDunelView::CollectViewpoints() {
    m_bViewpointsCollected = 1;
    world::CollectSwitchCameras(m_pViewer ? m_pViewer->GetScene() : nullptr, m_worldPositions);
    // A dialog left from before the lists were emptied would point at gone records.
    DeletePositionsDialog();
    if (CViewApp* app = CViewApp::Get())
        m_pPositionsDlg = app->NewPositionsDialog(&m_userPositions, &m_worldPositions);
    m_positionCursor.Attach(&m_userPositions, &m_worldPositions);
}

void CDunelView::DeletePositionsDialog() {
    if (!m_pPositionsDlg) return;
    if (CViewApp* app = CViewApp::Get()) app->DeletePositionsDialog(m_pPositionsDlg);
    m_pPositionsDlg = nullptr;
}

void CDunelView::OnAddView() {
    CViewApp* app = CViewApp::Get();
    if (!app) return;
    world::BusyScope busy(m_bBusy);
    CCameraPosition* position = app->AskNewPosition(m_pViewer);
    busy.Release();
    if (!position) return;
    if (!m_bViewpointsCollected) CollectViewpoints();
    if (!m_pPositionsDlg) {
        delete position;
        return;
    }
    app->AddUserPosition(m_pPositionsDlg, m_userPositions, position);
}

void CDunelView::OnSelectPositions() {
    CViewApp* app = CViewApp::Get();
    if (!app) return;
    world::BusyScope busy(m_bBusy);
    if (!m_bViewpointsCollected) CollectViewpoints();
    CViewApp::PositionsChoice choice;
    const bool chosen = m_pPositionsDlg && app->RunPositionsDialog(m_pPositionsDlg, choice);
    busy.Release();
    if (!chosen || !m_pViewer) return;

    const float movement = m_pViewer->GetMovementSpeed();
    if (choice.jump) m_pViewer->SetMovementSpeed(0.0f);
    // The item chosen carries its record; its name is the way back only when the
    // record has gone since.
    if (!GoToRecord(m_positionCursor, m_worldPositions, m_userPositions, choice.record, m_pViewer))
        GoToPosition(choice.name);
    m_pViewer->SetMovementSpeed(movement);

    if (auto* gauges = FrameShowsNavigationAids() ? m_pFrame.Get<world::CameraGauges>() : nullptr) {
        gauges->SetNeedle(m_pViewer->GetViewDirectionX(), m_pViewer->GetViewDirectionZ());
        gauges->UpdatePitch(m_pViewer->GetDownVectorY());
    }
}

// The view's position commands: go-to-by-name (anchors with "#"), Add View, Select
// Positions, and the gathering of the world's viewpoints with the positions dialog
// and the cursor it brings.
#include <wx/defs.h>

#include "controls/positions/PositionDescDlg.h"
#include "controls/positions/PositionsDlg.h"
#include "platform/MessageBox.h"
#include "shell/MainFrame.h"
#include "viewer/SoMfcViewer.h"
#include "world/DunelView.h"
#include "world/positions/Positions.h"
#include "world/stubs/FrameControls.h"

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
    CollectSwitchCameras(m_pViewer ? m_pViewer->m_pScene : nullptr, m_worldPositions);
    // A dialog left from before the lists were emptied would point at gone records.
    delete m_pPositionsDlg;
    m_pPositionsDlg = new CPositionsDlg(&m_userPositions, &m_worldPositions, nullptr);
    m_positionCursor.Attach(&m_userPositions, &m_worldPositions);
}

void CDunelView::OnAddView() {
    CPositionDescDlg dlg;
    BusyScope busy(m_bBusy);
    const int answer = dlg.ShowModal();
    busy.Release();
    if (answer != wxID_OK) return;
    if (!m_bViewpointsCollected) CollectViewpoints();
    CCameraPosition* position = new CCameraPosition;
    position->SetDescription(dlg.m_strDescription);
    position->CaptureFromViewer(m_pViewer);
    position->m_dwell = dlg.m_fDwell;
    position->m_nextDuration = dlg.m_fNextDuration;
    position->m_prevDuration = dlg.m_fPrevDuration;
    position->m_bEaseA = dlg.m_bEaseA;
    position->m_bEaseB = dlg.m_bEaseB;
    CPositionList* list =
        m_pPositionsDlg->m_pUserList ? m_pPositionsDlg->m_pUserList : &m_userPositions;
    list->AddTail(position);
    m_pPositionsDlg->AddUserItem(position);
    list->m_bModified = 1;
}

void CDunelView::OnSelectPositions() {
    BusyScope busy(m_bBusy);
    if (!m_bViewpointsCollected) CollectViewpoints();
    CPositionsDlg* dlg = m_pPositionsDlg;
    const int answer = dlg->DoModal();
    busy.Release();
    if (answer != platform::IDOK || !m_pViewer) return;

    const float movement = m_pViewer->GetMovementSpeed();
    if (dlg->m_bJump) m_pViewer->SetMovementSpeed(0.0f);
    // The item chosen carries its record; its name is the way back only when the
    // record has gone since.
    if (!GoToRecord(m_positionCursor, m_worldPositions, m_userPositions, dlg->m_pSelectedRecord,
                    m_pViewer))
        GoToPosition(dlg->m_strSelected);
    m_pViewer->SetMovementSpeed(movement);

    if (m_pFrame && m_pFrame->m_bShowNavAids) {
        frame_controls::HeadingSetNeedle(m_pFrame, m_pViewer->GetViewDirectionX(),
                                         m_pViewer->GetViewDirectionZ());
        frame_controls::HeadingUpdatePitch(m_pFrame, m_pViewer->GetDownVectorY());
    }
}

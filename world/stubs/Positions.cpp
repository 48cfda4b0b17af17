/*
 * Stores camera viewpoints in lists that own them, and points a cursor at one list's first entry.
 * Adding an entry marks its list modified; the write step clears that mark. The cursor only
 * borrows pointers, so the lists must outlive its use of them.
 */
#include "world/stubs/Positions.h"

#if !__has_include("world/positions/Positions.cpp")

#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoOrthographicCamera.h>

void CCameraPosition::CaptureFromCamera(SoCamera* camera)
{
    if (!camera)
        return;
    // An orthographic camera updates the height alone; position and orientation keep their earlier
    // values.
    if (camera->isOfType(SoOrthographicCamera::getClassTypeId())) {
        m_orthoHeight = static_cast<SoOrthographicCamera*>(camera)->height.getValue();
        return;
    }
    // getValue evaluates connected fields first.
    m_position = camera->position.getValue();
    m_orientation = camera->orientation.getValue();
}

void CPositionList::AddHead(CCameraPosition* position)
{
    m_positions.insert(m_positions.begin(), position);
    m_bModified = 1;
}

void CPositionList::AddTail(CCameraPosition* position)
{
    m_positions.push_back(position);
    m_bModified = 1;
}

void CPositionList::RemoveAll()
{
    // Entries must be heap-allocated with new and appear only once, since each pointer is deleted
    // here.
    for (CCameraPosition* p : m_positions)
        delete p;
    m_positions.clear();
}

// The file side of the positions ("CAMERAS.INI") is not built yet: nothing is read
// or written.
int CPositionList::ReadCamerasIni(const std::string&) { return 1; }

int CPositionList::WriteCamerasIni()
{
    m_bModified = 0;
    return 1;
}

int CPositionList::Save() { return WriteCamerasIni(); }

void CPositionList::SaveAndClear()
{
    if (m_bModified)
        WriteCamerasIni();
    RemoveAll();
    m_bModified = 0;
}

void CPositionCursor::Attach(CPositionList* userList, CPositionList* worldList)
{
    m_pUserList = userList;
    m_pWorldList = worldList;
    // An empty or null world list falls back to the user list: 0 world and 3 user entries select
    // user entry 0.
    m_pCurrentList = (worldList && worldList->GetCount() > 0) ? worldList : userList;
    m_nIndex = 0;
    m_pCurrent = (m_pCurrentList && m_pCurrentList->GetCount() > 0) ? m_pCurrentList->GetAt(0) : nullptr;
}

#endif

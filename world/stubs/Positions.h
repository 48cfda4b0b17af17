// Camera positions: the record, the list with its "CAMERAS.INI" file and the cursor
// over the view's two lists. Only what the world loader needs is filled in here
// (records, lists, capture from a camera, attach); reading and writing the file and
// the next/previous flights come with the positions work.
#pragma once

// Once the positions code is in, its header is the one.
#if __has_include("world/positions/Positions.h")
#include "world/positions/Positions.h"
#else
#include <cstdint>
#include <string>
#include <vector>

#include <Inventor/SbLinear.h>

class CDunelView;
class SoCamera;
class SoMfcViewer;

class CCameraPosition {
public:
    const std::string& GetDescription() const { return m_strDescription; }
    void SetDescription(const std::string& text) { m_strDescription = text; }
    void SetDescription(const char* text) { m_strDescription = text ? text : ""; }
    // From an orthographic camera only its height; from any other its position and
    // orientation.
    void CaptureFromCamera(SoCamera* camera);

    std::string m_strDescription;
    SbVec3f m_position{0.0f, 0.0f, 0.0f};
    SbRotation m_orientation{0.0f, 0.0f, 0.0f, 0.0f};
    float m_orthoHeight = 0.0f;
    float m_dwell = 1.0f;
    float m_nextDuration = 3.0f;
    float m_prevDuration = 3.0f;
    int m_bEaseA = 0;
    int m_bEaseB = 0;
};

// Owns its records.
class CPositionList {
public:
    explicit CPositionList(CDunelView* pView = nullptr) : m_pView(pView) {}
    ~CPositionList() { RemoveAll(); }
    CPositionList(const CPositionList&) = delete;
    CPositionList& operator=(const CPositionList&) = delete;

    void AddHead(CCameraPosition* position);
    void AddTail(CCameraPosition* position);
    int GetCount() const { return static_cast<int>(m_positions.size()); }
    CCameraPosition* GetAt(int index) const { return m_positions.at(index); }
    // Deletes every record (no file write).
    void RemoveAll();

    int ReadCamerasIni(const std::string& fileName = "");
    int WriteCamerasIni();
    int Save();
    void SaveAndClear();

    int m_bModified = 0;
    CDunelView* m_pView;

private:
    std::vector<CCameraPosition*> m_positions;
};

class CPositionCursor {
public:
    // The current list is the world list when it has positions, else the user list;
    // the current position is its first.
    void Attach(CPositionList* userList, CPositionList* worldList);

    CPositionList* m_pUserList = nullptr;
    CPositionList* m_pWorldList = nullptr;
    CPositionList* m_pCurrentList = nullptr;
    int16_t m_nIndex = 0;
    CCameraPosition* m_pCurrent = nullptr;
};
#endif

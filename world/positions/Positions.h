// Camera positions: the record, the list with its "CAMERAS.INI" file, and the cursor
// that walks the view's two lists (the world's viewpoints, the user's positions) as one
// ring for the next and previous view commands.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <Inventor/SbLinear.h>

class CDunelView;
class SoCamera;
class SoNode;
class SoMfcViewer;

namespace world {

// Dwell values with a meaning of their own.
constexpr float kDwellStopCycling = -2.0f;  // cycling stops here
constexpr float kDwellSkip = -3.0f;         // next and previous pass it over

}  // namespace world

class CCameraPosition {
public:
    const std::string& GetDescription() const { return m_strDescription; }
    void SetDescription(const std::string& text) { m_strDescription = text; }
    void SetDescription(const char* text) { m_strDescription = text ? text : ""; }

    // An orthographic viewer camera takes the height at once; any other flies here
    // over the viewer's movement value in seconds.
    void GoTo(SoMfcViewer* viewer) const;
    // From an orthographic camera only its height; from any other its position and
    // orientation (connected fields are evaluated first).
    void CaptureFromViewer(SoMfcViewer* viewer);
    void CaptureFromCamera(SoCamera* camera);

    std::string m_strDescription;
    SbVec3f m_position{0.0f, 0.0f, 0.0f};
    SbRotation m_orientation{0.0f, 0.0f, 0.0f, 0.0f};
    float m_orthoHeight = 0.0f;
    float m_dwell = 1.0f;         // seconds; kDwellStopCycling, kDwellSkip
    float m_nextDuration = 3.0f;  // flight to the next position, seconds
    float m_prevDuration = 3.0f;  // flight to the previous position, seconds
    int m_bEaseA = 0;             // the flight here is eased only when both are set
    int m_bEaseB = 0;
};

// Owns its records. The user's list persists in "CAMERAS.INI" under the URL of the
// world it was read for: a section U with "Camera Count", and sections "U C1" ... with
// "position", "orientation" and "Description".
class CPositionList {
public:
    explicit CPositionList(CDunelView* pView = nullptr);
    // A list read from the file and modified since is written before it goes, so
    // positions added just before the program ends are kept.
    ~CPositionList();
    CPositionList(const CPositionList&) = delete;
    CPositionList& operator=(const CPositionList&) = delete;

    // These three set m_bModified.
    void AddTail(CCameraPosition* position);
    // Before the record now at index; an index at or past the end appends.
    void InsertAt(int index, CCameraPosition* position);

    int GetCount() const { return static_cast<int>(m_positions.size()); }
    CCameraPosition* GetAt(int index) const { return m_positions.at(index); }
    // -1 when the record is not in this list.
    int IndexOf(const CCameraPosition* position) const;
    bool Contains(const CCameraPosition* position) const { return IndexOf(position) >= 0; }
    // Deletes the record at index (the flag is the caller's business).
    void RemoveAt(int index);
    // Deletes every record (no file write).
    void RemoveAll();

    // Appends the positions saved for the owning view's current URL, and remembers
    // that URL as the list's section. The argument is not used. 1, or 0 when the file
    // exists but cannot be read.
    int ReadCamerasIni(const std::string& fileName = "");
    // Writes the list under its section; 1, or 0 when the file could not be written
    // (then nothing is changed on disk and the list stays modified).
    int WriteCamerasIni();
    // WriteCamerasIni; a failure is told to the user and gives 0.
    int Save();
    // Writes when modified (telling a failure), then deletes every record; the next
    // read names the section anew.
    void SaveAndClear();

    // The section the list belongs to: the URL it was read for, else the owning
    // view's current URL. ']' and line breaks are written %5D, %0A and %0D (the file
    // could not keep them in a section's name; a line break would forge sections), and
    // outer blanks go.
    std::string SectionName() const;
    // The file: "CAMERAS.INI" in the config folder.
    static std::string FilePath();

    int m_bModified = 0;
    CDunelView* m_pView;
    // Where the current URL is read from: the owning view's m_strCurrentUrl, or a
    // string of the caller's for a list without a view.
    const std::string* m_pCurrentUrl = nullptr;

private:
    std::vector<CCameraPosition*> m_positions;
    std::string m_strSection;
    bool m_bHasSection = false;
};

namespace world {

// Appends to list one position per camera under the first switch of the scene (in
// search order) that holds any camera, named by the camera's DEF name: one walk of the
// scene (world::GatherSwitchCameras), in the order the scene library's searches give.
void CollectSwitchCameras(SoNode* root, CPositionList& list);

}  // namespace world

class CPositionCursor {
public:
    // The current list is the world list when it has positions, else the user list;
    // the current position is its first.
    void Attach(CPositionList* userList, CPositionList* worldList);
    // which != 0: the user list, 0: the world list. An index outside the list leaves
    // the cursor as it was.
    void Select(int which, int index);
    // Flies to the next (previous) position and makes it current: 1. 0 when there is
    // no current position, the current one stops cycling (dwell -2), no other
    // position can be reached or there is no viewer.
    int GoNext(SoMfcViewer* viewer);
    int GoPrevious(SoMfcViewer* viewer);
    // The dwell of the position next (previous) would reach, without moving; 0 when
    // there is none.
    float PeekNextDwell() const;
    float PeekPreviousDwell() const;
    // m_pCurrent when it is still the record at m_nIndex of m_pCurrentList; null once
    // the lists were emptied under the cursor.
    CCameraPosition* Current() const;
    // No current position.
    void Clear();

    CPositionList* m_pUserList = nullptr;
    CPositionList* m_pWorldList = nullptr;
    CPositionList* m_pCurrentList = nullptr;
    int16_t m_nIndex = 0;
    CCameraPosition* m_pCurrent = nullptr;

private:
    CPositionList* Other(const CPositionList* list) const;
    bool FindNext(CPositionList*& list, int& index) const;
    bool FindPrevious(CPositionList*& list, int& index) const;
    int Fly(SoMfcViewer* viewer, bool forward);
};

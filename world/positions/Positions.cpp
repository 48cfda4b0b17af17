/*
 * Keeps camera positions in lists, stores them in an INI file under the world's URL, and flies a
 * viewer from one position to the next. Reading binds a list to the URL current at that moment,
 * and later writes go under that bound URL rather than the one the view shows by then. Adding a
 * position marks its list modified, and a successful write clears the mark. A cursor joins a user
 * list and a world list into one walk. It owns neither list, so both must stay alive while it is
 * in use.
 */
#include "world/positions/Positions.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

#include <Inventor/SbString.h>
#include <Inventor/fields/SoSFRotation.h>
#include <Inventor/fields/SoSFVec3f.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoOrthographicCamera.h>

#include "platform/Ini.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "viewer/SoMfcViewer.h"
#include "world/DunelView.h"
#include "world/screen/FieldText.h"
#include "world/screen/Viewpoints.h"

namespace {

const char kCountKey[] = "Camera Count";
const char kPositionKey[] = "position";
const char kOrientationKey[] = "orientation";
const char kDescriptionKey[] = "Description";
const char kSaveError[] = "Error saving position file. File not saved.";

// The cursor's index is 16 bits wide: no list grows past it.
constexpr int kMaxPositions = 0x7fff;

// Positions are numbered from 1 in the file and from 0 in memory: index 0 of section "U" is stored
// in "U C1".
std::string PositionSection(const std::string& section, int i) {
    return section + " C" + std::to_string(i);
}

// The cast is needed because SoField::get is not a const method; the field's value stays as it
// was.
std::string FieldText(const SoField& field) {
    SbString text;
    const_cast<SoField&>(field).get(text);
    return text.getString();
}

}  // namespace

// ---------------------------------------------------------------- CCameraPosition

void CCameraPosition::GoTo(SoMfcViewer* viewer) const {
    if (!viewer || !viewer->GetCamera()) return;
    SoCamera* camera = viewer->GetCamera();
    // An orthographic camera gets its height at once, without a flight; its position and
    // orientation stay as they are. CaptureFromCamera makes the same split, so m_orthoHeight holds
    // a captured value only if the source was orthographic too.
    if (camera->isOfType(SoOrthographicCamera::getClassTypeId())) {
        static_cast<SoOrthographicCamera*>(camera)->height = m_orthoHeight;
        return;
    }
    viewer->FlyTo(m_position, m_orientation, viewer->GetMovementSpeed(), m_bEaseA != 0,
                  m_bEaseB != 0);
}

void CCameraPosition::CaptureFromViewer(SoMfcViewer* viewer) {
    if (viewer) CaptureFromCamera(viewer->GetCamera());
}

void CCameraPosition::CaptureFromCamera(SoCamera* camera) {
    if (!camera) return;
    if (camera->isOfType(SoOrthographicCamera::getClassTypeId())) {
        m_orthoHeight = static_cast<SoOrthographicCamera*>(camera)->height.getValue();
        return;
    }
    // getValue evaluates connected fields first.
    m_position = camera->position.getValue();
    m_orientation = camera->orientation.getValue();
}

// ---------------------------------------------------------------- CPositionList

CPositionList::CPositionList(CDunelView* pView)
    : m_pView(pView), m_pCurrentUrl(pView ? &pView->m_strCurrentUrl : nullptr) {}

CPositionList::~CPositionList() {
    // Only a list that was read has a world of its own to be written under (the
    // world's viewpoints never are), and its section is its own copy: the view's URL
    // may already be gone. There is nobody left to tell of a failure but the terminal.
    if (m_bModified && m_bHasSection && !WriteCamerasIni())
        std::fprintf(stderr, "%s\n", kSaveError);
    RemoveAll();
}

void CPositionList::AddTail(CCameraPosition* position) {
    InsertAt(GetCount(), position);
}

// The list takes ownership: RemoveAt and RemoveAll delete what is stored here, so a position must
// come from new and be in one list once. A null is ignored. An index outside the list, negative
// ones included, appends: with 3 positions, -1, 3 and 9 all put the new one at index 3.
void CPositionList::InsertAt(int index, CCameraPosition* position) {
    if (!position) return;
    if (index < 0 || index >= GetCount())
        m_positions.push_back(position);
    else
        m_positions.insert(m_positions.begin() + index, position);
    m_bModified = 1;
}

// Compares addresses, not contents: an equal copy of a stored position gives -1.
int CPositionList::IndexOf(const CCameraPosition* position) const {
    if (!position) return -1;
    auto it = std::find(m_positions.begin(), m_positions.end(), position);
    return it == m_positions.end() ? -1 : static_cast<int>(it - m_positions.begin());
}

// Deletes the position, so pointers to it held elsewhere dangle. Later positions move down by one,
// which CPositionCursor::Current notices by comparing pointer and index.
void CPositionList::RemoveAt(int index) {
    if (index < 0 || index >= GetCount()) return;
    delete m_positions[index];
    m_positions.erase(m_positions.begin() + index);
}

void CPositionList::RemoveAll() {
    for (CCameraPosition* p : m_positions) delete p;
    m_positions.clear();
}

std::string CPositionList::FilePath() {
    return platform::ConfigFile("CAMERAS.INI");
}

// Reading and writing both take the name from here, so a change to the escaping or trimming would
// lose touch with sections already in the file. "a]b" becomes "a%5Db"; a URL of blanks alone gives
// an empty name.
std::string CPositionList::SectionName() const {
    const std::string url =
        m_bHasSection ? m_strSection : (m_pCurrentUrl ? *m_pCurrentUrl : std::string());
    // A section name ends at the first ']' and at the line's end: these three are
    // written as a URL would escape them.
    std::string s;
    for (char c : url) {
        if (c == ']')
            s += "%5D";
        else if (c == '\n')
            s += "%0A";
        else if (c == '\r')
            s += "%0D";
        else
            s += c;
    }
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return std::string();
    const size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Returns 0 only when the file does not load; a world with no stored positions still gives 1.
// Positions are appended to what the list already holds. The list is bound to its section even on
// failure, so that a later write knows its world.
int CPositionList::ReadCamerasIni(const std::string&) {
    // From now on the list belongs to this world, whatever the view shows later.
    m_strSection = m_pCurrentUrl ? *m_pCurrentUrl : std::string();
    m_bHasSection = true;
    const std::string section = SectionName();

    platform::IniFile ini(FilePath());
    if (!ini.Load()) return 0;
    const int n = std::min(ini.GetInt(section, kCountKey, 0), kMaxPositions);
    if (n <= 0) return 1;

    // The count comes from the file: find the sections "U C1" ... "U Cn" that exist
    // rather than asking for every number up to it.
    const std::string prefix = section + " C";
    // The map puts the entries in numeric order whatever their order in the file, so "C10" comes
    // after "C2".
    std::map<int, std::string> found;
    for (const std::string& name : ini.Sections()) {
        if (name.size() <= prefix.size() ||
            !platform::EqualNoCase(name.substr(0, prefix.size()), prefix))
            continue;
        const std::string digits = name.substr(prefix.size());
        // At most five digits keeps std::stoi from overflowing, and refusing a leading zero leaves
        // one spelling for each number: "7" passes, "07" does not. The size test above guarantees
        // that digits[0] exists.
        if (digits.size() > 5 || digits[0] == '0' ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const int i = std::stoi(digits);
        // Section names match without regard to case, so two sections can carry the same number;
        // the first one met wins. Numbers above the stored count are left out, which is how
        // leftover sections of a formerly longer list stay unread.
        if (i >= 1 && i <= n && !found.count(i)) found[i] = name;
    }

    // AddTail sets the modified mark for each entry, so the earlier value is kept here and put
    // back after the loop. Changes made before the read still count as unsaved.
    const int wasModified = m_bModified;
    for (const auto& entry : found) {
        if (GetCount() >= kMaxPositions) break;
        const std::string& name = entry.second;
        const std::string description = ini.GetString(name, kDescriptionKey);
        const std::string positionText = ini.GetString(name, kPositionKey);
        const std::string orientationText = ini.GetString(name, kOrientationKey);
        // Three numbers with blanks between them need at least five characters ("0 0 0"), so text
        // this short cannot hold a value. Skipped entries leave no gap: if only C1 and C3 read
        // well, they land at indexes 0 and 1, and the next write numbers them 1 and 2.
        if (positionText.size() <= 3 || orientationText.size() <= 3) continue;
        // Read as the field parser would, within bounds: an entry that does not read
        // (a number of 3000 digits, say) is skipped.
        SbVec3f position;
        SbRotation orientation;
        if (!world::ReadVec3fText(positionText, position) ||
            !world::ReadRotationText(orientationText, orientation))
            continue;
        CCameraPosition* p = new CCameraPosition;
        p->SetDescription(description);
        p->m_position = position;
        p->m_orientation = orientation;
        AddTail(p);
    }
    m_bModified = wasModified;  // what was read needs no writing
    return 1;
}

int CPositionList::WriteCamerasIni() {
    const std::string section = SectionName();
    platform::IniFile ini(FilePath());
    // An unreadable file is not overwritten: it holds the other worlds' positions.
    if (!ini.Load()) return 0;
    const int n = GetCount();
    for (int i = 1; i <= n; ++i) {
        const CCameraPosition* p = m_positions[i - 1];
        const std::string name = PositionSection(section, i);
        // The count grows with the loop and ends at n.
        ini.SetInt(section, kCountKey, i);
        SoSFVec3f position;
        position.setValue(p->m_position);
        SoSFRotation orientation;
        orientation.setValue(p->m_orientation);
        ini.SetString(name, kPositionKey, FieldText(position));
        ini.SetString(name, kOrientationKey, FieldText(orientation));
        // An empty description is stored as "Camera 2" for the second position, and comes back as
        // that text on the next read; the position in memory keeps its empty one.
        ini.SetString(
            name, kDescriptionKey,
            p->GetDescription().empty() ? "Camera " + std::to_string(i) : p->GetDescription());
    }
    // The loop did not run, so the old count must be overwritten here, or the next read would
    // bring the removed positions back.
    if (n == 0) ini.SetInt(section, kCountKey, 0);
    if (!ini.Save()) return 0;
    m_bModified = 0;
    return 1;
}

int CPositionList::Save() {
    if (WriteCamerasIni()) return 1;
    platform::MessageBox(kSaveError, "", platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return 0;
}

// The write has to come first, because it needs both the positions and the bound section. The list
// is emptied even if the write fails. Afterwards SectionName follows the view's current URL until
// the next read binds the list again.
void CPositionList::SaveAndClear() {
    if (m_bModified && !WriteCamerasIni())
        platform::MessageBox(kSaveError, "", platform::MB_OK | platform::MB_ICONEXCLAMATION);
    RemoveAll();
    m_bModified = 0;
    m_bHasSection = false;
    m_strSection.clear();
}

// ---------------------------------------------------------------- gathering

void world::CollectSwitchCameras(SoNode* root, CPositionList& list) {
    // Copies each camera's values, so the list does not depend on the nodes afterwards. The
    // camera's node name becomes the description.
    for (SoCamera* camera : world::GatherSwitchCameras(root)) {
        if (list.GetCount() >= kMaxPositions) break;
        CCameraPosition* position = new CCameraPosition;
        position->SetDescription(camera->getName().getString());
        position->CaptureFromCamera(camera);
        list.AddTail(position);
    }
}

// ---------------------------------------------------------------- CPositionCursor

void CPositionCursor::Attach(CPositionList* userList, CPositionList* worldList) {
    m_pUserList = userList;
    m_pWorldList = worldList;
    // The world's own positions come first if there are any; otherwise the walk starts in the user
    // list.
    m_pCurrentList = (worldList && worldList->GetCount() > 0) ? worldList : userList;
    m_nIndex = 0;
    m_pCurrent =
        (m_pCurrentList && m_pCurrentList->GetCount() > 0) ? m_pCurrentList->GetAt(0) : nullptr;
}

// A nonzero which means the user list, zero the world list. A bad index or a missing list leaves
// the cursor where it was.
void CPositionCursor::Select(int which, int index) {
    CPositionList* list = which ? m_pUserList : m_pWorldList;
    if (!list || index < 0 || index >= list->GetCount()) return;
    m_pCurrentList = list;
    m_nIndex = static_cast<int16_t>(index);
    m_pCurrent = list->GetAt(index);
}

void CPositionCursor::Clear() {
    m_pCurrent = nullptr;
    m_nIndex = 0;
}

// The stored pointer is compared but not dereferenced, since its position may have been deleted.
// If an insertion or removal has put another position at the index, the result is null, and the
// cursor stays without a position until Attach or Select sets it anew.
CCameraPosition* CPositionCursor::Current() const {
    if (!m_pCurrent || !m_pCurrentList || m_nIndex < 0 || m_nIndex >= m_pCurrentList->GetCount())
        return nullptr;
    return m_pCurrentList->GetAt(m_nIndex) == m_pCurrent ? m_pCurrent : nullptr;
}

CPositionList* CPositionCursor::Other(const CPositionList* list) const {
    return list == m_pWorldList ? m_pUserList : m_pWorldList;
}

static int Count(const CPositionList* list) {
    return list ? list->GetCount() : 0;
}

// The walk is a function of (list, index) alone, so once it has taken as many steps
// as there are positions it has seen every position it can ever reach.
bool CPositionCursor::FindNext(CPositionList*& list, int& index) const {
    // FindNext and FindPrevious change the caller's list and index even when they return false, so
    // callers pass copies.
    const int states = Count(m_pUserList) + Count(m_pWorldList);
    for (int step = 0; step < states; ++step) {
        if (index + 1 < Count(list)) {
            ++index;
        } else {
            // The other list is entered only when it holds more than one position.
            CPositionList* other = Other(list);
            if (Count(other) > 1) list = other;
            if (Count(list) == 0) return false;
            // With 3 user positions and 1 world position, a step from user index 2 wraps to user
            // index 0, as the world list is too short to enter. From the world position the step
            // goes to user index 0.
            index = 0;
        }
        if (list->GetAt(index)->m_dwell != world::kDwellSkip) return true;
    }
    return false;
}

bool CPositionCursor::FindPrevious(CPositionList*& list, int& index) const {
    const int states = Count(m_pUserList) + Count(m_pWorldList);
    for (int step = 0; step < states; ++step) {
        if (index > 0) {
            --index;
        } else {
            // Backwards one position in the other list is enough.
            CPositionList* other = Other(list);
            if (Count(other) > 0) list = other;
            if (Count(list) == 0) return false;
            // With the same 3 and 1, a step back from user index 0 enters the world list at index
            // 0, and the next step back reaches user index 2.
            index = Count(list) - 1;
        }
        if (list->GetAt(index)->m_dwell != world::kDwellSkip) return true;
    }
    return false;
}

int CPositionCursor::Fly(SoMfcViewer* viewer, bool forward) {
    CCameraPosition* leaving = Current();
    if (!leaving || leaving->m_dwell == world::kDwellStopCycling || !viewer) return 0;
    // The search runs on copies, so a failed one leaves the cursor in place. The flight's duration
    // comes from the position being left, the easing from the one arrived at.
    CPositionList* list = m_pCurrentList;
    int index = m_nIndex;
    if (!(forward ? FindNext(list, index) : FindPrevious(list, index))) return 0;
    m_pCurrentList = list;
    m_nIndex = static_cast<int16_t>(index);
    m_pCurrent = list->GetAt(index);
    viewer->FlyTo(m_pCurrent->m_position, m_pCurrent->m_orientation,
                  forward ? leaving->m_nextDuration : leaving->m_prevDuration,
                  m_pCurrent->m_bEaseA != 0, m_pCurrent->m_bEaseB != 0);
    return 1;
}

int CPositionCursor::GoNext(SoMfcViewer* viewer) {
    return Fly(viewer, true);
}

int CPositionCursor::GoPrevious(SoMfcViewer* viewer) {
    return Fly(viewer, false);
}

// Searches as Fly does but keeps the cursor still. The result is 0 if there is no current position
// or no position to go to.
float CPositionCursor::PeekNextDwell() const {
    if (!Current()) return 0.0f;
    CPositionList* list = m_pCurrentList;
    int index = m_nIndex;
    return FindNext(list, index) ? list->GetAt(index)->m_dwell : 0.0f;
}

float CPositionCursor::PeekPreviousDwell() const {
    if (!Current()) return 0.0f;
    CPositionList* list = m_pCurrentList;
    int index = m_nIndex;
    return FindPrevious(list, index) ? list->GetAt(index)->m_dwell : 0.0f;
}

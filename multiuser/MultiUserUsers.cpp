// The session's list of the other users, in the frame that runs the session: a user
// arrives with its avatar information, leaves, or all leave; every other message from
// a user goes to that user's avatar. The text and audio notices go to the In box.
#include <string>

#include "multiuser/Avatar.h"
#include "multiuser/AvatarMessage.h"
#include "multiuser/AvatarModel.h"
#include "multiuser/MultiUserFrame.h"
#include "multiuser/MultiUserSession.h"
#include "multiuser/ReceivedText.h"
#include "multiuser/TravelersBar.h"

#include <Inventor/nodes/SoSeparator.h>

namespace {
const char* const kAudioNotice = "Audio Message";
constexpr uint16_t kSoundFormatTag = 1;
// Ids the server never gives a user.
constexpr uint16_t kNoUserId = 0;
constexpr uint16_t kBadUserId = 0xFFFF;

std::string TooManyUsers() {
    return "More than " + std::to_string(CMultiUserSession::kMaxUsers) +
           " users: those who come later are not shown";
}

std::string Notice(const CAvatar* from, const std::string& text) {
    return "From " + (from ? from->m_strHandle : std::string()) + ":" + text;
}

// The user's scene root leaves the world; the record stays.
void TakeOutOfScene(multiuser::MultiUserFrame* frame, CAvatar& a) {
    if (frame && a.m_pRoot) frame->RemoveAvatarFromScene(a.m_pRoot);
}
}  // namespace

void multiuser::MarkUserLeft(MultiUserFrame& frame, CAvatar& a) {
    a.m_nPresence = 0;
    a.m_bMessageSent = 0;
    a.m_nUpdateState = 0;
    TakeOutOfScene(&frame, a);
    a.StopVoice();
    // Out of the travelers tree too: nobody can select, find or follow a user who left.
    if (CTravelersBar* bar = frame.TravelersBar()) bar->RemoveAvatarItem(&a);
}

void multiuser::MarkAllUsersLeft(MultiUserFrame& frame) {
    AvatarList* list = frame.Avatars();
    if (!list) return;
    for (auto it = list->rbegin(); it != list->rend(); ++it)
        if (CAvatar* a = (*it)->m_pAvatar.get()) MarkUserLeft(frame, *a);
}

bool CMultiUserSession::MakeRoomForUser(multiuser::AvatarList& list, uint16_t id) {
    auto departed = list.end();
    for (auto it = list.begin(); it != list.end(); ++it) {
        CAvatar* known = (*it)->m_pAvatar.get();
        if (!known) continue;
        if (known->m_nId == id) {
            // A user who is here stays unchanged; an id announced again after its user
            // left is a new user, and the old record goes.
            if (known->m_nPresence != 0) return false;
            departed = it;
            break;
        }
        if (known->m_nPresence == 0 && departed == list.end()) departed = it;
    }
    if (departed != list.end() &&
        (list.size() >= kMaxUsers || (*departed)->m_pAvatar->m_nId == id)) {
        TakeOutOfScene(m_pFrame, *(*departed)->m_pAvatar);
        list.erase(departed);
    }
    if (list.size() < kMaxUsers) return true;
    // Once per session: the users who are here keep the frame answering.
    if (!m_bTooManyUsersTold) AppendLine(TooManyUsers());
    m_bTooManyUsersTold = true;
    return false;
}

int CMultiUserSession::AddAvatar(CAvatarMessage& rec) {
    multiuser::AvatarList* list = m_pFrame ? m_pFrame->Avatars() : nullptr;
    if (!list || !rec.m_pAvatar) return 0;
    const CAvatar& in = *rec.m_pAvatar;
    // Our own id and ids never given out are an impostor's.
    if (in.m_nId == kNoUserId || in.m_nId == kBadUserId || in.m_nId == m_nOwnId) return 0;
    if (!MakeRoomForUser(*list, in.m_nId)) return 0;
    auto record = std::make_unique<CAvatarMessage>();
    record->Reset();
    record->m_pAvatar.reset(new CAvatar);
    CAvatar& a = *record->m_pAvatar;
    a.Reset();
    a.m_nId = in.m_nId;
    // What the tree, the In box and the dialogs show of the user, each on one line.
    a.m_strHandle = multiuser::OneLine(in.m_strHandle);
    a.m_strFile = in.m_strFile;
    a.m_strWorldUrl = multiuser::OneLine(in.m_strWorldUrl);
    a.m_strIpAddress = multiuser::OneLine(in.m_strIpAddress);
    for (int i = 0; i < multiuser::MU_PROFILE_COUNT; ++i)
        a.m_profile[i] = multiuser::OneLine(in.m_profile[i]);
    a.m_profile[multiuser::MU_PROFILE_FAX] = "N/A";
    for (int i = 0; i < 3; ++i) a.m_wirePosition[i] = in.m_wirePosition[i];
    for (int i = 0; i < 9; ++i) a.m_wireMatrix[i] = in.m_wireMatrix[i];
    const SbVec3f position(a.m_wirePosition[0], a.m_wirePosition[1], a.m_wirePosition[2]);
    const SbRotation rotation = multiuser::MuRotationFromWire(a.m_wireMatrix);
    a.m_initialPosition.setValue(position);
    a.m_initialRotation.setValue(rotation);
    a.m_targetPos = a.m_currentPos = position;
    a.m_targetRot = a.m_currentRot = rotation;
    multiuser::AvatarNodes nodes =
        multiuser::BuildAvatarNodes(rec.m_strText, a.m_strHandle, position, rotation);
    a.m_pRoot = nodes.root;
    a.m_pTransform = nodes.transform;
    a.m_pModel = nodes.model;
    a.m_nPresence = 1;
    a.m_nUpdateState = 0;
    a.m_bMessageSent = 0;
    a.m_hFrameWnd = m_pFrame->WaveWindow();
    a.m_pFrame = m_pFrame;
    list->push_back(std::move(record));
    m_pFrame->AddAvatarToScene(a.m_pRoot);
    if (CTravelersBar* bar = m_pFrame->TravelersBar()) {
        a.m_pTravelersBar = bar;
        bar->AddAvatarItem(&a);
    }
    return 1;
}

int CMultiUserSession::MarkAvatarLeft(CAvatarMessage& rec) {
    CAvatar* a = m_pFrame ? FindAvatar(rec.m_nSenderId) : nullptr;
    if (!a) return 0;
    multiuser::MarkUserLeft(*m_pFrame, *a);
    return 1;
}

CAvatar* CMultiUserSession::FindAvatar(uint16_t id) {
    multiuser::AvatarList* list = m_pFrame ? m_pFrame->Avatars() : nullptr;
    if (!list) return nullptr;
    for (auto& r : *list)
        if (r->m_pAvatar && r->m_pAvatar->m_nId == id) return r->m_pAvatar.get();
    return nullptr;
}

void CMultiUserSession::MarkAllAvatarsLeft() {
    if (m_pFrame) multiuser::MarkAllUsersLeft(*m_pFrame);
}

int CMultiUserSession::DispatchToAvatar(CAvatarMessage& rec) {
    CAvatar* a = FindAvatar(rec.m_nSenderId);
    // Only users who are here: a user who left neither moves nor speaks.
    if (!a || a->m_nPresence == 0) return 0;
    a->HandleMessage(rec);
    return 1;
}

void CMultiUserSession::ActOnUserMessage(CAvatarMessage& rec) {
    switch (rec.m_nType) {
        case MU_AVATAR_INFO:
            AddAvatar(rec);
            break;
        case MU_AVATAR_LEFT:
            MarkAvatarLeft(rec);
            break;
        case MU_ALL_LEFT:
            MarkAllAvatarsLeft();
            break;
        case MU_TEXT:
        case MU_TEXT + MU_BROADCAST_OFFSET: {
            // On the sender's one line, and no longer than the In box keeps.
            rec.m_strText = multiuser::OneLine(rec.m_strText, multiuser::kMaxShownText);
            // A line from someone not in the list is shown all the same, without a
            // handle: a line is never lost.
            const CAvatar* a = FindAvatar(rec.m_nSenderId);
            if (!a || a->m_bText) AppendLine(Notice(a, rec.m_strText));
            DispatchToAvatar(rec);  // the sender's text queue
            break;
        }
        case MU_AUDIO:
        case MU_AUDIO + MU_BROADCAST_OFFSET: {
            DispatchToAvatar(rec);
            const bool format = rec.m_pData && rec.m_nDataSize >= 2 &&
                                multiuser::MuGetU16(rec.m_pData.get()) == kSoundFormatTag;
            const CAvatar* a = FindAvatar(rec.m_nSenderId);
            if (format && (!a || a->m_bAudio)) AppendLine(Notice(a, kAudioNotice));
            rec.ReleaseData();
            break;
        }
        case MU_MOVE:
        case MU_MOVE + MU_BROADCAST_OFFSET:
            DispatchToAvatar(rec);
            break;
        default:
            // Files: the transfer of the sender's avatar acts on them.
            if ((rec.m_nType >= 14 && rec.m_nType <= 18) ||
                (rec.m_nType >= 31 && rec.m_nType <= 35) ||
                (rec.m_nType >= MU_CHUNK_FIRST && rec.m_nType <= MU_CHUNK_LAST)) {
                DispatchToAvatar(rec);
                rec.ReleaseData();
            }
            break;
    }
}

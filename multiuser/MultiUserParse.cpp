// The session's message layer: the parser of received messages and the builders
// of outgoing ones. The session acts on 6, 7 and 9 itself (they drive the
// connection); every other message is handed to the frame after parsing.
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "multiuser/Avatar.h"
#include "multiuser/AvatarMessage.h"
#include "multiuser/MultiUserFrame.h"
#include "multiuser/MultiUserSession.h"
#include "platform/MessageBox.h"

namespace {
uint32_t Now32() {
    return uint32_t(std::time(nullptr));
}
const char* const kInputConnected = "Input Socket Connected to Tolmen Media Server";
const char* const kOutputConnected = "Output Socket Connected to Tolmen Media Server";
const char* const kSendingAvatarInfo = "Sending Avatar Info to Tolmen Media Server";
const char* const kServerFull = "Too many connections. Try later...";
}  // namespace

void multiuser::MultiUserFrame::BuildOwnAvatarState() {
    CAvatarMessage* own = OwnMessage();
    if (!own || !own->m_pAvatar) return;
    CAvatar& a = *own->m_pAvatar;
    multiuser::MuRotationToWire(a.m_initialRotation.getValue(), a.m_wireMatrix);
    const SbVec3f& p = a.m_initialPosition.getValue();
    for (int i = 0; i < 3; ++i) a.m_wirePosition[i] = p[i];
}

namespace {
// No world is walked this far out (a float there is no finer than a tenth of a unit).
constexpr float kMaxPoseCoordinate = 1e6f;
// A rotation matrix has no entry past 1; a little more is rounding.
constexpr float kMaxRotationEntry = 1.01f;

bool AllWithin(const float* v, size_t n, float bound) {
    for (size_t i = 0; i < n; ++i)
        if (!(std::fabs(v[i]) <= bound)) return false;  // NaN too
    return true;
}

bool SanePose(const float* matrix, const float* position) {
    return AllWithin(matrix, 9, kMaxRotationEntry) && AllWithin(position, 3, kMaxPoseCoordinate);
}

// A pose from the wire that is not finite, lies absurdly far off or has a matrix entry
// past 1 (it enlarges what it turns) is refused: it would poison the avatar's transform (and a
// followed user's camera) for good, or crowd every other user's view until the room is lost.
bool AcceptedPose(const CAvatarMessage& rec) {
    switch (rec.m_nType) {
        case MU_AVATAR_INFO:
            return !rec.m_pAvatar ||
                   SanePose(rec.m_pAvatar->m_wireMatrix, rec.m_pAvatar->m_wirePosition);
        case MU_MOVE:
        case MU_MOVE + MU_BROADCAST_OFFSET:
            return SanePose(rec.m_wireMatrix, rec.m_wirePosition);
        default:
            return true;
    }
}
}  // namespace

void CMultiUserSession::ParseMessage(CAvatarMessage& rec) {
    if (m_bInParse) return;
    m_bInParse = true;
    rec.m_receiveTime = Now32();
    bool ok = m_pParseStart && multiuser::MuDecodeMessage(m_pParseStart, m_nParseLength, rec) &&
              AcceptedPose(rec);
    if (ok) {
        switch (rec.m_nType) {
            case MU_SERVER_FULL:
                ShowBox(kServerFull);
                m_bRefused = true;
                break;
            case MU_INPUT_READY: {
                if (m_bOutputStarted) break;  // the id is given once
                m_nOwnId = rec.m_nUserId;
                if (CAvatarMessage* own = m_pFrame ? m_pFrame->OwnMessage() : nullptr)
                    if (own->m_pAvatar) own->m_pAvatar->m_nId = rec.m_nUserId;
                uint16_t interval;
                if (multiuser::MuReader(m_pParseStart, m_nParseLength).U16(14, interval))
                    g_movementInterval = interval;
                AppendLine(kInputConnected);
                StartOutputConnect();
                break;
            }
            case MU_OUTPUT_READY:
                if (m_bLoggedIn) break;  // the output side opens once
                AppendLine(kOutputConnected);
                if (CAvatarMessage* own = m_pFrame ? m_pFrame->OwnMessage() : nullptr)
                    SendAvatarInfo(*own);
                m_bLoggedIn = true;
                m_bReady = true;
                if (m_pFrame) m_pFrame->SetConnectedLamp(true);
                break;
            default:
                if (m_pFrame) m_pFrame->OnReceivedMessage(*this, rec);
                ActOnUserMessage(rec);
                break;
        }
    }
    if (m_pFrame) m_pFrame->SetReceiveProgress(0);
    m_pParseStart = nullptr;
    m_bInParse = false;
}

std::unique_ptr<uint8_t[]> ReadWholeFile(const std::string& path, uint32_t& size) {
    size = 0;
    if (path.empty()) return nullptr;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    struct stat st {};
    std::unique_ptr<uint8_t[]> buf;
    // Only a regular file, and only what one message can carry.
    if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        uint64_t(st.st_size) <= multiuser::kMuMaxFrameLength) {
        const size_t length = size_t(st.st_size);
        buf.reset(new uint8_t[length + 16]());
        // A short read is a failure: what was sent would not be the file.
        if (std::fread(buf.get(), 1, length, f) == length)
            size = uint32_t(length);
        else
            buf.reset();
    }
    std::fclose(f);
    return buf;
}

void CMultiUserSession::ReadAvatarFile(CAvatarMessage& own) {
    m_strAvatarText.clear();
    m_nAvatarTextSize = 0;
    if (!own.m_pAvatar || own.m_pAvatar->m_strFile.empty()) return;
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> bytes = ReadWholeFile(own.m_pAvatar->m_strFile, size);
    if (!bytes) return;
    // Ends at the file's first NUL (the buffer has NULs after the bytes).
    m_strAvatarText.assign(reinterpret_cast<const char*>(bytes.get()));
    m_nAvatarTextSize = uint32_t(m_strAvatarText.size() + 1);
}

int CMultiUserSession::SendAvatarInfo(CAvatarMessage& own) {
    m_nBuildType = MU_AVATAR_INFO;
    if (!own.m_pAvatar) return 0;
    if (m_pFrame) m_pFrame->BuildOwnAvatarState();
    ReadAvatarFile(own);
    if (m_nAvatarTextSize == 0) return 0;
    CAvatar& a = *own.m_pAvatar;
    multiuser::MuAvatarInfo info;
    info.handle = a.m_strHandle;
    info.worldUrl = a.m_strWorldUrl;
    info.ipAddress = a.m_strIpAddress;
    std::memcpy(info.rotation, a.m_wireMatrix, sizeof info.rotation);
    std::memcpy(info.position, a.m_wirePosition, sizeof info.position);
    for (int i = 0; i < multiuser::MU_PROFILE_COUNT; ++i) {
        std::string v =
            m_pFrame ? m_pFrame->AvatarInfoValue(multiuser::kMuProfileKeys[i]) : std::string();
        a.m_profile[i] = v.empty() ? "N/A" : v;
        info.profile[i] = a.m_profile[i];
    }
    info.modelText = m_strAvatarText;
    own.m_sendTime = Now32();
    m_pSendBuffer = multiuser::MuBuildAvatarInfo(info, own.m_sendTime, m_nBuildType);
    m_nSendTotal = uint32_t(m_pSendBuffer.size());
    m_nSent = 0;
    if (SendBuffer(m_pSendBuffer.data(), m_nSendTotal) == -1) {
        m_bError = true;
        m_nSendTotal = m_nSent = 0;
        return 0;
    }
    AppendLine(kSendingAvatarInfo);
    return 1;
}

namespace {
// 1 when the message went to the send path (even if the send then failed: the error
// flag says so), 0 when there was nothing to send.
int SendBuilt(CMultiUserSession& s, std::vector<uint8_t> msg) {
    if (msg.empty()) return 0;
    s.m_pSendBuffer = std::move(msg);
    s.m_nSendTotal = uint32_t(s.m_pSendBuffer.size());
    s.m_nSent = 0;
    if (s.SendBuffer(s.m_pSendBuffer.data(), s.m_nSendTotal) == -1) {
        s.m_bError = true;
        s.m_nSendTotal = s.m_nSent = 0;
    }
    return 1;
}
}  // namespace

int CMultiUserSession::SendPlainMessage(CAvatarMessage& rec) {
    rec.m_sendTime = Now32();
    switch (rec.m_nType) {
        case MU_LEAVE:
            return SendBuilt(*this, multiuser::MuBuildLeave(rec.m_sendTime));
        case MU_WORLD_CHANGE:
            if (!rec.m_pAvatar) return 0;
            return SendBuilt(*this, multiuser::MuBuildWorldChange(
                                        rec.m_pAvatar->m_strWorldUrl, rec.m_pAvatar->m_wireMatrix,
                                        rec.m_pAvatar->m_wirePosition, rec.m_sendTime));
        case 41:
        case 42:
        case 43:
        case 44:
        case 45:
            return SendBuilt(*this, multiuser::MuBuildRequest(rec.m_nType, rec.m_nSenderId,
                                                              rec.m_nTransferId, rec.m_sendTime));
        default:
            return 0;
    }
}

int CMultiUserSession::SendToRecipients(CAvatarMessage& rec, const uint16_t* list,
                                        size_t listBytes) {
    rec.m_sendTime = Now32();
    switch (rec.m_nType) {
        case MU_TEXT:
            return SendBuilt(
                *this, multiuser::MuBuildText(list, listBytes, rec.m_strText, rec.m_sendTime));
        case MU_AUDIO:
            return SendBuilt(*this, multiuser::MuBuildAudio(list, listBytes, rec.m_pData.get(),
                                                            rec.m_nDataSize, rec.m_sendTime));
        case MU_FILE_TEXT:
        case MU_FILE_WAVE:
        case MU_FILE_MOVIE: {
            // The file is read from its path; only its base name goes on the wire.
            const std::string name = multiuser::WireFileName(rec.m_strFileName);
            if (name.empty()) return 0;
            uint32_t size = 0;
            std::unique_ptr<uint8_t[]> data = ReadWholeFile(rec.m_strFileName, size);
            if (!data) return 0;
            return SendBuilt(*this, multiuser::MuBuildFile(rec.m_nType, list, listBytes, name,
                                                           data.get(), size, rec.m_sendTime));
        }
        default:
            return 0;
    }
}

int CMultiUserSession::BroadcastMessage(CAvatarMessage& rec) {
    rec.m_sendTime = Now32();
    switch (rec.m_nType) {
        case MU_MOVE + MU_BROADCAST_OFFSET: {
            if (!rec.m_pAvatar) return 0;
            const CAvatar& a = *rec.m_pAvatar;
            return SendBuilt(*this, multiuser::MuBuildMove(a.m_nId, a.m_wireMatrix,
                                                           a.m_wirePosition, rec.m_sendTime));
        }
        case MU_FILE_TEXT + MU_BROADCAST_OFFSET:
        case MU_FILE_WAVE + MU_BROADCAST_OFFSET:
        case MU_FILE_MOVIE + MU_BROADCAST_OFFSET: {
            // The broadcast layout: the own id after the type, then path and bytes, so a
            // file offered to everyone reaches everyone. A queued file carries no user
            // of its own: the id is then the session's.
            const std::string name = multiuser::WireFileName(rec.m_strFileName);
            if (name.empty()) return 0;
            uint32_t size = 0;
            std::unique_ptr<uint8_t[]> data = ReadWholeFile(rec.m_strFileName, size);
            if (!data) return 0;
            multiuser::MuWriter w(rec.m_nType, rec.m_sendTime);
            w.U16(rec.m_pAvatar ? rec.m_pAvatar->m_nId : m_nOwnId)
                .Str(name)
                .Bytes(data.get(), size);
            return SendBuilt(*this, w.Finish());
        }
        default:
            return 0;
    }
}

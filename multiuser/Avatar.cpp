/*
 * Holds what the session knows of one other user and applies that user's messages to it.
 * HandleMessage is the entry: moves start an eased animation that AnimateMove carries on, texts
 * wait in a bounded queue, voice is appended to the avatar's own stream, and files go through
 * m_transfers. Voice is only queued here; GetReadyStream tells the caller when there is enough to
 * play. g_playingStream is shared by all avatars and does not own its stream, so an avatar has to
 * clear it before its stream is destroyed.
 */
#include "multiuser/Avatar.h"

#include <algorithm>
#include <cmath>

#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>

#include "media/AviWnd.h"
#include "media/ReceivedSound.h"
#include "media/SoundStream.h"
#include "multiuser/AvatarMessage.h"
#include "multiuser/MultiUserFrame.h"
#include "multiuser/MultiUserSession.h"
#include "multiuser/ReceivedText.h"
#include "multiuser/TravelersBar.h"
#include "platform/Clock.h"

namespace {
// The value wraps after about 49.7 days. AnimateMove subtracts unsigned values, so a step across
// the wrap still comes out right: from 0xFFFFFFF0 to 0x10 is 32 ms.
uint32_t ClockMs() {
    return uint32_t(platform::NowMs());
}
}  // namespace

CSoundStream* g_playingStream = nullptr;

CAvatar::CAvatar() : m_pSoundStream(new CSoundStream) {
    // Its notifications go to the frame's wave window once the user has one.
    m_pSoundStream->UseVoiceSettings(0);
    m_pSubstitute = new SoSeparator;
    // Scene nodes start with no references. This one keeps the substitute alive while SetShown has
    // it out of the scene; the destructor gives it back.
    m_pSubstitute->ref();
    Reset();
}

CAvatar::~CAvatar() {
    // The bar drops its item first, while the avatar it points to is still whole.
    if (m_pTravelersBar) m_pTravelersBar->RemoveAvatarItem(this);
    m_bFollowed = 0;
    // Must come before the stream is reset, or g_playingStream would be left pointing at a
    // destroyed stream.
    StopVoice();
    m_pSoundStream.reset();
    m_pReceivedSound.reset();
    m_transfers.clear();  // each closes its file
    ClearTextQueue();
    // The avatar gives up a reference on each node, so whoever sets m_pRoot or m_pModel must have
    // taken one for it.
    if (m_pRoot) m_pRoot->unref();
    if (m_pSubstitute) m_pSubstitute->unref();
    if (m_pModel) m_pModel->unref();
}

// Clears identity, pose and waiting texts only. The voice stream, the transfers, the scene nodes
// and the m_bShown, m_bText and m_bAudio switches keep their state.
void CAvatar::Reset() {
    m_nId = 0;
    m_strHandle.clear();
    m_strFile.clear();
    for (auto& s : m_profile) s.clear();
    m_strWorldUrl.clear();
    m_strIpAddress.clear();
    m_initialPosition.setValue(0, 0, 0);
    m_initialRotation.setValue(SbRotation::identity());
    static const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) m_wireMatrix[i] = identity[i];
    for (float& f : m_wirePosition) f = 0;
    m_nPresence = 0;
    m_nUpdateState = 0;
    m_bMessageSent = 0;
    ClearTextQueue();
    m_bFollowed = 0;
}

void CAvatar::HandleMessage(const CAvatarMessage& msg) {
    switch (msg.m_nType) {
        case MU_MOVE:
        case MU_MOVE + MU_BROADCAST_OFFSET:
            // A move for an avatar that is not shown is dropped, not kept for later.
            if (m_bShown) MoveTo(msg.m_targetPosition.getValue(), msg.m_targetRotation.getValue());
            break;
        case MU_TEXT:
            if (m_bText) {
                QueueText(msg);
                m_bMessageSent = 0;
                m_nPresence = 2;
            }
            break;
        case MU_AUDIO:
        case MU_AUDIO + MU_BROADCAST_OFFSET:
            if (m_bAudio && m_pSoundStream && msg.m_pData && msg.m_nDataSize > 0) {
                m_pSoundStream->AppendIncomingMessages(msg.m_pData.get(), msg.m_nDataSize);
                // The stream was built with target 0, so the frame's window is filled in here, as
                // voice arrives.
                m_pSoundStream->m_hNotifyWnd = m_hFrameWnd;
            }
            break;
        case MU_OFFER_TEXT:
        case MU_OFFER_WAVE:
        case MU_OFFER_MOVIE: {
            // Shifts an offer type to its file type, so MU_OFFER_WAVE becomes MU_FILE_WAVE. This
            // holds only while both groups list text, wave and movie in the same order and
            // spacing.
            const int kind = msg.m_nType - (MU_OFFER_TEXT - MU_FILE_TEXT);
            CFileTransfer* t = AddTransfer(kind, msg);
            if (t && m_pTravelersBar) m_pTravelersBar->AddMediaItem(m_hUserItem, kind, t);
            break;
        }
        case MU_FILE_TEXT:
        case MU_FILE_MOVIE:
            ReceiveWholeFile(msg);
            break;
        case MU_FILE_WAVE: {
            // A sound sent whole plays at once, on a player of its own. Only a sound
            // offered as one, and only once it is written whole.
            CFileTransfer* t = ReceiveWholeFile(msg);
            if (t && t->m_nKind == MU_FILE_WAVE && t->Complete()) {
                if (!m_pReceivedSound)
                    m_pReceivedSound = std::make_unique<media::ReceivedSoundPlayer>();
                m_pReceivedSound->Play(t->m_strPath);
            }
            break;
        }
        case MU_CHUNK_FIRST:
            BeginChunkedFile(msg);
            break;
        case MU_CHUNK_NEXT:
            AppendChunk(msg);
            break;
        case MU_CHUNK_LAST:
            // A null result means there is no finished transfer to play. PlayReceivedFile then
            // sorts out the kinds that have no playback.
            if (CFileTransfer* t = EndChunkedFile(msg))
                multiuser::PlayReceivedFile(MediaWindow(), *t);
            break;
        default:
            // Every other type is not the avatar's.
            break;
    }
}

// ---- the file exchange ----------------------------------------------------------------

namespace {
std::string DownloadDir(const multiuser::MultiUserFrame* frame) {
    return frame ? frame->DownloadDir() : std::string();
}
}  // namespace

// This and the following wrappers only supply the avatar's own m_transfers, the frame's download
// folder and the message fields; the work is done by the multiuser functions of the same names.
CFileTransfer* CAvatar::FindTransfer(uint16_t transferId) {
    return multiuser::FindTransfer(m_transfers, transferId);
}

CFileTransfer* CAvatar::FindTransferByItem(const void* item) {
    return item ? multiuser::FindTransferByItem(m_transfers, item) : nullptr;
}

CFileTransfer* CAvatar::AddTransfer(int kind, const CAvatarMessage& offer) {
    return multiuser::AddTransfer(m_transfers, kind, offer.m_nTransferId, offer.m_nSenderId,
                                  offer.m_strFileName);
}

CFileTransfer* CAvatar::ReceiveWholeFile(const CAvatarMessage& msg) {
    return multiuser::ReceiveWholeFile(m_transfers, DownloadDir(m_pFrame), msg.m_nTransferId,
                                       msg.m_pData.get(), msg.m_nDataSize);
}

int CAvatar::BeginChunkedFile(const CAvatarMessage& msg) {
    return multiuser::BeginChunkedFile(m_transfers, DownloadDir(m_pFrame), msg.m_nTransferId,
                                       msg.m_pData.get(), msg.m_nDataSize);
}

int CAvatar::AppendChunk(const CAvatarMessage& msg) {
    return multiuser::AppendChunk(m_transfers, msg.m_nTransferId, msg.m_pData.get(),
                                  msg.m_nDataSize);
}

CFileTransfer* CAvatar::EndChunkedFile(const CAvatarMessage& msg) {
    return multiuser::EndChunkedFile(m_transfers, msg.m_nTransferId, msg.m_pData.get(),
                                     msg.m_nDataSize);
}

CAviWnd* CAvatar::MediaWindow() const {
    return m_pTravelersBar ? m_pTravelersBar->m_pMediaWnd : nullptr;
}

// True means the file is a complete sound or movie, not that it was started: without a media
// window the answer is still true.
bool multiuser::PlayReceivedFile(CAviWnd* mediaWnd, const CFileTransfer& t) {
    if (t.m_nKind != MU_FILE_WAVE && t.m_nKind != MU_FILE_MOVIE) return false;
    if (!t.Complete()) return false;
    if (!mediaWnd) return true;
    if (t.m_nKind == MU_FILE_WAVE)
        mediaWnd->PlaySoundFile(t.m_strPath);
    else
        mediaWnd->PlayMovieFile(t.m_strPath);
    return true;
}

int CAvatar::MoveTo(const SbVec3f& position, const SbRotation& rotation) {
    m_targetPos = position;
    m_targetRot = rotation;
    m_frames = 0;
    // The interval is in hundredths of a second and m_duration in seconds: 50 gives 0.5, which
    // AnimateMove counts as 30 frames of a sixtieth each.
    m_duration = float(g_movementInterval) / 100.0f;
    if (m_pTransform) {
        // Starts from the pose now on display, so a move arriving in the middle of another
        // continues from there without a jump.
        m_currentPos = m_startPos = m_pTransform->translation.getValue();
        m_currentRot = m_startRot = m_pTransform->rotation.getValue();
    }
    // A move of one frame or less is not worth animating and lands at once.
    if (double(m_duration) <= 1.0 / 60.0)
        InterpolateMove(1.0f);
    else
        m_moveClock = ClockMs();
    m_nUpdateState = 1;
    return 1;
}

// Progress follows the clock, not the number of calls. For a move of 0.5 s, 250 ms add 15 to
// m_frames; divided by 30 frames that gives t = 0.5.
void CAvatar::AnimateMove() {
    const uint32_t now = ClockMs();
    const uint32_t elapsed = now - m_moveClock;
    m_frames += float(elapsed) / 16.666666f;
    m_moveClock = now;
    const float frames = m_duration / (1.0f / 60.0f);
    // A move that landed at once has no frames to count: it is at its end.
    InterpolateMove(frames > 0 ? m_frames / frames : 1.0f);
}

// The pose is eased from the move's start, so it depends on t alone: the session's step
// runs as often as the machine lets it, and a step again at the same time moves nothing.
void CAvatar::InterpolateMove(float t) {
    if (!m_pTransform) return;
    // Written as a negation so that a NaN also ends the move. The target is copied rather than
    // computed, so no rounding error is left at the end.
    if (!(t < 1.0f)) {
        m_currentPos = m_targetPos;
        m_currentRot = m_targetRot;
        m_nUpdateState = 0;
    } else {
        // Cosine easing, slow at both ends: t = 0.25 gives about 0.15, t = 0.5 gives 0.5 and t =
        // 0.75 about 0.85.
        const float a = float(0.5 - 0.5 * std::cos(3.141592653589793 * double(t)));
        m_currentRot = SbRotation::slerp(m_startRot, m_targetRot, a);
        m_currentPos = m_startPos + (m_targetPos - m_startPos) * a;
    }
    m_pTransform->translation.setValue(m_currentPos);
    m_pTransform->rotation.setValue(m_currentRot);
    // Comes after the transform is written, so the camera follows the new pose and not the
    // previous one.
    if (m_bFollowed && m_pTravelersBar) m_pTravelersBar->UpdateFollowCamera(this);
}

void CAvatar::StopVoice() {
    // Acts only when this avatar's stream is the one playing; otherwise another user's voice would
    // lose its place in g_playingStream.
    if (!m_pSoundStream || g_playingStream != m_pSoundStream.get()) return;
    m_pSoundStream->ClosePlayback();
    g_playingStream = nullptr;
}

CSoundStream* CAvatar::GetReadyStream() {
    CSoundStream* s = m_pSoundStream.get();
    if (!s || !m_bAudio || s->m_bPlaying) return nullptr;
    // The queue must hold strictly more than kReadyStreamBytes; a stream at exactly that size
    // still waits.
    return s->GetQueuedBytes() > kReadyStreamBytes ? s : nullptr;
}

void CAvatar::SetShown(int show) {
    m_bShown = show;
    if (!m_pRoot || !m_pModel || !m_pSubstitute) return;
    // Swaps model and substitute in place, keeping the child's index under the root. Repeating the
    // current state changes nothing, because the node to take out is not found. The avatar's own
    // references keep the removed node alive.
    SoNode* out = show ? static_cast<SoNode*>(m_pSubstitute) : m_pModel;
    SoNode* in = show ? m_pModel : static_cast<SoNode*>(m_pSubstitute);
    const int index = m_pRoot->findChild(out);
    if (index >= 0) m_pRoot->replaceChild(index, in);
}

void CAvatar::QueueText(const CAvatarMessage& msg) {
    auto copy = std::make_unique<CAvatarMessage>();
    copy->m_nType = MU_TEXT;
    // No more than the In box would show of it.
    copy->m_strText = msg.m_strText.size() > multiuser::kMaxShownText
                          ? multiuser::OneLine(msg.m_strText, multiuser::kMaxShownText)
                          : msg.m_strText;
    copy->m_nState = MESSAGE_KEPT;
    copy->m_nSenderId = msg.m_nSenderId;
    copy->m_receiveTime = msg.m_receiveTime;
    // Measured before the copy is moved into the queue, after which it can no longer be read.
    const size_t bytes = copy->m_strText.size();
    // The oldest texts make room until both the count and the total size fit. The test for an
    // empty queue ends the loop even if the new text alone were over the limit.
    while (!m_textQueue.empty() && (m_textQueue.size() >= kMaxQueuedTexts ||
                                    m_nQueuedTextBytes + bytes > multiuser::kMaxShownText))
        TakeQueuedText();
    m_textQueue.push_back(std::move(copy));
    m_nQueuedTextBytes += bytes;
}

// The byte total has to be cleared together with the queue, or QueueText would go on counting
// texts that are gone.
void CAvatar::ClearTextQueue() {
    m_textQueue.clear();
    m_nQueuedTextBytes = 0;
}

std::unique_ptr<CAvatarMessage> CAvatar::TakeQueuedText() {
    if (m_textQueue.empty()) return nullptr;
    std::unique_ptr<CAvatarMessage> m = std::move(m_textQueue.front());
    m_textQueue.pop_front();
    // Ownership passes to the caller, and the bytes leave the total. The minimum keeps the
    // unsigned total from wrapping below zero, which would make QueueText throw out waiting texts
    // each time.
    m_nQueuedTextBytes -= std::min(m_nQueuedTextBytes, m->m_strText.size());
    return m;
}

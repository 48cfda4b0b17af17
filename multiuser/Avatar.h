// One user of a multi-user session: every other user the media server announces, and
// the own user (held by the frame's outgoing record). Keeps the user's identity and
// profile, the scene nodes that show the user's model, the eased movement toward the
// pose of the last move message, the queue of received text, the voice stream and the
// files the user offered us. UI thread only.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include <Inventor/SbLinear.h>
#include <Inventor/fields/SoSFRotation.h>
#include <Inventor/fields/SoSFVec3f.h>

#include "multiuser/FileTransfer.h"
#include "multiuser/MuProtocol.h"
#include "platform/TestProbe.h"
#include "platform/Wave.h"

class CAviWnd;
class CAvatarMessage;
class CSoundStream;
class CTravelersBar;
class SoNode;
class SoSeparator;
class SoTransform;
namespace media {
class ReceivedSoundPlayer;
}
namespace multiuser {
class MultiUserFrame;
}

class CAvatar {
public:
    // The text queue holds at most this many lines, and at most as many bytes as the
    // In box keeps (multiuser::kMaxShownText): a peer that floods text, or sends it
    // in lines of megabytes, must not grow it without end. The oldest line goes first.
    static constexpr size_t kMaxQueuedTexts = 1000;
    // A voice stream is ready to play once more than this many bytes are queued.
    static constexpr int32_t kReadyStreamBytes = 1024;

    CAvatar();
    ~CAvatar();
    CAvatar(const CAvatar&) = delete;
    CAvatar& operator=(const CAvatar&) = delete;

    // Empties handle, file, world URL and IP address; clears the send and presence
    // states, the text queue and the follow flag.
    void Reset();
    // The action of a received message from this user, by its type.
    void HandleMessage(const CAvatarMessage& msg);
    // Starts a move toward the pose; 1.
    int MoveTo(const SbVec3f& position, const SbRotation& rotation);
    // One animation step of the current move, timed by the monotonic clock.
    void AnimateMove();
    // Places the avatar at animation time t (0 start, 1 end).
    void InterpolateMove(float t);
    // The voice stream when it has sound ready to play, else nullptr.
    CSoundStream* GetReadyStream();
    // Shows the model (1) or puts the empty substitute in its place (0).
    void SetShown(int show);
    // When this user's voice is the one playing: its playback closes and nothing plays.
    void StopVoice();
    // The oldest queued text line, taken off the queue; nullptr when none.
    std::unique_ptr<CAvatarMessage> TakeQueuedText();

    // The file exchange (the avatar is the sender of the message); the list operations
    // of multiuser/FileTransfer.h on m_transfers, in the download folder of m_pFrame.
    CFileTransfer* FindTransfer(uint16_t transferId);
    CFileTransfer* FindTransferByItem(const void* item);
    // An offer (31, 32, 34 as kind 14, 15, 17); the new transfer, or null.
    CFileTransfer* AddTransfer(int kind, const CAvatarMessage& offer);
    CFileTransfer* ReceiveWholeFile(const CAvatarMessage& msg);
    int BeginChunkedFile(const CAvatarMessage& msg);
    int AppendChunk(const CAvatarMessage& msg);
    CFileTransfer* EndChunkedFile(const CAvatarMessage& msg);
    // The media window received files play in (the travelers bar's), or null.
    CAviWnd* MediaWindow() const;

    int m_bAudio = 1;
    int m_bText = 1;
    int m_bShown = 1;
    uint16_t m_nId = 0;
    SbVec3f m_targetPos{0, 0, 0};
    SbRotation m_targetRot;
    CTravelersBar* m_pTravelersBar = nullptr;
    std::string m_strHandle;
    std::string m_strFile;
    // Name, City, Company, Fax No., Home Phone, Work Phone, Email Address,
    // Street Address, State, ZipCode (MuProfileField order).
    std::array<std::string, multiuser::MU_PROFILE_COUNT> m_profile;
    std::string m_strWorldUrl;
    std::string m_strIpAddress;
    SoSFVec3f m_initialPosition;
    float m_wirePosition[3] = {0, 0, 0};
    SoSFRotation m_initialRotation;
    float m_wireMatrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    SbRotation m_currentRot;
    SbVec3f m_currentPos{0, 0, 0};
    // Scene nodes; the avatar holds one reference on each that is set.
    SoSeparator* m_pRoot = nullptr;
    SoTransform* m_pTransform = nullptr;
    SoNode* m_pModel = nullptr;
    // 1 announced, 0 gone (or the session ended), 2 after a text from the user.
    int m_nPresence = 0;
    // Other users: 1 while a move runs, 0 when it has landed. Own user: its
    // OwnAvatarSendState (1 pose to send, 8 world to announce, 0 nothing).
    int m_nUpdateState = 0;
    // Own user: the frame's queued message has gone out.
    int m_bMessageSent = 0;
    int m_bFollowed = 0;
    // The user's items in the travelers tree (owned by the tree).
    void* m_hAudioItem = nullptr;
    void* m_hTextItem = nullptr;
    void* m_hAvatarItem = nullptr;
    void* m_hUserItem = nullptr;
    // Where the voice stream's device notifications go: the wave window of the frame
    // that runs the session.
    platform::WaveTarget m_hFrameWnd = 0;
    // The frame whose session announced the user (its download folder); null for the
    // own user and users made outside a session.
    multiuser::MultiUserFrame* m_pFrame = nullptr;

private:
    friend struct testsupport::Probe<CAvatar>;

    void QueueText(const CAvatarMessage& msg);
    void ClearTextQueue();

    // Monotonic milliseconds at the start of the move or at the last step.
    uint32_t m_moveClock = 0;
    // 1/60 s frames counted since the move began.
    float m_frames = 0;
    // Seconds.
    float m_duration = 0;
    // The pose the current move started from.
    SbRotation m_startRot;
    SbVec3f m_startPos{0, 0, 0};
    SoSeparator* m_pSubstitute = nullptr;
    // Copies (type 11, state 1) of the latest text the user sent us, for whoever reads a
    // user's texts (TakeQueuedText); bounded as kMaxQueuedTexts says.
    std::deque<std::unique_ptr<CAvatarMessage>> m_textQueue;
    size_t m_nQueuedTextBytes = 0;
    std::unique_ptr<CSoundStream> m_pSoundStream;
    // The files this user offered us, oldest first.
    multiuser::TransferList m_transfers;
    // Plays the sounds the user sends whole (message 15); made on the first.
    std::unique_ptr<media::ReceivedSoundPlayer> m_pReceivedSound;
};

namespace multiuser {

// Plays a received sound (15) or movie (17) in the media window, as on its arrival: only
// a file written whole. True when the kind is one that plays and the file is whole
// (also without a media window, where nothing plays); false for text and for files not
// (yet) received whole.
bool PlayReceivedFile(CAviWnd* mediaWnd, const CFileTransfer& transfer);

}  // namespace multiuser

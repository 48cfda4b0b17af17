// The frame's side of a multi-user session: starting it (the own user from the camera,
// the connections, the login), the session step of every view tick in its fixed order,
// ending it (the menu, a network error, the frame going), talk and the other users'
// voice, the wave window that routes the sound devices' notifications, and the queue
// of outgoing text, sound and file messages.
#include <unistd.h>
#include <cstdlib>

#include <Inventor/nodes/SoSeparator.h>
#include <wx/app.h>

#include "controls/OptionsFile.h"
#include "media/AviWnd.h"
#include "media/SoundStream.h"
#include "multiuser/Avatar.h"
#include "multiuser/AvatarMessage.h"
#include "multiuser/ChatBar.h"
#include "multiuser/MultiUserSession.h"
#include "multiuser/TravelersBar.h"
#include "platform/Clock.h"
#include "platform/Ini.h"
#include "platform/MessageBox.h"
#include "platform/Socket.h"
#include "shell/MainFrame.h"
#include "shell/PluginApp.h"
#include "viewer/SoMfcViewer.h"
#include "world/DunelView.h"

int g_talking = 0;
int g_talkStopMarker = 0;
int g_pumpCount = 0;

namespace {

// The own pose goes out whenever the camera has moved, but at most this often.
constexpr uint64_t kOwnPoseIntervalMs = 100;
// Talk sound goes out once more than this many bytes are queued.
constexpr int32_t kTalkSendBytes = 256;
constexpr int kTalkReleased = 99;
// Every this many steps the send and receive lamps go off.
constexpr int kLampSteps = 7;
constexpr uint16_t kDefaultPort = 80;

const char* const kNetworkError = "Network Error ending Multiuser Session.";

// The media server's port: TOLMEN_MEDIA_PORT, else 80.
uint16_t SessionPort() {
    const char* v = std::getenv("TOLMEN_MEDIA_PORT");
    if (!v || !*v) return kDefaultPort;
    char* end = nullptr;
    long p = std::strtol(v, &end, 10);
    return (*end || p < 1 || p > 65535) ? kDefaultPort : uint16_t(p);
}

// This machine's IPv4 address by its host name; empty when the name does not resolve.
std::string HostAddress() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    uint32_t addr = 0;
    return platform::ResolveHostIPv4(name, addr) ? platform::FormatIPv4(addr) : std::string();
}

// The types sent with a recipient list; requests (41 to 45) and the rest go plain.
bool IsAddressed(uint16_t type) {
    return type == MU_TEXT || type == MU_AUDIO || type == MU_FILE_TEXT || type == MU_FILE_WAVE ||
           type == MU_FILE_MOVIE;
}

bool IsBroadcastForm(uint16_t type) {
    return type > MU_BROADCAST_OFFSET + 10 && type < MU_BROADCAST_OFFSET + 20;
}

// The own user of the outgoing record.
CAvatar* OwnUser(const std::unique_ptr<CAvatarMessage>& own) {
    return own ? own->m_pAvatar.get() : nullptr;
}

// The playing voice stops; nothing plays.
void StopPlaying() {
    if (g_playingStream) g_playingStream->ClosePlayback();
    g_playingStream = nullptr;
}

}  // namespace

// ---- starting ---------------------------------------------------------------------------

void CMainFrame::OnStartMultiuser() {
    if (m_pView && !m_pView->m_bMultiUserStarted) m_pView->OnStartMultiuser();
}

void CMainFrame::OnEndMultiuser() {
    if (m_bShowMultiUserPanes && m_pView) m_pView->OnEndMultiuser();
    StopPlaying();
}

void CMainFrame::OnMultiuserOptions() {
    if (m_pView) m_pView->OnMultiuserOptions();
}

bool CMainFrame::StartMultiUser() {
    auto own = std::make_unique<CAvatar>();
    const shell::OptionStrings options = theApp.CopyOptionStrings();
    own->m_strHandle = options.userHandle;
    own->m_strFile = options.avatarFile;
    if (m_pView) {
        own->m_strWorldUrl = m_pView->m_strOwnAvatarWorldUrl;
        m_pView->SetOwnAvatarFromCamera(own->m_initialPosition, own->m_initialRotation);
    }
    own->m_nUpdateState = 1;
    return StartMultiUser(std::move(own)) == 1;
}

int CMainFrame::StartMultiUser(std::unique_ptr<CAvatar> own) {
    if (!m_bNoSession) return 0;
    m_pOwnMessage = std::make_unique<CAvatarMessage>();
    m_pOwnMessage->m_pAvatar = std::move(own);
    m_strServerAddress = theApp.CopyOptionStrings().server;
    m_bSessionStarted = 0;
    m_outgoing.clear();
    m_bPoseSent = false;
    if (OpenSession() == 1) ConnectSession();
    return 1;
}

int CMainFrame::OpenSession() {
    m_pSession = std::make_unique<CMultiUserSession>(this);
    m_bNoSession = 0;
    if (!m_waveWindow)
        m_waveWindow = platform::RegisterWaveTarget(
            [this](unsigned message, uintptr_t wParam, uintptr_t lParam) {
                return WindowProc(message, wParam, lParam);
            });
    // When the host name does not resolve, the connected socket's own address is
    // taken once the input side stands (PumpMultiUser).
    m_strLocalAddress = HostAddress();
    if (CAvatar* me = OwnUser(m_pOwnMessage)) me->m_strIpAddress = m_strLocalAddress;
    m_pSession->Initialize();
    return 1;
}

int CMainFrame::ConnectSession() {
    m_pSession->m_bLoggedIn = false;
    const shell::OptionStrings options = theApp.CopyOptionStrings();
    const bool proxy = !options.proxy.empty();
    m_pSession->OpenInputChannel(SessionPort(), proxy ? options.proxy : m_strServerAddress, proxy);
    m_bSessionStarted = 1;
    return 1;
}

// ---- the session step -------------------------------------------------------------------

void CMainFrame::TickSession() {
    PumpMultiUser();
    for (auto& r : m_avatarList) {
        CAvatar* a = r->m_pAvatar.get();
        if (a && a->m_nPresence != 0 && a->m_nUpdateState == 1) a->AnimateMove();
    }
    for (auto& r : m_avatarList) {
        CAvatar* a = r->m_pAvatar.get();
        if (a && a->m_nPresence != 0) PlayAvatarStream(a->GetReadyStream());
    }
}

int CMainFrame::PumpMultiUser() {
    TurnLampsOffNow();
    if (!m_pSession) return 0;
    CMultiUserSession& s = *m_pSession;
    if (!multiuser::PumpSessionConnection(s)) {
        EndSessionOnNetworkError(s);
        return 0;
    }
    // Once the input side stands, a host name that did not resolve gives way to the
    // connected socket's own address: the avatar information carries it.
    if (s.m_bInputAttached && !s.m_bLoggedIn) {
        if (m_strLocalAddress.empty()) m_strLocalAddress = s.LocalAddress();
        if (CAvatar* me = OwnUser(m_pOwnMessage)) me->m_strIpAddress = m_strLocalAddress;
    }
    if (m_bNoSession || !m_bSessionStarted || !s.m_bLoggedIn) return 0;
    if (m_bInPump) return 0;
    m_bInPump = 1;

    CAvatar& own = *m_pOwnMessage->m_pAvatar;
    own.m_strIpAddress = m_strLocalAddress;
    TrackOwnPose(own);
    BuildOwnAvatarState();
    if (m_pChatBar) m_pChatBar->SetSendProgress(0);
    QueueDueTalkSound();
    SendQueued();
    SendOwnPose(s, own);
    AnnounceNewWorld(s, own);
    FinishTalk();
    if (g_playingStream && g_playingStream->m_bPlaying && g_playingStream->m_bStarted &&
        (!g_talking || g_fullDuplex))
        g_playingStream->ReadSoundStream();

    m_bInPump = 0;
    return 1;
}

void CMainFrame::TurnLampsOffNow() {
    if (++g_pumpCount < kLampSteps) return;
    if (m_pChatBar) {
        m_pChatBar->SetSendLamp(false);
        m_pChatBar->SetReceiveLamp(false);
        m_pChatBar->RepaintLamps();
    }
    g_pumpCount = 0;
}

void CMainFrame::EndSessionOnNetworkError(CMultiUserSession& s) {
    // The box lets ticks through: a step inside it must not show a second one, and a
    // session whose callback runs is not deleted under it.
    if (m_bInPump || s.IsBusy()) return;
    m_bInPump = 1;
    EveryoneLeaves();
    // The users who left are gone from the picture before the box holds it.
    if (m_pView) m_pView->DrawNow();
    platform::MessageBox(kNetworkError, "", platform::MB_OK);
    m_bInPump = 0;
    if (m_bShowMultiUserPanes) {
        OnEndMultiuser();
    } else {
        EndMultiUser();
        if (m_pView) m_pView->m_bMultiUserStarted = 0;
    }
}

void CMainFrame::EveryoneLeaves() {
    StopPlaying();
    multiuser::MarkAllUsersLeft(*this);
}

void CMainFrame::QueueDueTalkSound() {
    // Once enough is queued, and after Talk is released whatever is left.
    if (!m_pTalkStream) return;
    const int32_t queued = m_pTalkStream->GetQueuedBytes();
    if ((queued > kTalkSendBytes && g_talkStopMarker == 0) ||
        (queued > 0 && g_talkStopMarker == kTalkReleased))
        QueueTalkSound();
}

void CMainFrame::SendOwnPose(CMultiUserSession& s, CAvatar& own) {
    if (own.m_nUpdateState != 1 || !s.m_bReady || s.m_bSending) return;
    BuildOwnAvatarState();
    m_pOwnMessage->m_nType = MU_MOVE + MU_BROADCAST_OFFSET;
    s.BroadcastMessage(*m_pOwnMessage);
    own.m_nUpdateState = 0;
    m_sentPosition = own.m_initialPosition.getValue();
    m_sentRotation = own.m_initialRotation.getValue();
    m_sentPoseMs = platform::NowMs();
    m_bPoseSent = true;
}

void CMainFrame::AnnounceNewWorld(CMultiUserSession& s, CAvatar& own) {
    // The server is told, and announces the users there again.
    if (own.m_nUpdateState != 8 || !s.m_bReady || s.m_bSending) return;
    EveryoneLeaves();
    if (m_pView) {
        own.m_strWorldUrl = m_pView->m_strOwnAvatarWorldUrl;
        m_pView->SetOwnAvatarFromCamera(own.m_initialPosition, own.m_initialRotation);
    }
    BuildOwnAvatarState();
    m_pOwnMessage->m_nType = MU_WORLD_CHANGE;
    s.SendPlainMessage(*m_pOwnMessage);
    own.m_nUpdateState = 0;
    m_bPoseSent = false;  // the pose in the new world goes out next
}

void CMainFrame::FinishTalk() {
    if (g_talkStopMarker != kTalkReleased) return;
    g_talkStopMarker = 0;
    if (m_pTalkStream && m_pTalkStream->m_hWaveIn) m_pTalkStream->StopRecording();
    g_talking = 0;
    // The play and end messages the stop queued go at once: waiting for more than 256
    // bytes, they would never leave and the other side never hear the end.
    if (m_pTalkStream && m_pTalkStream->GetQueuedBytes() > 0) QueueTalkSound();
}

void CMainFrame::TrackOwnPose(CAvatar& own) {
    // A pose or a world change that waits is not overwritten.
    if (own.m_nUpdateState != 0 || !m_pView) return;
    SoSFVec3f position;
    SoSFRotation rotation;
    m_pView->SetOwnAvatarFromCamera(position, rotation);
    if (m_bPoseSent) {
        if (position.getValue() == m_sentPosition && rotation.getValue() == m_sentRotation) return;
        if (platform::NowMs() - m_sentPoseMs < kOwnPoseIntervalMs) return;
    }
    own.m_initialPosition.setValue(position.getValue());
    own.m_initialRotation.setValue(rotation.getValue());
    own.m_nUpdateState = 1;
}

void CMainFrame::QueueTalkSound() {
    int32_t total = 0;
    std::vector<uint8_t> bytes = m_pTalkStream->TakeOutgoingMessages(&total);
    if (total <= 0 || bytes.empty()) return;
    auto msg = std::make_unique<CAvatarMessage>();
    msg->m_nType = MU_AUDIO;
    std::unique_ptr<uint8_t[]> data(new uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), data.get());
    msg->SetData(std::move(data), uint32_t(bytes.size()));
    AddressToSelectedOrAll(m_audioRecipients, &CMainFrame::ListAudioRecipients);
    QueueMessage(std::move(msg));
}

bool CMainFrame::QueueMessage(std::unique_ptr<CAvatarMessage> message) {
    if (!message || !m_pSession || m_bNoSession || !m_bSessionStarted || !m_pSession->m_bLoggedIn)
        return false;
    Outgoing out;
    const uint16_t* list = message->m_nType == MU_AUDIO ? m_audioRecipients : m_textRecipients;
    const uint16_t count = list[0] > multiuser::kMuMaxRecipients ? 0 : list[0];
    out.recipients.assign(list, list + 1 + count);
    message->m_nState = MESSAGE_QUEUED;
    out.message = std::move(message);
    m_outgoing.push_back(std::move(out));
    if (CAvatar* me = OwnUser(m_pOwnMessage)) me->m_bMessageSent = 0;
    return true;
}

bool CMainFrame::TextReachesNobody() {
    if (!m_pSession || m_bNoSession || !m_bSessionStarted || !m_pSession->m_bLoggedIn) return false;
    // Ids are never 0: the one entry of 0 is the selection of nobody.
    uint16_t list[1 + multiuser::kMuMaxRecipients] = {};
    AddressToSelectedOrAll(list, &CMainFrame::ListTextRecipients);
    return list[0] == 1 && list[1] == 0;
}

bool CMainFrame::QueueTextMessage(const std::string& text) {
    AddressToSelectedOrAll(m_textRecipients, &CMainFrame::ListTextRecipients);
    auto msg = std::make_unique<CAvatarMessage>();
    msg->m_nType = MU_TEXT;
    msg->m_strText = text;
    msg->m_nSenderId = m_textRecipients[1];
    return QueueMessage(std::move(msg));
}

void CMainFrame::SendQueued() {
    CMultiUserSession& s = *m_pSession;
    if (m_outgoing.empty() || !s.m_bReady || s.m_bSending) return;
    Outgoing out = std::move(m_outgoing.front());
    m_outgoing.pop_front();
    CAvatarMessage& m = *out.message;
    int built = 0;
    if (IsBroadcastForm(m.m_nType)) {
        built = s.BroadcastMessage(m);
    } else if (IsAddressed(m.m_nType) && !out.recipients.empty() && out.recipients[0] > 0) {
        built = s.SendToRecipients(m, out.recipients.data(), out.recipients.size() * 2);
    } else {
        built = s.SendPlainMessage(m);
    }
    m.m_nState = MESSAGE_SENT;
    // A message that could not be built does not count as sent.
    if (built && m_outgoing.empty())
        if (CAvatar* me = OwnUser(m_pOwnMessage)) me->m_bMessageSent = 1;
}

// ---- ending -----------------------------------------------------------------------------

void CMainFrame::EndMultiUser() {
    m_bSessionStarted = 0;
    StopPlaying();
    if (m_bNoSession) return;
    // A movie another user sent goes with the session.
    if (m_pTravelersBar && m_pTravelersBar->m_pMediaWnd) m_pTravelersBar->m_pMediaWnd->CloseMovie();
    CMultiUserSession* s = m_pSession.get();
    // Message 5 never goes into the middle of a message still being sent.
    if (s && !s->m_bError && s->m_bReady && !s->m_bSending && m_pOwnMessage) {
        m_pOwnMessage->m_nType = MU_LEAVE;
        s->SendPlainMessage(*m_pOwnMessage);
    }
    multiuser::MarkAllUsersLeft(*this);
    if (s && s->IsBusy() && wxTheApp) {
        // Inside one of the session's callbacks (a box's loop): it goes once that has
        // returned.
        std::shared_ptr<CMultiUserSession> later(m_pSession.release());
        wxTheApp->CallAfter([later]() {});
    }
    m_pSession.reset();
    m_bSessionStarted = 0;
    if (m_pChatBar) {
        m_pChatBar->SetReceiveProgress(0);
        m_pChatBar->SetSendProgress(0);
    }
    m_pOwnMessage.reset();
    m_outgoing.clear();
    // A recording that was under way when the session ended stops with it.
    if (m_pTalkStream && m_pTalkStream->m_bRecording) m_pTalkStream->StopRecording();
    if (m_pTalkStream) m_pTalkStream->ClearMessages();
    g_talking = 0;
    g_talkStopMarker = 0;
    m_bNoSession = 1;
}

void CMainFrame::RemoveAvatarsFromScene() {
    while (!m_avatarList.empty()) {
        std::unique_ptr<CAvatarMessage> r = std::move(m_avatarList.back());
        m_avatarList.pop_back();
        if (r->m_pAvatar && r->m_pAvatar->m_pRoot) RemoveAvatarFromScene(r->m_pAvatar->m_pRoot);
    }
    // A new world during a session is announced to the server.
    if (CAvatar* me = OwnUser(m_pOwnMessage))
        if (!m_bNoSession) me->m_nUpdateState = 8;
}

// ---- the own user, the recipients, the panes ---------------------------------------------

void CMainFrame::BuildOwnAvatarState() {
    multiuser::MultiUserFrame::BuildOwnAvatarState();
}

void CMainFrame::ListAudioRecipients(uint16_t* list) {
    ListUsersWhoTake(list, &CAvatar::m_bAudio);
}

void CMainFrame::ListTextRecipients(uint16_t* list) {
    ListUsersWhoTake(list, &CAvatar::m_bText);
}

void CMainFrame::ListUsersWhoTake(uint16_t* list, int CAvatar::*takes) {
    uint16_t count = 0;
    for (auto& r : m_avatarList) {
        const CAvatar* a = r->m_pAvatar.get();
        if (!a || a->*takes != 1) continue;
        list[0] = ++count;
        list[count] = a->m_nId;
        if (count >= multiuser::kMuMaxRecipients) break;
    }
}

void CMainFrame::AddressToSelectedOrAll(uint16_t* list, void (CMainFrame::*listAll)(uint16_t*)) {
    list[0] = 1;
    list[1] = m_pTravelersBar ? m_pTravelersBar->m_nSelectedId : 0;
    if (m_pChatBar && m_pChatBar->m_bBroadcast) (this->*listAll)(list);
}

void CMainFrame::ToggleMultiUserPanes() {
    if (m_bShowNavAids && m_pView) ShowModeButtons(m_pView->m_nNavigationMode);
    if (m_bShowMultiUserPanes) {
        if (m_pChatBar) {
            m_pChatBar->ClearText();
            m_pChatBar->Hide();
        }
        if (m_pTravelersBar) {
            m_pTravelersBar->Hide();
            m_pTravelersBar->OnPanesHidden();
        }
        m_bShowMultiUserPanes = 0;
        RecalcBarLayout();
    } else if (m_pChatBar) {
        m_pChatBar->Show();
        m_bShowMultiUserPanes = 1;
        m_pChatBar->SetFocus();
        RecalcBarLayout();
    }
}

// ---- talk and voice ---------------------------------------------------------------------

void CMainFrame::OnTalk() {
    if (!m_pTalkStream) {
        if (!m_waveWindow)
            m_waveWindow = platform::RegisterWaveTarget(
                [this](unsigned message, uintptr_t wParam, uintptr_t lParam) {
                    return WindowProc(message, wParam, lParam);
                });
        m_pTalkStream = std::make_unique<CSoundStream>();
        m_pTalkStream->UseVoiceSettings(m_waveWindow);
    }
    if (!g_talking) {
        if (m_pChatBar) m_pChatBar->SetTalkButtonText("Talking");
        g_talkStopMarker = 0;
        if (g_playingStream && g_playingStream->m_bPlaying && !g_fullDuplex)
            g_playingStream->ClosePlayback();
        m_pTalkStream->ResetStream();
        m_pTalkStream->StartRecording();
        g_talking = 1;
    } else {
        g_talkStopMarker = kTalkReleased;
        if (m_pChatBar) m_pChatBar->SetTalkButtonText("Talk");
    }
}

void CMainFrame::PlayAvatarStream(CSoundStream* stream) {
    if (!stream) return;
    if (g_talking && !g_fullDuplex) return;
    if (g_playingStream && g_playingStream->m_bPlaying) return;
    if (g_playingStream) g_playingStream->ClosePlayback();
    g_playingStream = stream;
    if (!g_talking && !g_fullDuplex && m_pTalkStream && m_pTalkStream->m_hWaveIn)
        m_pTalkStream->StopRecording();
    stream->ReadSoundStream();
}

long CMainFrame::WindowProc(unsigned message, uintptr_t wParam, uintptr_t lParam) {
    if (message == platform::WM_COMMAND && wParam == CSoundStream::kAudioDoneCommand) {
        if (g_playingStream) g_playingStream->ClosePlayback();
        if (m_pTalkStream) m_pTalkStream->ClosePlayback();
        return 0;
    }
    // By the device that sent it, talk stream or not: the other users' voice needs its
    // buffers back as much as the recording does.
    return media::RouteSoundMessage(message, wParam, lParam,
                                    {m_pTalkStream.get(), g_playingStream});
}

// ---- what the session asks of the frame -------------------------------------------------

void CMainFrame::AppendLine(const std::string& text) {
    if (m_pChatBar) m_pChatBar->AppendLine(text);
}

void CMainFrame::SetReceiveProgress(int pos) {
    if (m_pChatBar) m_pChatBar->SetReceiveProgress(pos);
}

void CMainFrame::SetSendProgress(int pos) {
    if (m_pChatBar) m_pChatBar->SetSendProgress(pos);
}

void CMainFrame::SetReceiveLamp(bool on) {
    if (m_pChatBar) m_pChatBar->SetReceiveLamp(on);
}

void CMainFrame::SetSendLamp(bool on) {
    if (m_pChatBar) m_pChatBar->SetSendLamp(on);
}

void CMainFrame::SetConnectedLamp(bool on) {
    if (m_pChatBar) m_pChatBar->SetConnectedLamp(on);
}

std::string CMainFrame::AvatarInfoValue(const std::string& key) const {
    return platform::GetProfileString(theApp.ProfilePath(), "Avatar Info", key);
}

void CMainFrame::AddAvatarToScene(SoNode* root) {
    SoMfcViewer* viewer = m_pView ? m_pView->GetViewer() : nullptr;
    SoSeparator* world = viewer ? viewer->GetRoot() : nullptr;
    if (world && root && world->findChild(root) < 0) world->addChild(root);
}

void CMainFrame::RemoveAvatarFromScene(SoNode* root) {
    SoMfcViewer* viewer = m_pView ? m_pView->GetViewer() : nullptr;
    SoSeparator* world = viewer ? viewer->GetRoot() : nullptr;
    const int index = world && root ? world->findChild(root) : -1;
    if (index >= 0) world->removeChild(index);
}

/*
 * Runs the audio test as a modal dialog around a CSoundStream of its own, separate from the talk
 * stream. The constructor registers a wave target that leads to WindowProc, so device
 * notifications and the end-of-playback command come back to the dialog and from there to the
 * stream. m_nTestState swaps between kIdle and kRecording until OK, Cancel or the destructor sets
 * kClosing, after which Record, Play, Full Duplex and WindowProc do nothing. g_keepSoundQueue is
 * raised at initialisation and has to be lowered on the way out, because it is global and affects
 * other streams too.
 */
#include "multiuser/AudioTestDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "controls/DialogUnits.h"
#include "controls/OptionsFile.h"
#include "controls/nav/Sliders.h"
#include "media/SoundStream.h"
#include "multiuser/MultiUserSession.h"
#include "platform/Ini.h"
#include "platform/MessageBox.h"

using controls::DluPos;
using controls::DluSize;

// Holds the device's whole volume word, not a percentage, so restoring it brings back both
// channels exactly.
uint32_t g_savedVolume = 0;

namespace {

const char* const kIntroText =
    "To Test audio, press Record, speak into the microphone, then click the Record button "
    "again.  The Play button will repeat the test sample.  Use the Volume slider to set the "
    "optimal volume level.";
const char* const kRecordText = "&Record";
const char* const kRecordingText = "&Recording";

// A volume word's left channel as 0..100.
int VolumePercent(uint32_t volume) {
    // Dividing by 655 keeps the result within 0..100: 0xFFFF gives 65535 / 655 = 100, and 0x8000
    // gives 32768 / 655 = 50.
    return int((volume & 0xFFFF) / 655);
}

}  // namespace

CAudioTestDlg::CAudioTestDlg(wxWindow* parent, std::string profilePath, CSoundStream* talkStream,
                             CVolumeSlider* chatVolume)
    : wxDialog(parent, wxID_ANY, "Audio Test"),
      m_pStream(std::make_unique<CSoundStream>()),
      m_strProfile(std::move(profilePath)),
      m_pTalkStream(talkStream),
      m_pChatVolume(chatVolume) {
    // Registered before ApplyOwnerSettings, which hands m_hWnd to the stream. The callback
    // captures this, so the destructor has to unregister it.
    m_hWnd = platform::RegisterWaveTarget(
        [this](unsigned message, uintptr_t wParam, uintptr_t lParam) -> long {
            return WindowProc(message, wParam, lParam);
        });
    ApplyOwnerSettings();

    controls::SetDluClientSize(this, 191, 138);
    new wxStaticBox(this, wxID_ANY, "", DluPos(this, 7, 7), DluSize(this, 176, 104));
    auto* intro = new wxStaticText(this, wxID_ANY, kIntroText, DluPos(this, 15, 17),
                                   DluSize(this, 114, 49), wxST_NO_AUTORESIZE);
    intro->Wrap(DluSize(this, 114, 49).x);
    m_pDuplexBox = new wxCheckBox(this, IDC_FULL_DUPLEX, "Full &Duplex", DluPos(this, 19, 70),
                                  DluSize(this, 49, 11));
    // The toolkit's box and mark take more room than the template gives them.
    wxSize duplexSize = m_pDuplexBox->GetBestSize();
    duplexSize.IncTo(DluSize(this, 49, 11));
    m_pDuplexBox->SetSize(duplexSize);
    m_pRecordButton =
        new wxButton(this, IDC_RECORD, kRecordText, DluPos(this, 15, 88), DluSize(this, 56, 16));
    new wxButton(this, IDC_PLAY, "&Play", DluPos(this, 75, 88), DluSize(this, 56, 16));

    // The volume slider in its sunken frame, the label above it.
    auto* volumeFrame =
        new wxPanel(this, wxID_ANY, DluPos(this, 140, 29), DluSize(this, 34, 70), wxBORDER_SUNKEN);
    new wxStaticText(volumeFrame, wxID_ANY, "Volume", DluPos(this, 1, 1), DluSize(this, 30, 8),
                     wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    // The parent is the frame, so the position counts from the frame's corner; the dialog is
    // passed only to convert the dialog units.
    m_pVolumeSlider = new CVolumeSlider(volumeFrame, IDC_VOLUME, 0, 0, 100, DluPos(this, 9, 9),
                                        DluSize(this, 13, 52), wxSL_VERTICAL);
    m_pTrackSlider = new CTrackSlider(this, IDC_TRACK, 0, 0, 100, DluPos(this, 165, 30),
                                      DluSize(this, 13, 39), wxSL_VERTICAL);
    m_pTrackSlider->Hide();
    auto* inLabel =
        new wxStaticText(this, wxID_ANY, "&In", DluPos(this, 165, 70), DluSize(this, 10, 8));
    inLabel->Hide();

    auto* ok = new wxButton(this, wxID_OK, "&OK", DluPos(this, 45, 117), DluSize(this, 50, 14));
    new wxButton(this, wxID_CANCEL, "&Cancel", DluPos(this, 101, 117), DluSize(this, 50, 14));
    ok->SetDefault();

    Bind(wxEVT_INIT_DIALOG, &CAudioTestDlg::OnInit, this);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnRecord(); }, IDC_RECORD);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnPlay(); }, IDC_PLAY);
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnFullDuplex(); }, IDC_FULL_DUPLEX);
    // These handlers do not skip the event, so the toolkit's own OK and Cancel handling does not
    // run; OnOK and OnCancel must end the modal loop themselves.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
}

CAudioTestDlg::~CAudioTestDlg() {
    // Closed some other way than OK or Cancel: the queue rule goes back to normal.
    if (m_bInitialised && m_nTestState != kClosing) g_keepSoundQueue = 0;
    // Set before the stream goes, so that a notification raised while its devices close is
    // answered -1 instead of reaching a stream being destroyed. The target is unregistered last,
    // since the stream still refers to it until then.
    m_nTestState = kClosing;
    m_pStream.reset();
    platform::UnregisterWaveTarget(m_hWnd);
}

// Called again before each recording and playback, so both start from the voice settings and this
// dialog's target whatever was changed in between.
void CAudioTestDlg::ApplyOwnerSettings() {
    if (m_pStream) m_pStream->UseVoiceSettings(m_hWnd);
}

bool CAudioTestDlg::StreamPlaying() const {
    // The stream reads the whole recording onto the device at once, so its own playing
    // flag drops long before the sound ends; the device stays open until the end.
    return m_pStream && (m_pStream->m_bPlaying || m_pStream->m_hWaveOut);
}

void CAudioTestDlg::OnInit(wxInitDialogEvent&) {
    OnInitDialog();
}

int CAudioTestDlg::OnInitDialog() {
    // OnInit does not skip the event, so the toolkit's default transfer does not happen by itself
    // and is made here.
    TransferDataToWindow();
    g_keepSoundQueue = 1;
    m_bInitialised = true;
    m_bFullDuplex = g_fullDuplex ? 1 : 0;
    m_pDuplexBox->SetValue(m_bFullDuplex != 0);
    m_bVolumeRead = platform::WaveOutGetVolume(0, &g_savedVolume) == platform::MMSYSERR_NOERROR;
    if (m_bVolumeRead && m_pVolumeSlider) {
        m_pVolumeSlider->SetRange(0, 100);
        // The vertical slider has its minimum at the top, so the scale is turned over: a volume of
        // 75 percent puts the thumb at 25, and full volume puts it at 0.
        m_pVolumeSlider->SetValue(100 - VolumePercent(g_savedVolume));
        m_pVolumeSlider->Refresh();
    }
    return 1;
}

// One button toggles the recording: from kIdle it starts one, from kRecording it stops it. The
// label and the duplex box change only once the stream reports that it is recording.
void CAudioTestDlg::OnRecord() {
    if (!m_pStream || m_nTestState == kClosing) return;
    if (m_pTalkStream) m_pTalkStream->ClosePlayback();
    ApplyOwnerSettings();
    if (m_nTestState == kIdle) {
        // A capture device left open from before is closed first, so StartRecording begins with
        // neither device held by this stream.
        if (m_pStream->m_hWaveIn) m_pStream->StopRecording();
        m_pStream->ClosePlayback();
        m_pStream->StartRecording();  // a new recording replaces the old one
        // Without a capture device the engine has said so; the dialog stays idle.
        if (!m_pStream->m_bRecording) return;
        m_pRecordButton->SetLabel(kRecordingText);
        m_nTestState = kRecording;
        // Locked while recording, so m_bFullDuplex cannot change under a running capture; OnPlay
        // relies on it to decide whether playing is allowed.
        m_pDuplexBox->Disable();
    } else {
        m_pDuplexBox->Enable();
        m_pRecordButton->SetLabel(kRecordText);
        m_pStream->StopRecording();
        m_nTestState = kIdle;
    }
}

void CAudioTestDlg::OnPlay() {
    if (!m_pStream || m_nTestState == kClosing) return;
    ApplyOwnerSettings();
    // In half duplex the recording has to be stopped before it can be played; in full duplex both
    // may run together.
    if (m_nTestState == kRecording && !m_bFullDuplex) return;
    if (g_playingStream) g_playingStream->ClosePlayback();
    if (m_pTalkStream) m_pTalkStream->StopRecording();
    // Tested before ClosePlayback, so a second click lets the sample play on rather than cutting
    // it off and starting again.
    if (StreamPlaying()) return;
    m_pStream->ClosePlayback();
    if (!m_bFullDuplex && m_pStream->m_hWaveIn) m_pStream->StopRecording();
    m_pStream->ReadSoundStream();
}

void CAudioTestDlg::OnFullDuplex() {
    if (!m_pStream || m_nTestState == kClosing) return;
    if (g_playingStream) g_playingStream->ClosePlayback();
    if (m_pTalkStream) m_pTalkStream->StopRecording();
    if (StreamPlaying()) {
        // The click is refused while the test sample plays: the box keeps its state.
        m_pDuplexBox->SetValue(m_bFullDuplex != 0);
        return;
    }
    // Playback, and in half duplex the capture too, is closed before the probe below opens devices
    // of its own, which a handle still held here could make fail.
    m_pStream->ClosePlayback();
    if (!m_bFullDuplex && m_pStream->m_hWaveIn) m_pStream->StopRecording();
    m_bFullDuplex = !m_bFullDuplex;
    // Setting the value from code raises no checkbox event, so this does not call the handler
    // again.
    m_pDuplexBox->SetValue(m_bFullDuplex != 0);
    if (m_bFullDuplex && !ProbeFullDuplex()) {
        m_bFullDuplex = 0;
        // A failed probe clears the shared flag at once, while a successful one reaches
        // g_fullDuplex only through OnOK.
        g_fullDuplex = 0;
        m_pDuplexBox->SetValue(false);
    }
}

// Capture is opened first and kept open while playback is tried, because the question is whether
// both work at the same time. Each exit closes whatever was opened. The target is 0 rather than
// m_hWnd, which keeps these opens and closes out of WindowProc.
int CAudioTestDlg::ProbeFullDuplex() {
    const platform::WaveFormat fmt = media::VoiceFormat(1);
    platform::WaveHandle in = 0, out = 0;
    if (platform::WaveInOpen(&in, platform::WAVE_MAPPER, fmt, 0) != platform::MMSYSERR_NOERROR) {
        if (in) platform::WaveInClose(in);
        platform::MessageBox("Failed to open audio input device. \n Reseting to half duplex mode.");
        return 0;
    }
    if (!in) {
        platform::MessageBox(
            " Failed to open audio input device. (null handle) \n Reseting to half duplex mode.");
        return 0;
    }
    if (platform::WaveOutOpen(&out, platform::WAVE_MAPPER, fmt, 0) != platform::MMSYSERR_NOERROR) {
        if (out) platform::WaveOutClose(out);
        platform::WaveInClose(in);
        platform::MessageBox(
            " Failed to open audio output device. \n Reseting to half duplex mode.");
        return 0;
    }
    if (!out) {
        platform::WaveInClose(in);
        platform::MessageBox(
            " Failed to open audio output device. (null handle) \n Reseting to half duplex mode.");
        return 0;
    }
    platform::WaveOutClose(out);
    platform::WaveInClose(in);
    return 1;
}

long CAudioTestDlg::WindowProc(unsigned message, uintptr_t wParam, uintptr_t lParam) {
    if (m_nTestState == kClosing || !m_pStream) return -1;
    switch (message) {
        case platform::MM_WIM_DATA:
        case platform::MM_WOM_DONE:
        case platform::MM_WIM_OPEN:
        case platform::MM_WOM_OPEN:
        case platform::MM_WIM_CLOSE:
        case platform::MM_WOM_CLOSE:
            return media::RouteSoundMessage(message, wParam, lParam, {m_pStream.get()});
        case platform::WM_COMMAND:
            if (wParam != CSoundStream::kAudioDoneCommand) return -1;
            // Until this command arrives the open output device keeps StreamPlaying true, so Play
            // and the duplex box are refused. The queue outlives the close because
            // g_keepSoundQueue is set, and Play can read it again.
            m_pStream->ClosePlayback();
            if (m_pStream->m_hStatusWnd) m_pStream->m_hStatusWnd->SetWindowText(" Ready ");
            return 0;
        default:
            return -1;
    }
}

void CAudioTestDlg::OnOK() {
    g_keepSoundQueue = 0;
    m_nTestState = kClosing;
    uint32_t volume = 0;
    // The volume is read back from the device rather than the slider. If the read fails, the chat
    // slider and the stored volume stay as they are, but the duplex choice is still saved.
    const bool read = platform::WaveOutGetVolume(0, &volume) == platform::MMSYSERR_NOERROR;
    g_fullDuplex = m_bFullDuplex;
    if (read && m_pChatVolume) m_pChatVolume->SyncWithDevice(volume);
    platform::IniFile ini(m_strProfile);
    // When the options file cannot be loaded nothing is written; the new duplex setting then lasts
    // only in g_fullDuplex.
    if (ini.Load()) {
        if (read) ini.SetInt(kSectionMultiuser, "Audio Volume", VolumePercent(volume));
        ini.SetInt(kSectionMultiuser, "Duplex Flag", m_bFullDuplex);
        ini.Save();
    }
    m_pStream.reset();
    EndModal(wxID_OK);
}

void CAudioTestDlg::OnCancel() {
    g_keepSoundQueue = 0;
    m_nTestState = kClosing;
    // Without a successful read g_savedVolume may be 0 or left from an earlier dialog, and writing
    // it would change the volume instead of restoring it.
    if (m_bVolumeRead) platform::WaveOutSetVolume(0, g_savedVolume);
    m_pStream.reset();
    EndModal(wxID_CANCEL);
}

// The audio test (dialog 540): Record captures and compresses the microphone as the
// Talk button does, Play decodes and plays the recording back, the Volume slider sets
// the output volume, Full Duplex says whether the sound card records and plays at once.
// OK keeps the volume and the duplex choice in the options file; Cancel puts the volume
// back as it was found.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <wx/dialog.h>

#include "platform/Wave.h"

class CSoundStream;
class CTrackSlider;
class CVolumeSlider;
class wxButton;
class wxCheckBox;
class wxInitDialogEvent;

// The output volume found when the audio test opened (Cancel restores it).
extern uint32_t g_savedVolume;

class CAudioTestDlg : public wxDialog {
public:
    enum {
        IDC_RECORD = 1000,
        IDC_PLAY = 1001,
        IDC_VOLUME = 1089,
        IDC_TRACK = 1090,
        IDC_FULL_DUPLEX = 1129,
    };
    enum TestState { kIdle = 0, kRecording = 1, kClosing = 99 };

    // profilePath: the options file. talkStream: the frame's talk stream, when there is
    // one; chatVolume: the chat bar's volume slider, brought to the volume on OK.
    CAudioTestDlg(wxWindow* parent, std::string profilePath, CSoundStream* talkStream = nullptr,
                  CVolumeSlider* chatVolume = nullptr);
    ~CAudioTestDlg() override;

    int OnInitDialog();
    void OnRecord();
    void OnPlay();
    void OnFullDuplex();
    void OnOK();
    void OnCancel();
    // The dialog's wave window: its stream's device notifications and the end of its
    // playback. -1 for what it leaves to the default handling.
    long WindowProc(unsigned message, uintptr_t wParam, uintptr_t lParam);
    // 1 when a capture and a playback device open together; else 0 after a box.
    static int ProbeFullDuplex();

    std::unique_ptr<CSoundStream> m_pStream;
    int m_bFullDuplex = 0;
    CTrackSlider* m_pTrackSlider = nullptr;
    CVolumeSlider* m_pVolumeSlider = nullptr;
    int m_nTestState = kIdle;

    // Whether the volume could be read at opening (only then does Cancel restore it).
    bool m_bVolumeRead = false;
    std::string m_strProfile;
    CSoundStream* m_pTalkStream = nullptr;
    CVolumeSlider* m_pChatVolume = nullptr;
    wxButton* m_pRecordButton = nullptr;
    wxCheckBox* m_pDuplexBox = nullptr;
    platform::WaveTarget m_hWnd = 0;

private:
    void ApplyOwnerSettings();
    // The recording is still being played: written to the device and not yet ended.
    bool StreamPlaying() const;
    void OnInit(wxInitDialogEvent& event);
    bool m_bInitialised = false;
};

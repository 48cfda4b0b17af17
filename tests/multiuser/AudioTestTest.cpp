// The audio test dialog, modal in a real window, on the wave layer's virtual-clock device:
// Record then Play gives back the recorded speech as the codec decodes it, the Full
// Duplex probe on a device that records and plays at once and on ones that do not, the
// volume slider, OK keeping the volume and the duplex choice, Cancel restoring the volume.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>

#include "controls/OptionsFile.h"
#include "controls/nav/Sliders.h"
#include "media/GsmCodec.h"
#include "media/SoundStream.h"
#include "multiuser/AudioTestDlg.h"
#include "platform/Ini.h"
#include "platform/MessageBox.h"
#include "platform/Ui.h"
#include "platform/WaveVirtual.h"
#include "support/Boxes.h"
#include "support/DialogDriver.h"
#include "support/Wav.h"
#include "support/WxTestEnv.h"

namespace {

const auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new wxtest::Environment("mu_audio_test"));

using Bytes = std::vector<uint8_t>;

using namespace wxtest::dialog;

// What a fresh decoder makes of the data messages of a recorded queue.
Bytes DecodeQueue(const CSoundStream& s) {
    GsmCodec* d = GsmCodecCreate(kGsmDecoder);
    GsmCodecSetDecoder(d, 1);
    Bytes out;
    for (size_t i = 0; i < s.GetMessageCount(); ++i) {
        const Bytes& m = s.GetMessage(i);
        if (m[0] != kSoundData) continue;
        for (size_t p = 6; p < m.size();) {
            uint8_t pcm[320];
            int32_t count = 0;
            const int r = GsmCodecDecode(d, int32_t(m.size() - p), &m[p], pcm, &count);
            if (r <= 0) break;
            out.insert(out.end(), pcm, pcm + 320);
            p += size_t(r);
        }
    }
    GsmCodecDestroy(d);
    return out;
}

class AudioTest : public testing::Test {
protected:
    void SetUp() override {
        ini = dir.Path("TOLMEN.INI");
        wxtest::WriteFile(ini, "[Multiuser Options]\nServer=a.example\n");
        device = std::make_shared<platform::VirtualWaveDevice>();
        platform::SetWaveBackend(device);
        platform::WaveOutSetVolume(0, 0xFFFFFFFFu);
        g_fullDuplex = 0;
        g_keepSoundQueue = 0;
    }
    void TearDown() override {
        platform::DispatchWaveMessages();
        platform::RunPendingUiCalls();
        platform::SetWaveBackend(nullptr);
        g_fullDuplex = 0;
    }
    // Opens the dialog modally; script runs inside and must close it.
    int Run(std::function<void(CAudioTestDlg&)> script) {
        CAudioTestDlg dlg(nullptr, ini);
        return wxtest::RunModal(dlg, [&] { script(dlg); });
    }
    std::string Get(const std::string& key) const {
        return platform::GetProfileString(ini, "Multiuser Options", key, "<missing>");
    }
    static std::string Label(CAudioTestDlg& dlg) {
        return dlg.m_pRecordButton->GetLabel().utf8_string();
    }
    // Speaks the speech into the microphone between two presses of Record.
    void Record(CAudioTestDlg& dlg, const Bytes& speech) {
        device->SetCaptureScript(speech);
        Click(&dlg, CAudioTestDlg::IDC_RECORD);
        device->RunFor(speech.size() * 1000 / 11025 + 300);
        Click(&dlg, CAudioTestDlg::IDC_RECORD);
    }

    testsupport::TempDir dir{"mu-audio-test"};
    std::string ini;
    std::shared_ptr<platform::VirtualWaveDevice> device;
    testsupport::BoxRecorder recorder;
    std::vector<std::string>& boxes = recorder.boxes;
};

TEST_F(AudioTest, RecordThenPlayGivesBackTheRecordedSpeech) {
    const Bytes speech = testsupport::Speech();
    ASSERT_GT(speech.size(), 20000u);
    Run([&](CAudioTestDlg& dlg) {
        EXPECT_EQ(1, g_keepSoundQueue);
        // Play before any recording plays nothing.
        Click(&dlg, CAudioTestDlg::IDC_PLAY);
        EXPECT_EQ(0, device->OpenDevices(false));

        device->SetCaptureScript(speech);
        Click(&dlg, CAudioTestDlg::IDC_RECORD);
        EXPECT_EQ("&Recording", Label(dlg));
        EXPECT_EQ(CAudioTestDlg::kRecording, dlg.m_nTestState);
        EXPECT_FALSE(dlg.m_pDuplexBox->IsEnabled());
        EXPECT_EQ(1, device->OpenDevices(true));
        Shot("audio_test_recording");
        // Play while recording without full duplex does nothing.
        Click(&dlg, CAudioTestDlg::IDC_PLAY);
        EXPECT_EQ(0, device->OpenDevices(false));
        device->RunFor(speech.size() * 1000 / 11025 + 300);
        Click(&dlg, CAudioTestDlg::IDC_RECORD);
        EXPECT_EQ("&Record", Label(dlg));
        EXPECT_EQ(CAudioTestDlg::kIdle, dlg.m_nTestState);
        EXPECT_TRUE(dlg.m_pDuplexBox->IsEnabled());
        EXPECT_EQ(0, device->OpenDevices(true));

        // The queue holds format, data ..., play, end.
        const CSoundStream& s = *dlg.m_pStream;
        ASSERT_GE(s.GetMessageCount(), 4u);
        EXPECT_EQ(kSoundFormat, s.GetMessage(0)[0]);
        EXPECT_EQ(kSoundPlay, s.GetMessage(s.GetMessageCount() - 2)[0]);
        EXPECT_EQ(kSoundEnd, s.GetMessage(s.GetMessageCount() - 1)[0]);
        const Bytes expected = DecodeQueue(s);
        EXPECT_GE(expected.size(), speech.size() / 2560 * 2560);

        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            device->ClearPlayed();
            Click(&dlg, CAudioTestDlg::IDC_PLAY);
            EXPECT_EQ(1, device->OpenDevices(false));
            device->RunFor(200);
            // A second Play while the sample plays does nothing.
            Click(&dlg, CAudioTestDlg::IDC_PLAY);
            device->RunFor(expected.size() * 1000 / 11025 + 500);
            // The end of playback closed the device; the recording stays for another Play.
            EXPECT_EQ(0, device->OpenDevices(false));
            EXPECT_EQ(0u, dlg.m_pStream->m_hWaveOut);
            EXPECT_EQ(expected, device->Played());
        }
        // And what played sounds like speech.
        int loud = 0;
        for (uint8_t b : device->Played()) loud += std::abs(int(b) - 128) > 20;
        EXPECT_GT(loud, 1000);
        Click(&dlg, wxID_CANCEL);
    });
    EXPECT_EQ(0, g_keepSoundQueue);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(AudioTest, FullDuplexIsProbedOnTheDevice) {
    struct Case {
        const char* name;
        std::function<void(platform::VirtualWaveDevice&)> device;
        bool duplex;
        const char* box;
    };
    const Case cases[] = {
        {"records and plays at once", [](platform::VirtualWaveDevice&) {}, true, nullptr},
        {"one way at a time", [](platform::VirtualWaveDevice& d) { d.SetHalfDuplex(true); }, false,
         " Failed to open audio output device. \n Reseting to half duplex mode."},
        {"no microphone", [](platform::VirtualWaveDevice& d) { d.SetAvailable(true, false); },
         false, "Failed to open audio input device. \n Reseting to half duplex mode."},
        {"no speaker", [](platform::VirtualWaveDevice& d) { d.SetAvailable(false, false); }, false,
         " Failed to open audio output device. \n Reseting to half duplex mode."},
        {"busy microphone",
         [](platform::VirtualWaveDevice& d) {
             d.InjectFailure(platform::WaveOp::OpenIn, platform::MMSYSERR_ALLOCATED);
         },
         false, "Failed to open audio input device. \n Reseting to half duplex mode."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device = std::make_shared<platform::VirtualWaveDevice>();
        platform::SetWaveBackend(device);
        c.device(*device);
        boxes.clear();
        g_fullDuplex = 1;  // a wrong choice kept from before is cleared by a failed probe
        Run([&](CAudioTestDlg& dlg) {
            EXPECT_TRUE(dlg.m_pDuplexBox->GetValue());    // shows the program's flag
            Click(&dlg, CAudioTestDlg::IDC_FULL_DUPLEX);  // off: no probe
            EXPECT_FALSE(dlg.m_pDuplexBox->GetValue());
            EXPECT_TRUE(boxes.empty());
            Click(&dlg, CAudioTestDlg::IDC_FULL_DUPLEX);  // on: probed
            EXPECT_EQ(c.duplex, dlg.m_pDuplexBox->GetValue());
            EXPECT_EQ(c.duplex ? 1 : 0, dlg.m_bFullDuplex);
            EXPECT_EQ(c.duplex ? 1 : 0, g_fullDuplex);
            if (c.box) {
                ASSERT_EQ(1u, boxes.size());
                EXPECT_EQ(c.box, boxes[0]);
            } else {
                EXPECT_TRUE(boxes.empty());
            }
            // The probe leaves nothing open.
            EXPECT_EQ(0, device->OpenDevices(true));
            EXPECT_EQ(0, device->OpenDevices(false));
            Click(&dlg, wxID_OK);
        });
        EXPECT_EQ(c.duplex ? "1" : "0", Get("Duplex Flag"));
        EXPECT_EQ(c.duplex ? 1 : 0, g_fullDuplex);
    }
}

TEST_F(AudioTest, WithFullDuplexPlaybackAndCaptureRunTogether) {
    const Bytes speech = testsupport::Speech();
    Run([&](CAudioTestDlg& dlg) {
        Click(&dlg, CAudioTestDlg::IDC_FULL_DUPLEX);
        ASSERT_EQ(1, dlg.m_bFullDuplex);
        Record(dlg, speech);
        // A second recording plays alongside the first one's playback.
        device->SetCaptureScript(speech);
        Click(&dlg, CAudioTestDlg::IDC_RECORD);
        device->RunFor(1000);
        Click(&dlg, CAudioTestDlg::IDC_PLAY);
        EXPECT_EQ(1, device->OpenDevices(true));
        EXPECT_EQ(1, device->OpenDevices(false));
        device->RunFor(500);
        EXPECT_FALSE(device->Played().empty());
        Click(&dlg, CAudioTestDlg::IDC_RECORD);
        Click(&dlg, wxID_CANCEL);
    });
    EXPECT_EQ(0, device->OpenDevices(true));
    EXPECT_EQ(0, device->OpenDevices(false));
}

TEST_F(AudioTest, RecordingIsShownOnlyWhenCaptureOpened) {
    device->SetAvailable(true, false);
    Run([&](CAudioTestDlg& dlg) {
        Click(&dlg, CAudioTestDlg::IDC_RECORD);
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(" Failed to open audio input device. \n Device may be busy or not available.",
                  boxes[0]);
        EXPECT_EQ("&Record", Label(dlg));
        EXPECT_EQ(CAudioTestDlg::kIdle, dlg.m_nTestState);
        EXPECT_TRUE(dlg.m_pDuplexBox->IsEnabled());
        // The microphone is back: the next press records.
        device->SetAvailable(true, true);
        Click(&dlg, CAudioTestDlg::IDC_RECORD);
        EXPECT_EQ("&Recording", Label(dlg));
        Click(&dlg, CAudioTestDlg::IDC_RECORD);
        Click(&dlg, wxID_CANCEL);
    });
}

// The slider counts from the top: position 0 is full volume.
TEST_F(AudioTest, VolumeSliderOkKeepsTheVolumeCancelRestoresIt) {
    platform::WaveOutSetVolume(0, 0xFFFFu);
    Run([&](CAudioTestDlg& dlg) {
        EXPECT_EQ(0, dlg.m_pVolumeSlider->GetValue());
        Shot("audio_test");
        Click(&dlg, wxID_OK);
    });
    EXPECT_EQ("100", Get("Audio Volume"));
    EXPECT_EQ("0", Get("Duplex Flag"));
    EXPECT_EQ("a.example", Get("Server"));

    // Moved to 30 from the top: the device plays at 70 at once.
    platform::WaveOutSetVolume(0, (40u * 655) << 16 | 40u * 655);
    Run([&](CAudioTestDlg& dlg) {
        EXPECT_EQ(60, dlg.m_pVolumeSlider->GetValue());
        dlg.m_pVolumeSlider->SetValue(30);
        wxCommandEvent ev(wxEVT_SLIDER, dlg.m_pVolumeSlider->GetId());
        ev.SetEventObject(dlg.m_pVolumeSlider);
        ev.SetInt(30);
        dlg.m_pVolumeSlider->GetEventHandler()->ProcessEvent(ev);
        uint32_t now = 0;
        platform::WaveOutGetVolume(0, &now);
        EXPECT_EQ(70u * 655, now & 0xFFFF);
        Click(&dlg, wxID_OK);
    });
    EXPECT_EQ("70", Get("Audio Volume"));

    // Cancel after a move: the volume found at opening comes back, nothing is written.
    const std::string file = wxtest::ReadFile(ini);
    platform::WaveOutSetVolume(0, 0x12341234u);
    Run([&](CAudioTestDlg& dlg) {
        dlg.m_pVolumeSlider->SetValue(90);
        wxCommandEvent ev(wxEVT_SLIDER, dlg.m_pVolumeSlider->GetId());
        ev.SetEventObject(dlg.m_pVolumeSlider);
        dlg.m_pVolumeSlider->GetEventHandler()->ProcessEvent(ev);
        Click(&dlg, CAudioTestDlg::IDC_FULL_DUPLEX);
        Click(&dlg, wxID_CANCEL);
    });
    uint32_t after = 0;
    platform::WaveOutGetVolume(0, &after);
    EXPECT_EQ(0x12341234u, after);
    EXPECT_EQ(file, wxtest::ReadFile(ini));
    EXPECT_EQ(0, g_fullDuplex);
}

}  // namespace

// The chat bar: the lower multi-user pane of the frame. A line to type into (Out), the
// text sent and received so far (In), the Talk button, the Broadcast box, the voice
// volume slider, the session's three status lamps and two hidden progress bars. Enter
// in the Out line sends the line to the selected user (with Broadcast to every user
// who takes text in); the session writes its status lines and received text into In.
#pragma once
#include <string>

#include "controls/DialogBar.h"
#include "multiuser/ReceivedText.h"

class CStatusLamps;
class CVolumeSlider;
class wxButton;
class wxCheckBox;
class wxCommandEvent;
class wxGauge;
class wxTextCtrl;

namespace multiuser {
class MultiUserFrame;
}

class CChatDialogBar : public CDialogBar {
public:
    enum {
        IDC_TALK_BUTTON = 1002,
        IDC_BROADCAST = 1077,
        IDC_OUT_LINE = 1079,
        IDC_IN_BOX = 1080,
        IDC_SEND_PROGRESS = 1086,
        IDC_RECEIVE_PROGRESS = 1087,
        IDC_VOLUME = 1089,
        IDC_LAMPS = 1131,
    };
    // The In box keeps about this many characters: a peer's flood of lines must not
    // grow it without end. The oldest lines go first.
    static constexpr long kMaxInText = long(multiuser::kMaxShownText);
    // A line longer than this is cut here (and marked so), and the lines above it stay.
    // The toolkit wraps a long unbroken line in time that grows with its square (64 K
    // characters take seconds); this many take a few tens of milliseconds.
    static constexpr long kMaxInLine = 4096;

    CChatDialogBar() = default;
    ~CChatDialogBar() override;

    // Dialog template 437 is 534 x 82 dialog units.
    static wxSize TemplateSize(wxWindow* parent);
    // Makes the bar (hidden) with its controls; the volume slider starts at the output
    // device's volume and the lamp picture is loaded. False when the window fails.
    bool Create(wxWindow* parent, int templateId, const wxSize& size);

    // One line at the end of the In box, scrolled into view.
    void AppendLine(const std::string& text);
    // Empties the In box and the Out line.
    void ClearText();
    void SetSendProgress(int pos);
    void SetReceiveProgress(int pos);
    void SetSendLamp(bool on);
    void SetReceiveLamp(bool on);
    void SetConnectedLamp(bool on);
    // Repaints the lamps control (erasing).
    void RepaintLamps();
    void SetTalkButtonText(const std::string& text);

    // Enter in the Out line: queues the line as a text message, shows it in In and
    // empties Out; without a logged-in session the "Notice" box, and Out keeps it.
    void SendTypedLine();
    // The Broadcast box was clicked.
    void OnBroadcast();

    // What the tests and the frame read back.
    std::string InText() const;
    std::string OutText() const;
    std::string TalkButtonText() const;

    // The frame the bar sends lines and the Talk button to; set by the frame.
    multiuser::MultiUserFrame* m_pUsersFrame = nullptr;

    wxGauge* m_pReceiveProgress = nullptr;
    wxGauge* m_pSendProgress = nullptr;
    // The Broadcast box is set: text and files go to every user whose text flag is set.
    int m_bBroadcast = 0;
    // Set once a typed line has been queued.
    int m_bLineSent = 0;
    CVolumeSlider* m_pVolumeSlider = nullptr;
    CStatusLamps* m_pLamps = nullptr;
    std::string m_strOut;
    // The line being sent.
    std::string m_strLine;

    wxTextCtrl* m_pOut = nullptr;
    wxTextCtrl* m_pIn = nullptr;
    wxButton* m_pTalk = nullptr;
    wxCheckBox* m_pBroadcastBox = nullptr;

private:
    void OnTalkButton(wxCommandEvent& event);
};

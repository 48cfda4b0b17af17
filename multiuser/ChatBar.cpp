/*
 * Builds the chat bar's controls and carries text between them and the multi-user frame. Create
 * has to run first: it lays the controls out in dialog units and binds their events, and until
 * then the control pointers are null, which the setters and readers test for. A typed line goes
 * from Out through SendTypedLine to m_pUsersFrame and is then echoed by AppendLine, which also
 * bounds what In holds.
 */
#include "multiuser/ChatBar.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/gauge.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/DialogUnits.h"
#include "controls/nav/Sliders.h"
#include "controls/nav/StatusLamps.h"
#include "multiuser/MultiUserFrame.h"
#include "platform/MessageBox.h"
#include "platform/WxText.h"
#include "resources/Ids.h"

namespace {

const char* const kNoSessionText = "Multiuser Session Not Started or Network Error";
const char* const kNoSessionCaption = "Notice";
// In the In box instead of a line that would reach nobody; the Out line keeps it.
const char* const kNobodySelected =
    "Not sent: no user is selected. Double-click a user in the travelers list, or check "
    "Broadcast.";
const char* const kNobodyTakesText = "Not sent: no user is selected, and no user takes text in.";

// A progress position on a gauge of 0..100 (the session passes 0; nothing else is
// trusted to stay in range, and a gauge asserts outside it).
int ProgressPosition(int pos) {
    // For example -5 becomes 0 and 140 becomes 100.
    return std::clamp(pos, 0, 100);
}

}  // namespace

CChatDialogBar::~CChatDialogBar() = default;

wxSize CChatDialogBar::TemplateSize(wxWindow* parent) {
    return parent->ConvertDialogToPixels(wxSize(534, 82));
}

bool CChatDialogBar::Create(wxWindow* parent, int templateId, const wxSize& size) {
    if (!CDialogBar::Create(parent, templateId, size)) return false;
    // Dialog units scale with a window's font, so the template font is set before any position is
    // converted.
    controls::UseTemplateFont(this);
    const controls::OwnDlu dlu(this);
    SetSize(dlu.Size(534, 82));
    // The frames first, so the controls inside them lie above them.
    new wxStaticBox(this, wxID_ANY, "", dlu.Pos(4, 0), dlu.Size(305, 78));
    new wxStaticBox(this, wxID_ANY, "", dlu.Pos(312, 0), dlu.Size(109, 78));
    new wxStaticBox(this, wxID_ANY, "Status", dlu.Pos(319, 7), dlu.Size(53, 27));
    new wxStaticBox(this, wxID_ANY, "", dlu.Pos(385, 6), dlu.Size(26, 59));

    new wxStaticText(this, wxID_ANY, "&Out:", dlu.Pos(9, 10));
    // One line that scrolls sideways; Enter sends it.
    m_pOut = new wxTextCtrl(this, res::WxId(IDC_OUT_LINE), "", dlu.Pos(23, 8), dlu.Size(281, 13),
                            wxTE_PROCESS_ENTER | wxTE_NOHIDESEL);
    new wxStaticText(this, wxID_ANY, "In:", dlu.Pos(12, 44));
    m_pIn = new wxTextCtrl(this, res::WxId(IDC_IN_BOX), "", dlu.Pos(23, 24), dlu.Size(281, 50),
                           wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL);

    m_pTalk =
        new wxButton(this, res::WxId(IDC_TALK_BUTTON), "Talk", dlu.Pos(321, 56), dlu.Size(51, 15));
    m_pBroadcastBox = new wxCheckBox(this, res::WxId(IDC_BROADCAST), "&Broadcast", dlu.Pos(325, 41),
                                     dlu.Size(52, 10));
    controls::GrowToBestSize(m_pBroadcastBox);

    // The lamps are made in two steps, so a failed Create leaves an object without a window. It is
    // deleted and the pointer set to null, and the bar goes on without lamps, since each lamp
    // setter tests m_pLamps.
    m_pLamps = new CStatusLamps;
    if (m_pLamps->Create(this, IDC_LAMPS, dlu.Pos(320, 18), dlu.Size(52, 13))) {
        CStatusLamps::LoadLampBitmap();
    } else {
        delete m_pLamps;
        m_pLamps = nullptr;
    }
    m_pVolumeSlider = new CVolumeSlider(this, res::WxId(IDC_VOLUME), 0, 0, 100, dlu.Pos(392, 14),
                                        dlu.Size(13, 48));
    m_pVolumeSlider->SetRange(0, 100);
    m_pVolumeSlider->SyncWithDevice(0);
    // A slider narrower than the toolkit draws one is not drawn at all: centred in its
    // frame at the width it needs.
    const int need = m_pVolumeSlider->GetBestSize().x;
    // Half the difference goes on each side: in a frame at x 770 that is 52 pixels wide, a slider
    // needing 40 goes to 776, and one needing 60 to 766, 4 pixels over at both edges.
    if (need > m_pVolumeSlider->GetSize().x) {
        const wxRect frame(dlu.Pos(385, 6), dlu.Size(26, 59));
        m_pVolumeSlider->SetSize(frame.x + (frame.width - need) / 2, dlu.Pos(392, 14).y, need,
                                 dlu.Size(13, 48).y);
    }
    new wxStaticText(this, wxID_ANY, "Volume", dlu.Pos(385, 67));

    m_pSendProgress = new wxGauge(this, res::WxId(IDC_SEND_PROGRESS), 100, dlu.Pos(513, 71),
                                  dlu.Size(6, 9), wxGA_HORIZONTAL);
    m_pReceiveProgress = new wxGauge(this, res::WxId(IDC_RECEIVE_PROGRESS), 100, dlu.Pos(521, 71),
                                     dlu.Size(6, 9), wxGA_HORIZONTAL);
    m_pSendProgress->Hide();
    m_pReceiveProgress->Hide();

    m_pOut->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { SendTypedLine(); });
    m_pBroadcastBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnBroadcast(); });
    // The Talk button is the frame's; it stops here so that it runs once.
    m_pTalk->Bind(wxEVT_BUTTON, &CChatDialogBar::OnTalkButton, this);
    return true;
}

void CChatDialogBar::OnTalkButton(wxCommandEvent&) {
    if (m_pUsersFrame) m_pUsersFrame->OnTalk();
}

void CChatDialogBar::AppendLine(const std::string& text) {
    if (!m_pIn) return;
    wxString line = platform::FromUtf8OrLatin1(text);
    // A line of 5000 characters keeps its first 4095 and gets an ellipsis, 4096 in all. The count
    // is in characters of the converted string, not in bytes of the input.
    if (long(line.length()) > kMaxInLine)
        line = line.Left(size_t(kMaxInLine - 1)) + wxUniChar(0x2026);
    m_pIn->SetInsertionPointEnd();
    m_pIn->AppendText(line + "\n");
    const long length = m_pIn->GetLastPosition();
    if (length > kMaxInText) {
        // Drop whole lines from the top until a quarter of the room is free again.
        const wxString all = m_pIn->GetValue();
        // Were the limit 1000, a text of 1010 would get a first cut at 260, leaving 750; the cut
        // then moves past the next newline, so that what stays begins with a whole line.
        size_t cut = all.length() - size_t(kMaxInText * 3 / 4);
        const size_t newline = all.find('\n', cut);
        cut = newline == wxString::npos ? all.length() : newline + 1;
        m_pIn->Remove(0, long(cut));
        // Removing text at the top can move the caret and the view, so both go back to the newest
        // line.
        m_pIn->SetInsertionPointEnd();
        m_pIn->ShowPosition(m_pIn->GetLastPosition());
    }
}

void CChatDialogBar::ClearText() {
    if (m_pIn) m_pIn->Clear();
    if (m_pOut) m_pOut->Clear();
    m_strOut.clear();
}

void CChatDialogBar::SetSendProgress(int pos) {
    if (m_pSendProgress) m_pSendProgress->SetValue(ProgressPosition(pos));
}

void CChatDialogBar::SetReceiveProgress(int pos) {
    if (m_pReceiveProgress) m_pReceiveProgress->SetValue(ProgressPosition(pos));
}

void CChatDialogBar::SetSendLamp(bool on) {
    if (m_pLamps) m_pLamps->SetSendLamp(on);
}

void CChatDialogBar::SetReceiveLamp(bool on) {
    if (m_pLamps) m_pLamps->SetReceiveLamp(on);
}

void CChatDialogBar::SetConnectedLamp(bool on) {
    if (m_pLamps) m_pLamps->SetConnectedLamp(on);
}

void CChatDialogBar::RepaintLamps() {
    if (m_pLamps) m_pLamps->Refresh(true);
}

// The text must be valid UTF-8: wxString::FromUTF8 gives an empty string for malformed input,
// which would blank the button.
void CChatDialogBar::SetTalkButtonText(const std::string& text) {
    if (m_pTalk) m_pTalk->SetLabel(wxString::FromUTF8(text));
}

void CChatDialogBar::SendTypedLine() {
    if (!m_pOut) return;
    m_strOut = m_pOut->GetValue().utf8_string();
    m_strLine = m_strOut;
    if (m_pUsersFrame && m_pUsersFrame->TextReachesNobody()) {
        AppendLine(m_bBroadcast ? kNobodyTakesText : kNobodySelected);
        return;
    }
    // A missing frame counts as no session. The echo comes after this test, so In does not show a
    // line that was not queued.
    if (!m_pUsersFrame || !m_pUsersFrame->QueueTextMessage(m_strLine)) {
        platform::MessageBox(kNoSessionText, kNoSessionCaption, platform::MB_OK);
        return;
    }
    AppendLine(m_strLine);
    m_pOut->Clear();
    m_strOut.clear();
    m_bLineSent = 1;
}

// The flag is the state and the box follows it. After a click the box has already changed, so
// SetValue confirms it; on a direct call SetValue brings it into line. SetValue sends no checkbox
// event, so this does not run twice.
void CChatDialogBar::OnBroadcast() {
    m_bBroadcast = !m_bBroadcast;
    if (m_pBroadcastBox) m_pBroadcastBox->SetValue(m_bBroadcast != 0);
}

std::string CChatDialogBar::InText() const {
    return m_pIn ? m_pIn->GetValue().utf8_string() : std::string();
}

// Reads the control itself: m_strOut is a copy taken on Enter and does not follow later typing.
std::string CChatDialogBar::OutText() const {
    return m_pOut ? m_pOut->GetValue().utf8_string() : std::string();
}

std::string CChatDialogBar::TalkButtonText() const {
    return m_pTalk ? m_pTalk->GetLabel().utf8_string() : std::string();
}

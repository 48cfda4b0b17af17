// Message boxes and beeps on wxMessageDialog / wxBell, through a replaceable sink.
// With TOLMEN_BATCH=1 in the environment (the host's screenshot mode), or with no wx
// application at all, boxes go to stderr and take their default answer.
#include "platform/MessageBox.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {
namespace {

// Guards both sinks. It is held only while a sink is copied or swapped, never while one runs.
std::mutex g_lock;
MessageSink g_sink;
BeepSink g_beep;

bool HaveGuiApp() {
    wxAppConsole* app = wxAppConsole::GetInstance();
    return app && app->IsGUI();
}

// Unset, empty and exactly "0" mean off; any other value, even "no", turns batch mode on.
bool BatchMode() {
    const char* v = std::getenv("TOLMEN_BATCH");
    return v && *v && std::strcmp(v, "0") != 0;
}

int WxMessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    long style = 0;
    // The low four bits are a number, not separate flags. A value above 5 gets a plain OK box here
    // and counts as MB_OK in DefaultAnswer, so the two agree.
    unsigned buttons = flags & 0xF;
    int def = DefaultAnswer(flags);
    switch (buttons) {
        case MB_OKCANCEL:
        case MB_RETRYCANCEL:
            style = wxOK | wxCANCEL;
            break;
        case MB_YESNO:
            style = wxYES_NO;
            break;
        // The three-button boxes borrow wx's Yes, No and Cancel. Abort/Retry/Ignore gets its own
        // labels below, and its result must be mapped back separately.
        case MB_YESNOCANCEL:
        case MB_ABORTRETRYIGNORE:
            style = wxYES_NO | wxCANCEL;
            break;
        default:
            style = wxOK;
            break;
    }
    // The icon is one number within these bits: 0x30 is the warning icon, not 0x10 and 0x20
    // together, so the whole field is compared.
    switch (flags & 0xF0) {
        case MB_ICONHAND:
            style |= wxICON_ERROR;
            break;
        case MB_ICONQUESTION:
            style |= wxICON_QUESTION;
            break;
        case MB_ICONEXCLAMATION:
            style |= wxICON_WARNING;
            break;
        case MB_ICONASTERISK:
            style |= wxICON_INFORMATION;
            break;
        default:
            break;
    }
    if (def == IDNO) style |= wxNO_DEFAULT;
    if (def == IDCANCEL && buttons != MB_OKCANCEL && buttons != MB_RETRYCANCEL)
        style |= wxCANCEL_DEFAULT;
    if (def == IDCANCEL && (buttons == MB_OKCANCEL || buttons == MB_RETRYCANCEL))
        style |= wxCANCEL_DEFAULT;
    wxMessageDialog dlg(nullptr, wxString::FromUTF8(text), wxString::FromUTF8(caption), style);
    if (buttons == MB_RETRYCANCEL) dlg.SetOKCancelLabels("&Retry", "Cancel");
    if (buttons == MB_ABORTRETRYIGNORE) dlg.SetYesNoCancelLabels("&Abort", "&Retry", "&Ignore");
    int r = dlg.ShowModal();
    // Relabelled boxes are translated first, because the general switch would turn their wx ids
    // into IDOK, IDYES or IDNO, which their callers do not expect.
    switch (buttons) {
        case MB_RETRYCANCEL:
            return r == wxID_OK ? IDRETRY : IDCANCEL;
        case MB_ABORTRETRYIGNORE:
            return r == wxID_YES ? IDABORT : r == wxID_NO ? IDRETRY : IDIGNORE;
        default:
            break;
    }
    switch (r) {
        case wxID_OK:
            return IDOK;
        case wxID_YES:
            return IDYES;
        case wxID_NO:
            return IDNO;
        default:
            return IDCANCEL;
    }
}

}  // namespace

// Each table is indexed by the button number and holds the answer of the first, second or third
// button. Flags 0x103 give b = 3 and the second table, so IDNO; 0x203 gives IDCANCEL. Where a box
// has fewer buttons, the later tables repeat its last one: 0x204 still gives IDNO.
int DefaultAnswer(unsigned flags) {
    static const int first[] = {IDOK, IDOK, IDABORT, IDYES, IDYES, IDRETRY};
    static const int second[] = {IDOK, IDCANCEL, IDRETRY, IDNO, IDNO, IDCANCEL};
    static const int third[] = {IDOK, IDCANCEL, IDIGNORE, IDCANCEL, IDNO, IDCANCEL};
    unsigned b = flags & 0xF;
    if (b > 5) b = 0;
    if (flags & MB_DEFBUTTON3) return third[b];
    if (flags & MB_DEFBUTTON2) return second[b];
    return first[b];
}

MessageSink StderrMessageSink() {
    return [](const std::string& text, const std::string& caption, unsigned flags) {
        std::fprintf(stderr, "message box: %s: %s\n", caption.c_str(), text.c_str());
        return DefaultAnswer(flags);
    };
}

// The sink is copied under the lock and called after it is released. The mutex is not recursive,
// so a sink that opens another box or calls SetMessageSink would otherwise deadlock. An installed
// sink takes precedence over batch mode.
int MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    MessageSink sink;
    {
        std::lock_guard<std::mutex> l(g_lock);
        sink = g_sink;
    }
    if (sink) return sink(text, caption, flags);
    if (BatchMode() || !HaveGuiApp()) return StderrMessageSink()(text, caption, flags);
    return WxMessageBox(text, caption, flags);
}

void MessageBeep(unsigned type) {
    BeepSink sink;
    {
        std::lock_guard<std::mutex> l(g_lock);
        sink = g_beep;
    }
    if (sink) return sink(type);
    if (!BatchMode() && HaveGuiApp()) wxBell();
}

// After the swap the parameter holds the previous sink, which the caller can keep and put back
// later.
MessageSink SetMessageSink(MessageSink sink) {
    std::lock_guard<std::mutex> l(g_lock);
    std::swap(g_sink, sink);
    return sink;
}

BeepSink SetBeepSink(BeepSink sink) {
    std::lock_guard<std::mutex> l(g_lock);
    std::swap(g_beep, sink);
    return sink;
}

}  // namespace platform

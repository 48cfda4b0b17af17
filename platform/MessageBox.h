// Message boxes and beeps go through a replaceable sink. The default shows a
// wxMessageDialog / rings wxBell; the host's batch mode and the tests install sinks
// that print to stderr and answer with the default button.
#pragma once
#include <functional>
#include <string>

namespace platform {

// Buttons and icons, numbered as the classic MessageBox flags so tables copy over.
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONHAND = 0x10,
    MB_ICONSTOP = 0x10,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = 0x30,
    MB_ICONASTERISK = 0x40,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
};
// Answers.
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

using MessageSink =
    std::function<int(const std::string& text, const std::string& caption, unsigned flags)>;
using BeepSink = std::function<void(unsigned type)>;

// Shows a box (modal) and returns the answer.
int MessageBox(const std::string& text, const std::string& caption = "", unsigned flags = MB_OK);
void MessageBeep(unsigned type = 0);

// The answer a box gives when nobody is there to click: its default button.
int DefaultAnswer(unsigned flags);

// nullptr restores the default sink. Returns the previous sink.
MessageSink SetMessageSink(MessageSink sink);
BeepSink SetBeepSink(BeepSink sink);
// A sink that writes "caption: text" to stderr and returns DefaultAnswer.
MessageSink StderrMessageSink();

}  // namespace platform

// The system's help: HTML books of our own shown in wxHtmlHelpController. A book is
// named by its file under the install directory ("tolmen.hlp" for the frame's help,
// "TLplugin.hlp" for the view's); each is an HTML help project (contents, index and
// pages under help/ beside it). One controller per book, made on first use.
#pragma once
#include <string>

class wxWindow;
class wxHtmlHelpController;

namespace shell {

constexpr const char* kFrameHelpBook = "tolmen.hlp";
constexpr const char* kViewHelpBook = "TLplugin.hlp";

// The book's full path: the install directory and the name joined with a separator.
std::string HelpBookPath(const std::string& book);
// Opens the book at its contents page. False (after telling the user) when the book
// cannot be read.
bool ShowHelpContents(const std::string& book, wxWindow* parent);
// The book's controller once it has been opened (tests look at its window).
wxHtmlHelpController* HelpController(const std::string& book);
// Closes every help window and forgets the controllers.
void CloseAllHelp();

}  // namespace shell

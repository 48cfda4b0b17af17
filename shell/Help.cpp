#include "shell/Help.h"

#include "platform/MessageBox.h"
#include "shell/PluginApp.h"

#include <wx/filename.h>
#include <wx/html/helpctrl.h>

#include <map>
#include <memory>

namespace shell {
namespace {

std::map<std::string, std::unique_ptr<wxHtmlHelpController>>& Controllers() {
    static std::map<std::string, std::unique_ptr<wxHtmlHelpController>> controllers;
    return controllers;
}

}  // namespace

std::string HelpBookPath(const std::string& book) {
    return shell::InstallPath(book);
}

bool ShowHelpContents(const std::string& book, wxWindow* parent) {
    auto& all = Controllers();
    auto it = all.find(book);
    // A book whose window the user closed gets a fresh one (see below why the window
    // must stand before the book comes in).
    if (it != all.end() && !it->second->GetFrame()) {
        all.erase(it);
        it = all.end();
    }
    if (it == all.end()) {
        const std::string path = HelpBookPath(book);
        if (!wxFileName::FileExists(wxString::FromUTF8(path))) {
            platform::MessageBox("Cannot find the help file " + path + ".", "Help",
                                 platform::MB_OK);
            return false;
        }
        // A window of its own (no parent): it may outlive the frame that opened it.
        // No settings are written; the help window remembers nothing across runs.
        (void)parent;
        auto controller = std::make_unique<wxHtmlHelpController>(wxHF_DEFAULT_STYLE, nullptr);
        controller->SetTitleFormat("Tolmen Help: %s");
        // The window first, empty: made with a book, its contents tree is filled while
        // it still has its first, tiny size, and GTK complains of scroll bars given less
        // room than they need. Shown, it has its own size when the book comes in.
        controller->DisplayContents();
        if (!controller->AddBook(wxFileName(wxString::FromUTF8(path)), false)) {
            controller->Quit();
            platform::MessageBox("The help file " + path + " cannot be read.", "Help",
                                 platform::MB_OK);
            return false;
        }
        it = all.emplace(book, std::move(controller)).first;
    }
    return it->second->DisplayContents();
}

// The map keeps ownership: the pointer dangles after CloseAllHelp.
wxHtmlHelpController* HelpController(const std::string& book) {
    auto it = Controllers().find(book);
    return it == Controllers().end() ? nullptr : it->second.get();
}

void CloseAllHelp() {
    // Quit runs while the controllers still exist; clearing the map then deletes them.
    for (auto& c : Controllers()) c.second->Quit();
    Controllers().clear();
}

}  // namespace shell

#include "world/commands/ModalRunner.h"

#include "platform/TextUndo.h"

#include <wx/dialog.h>

namespace world {
namespace {
ModalRunner& Runner() {
    static ModalRunner runner;
    return runner;
}
}  // namespace

int RunModal(wxDialog& dialog) {
    // Its edit boxes undo as edit boxes do.
    platform::KeepOneUndoBelow(&dialog);
    if (Runner()) return Runner()(dialog);
    return dialog.ShowModal();
}

ModalRunner SetModalRunner(ModalRunner runner) {
    // Copied before the assignment below overwrites the only stored runner.
    ModalRunner old = Runner();
    Runner() = std::move(runner);
    return old;
}

}  // namespace world

#include "resources/Commands.h"
#include "resources/Ids.h"
#include "resources/Strings.h"
#include "world/commands/CmdUIBridge.h"

namespace world {

bool InIdSpace(int wxId) {
    // The shifted images of 32767.. and 57344.. (see WxId).
    if (wxId >= 8191 && wxId <= 20991) return true;
    const int id = res::CommandId(wxId);
    return res::FindCommand(id) != nullptr || res::LoadString(id) != nullptr;
}

}  // namespace world

// The frame's session control, whose piece is not built yet: there is never a session,
// so ending one has nothing to do. The work that builds the session moves it to its own
// file with its real body.
#include "shell/MainFrame.h"

void CMainFrame::EndMultiUser() {}

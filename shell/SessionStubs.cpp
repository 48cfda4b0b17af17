// Session control of the frame that the multi-user pieces will fill in. Until then
// there is never a session, so ending one has nothing to do.
#include "shell/MainFrame.h"

void CMainFrame::EndMultiUser() {}

/*
 * Empty bodies satisfy the linker for the view's calls; no argument is read, so a null frame is
 * harmless and calls may come in any order.
 */
#include "world/stubs/FrameControls.h"

namespace frame_controls {

void UrlBarSelectUrl(CMainFrame*, const std::string&) {}
void UrlBarHistoryAdd(CMainFrame*, const std::string&, const std::string&) {}
void UrlBarHistoryClear(CMainFrame*) {}
void HeadingSetNeedle(CMainFrame*, float, float) {}
void HeadingSetDirection(CMainFrame*, float, float) {}
void HeadingUpdatePitch(CMainFrame*, float) {}
void LookupPadReset(CMainFrame*) {}
void ShowModeButtons(CMainFrame*, int) {}
void RaisePadBar(CMainFrame*) {}

}  // namespace frame_controls

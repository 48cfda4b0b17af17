// What the view asks of frame controls that are not built yet (location bar,
// heading dial, look-up pad, mode buttons, pad bar, anchor tip, positions dialog).
// Each does nothing for now; the control's own work replaces the body with the call
// named beside it.
#pragma once
#include <string>

class CMainFrame;
class CTipTextWnd;
class CPositionList;

namespace frame_controls {

// CUrlDialogBar::SelectUrl (url) on the frame's location bar.
void UrlBarSelectUrl(CMainFrame* frame, const std::string& url);
// CUrlDialogBar::HistoryAdd (local file, url).
void UrlBarHistoryAdd(CMainFrame* frame, const std::string& localFile, const std::string& url);
// CUrlDialogBar::HistoryClear.
void UrlBarHistoryClear(CMainFrame* frame);
// CArtificialHorizonPad::SetNeedle (x, z) on the frame's heading dial.
void HeadingSetNeedle(CMainFrame* frame, float x, float z);
// CArtificialHorizonPad::SetDirection (x, z).
void HeadingSetDirection(CMainFrame* frame, float x, float z);
// CArtificialHorizonPad::UpdatePitch (down vector y).
void HeadingUpdatePitch(CMainFrame* frame, float downY);
// The look-up pad's knob back to 33 and a repaint (when the pad exists).
void LookupPadReset(CMainFrame* frame);
// The mode buttons: own one pressed (BM_SETSTATE 1), the two others released.
void ShowModeButtons(CMainFrame* frame, int mode);
// The pad bar to the top, heading dial and move pad invalidated with erase.
void RaisePadBar(CMainFrame* frame);
// The anchor tip: invalidate (no erase) and bring to the top / hide and delete.
void RaiseAnchorTip(CTipTextWnd* tip);
void DeleteAnchorTip(CTipTextWnd* tip);

}  // namespace frame_controls

// The positions dialog (the view makes and deletes it).
#include "controls/positions/PositionsDlg.h"

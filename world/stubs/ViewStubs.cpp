// View operations whose work belongs to pieces not built yet: avatars and the
// dialogs. Each keeps its final name and does the least that keeps the world loader
// and the timer correct.
#include "world/DunelView.h"

// The walk height kept with the options; the options code defines the real one.
__attribute__((weak)) float g_savedWalkHeight = 1.6f;

void CDunelView::RemoveAvatarsFromScene() {}
void CDunelView::OnStartMultiuser() {}
void CDunelView::OnEndMultiuser() {}
void CDunelView::OnMultiuserOptions() {}
void CDunelView::OnViewingOptions() {}

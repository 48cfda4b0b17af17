// The view's commands whose pieces are not built yet (the multi-user session). Each keeps its final
// name and does the least that keeps the world loader and the timer correct: nothing. The work that
// builds one moves it to its own file with its real body.
#include "world/DunelView.h"

void CDunelView::RemoveAvatarsFromScene() {}
void CDunelView::OnStartMultiuser() {}
void CDunelView::OnEndMultiuser() {}
void CDunelView::OnMultiuserOptions() {}

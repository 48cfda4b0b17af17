// The view's command whose piece is not built yet (the multi-user options dialog). It
// keeps its final name and does the least that keeps the world loader and the timer
// correct: nothing. The work that builds it moves it to its own file with its real body.
#include "world/DunelView.h"

void CDunelView::OnMultiuserOptions() {}

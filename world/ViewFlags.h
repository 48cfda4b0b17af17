// Process-wide re-entry flags of the view, user-interface thread only.
#pragma once

extern int g_worldLoading;        // a world is being installed: nothing is drawn
extern int g_timerBusy;           // a timer step that must not be re-entered runs
extern int g_inDraw;              // a redraw runs
extern int g_cancellingRequests;  // download queues are being emptied; hooks idle
// The media server's first answer was an error text: no drawing while it is up. The
// session raises it and clears it in its destructor.
extern bool g_serverErrorFlag;
extern int g_decompressing;  // a gunzip runs; a second gz load is deferred

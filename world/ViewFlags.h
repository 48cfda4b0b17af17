// The view's busy flag and the process-wide re-entry flags of the view, all of one kind:
// a flag that counts its raises, raised for a scope by BusyScope. User-interface thread
// only.
#pragma once

namespace world {

// Up while anything raised it. It counts, so a nested loop (a message box's, a modal
// dialog's) lowers only its own raise; RaiseForGood keeps it up for good (a view whose
// window is being destroyed).
class BusyFlag {
public:
    void Raise() { ++m_count; }
    // Lowers one raise; never below zero.
    void Lower() {
        if (m_count > 0) --m_count;
    }
    void RaiseForGood() { m_bForGood = true; }
    explicit operator bool() const { return m_count > 0 || m_bForGood; }
    int Count() const { return m_count; }

private:
    int m_count = 0;
    bool m_bForGood = false;
};

// Raises a flag for its lifetime (Release lowers it early, once).
class BusyScope {
public:
    explicit BusyScope(BusyFlag& flag) : m_flag(&flag) { m_flag->Raise(); }
    ~BusyScope() { Release(); }
    void Release() {
        if (m_flag) {
            m_flag->Lower();
            m_flag = nullptr;
        }
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    BusyFlag* m_flag;
};

}  // namespace world

extern world::BusyFlag g_worldLoading;        // a world is being installed: nothing is drawn
extern world::BusyFlag g_timerBusy;           // a timer step that must not be re-entered runs
extern world::BusyFlag g_inDraw;              // a redraw runs
extern world::BusyFlag g_cancellingRequests;  // download queues are being emptied; hooks idle
extern world::BusyFlag g_decompressing;       // a gunzip runs; a second gz load is deferred
// The media server's first answer was an error text: no drawing while it is up. The
// session raises it and clears it in its destructor.
extern bool g_serverErrorFlag;

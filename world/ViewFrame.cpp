/*
 * Keeps the addresses of existing frames, so a stale pointer is tested without being dereferenced.
 */
#include "world/ViewFrame.h"

#include <set>

namespace {

std::set<const CViewFrame*>& Registry() {
    static std::set<const CViewFrame*> frames;
    return frames;
}

}  // namespace

CViewFrame::CViewFrame() {
    Registry().insert(this);
}

CViewFrame::~CViewFrame() {
    LeaveRegistry();
}

void CViewFrame::LeaveRegistry() {
    Registry().erase(this);
}

bool CViewFrame::Exists(const CViewFrame* frame) {
    return frame && Registry().count(frame) != 0;
}

bool CViewFrame::IsLive(const CViewFrame* frame) {
    // Exists goes first: the virtual AcceptsCalls would read a deleted frame.
    return Exists(frame) && frame->AcceptsCalls();
}

/*
 * Sends each warning to the installed sink, or to stderr without one.
 */
#include "platform/Warning.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace platform {
namespace {
std::mutex g_lock;
WarningSink g_sink;
}  // namespace

void Warn(const std::string& text) {
    WarningSink sink;
    {
        std::lock_guard<std::mutex> l(g_lock);
        // The copy is called after the lock is released, so a sink may itself call Warn or
        // SetWarningSink.
        sink = g_sink;
    }
    if (sink)
        sink(text);
    else
        std::fprintf(stderr, "tolmen: %s\n", text.c_str());
}

WarningSink SetWarningSink(WarningSink sink) {
    std::lock_guard<std::mutex> l(g_lock);
    std::swap(g_sink, sink);
    return sink;
}

}  // namespace platform

/*
 * Shares one strip through a weak pointer, which finds the live strip without keeping it alive.
 */
#include "controls/PadStrip.h"

#include "resources/bitmaps/NavBitmaps.h"

#include <wx/bitmap.h>

namespace controls {
namespace {

std::weak_ptr<PadStrip>& Shared() {
    static std::weak_ptr<PadStrip> strip;
    return strip;
}

}  // namespace

std::shared_ptr<PadStrip> PadStrip::Hold() {
    std::shared_ptr<PadStrip> strip = Shared().lock();
    if (!strip) {
        strip = std::make_shared<PadStrip>();
        strip->bitmap = std::make_unique<wxBitmap>(res::LoadNavBitmap(IDB_PAD_STRIP));
        Shared() = strip;
    }
    return strip;
}

PadStrip* PadStrip::Current() {
    // The hold taken here ends with the statement, so the pointer lasts only while somebody else
    // holds the strip.
    return Shared().lock().get();
}

long PadStrip::Holders() {
    return Shared().use_count();
}

PadStrip::~PadStrip() = default;

}  // namespace controls

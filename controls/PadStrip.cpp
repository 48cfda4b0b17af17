#include "controls/PadStrip.h"

#include "controls/standins/StandIns.h"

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
        strip->bitmap.reset(controls::LoadPadStripBitmap());
        Shared() = strip;
    }
    return strip;
}

PadStrip* PadStrip::Current() {
    return Shared().lock().get();
}

long PadStrip::Holders() {
    return Shared().use_count();
}

PadStrip::~PadStrip() = default;

}  // namespace controls

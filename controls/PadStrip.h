// The pad strip all frames share (bitmap 484). Each frame that built its bars holds it;
// the strip is made for the first holder and freed with the last, so a live frame's
// pads never lose it.
#pragma once
#include <memory>

class wxBitmap;

namespace controls {

struct PadStrip {
    // A hold on the strip, made (bitmap 484) when nobody held it.
    static std::shared_ptr<PadStrip> Hold();
    // The strip while anybody holds it, else null.
    static PadStrip* Current();
    // How many hold it.
    static long Holders();

    ~PadStrip();

    std::unique_ptr<wxBitmap> bitmap;
    // The strip's grey has been recoloured (the pads do it once per fresh strip).
    bool prepared = false;
};

}  // namespace controls

/*
 * Replaces the flat grey of control pictures with the system's button face colour by editing
 * wxImage pixels. The bitmap versions convert to an image, change that and build a bitmap from the
 * result. Recolouring comes down to the one-seed FloodFillSurface, which ignores a seed that is
 * outside the image or no longer has the colour sought, so callers can pass overlapping seeds. The
 * colour sought must be read before the first fill, because that fill may overwrite the pixel it
 * came from.
 */
#include "controls/nav/Recolour.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <vector>

namespace controls {
namespace {

bool Same(const unsigned char* p, const wxColour& c) {
    return p[0] == c.Red() && p[1] == c.Green() && p[2] == c.Blue();
}

}  // namespace

wxColour ButtonFace() {
    return wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
}

wxColour PixelColour(const wxImage& image, int x, int y) {
    if (!image.IsOk() || x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight())
        return wxColour();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Works by row spans: a popped point grows to its full span, the span is painted, and the rows
// above and below are searched for new starting points. Areas that touch only at a corner stay
// separate.
int FloodFillSurface(wxImage& image, int x, int y, const wxColour& surface, const wxColour& fill) {
    if (!image.IsOk() || !surface.IsOk() || !fill.IsOk()) return 0;
    const int w = image.GetWidth(), h = image.GetHeight();
    if (x < 0 || y < 0 || x >= w || y >= h) return 0;
    unsigned char* data = image.GetData();
    auto at = [&](int px, int py) { return data + 3 * (static_cast<size_t>(py) * w + px); };
    if (!Same(at(x, y), surface)) return 0;
    // With equal colours a painted pixel would still match, and the loop below would queue the
    // same spans for ever.
    if (surface.Red() == fill.Red() && surface.Green() == fill.Green() &&
        surface.Blue() == fill.Blue())
        return 0;
    // Row spans, so the work list stays short on large areas.
    int changed = 0;
    std::vector<wxPoint> todo{wxPoint(x, y)};
    while (!todo.empty()) {
        const wxPoint p = todo.back();
        todo.pop_back();
        // A point can be queued from more than one span, so it may already be painted when popped.
        if (!Same(at(p.x, p.y), surface)) continue;
        int left = p.x, right = p.x;
        while (left > 0 && Same(at(left - 1, p.y), surface)) --left;
        while (right < w - 1 && Same(at(right + 1, p.y), surface)) ++right;
        for (int i = left; i <= right; ++i) {
            unsigned char* q = at(i, p.y);
            q[0] = fill.Red();
            q[1] = fill.Green();
            q[2] = fill.Blue();
            ++changed;
        }
        for (int ny : {p.y - 1, p.y + 1}) {
            if (ny < 0 || ny >= h) continue;
            bool inRun = false;
            // One point per run is enough, since its span is widened when popped: with matches at
            // x 2 to 5 and 8 to 9, only 2 and 8 are queued.
            for (int i = left; i <= right; ++i) {
                const bool match = Same(at(i, ny), surface);
                if (match && !inRun) todo.emplace_back(i, ny);
                inRun = match;
            }
        }
    }
    return changed;
}

int FloodFillSurface(wxBitmap& bitmap, const std::vector<wxPoint>& seeds, const wxColour& surface,
                     const wxColour& fill) {
    if (!bitmap.IsOk()) return 0;
    wxImage image = bitmap.ConvertToImage();
    int changed = 0;
    for (const wxPoint& s : seeds) changed += FloodFillSurface(image, s.x, s.y, surface, fill);
    if (changed) bitmap = wxBitmap(image);
    return changed;
}

void RecolourPadStrip(wxImage& strip, PadStripUser user, const wxColour& face) {
    const wxColour grey = PixelColour(strip, 4, 4);
    if (!grey.IsOk()) return;
    const wxPoint first = user == PadStripUser::HeadingDial ? wxPoint(4, 17) : wxPoint(4, 4);
    FloodFillSurface(strip, first.x, first.y, grey, face);
    FloodFillSurface(strip, 130, 37, grey, face);
    if (user != PadStripUser::PitchPad) return;
    const int w = strip.GetWidth(), h = strip.GetHeight();
    // Catches grey areas that the two fixed seeds don't reach; a pixel of another colour costs one
    // comparison.
    for (int y = 3; y < h; ++y) FloodFillSurface(strip, w / 2, y, grey, face);
    for (int x = 0; x < w; ++x) FloodFillSurface(strip, x, h / 2, grey, face);
}

void RecolourPadStrip(wxBitmap& strip, PadStripUser user) {
    if (!strip.IsOk()) return;
    wxImage image = strip.ConvertToImage();
    RecolourPadStrip(image, user, ButtonFace());
    strip = wxBitmap(image);
}

void RecolourButtonImage(wxImage& image, const wxColour& face) {
    const wxColour grey = PixelColour(image, 3, 3);
    FloodFillSurface(image, 3, 3, grey, face);
    // In a picture 24 pixels high, y runs from 4 to 21.
    for (int y = 4; y <= image.GetHeight() - 3; ++y)
        for (int x = 4; x <= image.GetWidth() - 3; ++x) FloodFillSurface(image, x, y, grey, face);
}

void RecolourButtonBitmap(wxBitmap& bitmap) {
    if (!bitmap.IsOk()) return;
    wxImage image = bitmap.ConvertToImage();
    RecolourButtonImage(image, ButtonFace());
    bitmap = wxBitmap(image);
}

void RecolourViewButtonImage(wxImage& image, const wxColour& face) {
    FloodFillSurface(image, 3, 3, PixelColour(image, 3, 3), face);
}

void RecolourViewButtonBitmap(wxBitmap& bitmap) {
    if (!bitmap.IsOk()) return;
    wxImage image = bitmap.ConvertToImage();
    RecolourViewButtonImage(image, ButtonFace());
    bitmap = wxBitmap(image);
}

void RecolourLampImage(wxImage& image, const wxColour& face) {
    const wxColour grey = PixelColour(image, 3, 3);
    for (const wxPoint& seed : {wxPoint(3, 3), wxPoint(3, 3), wxPoint(16, 5), wxPoint(50, 4),
                                wxPoint(22, 12), wxPoint(44, 12)})
        FloodFillSurface(image, seed.x, seed.y, grey, face);
}

void LightLamps(wxImage& image, const std::vector<wxPoint>& litPoints) {
    const wxColour lit(0, 207, 0);
    // The lamp's present colour serves as the surface, so a lamp of any flat colour can be lit. A
    // point outside the image yields an invalid colour and changes nothing.
    for (const wxPoint& p : litPoints)
        FloodFillSurface(image, p.x, p.y, PixelColour(image, p.x, p.y), lit);
}

}  // namespace controls

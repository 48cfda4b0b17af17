// Grey backgrounds of the controls' pictures become the button face at run time: a
// flood fill from fixed seed points over pixels of exactly the seed's colour (the
// pictures are drawn without antialiasing, so the grey ends at the picture's edge).
#pragma once
#include <wx/colour.h>
#include <wx/gdicmn.h>

#include <vector>

class wxBitmap;
class wxImage;

namespace controls {

// The colour the bars are painted with.
wxColour ButtonFace();

// The pixel's colour, or an invalid colour outside the image.
wxColour PixelColour(const wxImage& image, int x, int y);

// Replaces the 4-connected region of pixels of colour `surface` that holds (x, y) with
// `fill`. A seed outside the image or of another colour changes nothing. The number of
// pixels changed.
int FloodFillSurface(wxImage& image, int x, int y, const wxColour& surface, const wxColour& fill);

// The same on a bitmap (converted to an image and back when anything changed).
int FloodFillSurface(wxBitmap& bitmap, const std::vector<wxPoint>& seeds, const wxColour& surface,
                     const wxColour& fill);

// Who paints from the pad strip: each recolours it from its own seeds.
enum class PadStripUser { PitchPad, MovePad, HeadingDial, ElevPad };

// The strip's grey (the colour of its pixel (4, 4)) replaced with `face` from the seed
// points of `user`; the pitch pad also seeds from every pixel of the strip's centre
// lines that still has the grey.
void RecolourPadStrip(wxImage& strip, PadStripUser user, const wxColour& face);
void RecolourPadStrip(wxBitmap& strip, PadStripUser user);

// A button picture of the navigation bar: the colour of (3, 3) replaced from there,
// then from every pixel of the inner area (4 .. size - 3) that still has it, so the
// pockets inside the picture go too.
void RecolourButtonImage(wxImage& image, const wxColour& face);
void RecolourButtonBitmap(wxBitmap& bitmap);
// A view button picture: the colour of (3, 3) from (3, 3) alone.
void RecolourViewButtonImage(wxImage& image, const wxColour& face);
void RecolourViewButtonBitmap(wxBitmap& bitmap);

// The lamp picture: the colour of (3, 3) from the seeds around its labels and lamps.
void RecolourLampImage(wxImage& image, const wxColour& face);
// Each lamp whose point is given turns the lit green (its whole area of one colour).
void LightLamps(wxImage& image, const std::vector<wxPoint>& litPoints);

}  // namespace controls

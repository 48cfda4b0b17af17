// The navigation controls' arithmetic and pictures, without windows: the dial's
// headings, the recolouring of every picture from its seeds, durations and volumes,
// and the camera levelling on a real camera node.
#include <gtest/gtest.h>

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cmath>
#include <string>
#include <vector>

#include "controls/nav/HorizonPad.h"
#include "controls/nav/NavCamera.h"
#include "controls/nav/Recolour.h"
#include "controls/nav/Sliders.h"
#include "controls/nav/ViewButtons.h"
#include "resources/bitmaps/btn_fly_down.xpm"
#include "resources/bitmaps/btn_fly_up.xpm"
#include "resources/bitmaps/btn_model_down.xpm"
#include "resources/bitmaps/btn_model_up.xpm"
#include "resources/bitmaps/btn_options_down.xpm"
#include "resources/bitmaps/btn_options_up.xpm"
#include "resources/bitmaps/btn_positions_down.xpm"
#include "resources/bitmaps/btn_positions_up.xpm"
#include "resources/bitmaps/btn_reset_down.xpm"
#include "resources/bitmaps/btn_reset_up.xpm"
#include "resources/bitmaps/btn_walk_down.xpm"
#include "resources/bitmaps/btn_walk_up.xpm"
#include "resources/bitmaps/elev_pointer.xpm"
#include "resources/bitmaps/heading_marker.xpm"
#include "resources/bitmaps/next_view_down.xpm"
#include "resources/bitmaps/next_view_up.xpm"
#include "resources/bitmaps/pad_strip.xpm"
#include "resources/bitmaps/pitch_pointer.xpm"
#include "resources/bitmaps/prev_view_down.xpm"
#include "resources/bitmaps/prev_view_up.xpm"
#include "resources/bitmaps/status_lamps.xpm"

namespace {

constexpr float kPi = 3.14159265f;
// The background colour drawn into the pictures. The recolouring tests count it before and after a
// fill, so a pixel still in this colour afterwards is a spot the fill missed.
const wxColour kGrey(0xC0, 0xC0, 0xC0);
// A face no picture uses, so what the fill reached is plain to see.
const wxColour kFace(0x12, 0x34, 0x56);

// Brings up wxWidgets and then the scene database once for the whole run, and takes them down in
// the reverse order. The picture tests build wxImages and the camera tests build scene nodes, so
// both libraries must be up before the first test.
class Env : public ::testing::Environment {
public:
    void SetUp() override {
        m_init = new wxInitializer();
        ASSERT_TRUE(m_init->IsOk());
        SoDB::init();
    }
    // A failed assertion in SetUp returns before SoDB::init, so the database may not be running
    // here, and finish is called only if it is.
    void TearDown() override {
        // The scene database finished, so the leak checker sees only our allocations.
        if (SoDB::isInitialized()) SoDB::finish();
        delete m_init;
    }

private:
    wxInitializer* m_init = nullptr;
};
// Runs during static initialisation, so the environment is registered before main starts the
// tests. GoogleTest takes ownership of the object: it must come from new and must not be deleted
// here.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new Env);

bool Is(const wxImage& image, int x, int y, const wxColour& c) {
    return controls::PixelColour(image, x, y) == c;
}

int Count(const wxImage& image, const wxColour& c) {
    int n = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) n += Is(image, x, y, c);
    return n;
}

// Compares the RGB bytes only, so a differing mask or alpha channel goes unnoticed. The size check
// has to come first, because std::equal reads as many bytes from b as a holds: 3 * 188 * 72 =
// 40608 for the pad strip.
bool SameImage(const wxImage& a, const wxImage& b) {
    if (a.GetSize() != b.GetSize()) return false;
    const size_t n = 3u * a.GetWidth() * a.GetHeight();
    return std::equal(a.GetData(), a.GetData() + n, b.GetData());
}

// ---- the heading dial ------------------------------------------------------------------------

TEST(HeadingDial, ClickGivesHeadingAboutTheMouseCentre) {
    struct Case {
        int x, y;
        float heading;  // radians; 0 looks along -z, pi/2 along +x
        float cosTheta, sinTheta;
        const char* what;
    };
    // The points lie around (33, 37). Mouse y grows downwards, so a click above the centre has
    // sinTheta -1. The expected headings equal atan2(sinTheta, cosTheta) + pi/2: for (53, 17) the
    // offset is (20, -20), the angle -pi/4 and the heading pi/4.
    const Case cases[] = {
        {33, 10, 0.0f, 0.0f, -1.0f, "straight above the centre"},
        {60, 37, kPi / 2, 1.0f, 0.0f, "right of it"},
        {33, 64, kPi, 0.0f, 1.0f, "straight below: looks along +z"},
        {6, 37, 3 * kPi / 2, -1.0f, 0.0f, "left of it"},
        {53, 17, kPi / 4, 0.7071f, -0.7071f, "up and right"},
        {13, 57, 5 * kPi / 4, -0.7071f, 0.7071f, "down and left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const controls::DialHeading h = controls::HeadingAt(c.x, c.y);
        // atan2 gives (-pi, pi]: the heading lies in (-pi/2, 3pi/2].
        EXPECT_NEAR(h.heading, c.heading, 1e-4f);
        EXPECT_NEAR(h.cosTheta, c.cosTheta, 1e-4f);
        EXPECT_NEAR(h.sinTheta, c.sinTheta, 1e-4f);
    }
}

// ---- pictures: sizes and seeds ---------------------------------------------------------------

struct Picture {
    const char* name;
    const char* const* xpm;
    // The recolouring tables leave these at zero; only the size test reads them.
    int w = 0, h = 0;
};

TEST(NavPictures, HaveTheSizesTheControlsCopy) {
    const Picture pictures[] = {
        {"strip 484", pad_strip_xpm, 188, 72},
        {"pointer 480", elev_pointer_xpm, 12, 11},
        {"pointer 481", pitch_pointer_xpm, 12, 11},
        {"marker 416", heading_marker_xpm, 32, 32},
        {"lamps 566", status_lamps_xpm, 66, 20},
        {"walk", btn_walk_up_xpm, 22, 22},
        {"fly", btn_fly_up_xpm, 22, 22},
        {"model", btn_model_up_xpm, 22, 22},
        {"positions", btn_positions_up_xpm, 30, 22},
        {"options", btn_options_up_xpm, 45, 22},
        {"reset", btn_reset_up_xpm, 45, 22},
        {"prev", prev_view_up_xpm, 22, 22},
        {"next", next_view_up_xpm, 22, 22},
    };
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.name);
        const wxImage image(p.xpm);
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetWidth(), p.w);
        EXPECT_EQ(image.GetHeight(), p.h);
    }
    // The marker's ball (12 across) lies in its top-left corner; the rest is clear.
    const wxImage marker(heading_marker_xpm);
    // The mask colour read next means something only if the picture has a mask, so the test stops
    // here without one.
    ASSERT_TRUE(marker.HasMask());
    const wxColour clear(marker.GetMaskRed(), marker.GetMaskGreen(), marker.GetMaskBlue());
    EXPECT_FALSE(Is(marker, 5, 5, clear));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (x >= 12 || y >= 12) {
                // A fatal assertion, so a misplaced ball reports its first stray pixel and not up
                // to 1024 - 144 = 880 of them.
                ASSERT_TRUE(Is(marker, x, y, clear)) << x << "," << y;
            }
}

TEST(PadStrip, SeedsLandOnTheBackground) {
    const wxImage strip(pad_strip_xpm);
    ASSERT_TRUE(strip.IsOk());
    EXPECT_TRUE(Is(strip, 4, 4, kGrey));
    EXPECT_TRUE(Is(strip, 4, 17, kGrey));
    EXPECT_TRUE(Is(strip, 130, 37, kGrey));  // inside the heading ring, beside its dot
    // The centre lines cross every control; the column between the move dial and the
    // heading ring is background all the way.
    for (int y = 3; y < strip.GetHeight(); ++y) EXPECT_TRUE(Is(strip, 94, y, kGrey)) << y;
    EXPECT_TRUE(Is(strip, 0, 36, kGrey));
    // The marks a user aims at are picture, not background: the move dial's hub, the
    // heading dial's dot, the gauges' level marks.
    EXPECT_FALSE(Is(strip, 60, 35, kGrey));
    // One pixel up and to the left of the seed at (130, 37) checked above: the seed only just
    // clears the dot, so moving either in the picture can put the fill on the wrong colour.
    EXPECT_FALSE(Is(strip, 129, 36, kGrey));
    EXPECT_FALSE(Is(strip, 6, 37, kGrey));
    EXPECT_FALSE(Is(strip, 180, 38, kGrey));
}

TEST(PadStrip, EveryPadRecoloursTheWholeGreyAlike) {
    const wxImage original(pad_strip_xpm);
    const int grey = Count(original, kGrey);
    // With no grey in the picture the counts below would agree at zero and prove nothing.
    ASSERT_GT(grey, 0);
    // Whichever pad paints first, the same pixels change, and no grey pocket is left.
    wxImage reference;
    for (auto user : {controls::PadStripUser::PitchPad, controls::PadStripUser::MovePad,
                      controls::PadStripUser::HeadingDial, controls::PadStripUser::ElevPad}) {
        SCOPED_TRACE(static_cast<int>(user));
        // The recolouring works in place and wxImage assignment shares pixel data, so each pass
        // gets a deep copy and the original keeps its grey for the next pad.
        wxImage strip = original.Copy();
        controls::RecolourPadStrip(strip, user, kFace);
        EXPECT_EQ(Count(strip, kGrey), 0);
        // Since kFace occurs in no picture, a count above the old grey count would mean that the
        // fill ran over part of the drawing, and one below it that some grey became another
        // colour.
        EXPECT_EQ(Count(strip, kFace), grey);
        // The first pad's result becomes the yardstick for the other three. Comparing whole images
        // also catches changes to pixels that were never grey, which the two counts can miss.
        if (!reference.IsOk()) {
            reference = strip;
        } else {
            EXPECT_TRUE(SameImage(strip, reference));
        }
        // A second recolouring (the elevation pad's own) finds nothing to do.
        wxImage again = strip.Copy();
        controls::RecolourPadStrip(again, controls::PadStripUser::ElevPad, kFace);
        EXPECT_TRUE(SameImage(again, strip));
    }
}

TEST(NavButtons, RecolouringLeavesNoGreyAndKeepsThePicture) {
    const Picture buttons[] = {
        {"walk up", btn_walk_up_xpm},
        {"walk down", btn_walk_down_xpm},
        {"fly up", btn_fly_up_xpm},
        {"fly down", btn_fly_down_xpm},
        {"model up", btn_model_up_xpm},
        {"model down", btn_model_down_xpm},
        {"positions up", btn_positions_up_xpm},
        {"positions down", btn_positions_down_xpm},
        {"options up", btn_options_up_xpm},
        {"options down", btn_options_down_xpm},
        {"reset up", btn_reset_up_xpm},
        {"reset down", btn_reset_down_xpm},
    };
    for (const Picture& b : buttons) {
        SCOPED_TRACE(b.name);
        wxImage image(b.xpm);
        // A picture whose border covers this corner fails here, before the counts can give a less
        // direct message.
        ASSERT_TRUE(Is(image, 3, 3, kGrey));
        const int grey = Count(image, kGrey);
        controls::RecolourButtonImage(image, kFace);
        EXPECT_EQ(Count(image, kGrey), 0);  // the letters' counters went too
        EXPECT_EQ(Count(image, kFace), grey);
    }
    // The view buttons are recoloured from (3, 3) alone: their grey is one area.
    const Picture viewButtons[] = {{"prev up", prev_view_up_xpm},
                                   {"prev down", prev_view_down_xpm},
                                   {"next up", next_view_up_xpm},
                                   {"next down", next_view_down_xpm}};
    for (const Picture& b : viewButtons) {
        SCOPED_TRACE(b.name);
        wxImage image(b.xpm);
        ASSERT_TRUE(Is(image, 3, 3, kGrey));
        controls::RecolourViewButtonImage(image, kFace);
        // A fill from one seed cannot jump to a separate pocket, so this fails as soon as a
        // redrawn picture encloses some grey.
        EXPECT_EQ(Count(image, kGrey), 0);
    }
}

TEST(StatusLamps, SeedsLandOnTheBackgroundAndLampsLightWhole) {
    const wxImage original(status_lamps_xpm);
    for (const wxPoint& seed :
         {wxPoint(3, 3), wxPoint(16, 5), wxPoint(50, 4), wxPoint(22, 12), wxPoint(44, 12)})
        EXPECT_TRUE(Is(original, seed.x, seed.y, kGrey)) << seed.x << "," << seed.y;
    wxImage image = original.Copy();
    controls::RecolourLampImage(image, kFace);
    EXPECT_EQ(Count(image, kGrey), 0);

    // Sampled inside the first lamp, after the recolouring. If the point missed the lamp it would
    // read kFace, which the assertion below catches.
    const wxColour unlit = controls::PixelColour(image, 11, 13);
    const wxColour lit(0, 207, 0);
    ASSERT_NE(unlit, kFace);
    // Takes the three lamps to be equal in area and their unlit colour to appear nowhere else in
    // the picture. If either stops being true, the counts in the loop no longer fit.
    const int lampArea = Count(image, unlit) / 3;
    struct Case {
        const char* lamp;
        wxPoint point;
    };
    // The points sit in the middle column of each 22-pixel third of the 66-pixel picture: 11, 33
    // and 55.
    for (const Case& c : {Case{"SND", {11, 13}}, Case{"CNC", {33, 13}}, Case{"RCV", {55, 13}}}) {
        SCOPED_TRACE(c.lamp);
        EXPECT_TRUE(Is(image, c.point.x, c.point.y, unlit));
        // Each lamp is lit on its own copy, so two lamps are still unlit whichever one is tested.
        wxImage one = image.Copy();
        controls::LightLamps(one, {c.point});
        EXPECT_EQ(Count(one, lit), lampArea);  // the whole lamp, and only it
        EXPECT_EQ(Count(one, unlit), 2 * lampArea);
    }
}

// ---- durations, volumes, angles
// ------------------------------------------------------------------

TEST(ViewButtons, DurationsBecomeWholeMilliseconds) {
    struct Case {
        float seconds;
        uint32_t ms;
    };
    // Fractions are cut off, so 0.0015 s is 1.5 ms and gives 1. Negative times and NaN give 0.
    // 1e10 s is 1e13 ms, beyond 32 bits, and sticks at UINT32_MAX; converting such a float
    // straight to an integer would be undefined behaviour, so the limit has to be applied before
    // the cast.
    const Case cases[] = {
        {3.0f, 3000}, {0.0f, 0},          {-1.0f, 0},          {-2.0f, 0},
        {0.0015f, 1}, {std::nanf(""), 0}, {1e10f, UINT32_MAX}, {INFINITY, UINT32_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(controls::SecondsToMs(c.seconds), c.ms);
    }
}

TEST(VolumeSlider, PositionsAndDeviceVolumes) {
    // Each step of the slider is worth 655, counted from the bottom, and the same value goes into
    // both 16-bit halves: position 50 gives 50 * 655 = 32750 in each. Positions outside 0 to 100
    // count as the nearer end.
    EXPECT_EQ(controls::VolumeForPosition(0), (65500u << 16) | 65500u);  // the top
    EXPECT_EQ(controls::VolumeForPosition(100), 0u);
    EXPECT_EQ(controls::VolumeForPosition(50), (32750u << 16) | 32750u);
    EXPECT_EQ(controls::VolumeForPosition(-5), controls::VolumeForPosition(0));
    EXPECT_EQ(controls::VolumeForPosition(130), 0u);
    EXPECT_EQ(controls::PositionForVolume(0xFFFF), 0);  // 65535 / 655 = 100
    EXPECT_EQ(controls::PositionForVolume(0), 100);
    // Only the low 16 bits are read. Here they are zero, so the position is the bottom although
    // the high half is at its maximum.
    EXPECT_EQ(controls::PositionForVolume(0xFFFF0000u), 100);  // the left channel counts
    // The way back is exact because every volume made here is a multiple of 655: position 30 gives
    // 70 * 655 = 45850, and 45850 / 655 = 70 leads back to 30.
    for (int p = 0; p <= 100; ++p)
        EXPECT_EQ(controls::PositionForVolume(controls::VolumeForPosition(p)), p) << p;
}

TEST(NavCamera, AsinStaysInItsDomain) {
    // Rounding can push the sine of a steep view slightly past 1, where std::asin returns NaN, and
    // a NaN angle would spoil the camera's orientation. NaN input needs its own case, since
    // comparisons with it are false.
    EXPECT_NEAR(controls::ClampedAsin(1.5f), kPi / 2, 1e-6f);
    EXPECT_NEAR(controls::ClampedAsin(-2.0f), -kPi / 2, 1e-6f);
    EXPECT_EQ(controls::ClampedAsin(std::nanf("")), 0.0f);
    EXPECT_NEAR(controls::ClampedAsin(0.5f), std::asin(0.5f), 1e-6f);
}

TEST(NavCamera, PitchingBySinOfTheViewLevelsAnUnrolledCamera) {
    SoPerspectiveCamera* camera = new SoPerspectiveCamera;
    // Scene nodes are reference counted and start at zero. This reference keeps the camera alive
    // through the calls below, and the matching unref deletes it, so it must not be deleted
    // directly.
    camera->ref();
    // Looking 40 degrees up while facing +x, then 30 degrees down facing -z.
    const SbRotation turns[] = {
        SbRotation(SbVec3f(1, 0, 0), 0.698f) * SbRotation(SbVec3f(0, 1, 0), -kPi / 2),
        SbRotation(SbVec3f(1, 0, 0), -0.5236f),
    };
    for (const SbRotation& r : turns) {
        camera->orientation = r;
        // The y component of the unit view direction is the sine of its angle above the horizon:
        // about 0.643 for 40 degrees up and -0.5 for 30 degrees down.
        const float b = controls::ViewDirectionNow(*camera)[1];
        // Makes sure the camera really is tilted beforehand; a level one would pass the checks
        // below without any pitching.
        ASSERT_GT(std::fabs(b), 0.3f);
        // A positive angle lowers the view, so passing the angle above the horizon unchanged
        // brings it level: 0.643 becomes 0.698 rad, the tilt that was set.
        controls::PitchCamera(*camera, controls::ClampedAsin(b));
        EXPECT_NEAR(controls::ViewDirectionNow(*camera)[1], 0.0f, 1e-5f);
        EXPECT_NEAR(controls::DownVectorNow(*camera)[1], -1.0f, 1e-4f);
    }
    camera->unref();
}

TEST(NavCamera, LevellingKeepsTheHeadingAndRemovesPitchAndRoll) {
    struct Case {
        float yaw, pitch, roll;
        const char* what;
    };
    const Case cases[] = {
        {0.7f, 0.0f, 0.4f, "rolled only"},
        {0.7f, -0.5236f, 0.4f, "down and rolled"},
        {-2.0f, 0.8f, -0.3f, "up and rolled the other way"},
        {2.5f, -0.3f, kPi, "upside down"},
        {1.0f, 0.2f, 0.0f, "pitched only"},
        {0.3f, -kPi / 2, 0.5f, "straight down"},
        {0.3f, kPi / 2, 0.5f, "straight up"},
    };
    // SbMatrix multiplies row vectors, so row i is where the rotation takes axis i: row 0 is the
    // camera's right, row 1 its up and row 2 its back. The view direction is therefore minus row
    // 2.
    auto row = [](const SbRotation& r, int i) {
        SbMatrix m;
        m.setRotate(r);
        return SbVec3f(m[i][0], m[i][1], m[i][2]);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Roll comes first, about the camera's own line of sight, so it never changes where the
        // camera looks. Pitch then sets the angle to the horizon, and yaw turns the result about
        // the vertical without altering that angle.
        const SbRotation o = SbRotation(SbVec3f(0, 0, 1), c.roll) *
                             SbRotation(SbVec3f(1, 0, 0), c.pitch) *
                             SbRotation(SbVec3f(0, 1, 0), c.yaw);
        // Where the camera faces over the ground: ahead, or for a camera looking
        // straight down the top of its picture, straight up the bottom of it.
        SbVec3f ahead = -row(o, 2);
        // Looking straight up or down leaves almost no horizontal part in the view direction, and
        // normalising that remainder would give a heading made of rounding error. The picture's up
        // axis is horizontal then and gives the heading.
        if (std::fabs(std::fabs(c.pitch) - kPi / 2) < 1e-3f)
            ahead = row(o, 1) * (c.pitch < 0 ? 1 : -1);
        // Dropping the height projects the direction onto the ground. It must be normalised
        // afterwards for the dot product below to be the cosine of the angle between the headings.
        ahead[1] = 0;
        ahead.normalize();

        const SbRotation level = controls::LevelledOrientation(o);
        const SbVec3f view = -row(level, 2), left = -row(level, 0), up = row(level, 1);
        EXPECT_NEAR(view[1], 0.0f, 1e-5f);
        EXPECT_NEAR(left[1], 0.0f, 1e-5f);
        EXPECT_NEAR(up[1], 1.0f, 1e-5f);
        // This also rejects levelling an upside-down camera by swinging it round to face
        // backwards, which would give -1. The tolerance allows an error of about 0.014 rad,
        // because the cosine is flat near zero.
        EXPECT_NEAR(view.dot(ahead), 1.0f, 1e-4f);

        // Unlike levelling, this takes out the roll alone and keeps the pitch, so the view's
        // height is not expected to be zero here.
        const SbRotation unrolled = controls::UnrolledOrientation(o);
        EXPECT_NEAR((-row(unrolled, 0))[1], 0.0f, 1e-5f);  // no roll
        // The slack below zero is for the two vertical cases, where the up axis lies flat and its
        // height is zero give or take rounding.
        EXPECT_GT(row(unrolled, 1)[1], -1e-5f);            // not upside down
        if (std::fabs(std::fabs(c.pitch) - kPi / 2) > 1e-3f) {
            EXPECT_NEAR((-row(unrolled, 2)).dot(-row(o, 2)), 1.0f, 1e-4f);  // looks the same way
        }
    }
}

}  // namespace

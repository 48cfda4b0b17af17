// The Info-node settings of a world in the view, and its background image.
#include "WorldGui.h"

using namespace worldgui;

// ---- Info-node settings --------------------------------------------------------------------

TEST_F(WorldGui, InfoNodeTable) {
    // The defaults are what a world must show when its Info nodes set nothing usable. A case
    // changes only the fields its nodes should affect, so an empty lambda means the nodes must
    // have no effect.
    struct Expect {
        float walkHeight = 1.6f, speed = 3.0f;
        NavigationMode mode = MODE_WALK;
        SbColor background{0, 0, 0};
        bool gravity = false, collision = false, headlight = true;
    };
    struct Case {
        const char* what;
        std::string infos;
        Expect e;
    };
    std::vector<Case> cases;
    // Each case starts from a fresh Expect, so no expectation leaks from one case into the next.
    auto add = [&](const char* what, std::string infos, auto change) {
        Expect e;
        change(e);
        cases.push_back({what, std::move(infos), e});
    };
    add("speed", "DEF ViewerSpeed Info { string \"2.5\" }", [](Expect& e) { e.speed = 2.5f; });
    add("speed not a number", "DEF ViewerSpeed Info { string \"fast\" }", [](Expect&) {});
    // This name contains "Viewer" as well, and the mode setting matches that word inside longer
    // names. The node must set the height and leave the mode at walk.
    add("height before viewer", "DEF ViewerHeight Info { string \"1.2\" }",
        [](Expect& e) { e.walkHeight = 1.2f; });
    add("mode, upper case", "DEF Viewer Info { string \"FLY\" }",
        [](Expect& e) { e.mode = MODE_FLY; });
    // Both the name and the text match by substring: "Viewer" inside MyViewerX, and a longer word
    // for the mode.
    add("mode, substring", "DEF MyViewerX Info { string \"model\" }",
        [](Expect& e) { e.mode = MODE_MODEL; });
    // "fly" stands first in the text, yet the mode must be walk: the order of the words does not
    // decide.
    add("mode, walk wins over fly", "DEF viewer Info { string \"fly or walk\" }", [](Expect&) {});
    add("mode, no word", "DEF Viewer Info { string \"swim\" }", [](Expect&) {});
    add("background colour", "DEF BackgroundColor Info { string \"1 0.5 0\" }",
        [](Expect& e) { e.background = SbColor(1, 0.5f, 0); });
    // The field holds two colours in brackets; only the first triple, 0 0 1, is used, which gives
    // blue.
    add("background colours, first wins", "DEF backgroundcolor Info { string \"[0 0 1, 1 1 1]\" }",
        [](Expect& e) { e.background = SbColor(0, 0, 1); });
    // The field parser keeps a number's digits in a fixed stack buffer: Info numbers go
    // through the bounded reader, and one of 3000 digits is not read.
    const std::string digits(3000, '9');
    add("speed of 3000 digits", "DEF ViewerSpeed Info { string \"" + digits + "\" }",
        [](Expect&) {});
    add("height of 3000 digits", "DEF ViewerHeight Info { string \"" + digits + "\" }",
        [](Expect&) {});
    // The other two components are fine, but one unread number drops the whole colour and the
    // background stays black.
    add("background colour of 3000 digits",
        "DEF BackgroundColor Info { string \"" + digits + " 0 0\" }", [](Expect&) {});
    add("background colour unreadable", "DEF BackgroundColor Info { string \"blue\" }",
        [](Expect&) {});
    add("gravity ON", "DEF Gravity Info { string \"ON\" }", [](Expect& e) { e.gravity = true; });
    add("gravity On", "DEF Gravity Info { string \"On\" }", [](Expect& e) { e.gravity = true; });
    add("collision on", "DEF Collision Info { string \"on\" }",
        [](Expect& e) { e.collision = true; });
    add("headlight off", "DEF Headlight Info { string \"off\" }",
        [](Expect& e) { e.headlight = false; });
    // Two nodes for the same setting: the later one decides, so the headlight ends on.
    add("headlight off then on",
        "DEF Headlight Info { string \"off\" } DEF Headlight Info { string \"on\" }",
        [](Expect&) {});
    add("headlight maybe", "DEF Headlight Info { string \"maybe\" }", [](Expect&) {});
    // The Info node sits one level down inside a Separator, so gravity must stay off.
    add("not a direct child", "Separator { DEF Gravity Info { string \"on\" } }", [](Expect&) {});
    add("everything",
        "DEF ViewerSpeed Info { string \"4\" } DEF Viewer Info { string \"model\" }"
        " DEF Collision Info { string \"on\" } DEF Headlight Info { string \"off\" }",
        [](Expect& e) {
            e.speed = 4;
            e.mode = MODE_MODEL;
            e.collision = true;
            e.headlight = false;
        });

    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // What the previous world left behind.
        Viewer()->SetMovementSpeed(3.0f);
        // Walk height, background and headlight are not reset here: a case that follows one
        // changing them relies on the load itself to bring their defaults back.
        Viewer()->SetGravityOn(false);
        Viewer()->SetCollisionOn(false);
        g_view->OnWalkMode();
        // A value other than the 0.5 checked below, so that the check shows the load sets the
        // quality.
        Viewer()->SetStillTextureQuality(0.1f);
        const std::string path = WriteWorld("info" + std::to_string(n++) + ".wrl",
                                            c.infos + " " + kCamera + " Cube { }");
        // A failed load ends the test here, as the checks below would otherwise read the previous
        // world's state.
        ASSERT_EQ(Load(path), 1);
        EXPECT_FLOAT_EQ(Viewer()->GetWalkHeight(), c.e.walkHeight);
        EXPECT_FLOAT_EQ(Viewer()->GetMovementSpeed(), c.e.speed);
        EXPECT_EQ(g_view->m_nNavigationMode, c.e.mode);
        EXPECT_EQ(Viewer()->m_pSceneManager->getBackgroundColor(), c.e.background);
        EXPECT_EQ(Viewer()->IsGravityOn(), c.e.gravity);
        EXPECT_EQ(Viewer()->IsCollisionOn(), c.e.collision);
        EXPECT_EQ(Viewer()->IsHeadlightOn(), c.e.headlight);
        EXPECT_FLOAT_EQ(Viewer()->GetStillTextureQuality(), 0.5f);
        // Unreadable values are passed over silently, without a message box.
        EXPECT_TRUE(g_boxes.empty());
    }
    // The last case ends in model mode with collision on; both are put back.
    g_view->OnWalkMode();
    Viewer()->SetCollisionOn(false);
}

// A world's Info settings stay with it: the next world starts from the user's own, with
// what the user changed meanwhile.
TEST_F(WorldGui, TheNextWorldStartsFromTheUsersOwnSettings) {
    const world::UserSettings before = g_view->GetUserSettings();
    // Speed 4 and height 1.8 differ from the info world's 1.5 and 1.2 and from the 3 and 1.6
    // expected in the table above, so finding them after the second load shows they are the user's
    // own.
    const world::UserSettings users{false, false, 4.0f, 1.8f};
    const std::string infoWorld =
        WriteWorld("own-settings.wrl",
                   "DEF Gravity Info { string \"on\" } DEF Collision Info { string \"off\" }"
                   " DEF ViewerSpeed Info { string \"1.5\" } DEF ViewerHeight Info { string "
                   "\"1.2\" } " +
                       std::string(kCamera) + " Cube { }");
    const std::string plainWorld = WriteWorld("plain-next.wrl", std::string(kCamera) + " Cube { }");
    struct Case {
        const char* what;
        // Runs between the two loads, in place of a user changing a setting while the info world
        // is shown.
        std::function<void()> inTheInfoWorld;
        world::UserSettings next;
    } cases[] = {
        {"nothing changed", [] {}, users},
        {"collision turned on", [] { g_view->OnCollision(); }, {false, true, 4.0f, 1.8f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_view->SetUserSettings(users);
        ASSERT_EQ(Load(infoWorld), 1);
        // The world's settings must have taken effect first, or their absence after the next load
        // would prove nothing.
        EXPECT_TRUE(Viewer()->IsGravityOn());
        EXPECT_FLOAT_EQ(Viewer()->GetMovementSpeed(), 1.5f);
        EXPECT_FLOAT_EQ(Viewer()->GetWalkHeight(), 1.2f);
        c.inTheInfoWorld();
        ASSERT_EQ(Load(plainWorld), 1);
        // Gravity came from the world and must be gone, while collision switched on by the user
        // must carry over.
        EXPECT_EQ(Viewer()->IsGravityOn(), c.next.gravity);
        EXPECT_EQ(Viewer()->IsCollisionOn(), c.next.collision);
        EXPECT_FLOAT_EQ(Viewer()->GetMovementSpeed(), c.next.movementSpeed);
        EXPECT_FLOAT_EQ(Viewer()->GetWalkHeight(), c.next.walkHeight);
    }
    Viewer()->SetCollisionOn(false);
    g_view->SetUserSettings(before);
}

// ---- background image --------------------------------------------------------------------

namespace {

// A 24-bit BMP of w x 1 pixels.
std::string Bmp(int w) {
    // BMP rows are padded to a multiple of 4 bytes: 4 pixels take 12 bytes and need no padding, 5
    // pixels take 15 and are padded to 16.
    const int row = (w * 3 + 3) & ~3;
    // Appends the low n bytes of v, lowest first, as BMP stores its numbers: 54 in 4 bytes becomes
    // 36 00 00 00 in hex.
    auto le = [](std::string& s, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    // The fields are found by position, so their order and widths must stay. The file header takes
    // 14 bytes and the info header 40, hence pixel data at offset 54; for w = 4 the file is 66
    // bytes long.
    std::string s = "BM";
    le(s, 54 + row, 4);
    le(s, 0, 4);
    le(s, 54, 4);
    le(s, 40, 4);
    le(s, w, 4);
    le(s, 1, 4);
    le(s, 1, 2);
    le(s, 24, 2);
    le(s, 0, 4);
    le(s, row, 4);
    le(s, 2835, 4);
    le(s, 2835, 4);
    le(s, 0, 4);
    le(s, 0, 4);
    std::string pixels(row, '\0');
    for (int x = 0; x < w; ++x) pixels[x * 3 + 2] = static_cast<char>(0xff);  // red, stored B G R
    return s + pixels;
}

}  // namespace

TEST_F(WorldGui, BackgroundImageInfoNode) {
    // The upper-case extension is deliberate: the reader must be chosen whatever the case of the
    // name.
    const std::string sky = g_dir + "/Sky.BMP";
    WriteFile(sky, Bmp(4));
    struct Case {
        const char* what;
        std::string infos;
        // Whether an image is held after the load. The first case leaves one, so the second also
        // shows that a missing file ends with none, neither its own first image nor the former
        // world's.
        bool bitmap;
    } cases[] = {
        {"one image", "DEF BackgroundImage Info { string \"" + sky + "\" }", true},
        {"the second fails",
         "DEF BackgroundImage Info { string \"" + sky +
             "\" }"
             " DEF backgroundimage Info { string \"" +
             g_dir + "/none.bmp\" }",
         false},
        {"no reader for the name", "DEF BackgroundImage Info { string \"" + g_dir + "/sky.png\" }",
         false},
        {"none in the next world", "", false},
    };
    // The file exists and holds a valid BMP, so only its .png name can keep it from being read.
    WriteFile(g_dir + "/sky.png", Bmp(4));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Load(WriteWorld("bg" + std::to_string(n++) + ".wrl",
                                  c.infos + " " + kCamera + " Cube { }")),
                  1);
        // An ASSERT, because the checks below dereference the bitmap.
        ASSERT_EQ(testsupport::Probe(*g_view).m_pBackgroundBitmap != nullptr, c.bitmap);
        if (c.bitmap) {
            // The recorded size is the image's own, 4 x 1, while the bitmap held is three times
            // that each way, 12 x 3.
            EXPECT_EQ(testsupport::Probe(*g_view).m_nBackgroundWidth, 4);
            EXPECT_EQ(testsupport::Probe(*g_view).m_nBackgroundHeight, 1);
            EXPECT_EQ(testsupport::Probe(*g_view).m_pBackgroundBitmap->GetWidth(), 12);
            EXPECT_EQ(testsupport::Probe(*g_view).m_pBackgroundBitmap->GetHeight(), 3);
        }
        EXPECT_TRUE(g_boxes.empty());
    }
}

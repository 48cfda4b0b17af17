// What the view shows: the camera, its depth and the viewpoints, a cube world's pixels
// where they belong, and every bundled world showing something.
#include "WorldGui.h"

using namespace worldgui;

// ---- camera, depth, viewpoints ---------------------------------------------------------------

TEST_F(WorldGui, CameraDepthAndViewpoints) {
    struct Case {
        const char* what;
        std::string body;
        bool createdCamera;
        float depth;
        std::vector<std::string> viewpoints;
    } cases[] = {
        {"own camera",
         "PerspectiveCamera { position 0 0 10 nearDistance 1 farDistance 101.7 } Cube { }",
         false,
         100.0f,
         {}},
        {"thin depth",
         "PerspectiveCamera { position 0 0 10 nearDistance 1 farDistance 1.5 } Cube { }",
         false,
         0.0f,
         {}},
        {"no camera", "Cube { } Translation { translation 5 0 0 } Sphere { }", true, -1.0f, {}},
        {"cameras under switches",
         " Separator { Switch { DEF Hall PerspectiveCamera { position 1 2 3 }"
         " Group { DEF Stair OrthographicCamera { height 4 } } } }"
         " Switch { DEF Other PerspectiveCamera { } } " +
             std::string(kCamera) + " Cube { }",
         false,
         20.0f,
         {"Hall", "Stair"}},
        {"switch without camera first",
         "Switch { Cube { } } Switch { DEF Roof PerspectiveCamera { } } " + std::string(kCamera) +
             " Cube { }",
         false,
         20.0f,
         {"Roof"}},
        // The search runs along the switch's path too: a camera before the switch in
        // the same group comes first.
        {"main camera before the switch",
         "DEF Main " + std::string(kCamera) + " Switch { DEF Roof PerspectiveCamera { } } Cube { }",
         false,
         20.0f,
         {"Main", "Roof"}},
        {"no switch", "DEF Main " + std::string(kCamera) + " Cube { }", false, 20.0f, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Load(WriteWorld("cam" + std::to_string(n++) + ".wrl", c.body)), 1);
        EXPECT_EQ(Viewer()->HasCreatedCamera(), c.createdCamera);
        if (c.depth >= 0) {
            EXPECT_FLOAT_EQ(g_view->GetTurnScale(), c.depth);
            EXPECT_NEAR(g_view->m_stepScale, std::sqrt(c.depth) * 8.0f / 3.0f, 1e-4);
        }
        std::vector<std::string> names;
        for (int i = 0; i < testsupport::Probe(*g_view).m_worldPositions.GetCount(); ++i)
            names.push_back(
                testsupport::Probe(*g_view).m_worldPositions.GetAt(i)->GetDescription());
        EXPECT_EQ(names, c.viewpoints);
        EXPECT_EQ(g_view->m_bViewpointsCollected, 1);
        EXPECT_NE(testsupport::Probe(*g_view).m_pPositionsDlg, nullptr);
        EXPECT_EQ(g_view->m_strOwnAvatarWorldUrl, g_view->m_strCurrentUrl);
    }
    // The step scale of the worked example: depth 100, movement resolution 3 -> 10.
    g_view->m_movementRes = 3.0f;
    ASSERT_EQ(Load(WriteWorld("res3.wrl", cases[0].body)), 1);
    EXPECT_NEAR(g_view->m_stepScale, 10.0f, 1e-4);
    g_view->m_movementRes = 8.0f;
}

// ---- pixels ----------------------------------------------------------------------------------

TEST_F(WorldGui, CubeWorldPixelsWhereTheyBelong) {
    ASSERT_EQ(Load(SourcePath("examples/cube.wrl")), 1);
    PumpFor(200);  // real paints go through the timer's redraw pacing
    int w = 0, h = 0;
    const std::vector<unsigned char> px = ReadViewPixels(w, h);
    ASSERT_EQ(w, 300);
    ASSERT_EQ(h, 300);
    auto at = [&](double fx, double fy) {  // fractions of the width and height, from the top left
        const int x = static_cast<int>(fx * (w - 1));
        const int y = h - 1 - static_cast<int>(fy * (h - 1));
        const unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 3];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    const std::vector<int> red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, black{0, 0, 0};
    EXPECT_EQ(at(0.5, 0.5), red);
    EXPECT_EQ(at(0.45, 0.55), red);
    EXPECT_EQ(at(0.127, 0.5), green);  // the green cube sits to the left
    EXPECT_EQ(at(0.873, 0.5), blue);
    EXPECT_EQ(at(0.3, 0.5), black);
    EXPECT_EQ(at(0.7, 0.5), black);
    EXPECT_EQ(at(0.5, 0.15), black);
    EXPECT_EQ(at(0.02, 0.02), black);
    EXPECT_EQ(at(0.98, 0.98), black);
    Viewer()->m_pDC->SwapBuffers();

    if (!testsupport::ShotsDir().empty()) {
        g_view->Refresh(false);
        wxtest::Shot("world-cube", 300);
    }
}

// Every bundled world loads and its camera sees something. With TOLMEN_SHOTS set, each
// picture is saved there as world-NAME.png.
TEST_F(WorldGui, ExamplesLoadAndShowSomething) {
    const std::string dir = testsupport::ShotsDir();
    wxtest::AddPngHandler();
    for (const char* name :
         {"room.wrl", "nocamera.wrl", "info.wrl", "terrace.wrl.gz", "cube.wrl"}) {
        SCOPED_TRACE(name);
        // Work on a copy: gunzipping writes next to the file.
        const std::string copy = g_dir + "/" + name;
        WriteFile(copy, ReadFile(SourcePath(std::string("examples/") + name)));
        ASSERT_EQ(Load(copy), 1);
        EXPECT_TRUE(g_boxes.empty());
        int w = 0, h = 0;
        const std::vector<unsigned char> px = ReadViewPixels(w, h);
        ASSERT_GT(w * h, 0);
        // Not a single flat colour: something of the world is in view.
        int differing = 0;
        for (size_t i = 3; i < px.size(); i += 3)
            if (px[i] != px[0] || px[i + 1] != px[1] || px[i + 2] != px[2]) ++differing;
        EXPECT_GT(differing, w * h / 20);
        if (!dir.empty()) SavePng(px, w, h, dir + "/world-" + name + ".png");
        g_view->OnWalkMode();
    }
}

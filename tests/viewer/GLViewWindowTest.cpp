// The GL view in a real, mapped window (Xvfb + Mesa): pixels of a drawn world land where
// they belong, depth testing is on, the events' y axis is flipped, and the view timer
// runs the scene library's sensors (the model-mode spin among them).
#include <Inventor/SoSceneManager.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoAlarmSensor.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <GL/gl.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/Warning.h"
#include "support/ViewerProbe.h"
#include "support/WxTestEnv.h"
#include "viewer/GLView.h"
#include "viewer/SoMfcViewer.h"
#include "viewer/ViewerTestUtil.h"

namespace {

const int kWidth = 320, kHeight = 240;

// Red cube on the left, blue on the right, green above the centre; a black background.
// The yellow slab lies in front of a magenta one drawn after it: only depth testing
// lets the yellow win.
const char* kWorld =
    "Separator {"
    "  PerspectiveCamera { position 0 0 10 }"
    "  Separator { Translation { translation -2.5 0 0 }"
    "    Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } Cube {} }"
    "  Separator { Translation { translation 2.5 0 0 }"
    "    Material { diffuseColor 0 0 0 emissiveColor 0 0 1 } Cube {} }"
    "  Separator { Translation { translation 0 2.5 0 }"
    "    Material { diffuseColor 0 0 0 emissiveColor 0 1 0 } Cube { height 1 } }"
    "  Separator { Translation { translation 0 -2.5 2 }"
    "    Material { diffuseColor 0 0 0 emissiveColor 1 1 0 } Cube { width 1 height 1 depth 0.2 } }"
    "  Separator { Translation { translation 0 -2.5 0 }"
    "    Material { diffuseColor 0 0 0 emissiveColor 1 0 1 } Cube { width 3 height 3 depth 0.2 } }"
    "}";

// Timers and paints come from the toolkit's loop: one stays active for the program.
::testing::Environment* const g_env =
    ::testing::AddGlobalTestEnvironment(new wxtest::Environment("viewer_window", true));

class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitCoinOnce(); }

    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "viewer", wxPoint(0, 0), wxSize(kWidth, kHeight));
        frame->SetClientSize(kWidth, kHeight);
        view = new CGLView("SoMfcViewer");
        ASSERT_TRUE(view->CreateView(frame, wxID_ANY, wxPoint(0, 0), frame->GetClientSize()));
        frame->Show();
        // Wait until the window is mapped and sized.
        for (int i = 0; i < 200 && !(view->GetCanvas()->IsShownOnScreen() &&
                                     view->m_nWidth == kWidth && view->m_nHeight == kHeight);
             ++i) {
            Pump(10);
        }
        ASSERT_EQ(view->m_nWidth, kWidth);
        ASSERT_EQ(view->m_nHeight, kHeight);
        viewer = view->GetViewer();
        ASSERT_NE(viewer, nullptr);
        scene = ReadScene(Vrml(kWorld));
        ASSERT_NE(scene, nullptr);
        viewer->AttachScene(scene);
    }
    void TearDown() override {
        frame->Destroy();
        wxTheApp->ProcessIdle();  // deletes the frame now
        Pump(20);
        if (scene) scene->unref();
    }
    static void Pump(int ms) { wxtest::PumpFor(ms); }
    // Draws one picture and reads it back from the back buffer, before the swap.
    std::vector<unsigned char> Draw() {
        viewer->MakeCurrent();
        viewer->DrawScene();
        std::vector<unsigned char> pixels(kWidth * kHeight * 3);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    // Window coordinates (y from the top) of a picture read bottom-up.
    static std::string Colour(const std::vector<unsigned char>& p, int x, int y) {
        const unsigned char* c = &p[((kHeight - 1 - y) * kWidth + x) * 3];
        std::string s;
        for (int i = 0; i < 3; ++i) s += c[i] > 200 ? '1' : (c[i] < 40 ? '0' : '?');
        return s;
    }

    wxFrame* frame = nullptr;
    CGLView* view = nullptr;
    SoMfcViewer* viewer = nullptr;
    SoSeparator* scene = nullptr;
};

// Coin throws from its caches on data it cannot draw (its normal cache on a face index
// near 2^31): the paint skips that picture with one line on stderr, and the next one draws.
TEST_F(WindowTest, APictureThatThrowsIsSkipped) {
    SoCallback* thrower = new SoCallback;
    thrower->setCallback([](void*, SoAction* action) {
        if (action->isOfType(SoGLRenderAction::getClassTypeId()))
            throw std::runtime_error("cannot draw this");
    });
    // Deep in the scene, under separators the traversal leaves unpopped when it throws.
    auto* deep = new SoSeparator;
    deep->addChild(thrower);
    static_cast<SoSeparator*>(scene->getChild(1))->addChild(deep);
    std::vector<std::string> warnings;
    const platform::WarningSink previous = platform::SetWarningSink(
        [&warnings](const std::string& text) { warnings.push_back(text); });
    view->OnDraw(nullptr);
    view->OnDraw(nullptr);
    EXPECT_EQ(warnings, std::vector<std::string>(2, "a picture was skipped: cannot draw this"));
    static_cast<SoSeparator*>(scene->getChild(1))->removeChild(deep);
    warnings.clear();
    view->OnDraw(nullptr);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    platform::SetWarningSink(previous);
    const std::vector<unsigned char> p = Draw();
    const int cx = kWidth / 2, cy = kHeight / 2;
    EXPECT_EQ(Colour(p, cx - 73, cy), "100") << "red cube on the left";
    EXPECT_EQ(Colour(p, cx + 73, cy), "001") << "blue cube on the right";
}

TEST_F(WindowTest, CubesLandWhereTheyBelongWithDepthTesting) {
    const std::vector<unsigned char> p = Draw();
    const int cx = kWidth / 2, cy = kHeight / 2;
    // Perspective camera of 45 degrees at distance 10: 2.5 units is about 73 pixels here.
    EXPECT_EQ(Colour(p, cx - 73, cy), "100") << "red cube on the left";
    EXPECT_EQ(Colour(p, cx + 73, cy), "001") << "blue cube on the right";
    EXPECT_EQ(Colour(p, cx, cy - 73), "010") << "green cube above";
    EXPECT_EQ(Colour(p, cx, cy), "000") << "background in the middle";
    EXPECT_EQ(Colour(p, cx, cy + 85), "110") << "the nearer yellow slab hides the magenta one";
    EXPECT_EQ(Colour(p, cx - 30, cy + 85), "101") << "magenta around it";
    // Automatic clipping after a real picture.
    EXPECT_FLOAT_EQ(viewer->GetCamera()->nearDistance.getValue(), 0.01f);

    // The full paint path, then a look at the screen.
    view->GetCanvas()->Refresh(false);
    view->GetCanvas()->Update();
    Pump(100);
    EXPECT_GE(viewer->m_nSwapCount, 1);
    testsupport::SaveScreen("viewer-window");
}

TEST_F(WindowTest, AntialiasedStyleStillDrawsTheWorld) {
    viewer->SetDrawStyle(0, 9);
    const std::vector<unsigned char> p = Draw();
    EXPECT_EQ(Colour(p, kWidth / 2 - 73, kHeight / 2), "100");
    EXPECT_EQ(Colour(p, kWidth / 2 + 73, kHeight / 2), "001");
    EXPECT_EQ(Colour(p, kWidth / 2, kHeight / 2), "000");
}

TEST_F(WindowTest, EventsArriveWithTheYAxisFlipped) {
    view->ForwardLButtonDown(MK_SHIFT | MK_CONTROL, 0, 0);
    EXPECT_EQ(view->m_pMouseButtonEvent->getPosition(), SbVec2s(0, kHeight - 1));
    EXPECT_TRUE(view->m_pMouseButtonEvent->wasShiftDown());
    EXPECT_TRUE(view->m_pMouseButtonEvent->wasCtrlDown());
    EXPECT_FALSE(view->m_pMouseButtonEvent->wasAltDown());
    EXPECT_EQ(view->m_pMouseButtonEvent->getButton(), SoMouseButtonEvent::BUTTON1);
    view->ForwardLButtonUp(0, 0, kHeight - 1);
    EXPECT_EQ(view->m_pMouseButtonEvent->getPosition(), SbVec2s(0, 0));
    EXPECT_FALSE(view->m_pMouseButtonEvent->wasShiftDown());
    view->ForwardRButtonUp(0, 5, 5);
    EXPECT_EQ(view->m_pMouseButtonEvent->getButton(), SoMouseButtonEvent::BUTTON3);
    EXPECT_EQ(view->m_pMouseButtonEvent->getState(), SoButtonEvent::UP);
    // A minimised window keeps the last real size for the flip.
    view->OnSize(0, 0, 0);
    EXPECT_EQ(view->m_nHeight, kHeight);
}

TEST_F(WindowTest, ViewTimerRunsDueSensorsAndTheModelSpin) {
    EXPECT_TRUE(view->m_viewTimer.IsRunning());
    EXPECT_EQ(view->m_viewTimer.GetId(), ID_TIMER_VIEW);
    EXPECT_EQ(view->m_viewTimer.GetInterval(), 10);
    int fired = 0;
    SoAlarmSensor alarm([](void* d, SoSensor*) { ++*static_cast<int*>(d); }, &fired);
    alarm.setTimeFromNow(SbTime(0.02));
    alarm.schedule();
    Pump(200);
    EXPECT_EQ(fired, 1);

    // Drag in model mode, let go while moving: the timer keeps the model spinning.
    viewer->GetCamera()->focalDistance = 10.0f;
    view->ForwardLButtonDown(0, 160, 120);
    for (int i = 1; i <= 4; ++i) view->ForwardMouseMove(0, 160 + 6 * i, 120);
    view->ForwardLButtonUp(0, 184, 120);
    const SbRotation before = viewer->GetCamera()->orientation.getValue();
    Pump(200);
    EXPECT_TRUE(testsupport::Probe(*viewer).m_bSpinning);
    EXPECT_FALSE(viewer->GetCamera()->orientation.getValue().equals(before, 1e-4f));
    viewer->StopSpin();
}

TEST_F(WindowTest, MouseInputOnTheCanvasReachesTheViewsHandlers) {
    std::vector<wxPoint> downs;
    view->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& e) {
        downs.push_back(e.GetPosition());
        EXPECT_EQ(e.GetEventObject(), view);
    });
    // Synthetic rather than a pointer on the shared X screen, which other GUI tests
    // running at the same time may cover.
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(wxPoint(40, 30));
    down.SetEventObject(view->GetCanvas());
    view->GetCanvas()->GetEventHandler()->ProcessEvent(down);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0], wxPoint(40, 30));
}

TEST_F(WindowTest, SceneChangesAskForARepaintThroughTheViewTimer) {
    Pump(200);
    const int swaps = viewer->m_nSwapCount;
    const int asked = viewer->m_nRedrawRequests;
    viewer->GetCamera()->position = SbVec3f(0, 0, 11);
    Pump(300);
    EXPECT_GT(viewer->m_nRedrawRequests, asked);
    EXPECT_GT(viewer->m_nSwapCount, swaps);
}

TEST_F(WindowTest, FollowCameraReplacesCameraWritesAtTheNextRender) {
    viewer->SetFollowCameraOn(true);
    viewer->SetFollowPose(SbVec3f(0, 0, 12), SbRotation::identity());
    viewer->GetCamera()->position = SbVec3f(5, 5, 5);  // a pad's write
    Draw();
    EXPECT_EQ(viewer->GetCamera()->position.getValue(), SbVec3f(0, 0, 12));
    EXPECT_EQ(testsupport::Probe(*viewer).m_cachedPosition, SbVec3f(0, 0, 12));
}

// A view that derives from the base as the 3D view does.
class DerivedView : public CGLView {
public:
    DerivedView() : CGLView("SoMfcViewer") {}
    void OnTimer(int id) override {
        ticks += id == ID_TIMER_VIEW;
        CGLView::OnTimer(id);
    }
    void OnDestroy() override {
        ++*destroyed;
        CGLView::OnDestroy();
    }
    void SetMotionDrawStyle(int inMotion) override {
        styles.push_back(inMotion);
        CGLView::SetMotionDrawStyle(inMotion);
    }
    float GetTurnScale() const override { return 1.0f; }
    bool TakePendingStart(SbVec3f& position, SbRotation& orientation) override {
        if (!pending) return false;
        pending = false;
        position = SbVec3f(1, 2, 3);
        orientation = SbRotation(SbVec3f(0, 1, 0), 0.5f);
        return true;
    }
    int ticks = 0;
    int* destroyed = nullptr;
    bool pending = true;
    std::vector<int> styles;
};

TEST_F(WindowTest, DerivedViewGetsTicksDestroyAndTheViewersCalls) {
    int destroyed = 0;
    auto* derived = new DerivedView;
    derived->destroyed = &destroyed;
    ASSERT_TRUE(derived->CreateView(frame, wxID_ANY, wxPoint(0, 0), wxSize(64, 64)));
    Pump(100);
    EXPECT_GT(derived->ticks, 2);
    SoMfcViewer* v = derived->GetViewer();
    SoSeparator* world = ReadScene(Vrml("Separator { Cube {} }"));
    v->AttachScene(world);
    // The pending start camera was taken once.
    EXPECT_EQ(v->GetCamera()->position.getValue(), SbVec3f(1, 2, 3));
    EXPECT_FALSE(derived->pending);
    v->FlyTo(SbVec3f(0, 0, 0), SbRotation::identity(), 0.0f, false, false);
    ASSERT_GE(derived->styles.size(), 2u);
    EXPECT_EQ(derived->styles.front(), 1);
    EXPECT_EQ(derived->styles.back(), 0);
    // Turns scale by the view's factor: atan(1 / 1) per firing.
    v->TurnRightContinuous(1.0f, 1);
    v->GetCamera()->orientation = SbRotation::identity();
    SoMfcViewer::FlightTimerCallback(v, nullptr);
    SbVec3f axis;
    float angle = 0;
    v->GetCamera()->orientation.getValue().getValue(axis, angle);
    EXPECT_NEAR(angle, float(M_PI) / 4, 1e-4);
    v->EndFlight(0);
    derived->Destroy();
    EXPECT_EQ(destroyed, 1);
    world->unref();
}

}  // namespace

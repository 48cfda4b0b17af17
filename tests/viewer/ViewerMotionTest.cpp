// Viewer motion without GL: collision against real ray picks, gravity, flights under an
// injected clock, model-mode spin, steps, continuous motion and click-to-move.
#include <Inventor/SoSceneManager.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoTranslation.h>
#include <Inventor/sensors/SoTimerSensor.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "platform/Clock.h"
#include "support/TestFiles.h"
#include "support/ViewerProbe.h"
#include "viewer/SoMfcViewer.h"
#include "viewer/ViewerTestUtil.h"

namespace {

// The mode passed with each movement call. It decides which rules apply: model mode skips the
// collision test, and gravity acts when walking but not when flying.
const short kModel = 0, kWalk = 1, kFly = 2;

// A wall whose near face is 5.0 in front of a camera at the origin looking down -z.
const char* kWall =
    "Separator { Separator { Translation { translation 0 0 -5.5 } Cube { width 20 height 20 depth "
    "1 } } }";

class MotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitCoinOnce();
        nowMs = 1000;
        platform::SetClockForTests([this] { return nowMs; });
        viewer = std::make_unique<SoMfcViewer>();
        viewer->SizeChanged(200, 200);
    }
    void TearDown() override {
        viewer.reset();
        for (SoSeparator* s : scenes) s->unref();
        platform::SetClockForTests(nullptr);
    }
    SoSeparator* Attach(const std::string& body) {
        SoSeparator* scene = ReadScene(Vrml(body));
        EXPECT_NE(scene, nullptr);
        scenes.push_back(scene);
        viewer->AttachScene(scene);
        camera()->position = SbVec3f(0, 0, 0);
        camera()->orientation = SbRotation::identity();
        testsupport::Probe(*viewer).m_cachedOrientation = SbRotation::identity();
        return scene;
    }
    SoCamera* camera() { return viewer->GetCamera(); }
    SbVec3f pos() { return camera()->position.getValue(); }
    void Fire() { SoMfcViewer::FlightTimerCallback(viewer.get(), nullptr); }
    // A unit cube, the camera 10 ahead of it looking at its middle (model mode turns
    // about that point).
    void AttachCubeTenAhead() {
        Attach("Separator { Cube {} }");
        camera()->position = SbVec3f(0, 0, 10);
        camera()->focalDistance = 10.0f;
    }
    // A press of the left button at (x, y) of the viewport.
    static SoMouseButtonEvent LeftPressAt(short x, short y) {
        SoMouseButtonEvent press;
        press.setButton(SoMouseButtonEvent::BUTTON1);
        press.setState(SoButtonEvent::DOWN);
        press.setPosition(SbVec2s(x, y));
        return press;
    }

    uint64_t nowMs = 0;
    std::unique_ptr<SoMfcViewer> viewer;
    std::vector<SoSeparator*> scenes;
};

TEST_F(MotionTest, WallFiveAwayPassesFourStepsBlocksTheFifthWithOnePick) {
    Attach(kWall);
    viewer->SetCollisionOn(true);
    for (int i = 1; i <= 4; ++i) {
        viewer->StepForward(1.0f, kFly);
        EXPECT_NEAR(pos()[2], -float(i), 1e-5) << "step " << i;
    }
    viewer->StepForward(1.0f, kFly);
    EXPECT_NEAR(pos()[2], -4.0f, 1e-5);
    EXPECT_EQ(testsupport::Probe(*viewer).m_nCollisionPicks, 1);
    // Model mode tests nothing, and a step of 0 neither tests nor moves.
    viewer->StepForward(0.0f, kFly);
    EXPECT_NEAR(pos()[2], -4.0f, 1e-5);
    EXPECT_EQ(testsupport::Probe(*viewer).m_nCollisionPicks, 1);
    viewer->StepForward(1.0f, kModel);
    EXPECT_NEAR(pos()[2], -5.0f, 1e-5);
}

// A room whose four walls have their inner faces 5.0 from the eye at the origin.
const char* kRoom =
    "Separator {"
    "  Separator { Translation { translation 5.5 0 0 } Cube { width 1 height 20 depth 20 } }"
    "  Separator { Translation { translation -5.5 0 0 } Cube { width 1 height 20 depth 20 } }"
    "  Separator { Translation { translation 0 0 5.5 } Cube { width 20 height 20 depth 1 } }"
    "  Separator { Translation { translation 0 0 -5.5 } Cube { width 20 height 20 depth 1 } }"
    "}";

TEST_F(MotionTest, EveryStepIsTestedInTheDirectionItMoves) {
    // Sideways drags pass their distances negative: StepLeft(-1) goes right.
    struct Case {
        const char* what;
        void (SoMfcViewer::*step)(float, short);
        float distance;
        SbVec3f end;  // four steps pass, the wall stops the rest
    } cases[] = {
        {"right by +1", &SoMfcViewer::StepRight, 1.0f, SbVec3f(4, 0, 0)},
        {"left by -1 goes right", &SoMfcViewer::StepLeft, -1.0f, SbVec3f(4, 0, 0)},
        {"left by +1", &SoMfcViewer::StepLeft, 1.0f, SbVec3f(-4, 0, 0)},
        {"right by -1 goes left", &SoMfcViewer::StepRight, -1.0f, SbVec3f(-4, 0, 0)},
        {"forward by +1", &SoMfcViewer::StepForward, 1.0f, SbVec3f(0, 0, -4)},
        {"forward by -1 goes back", &SoMfcViewer::StepForward, -1.0f, SbVec3f(0, 0, 4)},
    };
    Attach(kRoom);
    viewer->SetCollisionOn(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera()->position = SbVec3f(0, 0, 0);
        for (int i = 0; i < 10; ++i) (viewer.get()->*c.step)(c.distance, kWalk);
        EXPECT_NEAR((pos() - c.end).length(), 0.0f, 1e-4) << pos()[0] << " " << pos()[2];
    }
}

TEST_F(MotionTest, SurfacesBehindTheEyeAreNoWayAhead) {
    // A wall 5.0 ahead, and behind the eye a slab from 1.0 to 30.0: the ray that measures
    // the way ahead starts at the eye.
    Attach(
        "Separator {"
        "  Separator { Translation { translation 0 0 -5.5 } Cube { width 20 height 20 depth 1 } }"
        "  Separator { Translation { translation 0 0 15.5 } Cube { width 20 height 20 depth 29 } }"
        "}");
    viewer->SetCollisionOn(true);
    for (int i = 0; i < 10; ++i) viewer->StepForward(1.0f, kWalk);
    EXPECT_NEAR(pos()[2], -4.0f, 1e-4);
    // Sideways the same: a wall 5.0 to the right, a slab on the left behind the eye.
    Attach(
        "Separator {"
        "  Separator { Translation { translation 5.5 0 0 } Cube { width 1 height 20 depth 20 } }"
        "  Separator { Translation { translation -15.5 0 0 } Cube { width 29 height 20 depth 20 } }"
        "}");
    for (int i = 0; i < 10; ++i) viewer->StepRight(1.0f, kWalk);
    EXPECT_NEAR(pos()[0], 4.0f, 1e-4);
}

TEST_F(MotionTest, TheYardsFarWallStopsEveryWalkWithGravityOn) {
    // The example yard: the eye starts on the terrace, walks off its ledge (gravity takes
    // it down), over the map and into the far wall, whose face is at z = -9.8. Behind
    // the eye the terrace stands higher than the eye once it is down.
    SoSeparator* yard =
        ReadScene(testsupport::ReadFile(testsupport::SourcePath("examples/anchors.wrl")));
    ASSERT_NE(yard, nullptr);
    scenes.push_back(yard);
    viewer->AttachScene(yard);
    viewer->SetCollisionOn(true);
    viewer->SetGravityOn(true);
    ASSERT_NEAR(pos()[2], 6.0f, 1e-4);
    for (int walk = 1; walk <= 3; ++walk) {
        SCOPED_TRACE(walk);
        viewer->MoveForwardContinuous(0.3f, kWalk);
        for (int i = 0; i < 200; ++i) Fire();
        viewer->MoveForwardContinuous(0.0f, kWalk);
        viewer->EndFlight(0);
        EXPECT_GT(pos()[2], -9.8f + 1.0f - 1e-3f) << "through the wall";
        EXPECT_LT(pos()[2], -9.8f + 1.0f + 0.3f + 1e-3f) << "short of the wall";
        EXPECT_NEAR(pos()[1], 1.6f, 1e-4);
    }
}

TEST_F(MotionTest, CacheIsMeasuredAgainAfterCameraWritesTurnsFlightsAndSceneChanges) {
    SoSeparator* scene = Attach(kWall);
    viewer->SetCollisionOn(true);
    viewer->StepForward(1.0f, kFly);  // free distance 5 cached, 4 left
    ASSERT_EQ(testsupport::Probe(*viewer).m_nCollisionPicks, 1);

    // A pad writes the camera 1.5 short of the wall: the old cache would let it through.
    camera()->position = SbVec3f(0, 0, -3.5f);
    viewer->StepForward(1.0f, kFly);
    EXPECT_NEAR(pos()[2], -3.5f, 1e-5);
    EXPECT_EQ(testsupport::Probe(*viewer).m_nCollisionPicks, 2);

    // A turn while the cache is fresh: looking along +x there is open space.
    camera()->position = SbVec3f(0, 0, 0);
    viewer->StepForward(1.0f, kFly);
    const int picks = testsupport::Probe(*viewer).m_nCollisionPicks;
    camera()->orientation = SbRotation(SbVec3f(0, 1, 0), -float(M_PI) / 2);
    viewer->StepForward(1.0f, kFly);
    EXPECT_GT(testsupport::Probe(*viewer).m_nCollisionPicks, picks);
    EXPECT_NEAR(pos()[0], 1.0f, 1e-4);

    // A flight lands close to the wall; the next step measures again and is blocked.
    camera()->orientation = SbRotation::identity();
    camera()->position = SbVec3f(0, 0, 0);
    viewer->StepForward(0.5f, kFly);
    viewer->FlyTo(SbVec3f(0, 0, -4.2f), SbRotation::identity(), 0.0f, false, false);
    viewer->StepForward(1.0f, kFly);
    EXPECT_NEAR(pos()[2], -4.2f, 1e-5);

    // A new wall put into the scene after the cache was filled.
    camera()->position = SbVec3f(0, 0, 0);
    viewer->StepForward(0.5f, kFly);
    EXPECT_NEAR(pos()[2], -0.5f, 1e-5);
    SoSeparator* near = new SoSeparator;
    auto* t = new SoTranslation;
    t->translation = SbVec3f(0, 0, -2.0f);
    near->addChild(t);
    near->addChild(new SoCube);
    scene->addChild(near);  // near face at z = -1
    viewer->StepForward(0.5f, kFly);
    EXPECT_NEAR(pos()[2], -0.5f, 1e-5);
}

TEST_F(MotionTest, MovesOfTheWorldsOwnCameraAreNoSceneChange) {
    Attach(std::string("Separator { PerspectiveCamera { position 0 0 0 } ") + kWall + " }");
    viewer->SetCollisionOn(true);
    for (int i = 0; i < 4; ++i) viewer->StepForward(1.0f, kFly);
    EXPECT_NEAR(pos()[2], -4.0f, 1e-5);
    EXPECT_EQ(testsupport::Probe(*viewer).m_nCollisionPicks, 1);
}

// After a walking step the eye settles at ground height plus the default walk height of 1.6,
// whether the ground has risen or fallen.
TEST_F(MotionTest, GravityHoldsWalkHeightOverSlabsAndLedges) {
    // A floor with its top at y = 0, and a ledge 2.0 high for z in [-2, 2].
    Attach(
        "Separator {"
        "  Separator { Translation { translation 0 -0.5 0 } Cube { width 100 height 1 depth 100 } }"
        "  Separator { Translation { translation 0 1 0 } Cube { width 100 height 2 depth 4 } }"
        "}");
    viewer->SetGravityOn(true);
    camera()->position = SbVec3f(0, 10, 0);
    // Ends at z = -0.5, still above the ledge, and drops from 10 to 3.6 in a single step.
    viewer->StepForward(0.5f, kWalk);
    EXPECT_NEAR(pos()[1], 2.0f + 1.6f, 1e-4);                      // on the ledge
    for (int i = 0; i < 4; ++i) viewer->StepForward(1.0f, kWalk);  // z = -4.5: off it
    EXPECT_NEAR(pos()[2], -4.5f, 1e-4);
    EXPECT_NEAR(pos()[1], 1.6f, 1e-4);  // dropped to the floor
    // Flying ignores gravity.
    viewer->StepUp(3.0f, kFly);
    viewer->StepForward(1.0f, kFly);
    // The flown step up adds 3 to 1.6, and the step forward leaves the height alone.
    EXPECT_NEAR(pos()[1], 4.6f, 1e-4);
    // Walking sideways and up come back to walk height.
    viewer->StepUp(3.0f, kWalk);
    // A walking step up from 4.6 ends at 1.6 again, because gravity is applied after the move.
    EXPECT_NEAR(pos()[1], 1.6f, 1e-4);
    viewer->StepLeft(1.0f, kWalk);
    EXPECT_NEAR(pos()[1], 1.6f, 1e-4);
    EXPECT_NEAR(pos()[0], -1.0f, 1e-4);
}

TEST_F(MotionTest, GravityOverVoidKeepsHeight) {
    Attach("Separator { Translation { translation 0 50 0 } Cube {} }");  // above, not below
    viewer->SetGravityOn(true);
    camera()->position = SbVec3f(0, 7, 0);
    viewer->StepForward(1.0f, kWalk);
    // Nothing lies below the eye, so there is no ground to settle on and the height must not
    // change.
    EXPECT_NEAR(pos()[1], 7.0f, 1e-5);
}

TEST_F(MotionTest, FlightsArriveOnTimeWhateverTheFiringRate) {
    struct Case {
        bool easeA, easeB;
        int stepMs;
    } cases[] = {
        {true, true, 16}, {true, true, 5}, {true, true, 333}, {true, false, 16}, {false, true, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stepMs);
        Attach("Separator { Cube {} }");
        const SbVec3f target(10, 0, 0);
        const SbRotation turned(SbVec3f(0, 1, 0), 1.0f);
        ASSERT_TRUE(viewer->FlyTo(target, turned, 2.0f, c.easeA, c.easeB));
        EXPECT_TRUE(viewer->IsFlying());
        EXPECT_TRUE(testsupport::Probe(*viewer).m_pFlightSensor->isScheduled());
        const uint64_t start = nowMs;
        bool sawQuarter = false;
        while (nowMs - start < 2000 + uint64_t(c.stepMs)) {
            nowMs += c.stepMs;
            if (!viewer->IsFlying()) break;
            Fire();
            const uint64_t elapsed = nowMs - start;
            if (elapsed == 500 || (c.stepMs > 100 && elapsed >= 500 && !sawQuarter)) {
                const float t = std::min(1.0f, elapsed / 2000.0f);
                const float a = (c.easeA && c.easeB) ? 0.5f - 0.5f * std::cos(float(M_PI) * t) : t;
                EXPECT_NEAR(pos()[0], 10.0f * a, 1e-3);
                sawQuarter = true;
            }
            if (viewer->IsFlying()) {
                EXPECT_LT(elapsed, 2000u);
            }
        }
        EXPECT_FALSE(viewer->IsFlying());
        EXPECT_FALSE(testsupport::Probe(*viewer).m_pFlightSensor->isScheduled());
        EXPECT_NEAR(pos()[0], 10.0f, 1e-4);
        EXPECT_TRUE(camera()->orientation.getValue().equals(turned, 1e-5f));
    }
}

TEST_F(MotionTest, ShortFlightsJumpAndSoundEffectsAreAsked) {
    Attach("Separator { Cube {} }");
    viewer->SetSoundEffectsOn(true);
    ASSERT_TRUE(viewer->FlyTo(SbVec3f(1, 2, 3), SbRotation::identity(), 0.0f, false, false));
    EXPECT_FALSE(viewer->IsFlying());
    EXPECT_EQ(pos(), SbVec3f(1, 2, 3));
    EXPECT_EQ(testsupport::Probe(*viewer).m_soundPlayer.m_strFile, "darthit.wav");
    // The sound file is installed with the program.
    EXPECT_EQ(testsupport::Probe(*viewer).m_soundPlayer.m_nPlayCount, 1);

    ASSERT_TRUE(viewer->FlyTo(SbVec3f(4, 5, 6), SbRotation::identity(), 0.01f, true, true));
    EXPECT_EQ(pos(), SbVec3f(4, 5, 6));
    EXPECT_EQ(testsupport::Probe(*viewer).m_soundPlayer.m_nPlayCount,
              1);  // no sound for a 0.01 s jump

    viewer->FlyTo(SbVec3f(0, 0, 0), SbRotation::identity(), 1.0f, true, true);
    EXPECT_EQ(testsupport::Probe(*viewer).m_soundPlayer.m_strFile, "roket1k2.wav");
    EXPECT_EQ(testsupport::Probe(*viewer).m_soundPlayer.m_nPlayCount, 2);

    viewer->EndFlight(0);
    camera()->position = SbVec3f(0, 0, 3);
    viewer->SetCollisionOn(true);
    viewer->StepForward(2.5f, kWalk);  // cube face at z = 1: 2 free, blocked
    EXPECT_EQ(testsupport::Probe(*viewer).m_soundPlayer.m_strFile, "boinklo.wav");
    EXPECT_EQ(testsupport::Probe(*viewer).m_soundPlayer.m_nPlayCount, 3);

    SoMfcViewer bare;
    EXPECT_FALSE(bare.FlyTo(SbVec3f(1, 1, 1), SbRotation::identity(), 2.0f, true, true));
}

TEST_F(MotionTest, ModelModeSpinNeedsTwoRecordedRotations) {
    struct Case {
        int motions;
        bool spins;
    } cases[] = {{0, false}, {1, false}, {2, true}, {5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.motions);
        AttachCubeTenAhead();
        SoMouseButtonEvent press = LeftPressAt(100, 100);
        viewer->HandleEvent(&press);
        EXPECT_EQ(testsupport::Probe(*viewer).m_nMouseMode, 1);
        for (int i = 1; i <= c.motions; ++i) {
            SoLocation2Event move;
            move.setPosition(SbVec2s(short(100 + 4 * i), 100));
            viewer->HandleEvent(&move);
        }
        SoMouseButtonEvent release(press);
        release.setState(SoButtonEvent::UP);
        viewer->HandleEvent(&release);
        EXPECT_EQ(testsupport::Probe(*viewer).m_nMouseMode, 0);
        const SbRotation before = camera()->orientation.getValue();
        SoMfcViewer::SpinTimerCallback(viewer.get(), nullptr);
        SoMfcViewer::SpinTimerCallback(viewer.get(), nullptr);
        EXPECT_EQ(testsupport::Probe(*viewer).m_bSpinning, c.spins);
        EXPECT_EQ(!camera()->orientation.getValue().equals(before, 1e-6f), c.spins);
        // The camera turns about its focal point: the distance to it stays.
        EXPECT_NEAR(pos().length(), 10.0f, 1e-3);
        // The next press stops the spin.
        viewer->HandleEvent(&press);
        EXPECT_FALSE(testsupport::Probe(*viewer).m_bSpinning);
        viewer->HandleEvent(&release);
        viewer->StopSpin();
    }
}

TEST_F(MotionTest, ModelModeSpinsOnlyWhenThrown) {
    // Press at 10 s, three moves 20 ms apart, then a release some time after the last
    // move; an event at the same place is no move.
    struct Case {
        const char* what;
        double stillBefore;  // seconds from the last move to the release
        bool repeatLast;     // one more motion event, at the last place, just before release
        bool spins;
    } cases[] = {
        {"let go while moving", 0.0, false, true},
        {"let go within 100 ms", 0.09, false, true},
        {"held still 150 ms", 0.15, false, false},
        {"held still 1.5 s", 1.5, false, false},
        {"held still, the pointer reported where it was", 1.5, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AttachCubeTenAhead();
        SoMouseButtonEvent press = LeftPressAt(100, 100);
        press.setTime(SbTime(10.0));
        viewer->HandleEvent(&press);
        double t = 10.0;
        SoLocation2Event move;
        for (int i = 1; i <= 3; ++i) {
            t += 0.02;
            move.setPosition(SbVec2s(short(100 + 4 * i), 100));
            move.setTime(SbTime(t));
            viewer->HandleEvent(&move);
        }
        const double release = t + c.stillBefore;
        if (c.repeatLast) {
            move.setTime(SbTime(release - 0.01));
            viewer->HandleEvent(&move);
        }
        SoMouseButtonEvent up(press);
        up.setState(SoButtonEvent::UP);
        up.setPosition(move.getPosition());
        up.setTime(SbTime(release));
        const SbRotation atRelease = camera()->orientation.getValue();
        viewer->HandleEvent(&up);
        // The spin sensor fires as the library would: only while it is scheduled.
        if (testsupport::Probe(*viewer).m_pSpinSensor->isScheduled())
            SoMfcViewer::SpinTimerCallback(viewer.get(), nullptr);
        EXPECT_EQ(testsupport::Probe(*viewer).m_bSpinning, c.spins);
        EXPECT_EQ(!camera()->orientation.getValue().equals(atRelease, 1e-6f), c.spins);
        viewer->StopSpin();
    }
}

TEST_F(MotionTest, StopMotionEndsEveryMotion) {
    Attach("Separator { Translation { translation 0 0 -50 } Cube {} }");
    // A spin, continuous motion and a flight at once.
    SoMouseButtonEvent press = LeftPressAt(100, 100);
    viewer->HandleEvent(&press);
    SoLocation2Event move;
    for (int i = 1; i <= 3; ++i) {
        move.setPosition(SbVec2s(short(100 + 4 * i), 100));
        viewer->HandleEvent(&move);
    }
    SoMouseButtonEvent up(press);
    up.setState(SoButtonEvent::UP);
    viewer->HandleEvent(&up);
    viewer->MoveForwardContinuous(0.5f, kWalk);
    viewer->TurnRightContinuous(1.0f, kWalk);
    ASSERT_TRUE(testsupport::Probe(*viewer).m_bSpinning);
    viewer->StopMotion();
    EXPECT_FALSE(testsupport::Probe(*viewer).m_bSpinning);
    EXPECT_FALSE(testsupport::Probe(*viewer).m_pSpinSensor->isScheduled());
    EXPECT_FALSE(testsupport::Probe(*viewer).m_pFlightSensor->isScheduled());
    // Whatever starts the sensor again next moves only as it asks.
    viewer->TurnRightContinuous(0.0f, kWalk);
    const SbVec3f at = pos();
    const SbRotation facing = camera()->orientation.getValue();
    Fire();
    EXPECT_EQ(pos(), at);
    EXPECT_TRUE(camera()->orientation.getValue().equals(facing, 1e-6f));

    // A flight, and a model-mode drag whose button is still down.
    viewer->FlyTo(SbVec3f(0, 0, -20), SbRotation::identity(), 2.0f, true, true);
    viewer->HandleEvent(&press);
    viewer->StopMotion();
    EXPECT_FALSE(viewer->IsFlying());
    EXPECT_EQ(testsupport::Probe(*viewer).m_nMouseMode, 0);
    viewer->HandleEvent(&move);
    EXPECT_TRUE(camera()->orientation.getValue().equals(facing, 1e-6f));
    nowMs += 1000;
    Fire();
    EXPECT_EQ(pos(), at);

    // A flight draws in the motion style (here: its texture quality); once stopped, the
    // view draws in the still one again.
    viewer->SetStillTextureQuality(0.75f);
    viewer->SetMotionTextureQuality(0.25f);
    viewer->FlyTo(SbVec3f(0, 0, -20), SbRotation::identity(), 2.0f, true, true);
    ASSERT_EQ(testsupport::Probe(*viewer).m_fTextureQuality, viewer->GetMotionTextureQuality());
    viewer->StopMotion();
    EXPECT_EQ(testsupport::Probe(*viewer).m_fTextureQuality, viewer->GetStillTextureQuality());
}

TEST_F(MotionTest, StepsTurnsAndContinuousMotion) {
    Attach("Separator { Translation { translation 0 0 -50 } Cube {} }");
    viewer->RollBy(0.5f, kWalk);
    viewer->PitchBy(0.5f, kModel);
    EXPECT_TRUE(camera()->orientation.getValue().equals(SbRotation::identity(), 1e-6f));
    viewer->RollBy(0.5f, kFly);
    EXPECT_FALSE(camera()->orientation.getValue().equals(SbRotation::identity(), 1e-6f));
    camera()->orientation = SbRotation::identity();

    viewer->MoveForwardContinuous(0.5f, kFly);
    EXPECT_TRUE(testsupport::Probe(*viewer).m_pFlightSensor->isScheduled());
    for (int i = 0; i < 3; ++i) Fire();
    EXPECT_NEAR(pos()[2], -1.5f, 1e-5);
    viewer->MoveForwardContinuous(0.0f, kFly);
    viewer->TurnRightContinuous(10.0f, kFly);  // atan(10 / 10) per firing
    Fire();
    SbVec3f axis;
    float angle = 0;
    camera()->orientation.getValue().getValue(axis, angle);
    EXPECT_NEAR(angle, float(M_PI) / 4, 1e-4);
    // A flight stops continuous motion.
    viewer->FlyTo(SbVec3f(0, 0, 0), SbRotation::identity(), 1.0f, true, true);
    nowMs += 2000;
    Fire();
    EXPECT_FLOAT_EQ(testsupport::Probe(*viewer).m_fTurnRate, 0.0f);
    EXPECT_FALSE(testsupport::Probe(*viewer).m_pFlightSensor->isScheduled());

    // An orthographic camera zooms.
    viewer->SetDefaultCameraType(SoOrthographicCamera::getClassTypeId());
    Attach("Separator { Cube {} }");
    auto* ortho = static_cast<SoOrthographicCamera*>(camera());
    ortho->height = 4.0f;
    viewer->StepForward(1.0f, kModel);
    EXPECT_FLOAT_EQ(ortho->height.getValue(), 8.0f);
    viewer->StepForward(-1.0f, kModel);
    EXPECT_FLOAT_EQ(ortho->height.getValue(), 4.0f);
}

TEST_F(MotionTest, ClickToMoveFliesNineTenthsOfTheWayToTheSurface) {
    Attach("Separator { Translation { translation 0 0 -11 } Cube {} }");  // face at z = -10
    viewer->SetMovementSpeed(2.0f);
    // The window's centre; y counts from the top.
    viewer->MoveToClickedPoint(100, 99, kWalk);
    EXPECT_TRUE(viewer->IsFlying());
    EXPECT_TRUE(testsupport::Probe(*viewer).m_bEaseFlight);
    EXPECT_FLOAT_EQ(testsupport::Probe(*viewer).m_fFlightDuration, 2.0f);
    EXPECT_NEAR(testsupport::Probe(*viewer).m_flightEndPosition[2], -9.0f, 1e-3);
    viewer->EndFlight(0);
    // Nothing under the cursor: no flight.
    camera()->orientation = SbRotation(SbVec3f(0, 1, 0), float(M_PI));
    viewer->MoveToClickedPoint(100, 99, kWalk);
    EXPECT_FALSE(viewer->IsFlying());
}

}  // namespace

// The navigating viewer's own graph, camera handling, draw styles, clipping and
// settings; the render area's timer queue; the context holder's palette maths. No GL.
#include <Inventor/SbTime.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoSceneManager.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoComplexity.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/sensors/SoAlarmSensor.h>
#include <Inventor/sensors/SoOneShotSensor.h>

#include <cmath>
#include <memory>
#include <string>

#include "support/ViewerProbe.h"
#include "viewer/SoMfcViewer.h"
#include "viewer/ViewerTestUtil.h"

namespace {

// With no camera in the world the viewer has to make its own; the graph test expects a perspective
// camera with focal distance 35.
const char* kNoCamera = "Separator { Cube {} }";
// Near is not given here, so it stays at the Inventor default of 1, and far 10 is the default too.
// Automatic clipping stays on for such a camera, while the near 2 and far 100 of the next world
// turn it off.
const char* kCameraFar10 =
    "Separator { PerspectiveCamera { position 0 0 5 farDistance 10 } Cube {} }";
const char* kCameraFar100 =
    "Separator { PerspectiveCamera { position 0 0 5 nearDistance 2 farDistance 100 } Cube {} }";

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitCoinOnce();
        viewer = std::make_unique<SoMfcViewer>();
    }
    // The viewer goes first because its graph still holds the last world and perhaps that world's
    // camera. Only then are the references gathered by Attach given back.
    void TearDown() override {
        viewer.reset();
        for (SoSeparator* s : scenes) s->unref();
    }
    // Keeps the reference ReadScene hands over until TearDown, so a test may attach several worlds
    // in turn and still use pointers into an earlier one.
    SoSeparator* Attach(const std::string& body) {
        SoSeparator* scene = ReadScene(Vrml(body));
        EXPECT_NE(scene, nullptr);
        scenes.push_back(scene);
        viewer->AttachScene(scene);
        return scene;
    }
    std::unique_ptr<SoMfcViewer> viewer;
    std::vector<SoSeparator*> scenes;
};

TEST_F(ViewerTest, GraphForWorldsWithAndWithoutCamera) {
    struct Case {
        const char* scene;
        bool created;
        bool autoClipping;
    } cases[] = {
        {kNoCamera, true, true},
        {kCameraFar10, false, true},
        {kCameraFar100, false, false},
    };
    // One viewer serves the three worlds in turn, so the count of 4 also shows that attaching a
    // world takes the previous one and its camera out of the root.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        SoSeparator* scene = Attach(c.scene);
        SoSeparator* root = viewer->GetRoot();
        ASSERT_EQ(root->getNumChildren(), 4);
        EXPECT_EQ(root->getChild(0), viewer->GetCamera());
        EXPECT_EQ(root->getChild(1), testsupport::Probe(*viewer).m_pHeadlightGroup);
        EXPECT_EQ(root->getChild(2), testsupport::Probe(*viewer).m_pDrawStyleSwitch);
        EXPECT_EQ(root->getChild(3), scene);
        EXPECT_EQ(viewer->HasCreatedCamera(), c.created);
        EXPECT_EQ(testsupport::Probe(*viewer).m_bAutoClipping, c.autoClipping);
        ASSERT_NE(viewer->GetCamera(), nullptr);
        if (c.created) {
            EXPECT_TRUE(viewer->GetCamera()->isOfType(SoPerspectiveCamera::getClassTypeId()));
            EXPECT_FLOAT_EQ(viewer->GetCamera()->focalDistance.getValue(), 35.0f);
        } else {
            // The world's own camera, shared with the world's graph.
            EXPECT_EQ(static_cast<SoGroup*>(scene)->getChild(0), viewer->GetCamera());
        }
        // The render area always draws the viewer's root.
        EXPECT_EQ(viewer->m_pSceneManager->getSceneGraph(), root);
        EXPECT_EQ(viewer->GetScene(), scene);
    }
    viewer->AttachScene(nullptr);
    EXPECT_EQ(viewer->GetCamera(), nullptr);
    EXPECT_EQ(viewer->GetRoot()->getNumChildren(), 1);
}

TEST_F(ViewerTest, HeadlightGroupFollowsTheCamera) {
    Attach(kNoCamera);
    viewer->SetHeadlightOn(false);
    EXPECT_FALSE(viewer->IsHeadlightOn());
    // findChild returns -1 for a node that is not a child, so switching off must remove the group
    // from the root, not merely darken the light in it.
    EXPECT_EQ(viewer->GetRoot()->findChild(testsupport::Probe(*viewer).m_pHeadlightGroup), -1);
    // Another world with the headlight off leaves the group out.
    Attach(kCameraFar10);
    EXPECT_EQ(viewer->GetRoot()->findChild(testsupport::Probe(*viewer).m_pHeadlightGroup), -1);
    // Three children are left: the camera, the draw style switch and the world.
    EXPECT_EQ(viewer->GetRoot()->getNumChildren(), 3);
    viewer->SetHeadlightOn(true);
    EXPECT_TRUE(viewer->IsHeadlightOn());
    // The group has to return to its place between camera and world, not to the end: an Inventor
    // light reaches only what is traversed after it.
    EXPECT_EQ(viewer->GetRoot()->findChild(testsupport::Probe(*viewer).m_pHeadlightGroup), 1);
    // Switching on twice inserts once.
    viewer->SetHeadlightOn(true);
    EXPECT_EQ(viewer->GetRoot()->getNumChildren(), 4);
    // Without a camera only the flag changes.
    viewer->AttachScene(nullptr);
    viewer->SetHeadlightOn(false);
    EXPECT_FALSE(viewer->IsHeadlightOn());
}

// Node states after one code on a freshly made viewer.
struct StyleRow {
    // The code is what SetDrawStyle gets as its second argument. The other fields are grouped by
    // the node they are compared with: ds is the draw style, lm the light model, bc the base
    // colour and cx the complexity. An ignored field leaves the inherited setting alone, while an
    // override node wins over the world's own nodes of that kind further down.
    int code;
    bool dsOverride;
    int dsStyle;
    bool dsStyleIgnored, dsPointIgnored;
    int lmModel;
    bool lmIgnored, bcIgnored;
    bool cxOverride;
    int cxType;
    bool cxTypeIgnored;
    float cxValue;
    bool cxValueIgnored;
    float cxTexture;
    bool cxTextureIgnored;
};

// Plain ints, because the table keeps enum values as int and the enum fields return int from
// getValue.
const int F = SoDrawStyle::FILLED, L = SoDrawStyle::LINES;
const int BASE = SoLightModel::BASE_COLOR, PHONG = SoLightModel::PHONG;
const int OBJ = SoComplexity::OBJECT_SPACE, SCR = SoComplexity::SCREEN_SPACE,
          BOX = SoComplexity::BOUNDING_BOX;

// Values of ignored fields are checked too, as they stay stored in the node: code 7 expects
// complexity value 0.3 although it is ignored. Codes 1 and 4 both draw lines; they differ in the
// draw style's override flag and in the complexity value, 0.25 against 0.2.
const StyleRow kStyleRows[] = {
    // code ovr style ign  ptIgn lm    ign    bcIgn  cxOvr type tIgn  value vIgn  tq    tqIgn
    {0, false, F, true, true, BASE, true, true, false, OBJ, true, 0.5f, true, 0.5f, false},
    {2, false, F, true, true, BASE, true, true, false, OBJ, true, 0.5f, true, 0.5f, false},
    {1, false, L, false, false, BASE, false, true, true, OBJ, false, 0.25f, false, 0.0f, false},
    {3, false, F, true, true, PHONG, true, true, true, OBJ, false, 0.0f, false, 0.5f, false},
    {4, true, L, false, false, BASE, false, true, true, OBJ, false, 0.2f, false, 0.0f, false},
    {5, true, L, false, false, BASE, false, true, true, OBJ, false, 0.2f, false, 0.0f, false},
    {6, true, L, false, true, BASE, false, true, true, BOX, false, 0.5f, true, 0.0f, false},
    {7, false, F, true, true, BASE, false, false, false, OBJ, true, 0.3f, true, 0.5f, false},
    {8, false, F, false, true, PHONG, false, false, true, SCR, false, 0.5f, false, 0.5f, false},
    // 9 and codes above 9 leave the constructor's settings.
    {9, false, F, true, true, PHONG, false, false, true, OBJ, false, 0.5f, false, 0.5f, false},
    {12, false, F, true, true, PHONG, false, false, true, OBJ, false, 0.5f, false, 0.5f, false},
};

TEST(ViewerDrawStyle, TableOfCodes) {
    InitCoinOnce();
    for (const StyleRow& r : kStyleRows) {
        SCOPED_TRACE(r.code);
        // A new viewer for each row, since some codes leave node settings as they find them. With
        // a shared viewer the rows for 9 and 12 would show what code 8 left behind.
        SoMfcViewer v;
        // Starts the switch on a single child, so that SO_SWITCH_ALL afterwards can only come from
        // SetDrawStyle.
        testsupport::Probe(v).m_pDrawStyleSwitch->whichChild = 2;
        v.SetDrawStyle(0, r.code);
        EXPECT_EQ(v.GetStillDrawStyle(), r.code);
        EXPECT_EQ(testsupport::Probe(v).m_pDrawStyleSwitch->whichChild.getValue(), SO_SWITCH_ALL);
        EXPECT_EQ(testsupport::Probe(v).m_pDrawStyle->isOverride(), r.dsOverride);
        EXPECT_EQ(testsupport::Probe(v).m_pDrawStyle->style.getValue(), r.dsStyle);
        EXPECT_EQ(testsupport::Probe(v).m_pDrawStyle->style.isIgnored(), r.dsStyleIgnored);
        EXPECT_EQ(testsupport::Probe(v).m_pDrawStyle->pointSize.isIgnored(), r.dsPointIgnored);
        EXPECT_FLOAT_EQ(testsupport::Probe(v).m_pDrawStyle->pointSize.getValue(), 0.0f);
        EXPECT_EQ(testsupport::Probe(v).m_pLightModel->model.getValue(), r.lmModel);
        EXPECT_EQ(testsupport::Probe(v).m_pLightModel->model.isIgnored(), r.lmIgnored);
        EXPECT_EQ(testsupport::Probe(v).m_pBaseColor->rgb.isIgnored(), r.bcIgnored);
        EXPECT_EQ(testsupport::Probe(v).m_pComplexity->isOverride(), r.cxOverride);
        EXPECT_EQ(testsupport::Probe(v).m_pComplexity->type.getValue(), r.cxType);
        EXPECT_EQ(testsupport::Probe(v).m_pComplexity->type.isIgnored(), r.cxTypeIgnored);
        EXPECT_FLOAT_EQ(testsupport::Probe(v).m_pComplexity->value.getValue(), r.cxValue);
        EXPECT_EQ(testsupport::Probe(v).m_pComplexity->value.isIgnored(), r.cxValueIgnored);
        EXPECT_FLOAT_EQ(testsupport::Probe(v).m_pComplexity->textureQuality.getValue(),
                        r.cxTexture);
        EXPECT_EQ(testsupport::Probe(v).m_pComplexity->textureQuality.isIgnored(),
                  r.cxTextureIgnored);
        SbBool smoothing = FALSE;
        int passes = 0;
        v.m_pSceneManager->getAntialiasing(smoothing, passes);
        // Compares two truths: code 9 must give exactly 5 passes, and the other codes must not.
        // This is what tells 9 from 12, whose node states are the same in the table.
        EXPECT_EQ(passes == 5, r.code == 9);
    }
}

TEST(ViewerDrawStyle, MotionStyleTakesMotionTextureQualityAndAntialiasingStays) {
    InitCoinOnce();
    SoMfcViewer v;
    // Has to come before SetDrawStyle, which copies the quality into the complexity node. The
    // first argument of SetDrawStyle picks the style: 1 is motion, 0 is still.
    v.SetMotionTextureQuality(0.1f);
    v.SetDrawStyle(1, 0);
    EXPECT_EQ(v.GetMotionDrawStyle(), 0);
    EXPECT_FLOAT_EQ(testsupport::Probe(v).m_pComplexity->textureQuality.getValue(), 0.1f);
    // The still style's quality takes effect at its next SetDrawStyle.
    v.SetStillTextureQuality(0.0f);
    // Code 7 gives 0.5 in the table with the quality untouched. Getting 0.0 here shows that the
    // number comes from the still setting and not from the code.
    v.SetDrawStyle(0, 7);
    EXPECT_FLOAT_EQ(testsupport::Probe(v).m_pComplexity->textureQuality.getValue(), 0.0f);
    // Code 9 then code 6: bounding boxes, still antialiased with 5 passes.
    v.SetDrawStyle(0, 9);
    // Code 6 alone does not ask for 5 passes, as the table test shows, so the 5 read below is left
    // over from code 9.
    v.SetDrawStyle(0, 6);
    SbBool smoothing = FALSE;
    int passes = 0;
    v.m_pSceneManager->getAntialiasing(smoothing, passes);
    EXPECT_EQ(passes, 5);
    EXPECT_EQ(testsupport::Probe(v).m_pComplexity->type.getValue(),
              int(SoComplexity::BOUNDING_BOX));
}

// Far is the depth of the farthest face along the view direction times 1.01, not the distance to a
// corner. For the cube at -5000 that is 5001 * 1.01 = 5051.01; measured to its corner, 200 to the
// side, it would be about 5055, well outside the tolerance of 0.5.
TEST_F(ViewerTest, AutomaticClippingKeepsNearAtOneHundredthAndFarJustBeyondTheScene) {
    struct Case {
        const char* scene;
        float expectedFar;  // 0: the camera keeps its own
    } cases[] = {
        // Camera made at the origin looking down -z; cube spans z -101..-99.
        {"Separator { Translation { translation 0 0 -100 } Cube {} }", 101.0f * 1.01f},
        {"Separator { Translation { translation 0 0 -3 } Cube { depth 0.2 } }", 3.1f * 1.01f},
        {"Separator { Translation { translation 0 0 -5000 } Cube { width 400 } }", 5001.0f * 1.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Attach(c.scene);
        // The expected distances are measured from the origin, so the eye is put there after the
        // attach, whatever position the attach gave it.
        viewer->GetCamera()->position = SbVec3f(0, 0, 0);
        viewer->AdjustCameraClippingPlanes();
        EXPECT_FLOAT_EQ(viewer->GetCamera()->nearDistance.getValue(), 0.01f);
        EXPECT_NEAR(viewer->GetCamera()->farDistance.getValue(), c.expectedFar,
                    c.expectedFar * 1e-4);
    }
    // Scene wholly behind the eye: nothing is written.
    Attach("Separator { Translation { translation 0 0 50 } Cube {} }");
    viewer->GetCamera()->position = SbVec3f(0, 0, 0);
    // A fit would write near 0.01, so a near distance still at 1.0 shows that the call left the
    // camera alone.
    viewer->GetCamera()->nearDistance = 1.0f;
    viewer->GetCamera()->farDistance = 10.0f;
    viewer->AdjustCameraClippingPlanes();
    EXPECT_FLOAT_EQ(viewer->GetCamera()->nearDistance.getValue(), 1.0f);
    // What other users bring (children of the root besides the world): counted as far as
    // it stands within reach of the world; one far off or huge leaves the planes fitted to
    // the world.
    struct Guest {
        const char* node;
        // Here 0 asks for the range check below in place of an exact value. Coordinates of 1e20
        // fit in a float but their squares do not, and a cube scaled by 1e38 comes close to the
        // largest float, so careless arithmetic would give an infinite far plane.
        float expectedFar;
    } guests[] = {
        {"Separator { Translation { translation 0 0 -50 } Cube {} }", 51.0f * 1.01f},
        {"Separator { Translation { translation 0 0 -1e20 } Cube {} }", 0},
        {"Separator { Translation { translation 1e20 0 -1e20 } Cube {} }", 0},
        {"Separator { Scale { scaleFactor 1e38 1e38 1e38 } Cube {} }", 0},
    };
    const char* const room = "Separator { Translation { translation 0 0 -3 } Cube { depth 0.2 } }";
    for (const Guest& g : guests) {
        SCOPED_TRACE(g.node);
        Attach(room);
        viewer->GetCamera()->position = SbVec3f(0, 0, 0);
        SoInput in;
        const std::string text = std::string("#VRML V1.0 ascii\n") + g.node;
        in.setBuffer(text.data(), text.size());
        SoSeparator* guest = SoDB::readAll(&in);
        ASSERT_NE(guest, nullptr);
        // The guest becomes a sibling of the world under the viewer's root, so a fit that looked
        // at the attached scene alone would miss it.
        viewer->GetRoot()->addChild(guest);
        viewer->AdjustCameraClippingPlanes();
        const float far = viewer->GetCamera()->farDistance.getValue();
        EXPECT_FLOAT_EQ(viewer->GetCamera()->nearDistance.getValue(), 0.01f);
        if (g.expectedFar > 0) {
            EXPECT_NEAR(far, g.expectedFar, g.expectedFar * 1e-4);
        } else {
            // Within the world's reach: its box (0.2 deep, 2 wide) grown by 100 a side.
            EXPECT_TRUE(std::isfinite(far));
            // The room's back face is 3.1 away. Grown by 100 it reaches 103.1, or about 104.1 with
            // the factor 1.01, which lies well between the two bounds.
            EXPECT_GT(far, 3.1f);
            EXPECT_LT(far, 200.0f);
        }
        // readAll returns a node without a reference, so the root's is the one that keeps the
        // guest alive. Removing the child destroys it, and the pointer must not be used
        // afterwards.
        viewer->GetRoot()->removeChild(guest);
    }
    // A world's own clipping stays.
    Attach(kCameraFar100);
    // Automatic clipping is off for this world, so the call has to return without touching the
    // planes.
    viewer->AdjustCameraClippingPlanes();
    EXPECT_FLOAT_EQ(viewer->GetCamera()->nearDistance.getValue(), 2.0f);
    EXPECT_FLOAT_EQ(viewer->GetCamera()->farDistance.getValue(), 100.0f);
}

TEST_F(ViewerTest, VectorsAndRollAngleNeverNaN) {
    SbVec3f v;
    // No world is attached yet, so there is no camera to ask: the vectors come back as zero and
    // the roll angle must still be a finite number.
    EXPECT_EQ(viewer->GetDownVector(v), SbVec3f(0, 0, 0));
    EXPECT_EQ(viewer->GetViewDirection(v), SbVec3f(0, 0, 0));
    EXPECT_TRUE(std::isfinite(viewer->GetRollAngle()));
    Attach(kNoCamera);
    // The vectors are worked out from the cached orientation, not read from the camera node, so
    // the test poses the view by writing the cache.
    testsupport::Probe(*viewer).m_cachedOrientation = SbRotation::identity();
    EXPECT_EQ(viewer->GetViewDirection(v), SbVec3f(0, 0, -1));
    EXPECT_EQ(viewer->GetRightVector(v), SbVec3f(1, 0, 0));
    EXPECT_EQ(viewer->GetLeftVector(v), SbVec3f(-1, 0, 0));
    EXPECT_EQ(viewer->GetUpVector(v), SbVec3f(0, 1, 0));
    EXPECT_FLOAT_EQ(viewer->GetDownVectorY(), -1.0f);
    EXPECT_NEAR(viewer->GetRollAngle(), 0.0f, 1e-4);

    const float half = float(M_PI) / 2;
    // These turns bring view axes onto world axes, where components become zero or nearly so and a
    // division or an arc function could give NaN. The last one turns by 120 degrees about the
    // diagonal, which swaps x, y and z round.
    const SbRotation degenerate[] = {
        SbRotation(SbVec3f(0, 1, 0), half),         // left vector along z
        SbRotation(SbVec3f(1, 0, 0), half),         // looking straight up
        SbRotation(SbVec3f(1, 0, 0), -half),        // straight down
        SbRotation(SbVec3f(0, 0, 1), half),         // rolled on its side
        SbRotation(SbVec3f(0, 0, 1), float(M_PI)),  // upside down
        SbRotation(SbVec3f(0, 1, 0), half) * SbRotation(SbVec3f(1, 0, 0), half),
        SbRotation(SbVec3f(1, 1, 1), 2.0944f),  // axes permuted
    };
    for (const SbRotation& r : degenerate) {
        testsupport::Probe(*viewer).m_cachedOrientation = r;
        const float roll = viewer->GetRollAngle();
        EXPECT_TRUE(std::isfinite(roll));
        // The exact angle is left open for these poses; what counts is a finite result between -pi
        // and pi.
        EXPECT_LE(std::fabs(roll), float(M_PI));
    }
}

TEST_F(ViewerTest, HomeViewAndWalkHeight) {
    Attach(kCameraFar10);
    SoCamera* camera = viewer->GetCamera();
    const SbVec3f home = camera->position.getValue();
    camera->position = SbVec3f(9, 9, 9);
    camera->nearDistance = 3.0f;
    // The home view was recorded when the world was attached, and it covers the clipping distances
    // as well as the position: near returns to 1.0, the default this camera was read with.
    viewer->RestoreHomeView();
    EXPECT_EQ(camera->position.getValue(), home);
    EXPECT_FLOAT_EQ(camera->nearDistance.getValue(), 1.0f);

    // A slab with its top at y = 0 under the camera.
    Attach(
        "Separator { Translation { translation 0 -0.5 0 } Cube { width 20 height 1 depth 20 } }");
    // Fetched again because the slab world has a different camera; the old pointer still leads to
    // the one in the first world.
    camera = viewer->GetCamera();
    camera->position = SbVec3f(0, 5, 0);
    viewer->SetWalkHeight(2.0f);  // gravity off: only stored
    EXPECT_FLOAT_EQ(camera->position.getValue()[1], 5.0f);
    viewer->SetGravityOn(true);
    viewer->SetWalkHeight(2.5f);
    EXPECT_FLOAT_EQ(viewer->GetWalkHeight(), 2.5f);
    // With gravity on, a new walk height moves the eye at once, without a step: slab top 0 plus
    // 2.5.
    EXPECT_NEAR(camera->position.getValue()[1], 2.5f, 1e-5);
}

TEST_F(ViewerTest, DefaultCameraTypeAcceptsOnlyCameras) {
    viewer->SetDefaultCameraType(SoCube::getClassTypeId());
    EXPECT_EQ(testsupport::Probe(*viewer).m_defaultCameraType,
              SoPerspectiveCamera::getClassTypeId());
    viewer->SetDefaultCameraType(SoOrthographicCamera::getClassTypeId());
    // The default type matters when the viewer makes a camera itself, so the world must have none
    // and the type must be set before the attach.
    Attach(kNoCamera);
    EXPECT_TRUE(viewer->GetCamera()->isOfType(SoOrthographicCamera::getClassTypeId()));
}

TEST(RenderArea, TimerQueueRunsOnlyWhatIsDue) {
    InitCoinOnce();
    SoMfcRenderArea area;
    int fired = 0;
    auto callback = [](void* data, SoSensor*) { ++*static_cast<int*>(data); };
    // Flush whatever else is queued so only our sensor counts.
    while (area.ProcessTimerQueue(0)) {}
    SoAlarmSensor later(callback, &fired);
    later.setTime(SbTime::getTimeOfDay() + SbTime(30.0));
    later.schedule();
    EXPECT_EQ(area.ProcessTimerQueue(0), 0);
    EXPECT_EQ(fired, 0);
    // Taken out of the queue before the second sensor is tried, so that one firing can only be the
    // due one. Both sensors count into the same variable.
    later.unschedule();
    SoAlarmSensor due(callback, &fired);
    // A time 1 ms in the past makes the alarm due at once, so the test need not sleep.
    due.setTime(SbTime::getTimeOfDay() - SbTime(0.001));
    due.schedule();
    EXPECT_EQ(area.ProcessTimerQueue(0), 1);
    EXPECT_EQ(fired, 1);
}

// The end of each view tick: what waits in the delay queue (the redraw requests among
// it) runs now, not after the queue's time-out; until then a picture is still to come.
TEST(RenderArea, DelayQueueRunsWhatWaitsAndTellsThatAPictureIsToCome) {
    InitCoinOnce();
    SoMfcRenderArea area;
    while (area.ProcessDelayQueue()) {}  // what earlier tests left
    EXPECT_FALSE(area.IsRedrawPending());
    EXPECT_EQ(area.ProcessDelayQueue(), 0);
    int fired = 0;
    // A one-shot sensor waits in the delay queue, unlike the alarms above, and leaves it when it
    // fires. That is why nothing is pending after a single pass.
    SoOneShotSensor waiting([](void* data, SoSensor*) { ++*static_cast<int*>(data); }, &fired);
    waiting.schedule();
    EXPECT_TRUE(area.IsRedrawPending());
    EXPECT_EQ(area.ProcessDelayQueue(), 1);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(area.IsRedrawPending());
    // A repaint asked for is still to come until the picture is drawn.
    area.RequestRedraw();
    EXPECT_TRUE(area.IsRedrawPending());
    area.DrawScene();
    EXPECT_FALSE(area.IsRedrawPending());
}

TEST(RenderArea, FirstEventWritesTheWindowElementOnce) {
    InitCoinOnce();
    SoMfcViewer viewer;
    SoSeparator* scene = ReadScene(Vrml(kNoCamera));
    viewer.AttachScene(scene);
    viewer.SizeChanged(100, 100);
    // Attaching a world and setting a size must not use up the flag; it has to wait for the first
    // event.
    EXPECT_TRUE(viewer.m_bFirstEvent);
    SoLocation2Event event;
    event.setPosition(SbVec2s(5, 5));
    viewer.ProcessEvent(&event);
    EXPECT_FALSE(viewer.m_bFirstEvent);
    // The viewer outlives this unref, so it has to let go of the world first.
    viewer.AttachScene(nullptr);
    scene->unref();
}

TEST(ContextHolder, SizesBelowOneAreIgnoredAndTheFirstGoodOneInitialises) {
    InitCoinOnce();
    SoMfcRenderArea area;
    EXPECT_FALSE(area.Resize(0, 100));
    EXPECT_FALSE(area.Resize(100, 0));
    // Refused sizes must not start the one-time set-up. It runs at 1 by 1, and the later 50 by 60
    // changes only the window size, so the count stays at 1.
    EXPECT_EQ(area.m_nInitGLCount, 0);
    EXPECT_TRUE(area.Resize(1, 1));
    EXPECT_TRUE(area.Resize(50, 60));
    EXPECT_EQ(area.m_nInitGLCount, 1);
    EXPECT_EQ(area.m_pSceneManager->getWindowSize(), SbVec2s(50, 60));
    area.Destroy();
    area.Destroy();  // the second call finds nothing
}

TEST(ContextHolder, PaletteRampsAndSystemColours) {
    viewer::GLPixelFormat f332;
    f332.flags = PFD_NEED_PALETTE;
    f332.colorBits = 8;
    // Red sits in bits 0 to 2 of the index, green in bits 3 to 5 and blue in bits 6 and 7. A
    // component is its bits scaled to 0..255.
    f332.redBits = 3, f332.redShift = 0, f332.greenBits = 3, f332.greenShift = 3;
    f332.blueBits = 2, f332.blueShift = 6;
    viewer::GLLogPalette p;
    viewer::FillRgbPalette(f332, p);
    EXPECT_EQ(p.numEntries, 256);
    // Index 255: every component at full; index 0x07: full red only.
    EXPECT_EQ(p.entries[255].red, 255);
    EXPECT_EQ(p.entries[255].blue, 255);
    EXPECT_EQ(p.entries[0x07].red, 255);
    EXPECT_EQ(p.entries[0x07].green, 0);
    // Red bits 2 of at most 7: 2 * 255 / 7 = 72.9, rounded to 73.
    EXPECT_EQ(p.entries[0x02].red, 73);
    // System colours replace ramp entries.
    EXPECT_EQ(p.entries[3].red, 128);
    // The ramp alone would give red 109 at index 3, red 182 at 173 and green 219 at 247, so 128,
    // 192 and 251 can only be the system colours.
    EXPECT_EQ(p.entries[3].green, 0);
    EXPECT_EQ(p.entries[173].red, 192);
    EXPECT_EQ(p.entries[247].green, 251);

    viewer::GLPixelFormat f233 = f332;  // another 8-bit layout: ramps alone
    f233.redBits = 2, f233.redShift = 0, f233.greenBits = 3, f233.greenShift = 2;
    f233.blueBits = 3, f233.blueShift = 5;
    viewer::FillRgbPalette(f233, p);
    // Index 3 now fills both red bits, so the ramp gives 255. A system colour would show 128 here,
    // as it did for the first layout. The same palette object is filled again, so old entries must
    // be overwritten.
    EXPECT_EQ(p.entries[3].red, 255);
    EXPECT_EQ(p.entries[3].green, 0);

    SoMfcRenderArea area;
    viewer::GLPixelFormat trueColour;
    // A format that does not ask for a palette gets none, and the pointer stays null.
    EXPECT_FALSE(area.CreateGLPalette(trueColour));
    EXPECT_EQ(area.m_pPalette, nullptr);
    EXPECT_TRUE(area.CreateGLPalette(f332));
    ASSERT_NE(area.m_pPalette, nullptr);
    // Index 88 has blue bits 1 of at most 3, which the ramp turns into 85. The 128 shows that the
    // area's own palette also gets the system colours.
    EXPECT_EQ(area.m_pPalette->entries[88].blue, 128);
}

}  // namespace

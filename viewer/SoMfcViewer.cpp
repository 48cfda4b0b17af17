// SoMfcViewer: graph, camera, settings and draw styles. Motion is in ViewerMotion.cpp.
#include "viewer/SoMfcViewer.h"

#include <Inventor/SbBox3f.h>
#include <Inventor/SbMatrix.h>
#include <Inventor/SbSphere.h>
#include <Inventor/SbViewVolume.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SbXfBox3f.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoPath.h>
#include <Inventor/SoSceneManager.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoComplexity.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoEnvironment.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoPickStyle.h>
#include <Inventor/nodes/SoResetTransform.h>
#include <Inventor/nodes/SoRotation.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/projectors/SbSphereSheetProjector.h>
#include <Inventor/sensors/SoNodeSensor.h>
#include <Inventor/sensors/SoTimerSensor.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <limits>

#include "viewer/GLView.h"

// Wraps the document's scene in a root of the viewer's own and keeps camera, headlight, draw style
// and clipping planes in step with it. With a scene attached and the headlight on, the root's
// children are camera, headlight group, draw-style switch and scene, in that order, because in
// Coin a node affects what is traversed after it. AttachScene finds or makes the camera,
// AttachCamera moves the headlight and viewing state over to it, and StoreHomeView records its
// pose. Render then brings clipping, the cached pose and the headlight up to date before drawing;
// the direction getters read that cached pose, not the camera.
SoMfcViewer::SoMfcViewer() {
    // A world without a camera gets a perspective one.
    m_defaultCameraType = SoPerspectiveCamera::getClassTypeId();

    // Motion: flights, spin, the spin projector, the scene-change sensor.
    m_pBBoxAction = new SoGetBoundingBoxAction(SbViewportRegion(1, 1));
    m_pFlightSensor = new SoTimerSensor(&SoMfcViewer::FlightTimerCallback, this);
    // 1/60 s is 16.7 ms, while the view timer ticks every 10 ms, so a due sensor waits for the
    // next tick instead of firing exactly on its interval.
    m_pFlightSensor->setInterval(SbTime(1.0 / 60.0));
    m_rotationRing = new SbRotation[3];
    m_pSpinSensor = new SoTimerSensor(&SoMfcViewer::SpinTimerCallback, this);
    m_pSpinSensor->setInterval(SbTime(1.0 / 60.0));
    // The ball fills 0.7 of a view volume that reaches from -1 to 1. The sheet part of the
    // projector continues the surface beyond the ball, so pointer positions near the corners still
    // project to a point.
    m_pProjector = new SbSphereSheetProjector(SbSphere(SbVec3f(0, 0, 0), 0.7f), TRUE);
    SbViewVolume volume;
    volume.ortho(-1, 1, -1, 1, -10, 10);
    m_pProjector->setViewVolume(volume);
    // Immediate, so that the trigger node is known: camera moves are not scene changes.
    m_pSceneSensor = new SoNodeSensor(&SoMfcViewer::SceneChangedCallback, this);
    m_pSceneSensor->setPriority(0);

    // The viewer's root and its draw-style switch with six nodes.
    m_pRoot = new SoSeparator;
    // The viewer holds its own reference on the root, the switch and the headlight group, so
    // taking them out of a graph does not delete them. The destructor gives these references back.
    m_pRoot->ref();
    m_pRoot->renderCaching = SoSeparator::ON;
    m_pRoot->renderCulling = SoSeparator::OFF;
    m_pDrawStyleSwitch = new SoSwitch(6);
    m_pDrawStyleSwitch->ref();
    m_pDrawStyle = new SoDrawStyle;
    m_pLightModel = new SoLightModel;
    m_pBaseColor = new SoBaseColor;
    m_pComplexity = new SoComplexity;
    m_pPickStyle = new SoPickStyle;
    m_pEnvironment = new SoEnvironment;
    // A switch, unlike a separator, does not restore the state after its children. What the six
    // nodes set therefore carries on to the scene added behind the switch; with a separator here
    // the draw styles would have no effect on it.
    m_pRoot->addChild(m_pDrawStyleSwitch);
    m_pDrawStyleSwitch->addChild(m_pDrawStyle);
    m_pDrawStyleSwitch->addChild(m_pLightModel);
    m_pDrawStyleSwitch->addChild(m_pBaseColor);
    m_pDrawStyleSwitch->addChild(m_pComplexity);
    m_pDrawStyleSwitch->addChild(m_pPickStyle);
    m_pDrawStyleSwitch->addChild(m_pEnvironment);
    m_nStillDrawStyle = 0;
    m_nMotionDrawStyle = 0;
    m_pDrawStyleSwitch->whichChild = SO_SWITCH_ALL;

    m_pDrawStyle->setOverride(FALSE);
    m_pDrawStyle->pointSize = 0;
    // An ignored field is skipped in traversal, so at the start the scene's own draw style, sizes
    // and line pattern show through.
    m_pDrawStyle->style.setIgnored(TRUE);
    m_pDrawStyle->pointSize.setIgnored(TRUE);
    m_pDrawStyle->lineWidth.setIgnored(TRUE);
    m_pDrawStyle->linePattern.setIgnored(TRUE);
    m_pLightModel->setOverride(FALSE);
    m_pBaseColor->setOverride(FALSE);
    // Override makes the viewer's complexity and pick style win over nodes of the same kind inside
    // the scene. The other four nodes start without it, so the scene's own nodes prevail there.
    m_pComplexity->setOverride(TRUE);
    m_pComplexity->value = 0.5f;
    m_pComplexity->textureQuality = m_fStillTextureQuality;
    m_pPickStyle->setOverride(TRUE);
    m_pPickStyle->style = SoPickStyle::SHAPE;
    m_pEnvironment->setOverride(FALSE);
    m_pEnvironment->fogType = SoEnvironment::NONE;

    // The headlight group (put after the camera by AttachCamera).
    m_pHeadlightGroup = new SoGroup;
    m_pHeadlightGroup->ref();
    m_pHeadlightRotation = new SoRotation;
    m_pHeadlight = new SoDirectionalLight;
    m_pHeadlightGroup->addChild(m_pHeadlightRotation);
    m_pHeadlightGroup->addChild(m_pHeadlight);
    // The rotation turns the light with the camera, and the reset after it keeps that rotation
    // from turning the scene as well. Resetting loses nothing, since the group stands right after
    // the camera, with no transform before it in the root.
    m_pHeadlightGroup->addChild(new SoResetTransform);
    // Given in camera space, where -z is ahead: the light shines forward, leaning to the right and
    // down.
    m_pHeadlight->direction = SbVec3f(0.5f, -0.5f, -0.979796f);
    // With no camera yet this only records the wish; AttachCamera puts the group into the graph
    // later.
    m_bHeadlightOn = true;

    m_fWalkHeight = 1.6f;
    m_fMovementSpeed = 3.0f;
}

SoMfcViewer::~SoMfcViewer() {
    // Motion stops first, because the sensors call back with a pointer to this object.
    StopSpin();
    EndFlight(0);
    if (m_pScene) AttachScene(nullptr);
    m_pSceneSensor->detach();
    // Must follow AttachScene(nullptr), which ends by activating the manager again. The manager
    // then lets go of the root before the root's last reference here is dropped; the base
    // destructor deletes the manager itself.
    m_pSceneManager->deactivate();
    m_pSceneManager->setSceneGraph(nullptr);
    m_pRoot->removeChild(m_pDrawStyleSwitch);
    m_pRoot->unref();
    m_pDrawStyleSwitch->unref();
    delete m_pProjector;
    delete[] m_rotationRing;
    delete m_pFlightSensor;
    delete m_pSpinSensor;
    delete m_pSceneSensor;
    delete m_pBBoxAction;
    m_pHeadlightGroup->unref();
    m_soundPlayer.Stop();
}

void SoMfcViewer::AttachScene(SoNode* scene) {
    // The render area always draws the viewer's root.
    if (!SoMfcRenderArea::GetSceneGraph()) SoMfcRenderArea::SetSceneGraph(m_pRoot);
    m_bFollowCamera = false;
    // Reset for the new scene, since the previous one may have switched automatic clipping off.
    m_bAutoClipping = true;
    // The old scene goes with its camera.
    if (m_pScene) {
        AttachCamera(nullptr);
        m_pSceneSensor->detach();
        m_pRoot->removeChild(m_pScene);
    }
    // No separate reference is taken: being a child of the root keeps the scene alive. Removing
    // the old scene above may have deleted it, so the old pointer must not be used past this
    // point.
    m_pScene = scene;
    ++m_nSceneChangeCount;
    InvalidateCollisionCache();
    if (scene) {
        m_pRoot->addChild(scene);
        m_pSceneSensor->attach(scene);
        // The first camera that is traversed, or a made one.
        SoCamera* camera = nullptr;
        SoSearchAction search;
        search.setType(SoCamera::getClassTypeId(), TRUE);
        search.setInterest(SoSearchAction::FIRST);
        // FALSE makes the search follow normal traversal, so a camera under a switch child that is
        // turned off is not chosen.
        search.setSearchingAll(FALSE);
        search.apply(scene);
        if (SoPath* path = search.getPath()) camera = static_cast<SoCamera*>(path->getTail());
        // A far distance of 10 is the SoCamera default and is read as "not set": such a world
        // keeps automatic clipping, while one that says 500 keeps its own planes. A camera made
        // here also gets automatic clipping.
        if (!camera) {
            camera = static_cast<SoCamera*>(m_defaultCameraType.createInstance());
            camera->focalDistance = 35.0f;
            m_bCreatedCamera = true;
        } else if (camera->farDistance.getValue() != 10.0f) {
            // A world that sets its own clipping keeps it.
            m_bAutoClipping = false;
        }
        // Index 0 puts the camera ahead of the switch and the scene. This must come before
        // AttachCamera, whose headlight step searches the root for the camera, and it gives a made
        // camera its first reference. A camera found in the scene now stands in the graph twice as
        // one shared node, so a change of pose applies to both places.
        m_pRoot->insertChild(camera, 0);
        // A start camera carried by the anchor that led here.
        SbVec3f pendingPosition;
        SbRotation pendingOrientation;
        // Asking also clears the pending start, so it is used for one scene only. The pose goes in
        // before StoreHomeView, which makes it the home view too.
        if (m_pHostView && m_pHostView->TakePendingStart(pendingPosition, pendingOrientation)) {
            camera->orientation = pendingOrientation;
            camera->position = pendingPosition;
        }
        AttachCamera(camera);
        StoreHomeView();
    }
    // Detaching a camera with a lit headlight goes through Deactivate, so the manager is activated
    // again here, also when the new scene is null.
    m_pSceneManager->activate();
}

// Changes the camera while keeping the user's choices. m_bHeadlightOn and m_bViewing serve both as
// the wish and as the current state, so they are flipped around the setter calls: the setters
// return early when the flag already has the requested value. Null only detaches; passing the
// current camera does nothing.
void SoMfcViewer::AttachCamera(SoCamera* camera) {
    if (camera == m_pCamera) return;
    if (m_pCamera) {
        if (m_bHeadlightOn) {
            SetHeadlightOn(false);
            // The setter has just cleared the flag. Setting it again keeps the wish, so the next
            // camera gets the headlight back.
            m_bHeadlightOn = true;
        }
        if (m_bViewing) {
            SetViewingOn(false);
            m_bViewing = true;
        }
        // The camera is a direct child of the root only if it was inserted there. Just the first
        // occurrence is removed, so one that belongs to the scene stays in its own place.
        if (m_pRoot->findChild(m_pCamera) >= 0) m_pRoot->removeChild(m_pCamera);
        m_bCreatedCamera = false;
        // Comes last because it may delete the camera.
        m_pCamera->unref();
    }
    m_pCamera = camera;
    InvalidateCollisionCache();
    if (m_pCamera) {
        m_pCamera->ref();
        if (m_bHeadlightOn) {
            // Cleared so that the setter sees a change and really inserts the group behind the new
            // camera.
            m_bHeadlightOn = false;
            SetHeadlightOn(true);
        }
        if (m_bViewing) {
            m_bViewing = false;
            SetViewingOn(true);
        }
    }
}

void SoMfcViewer::SetDefaultCameraType(SoType type) {
    // Other types are ignored without notice, the abstract SoCamera among them, because
    // AttachScene creates an instance of this type. The choice takes effect at the next scene
    // without a camera.
    if (type.isDerivedFrom(SoPerspectiveCamera::getClassTypeId()) ||
        type.isDerivedFrom(SoOrthographicCamera::getClassTypeId())) {
        m_defaultCameraType = type;
    }
}

void SoMfcViewer::FrameScene() {
    if (!m_pCamera || !m_pScene) return;
    // viewAll moves the camera until the scene's bounding sphere fits and sets its clipping
    // planes, but keeps its orientation. A slack of 1 leaves no extra room.
    m_pCamera->viewAll(m_pScene, m_pSceneManager->getViewportRegion(), 1.0f);
}

void SoMfcViewer::StoreHomeView() {
    if (!m_pCamera) return;
    // For an orthographic camera only the height is kept, not the pose; the clipping planes are
    // kept for both kinds.
    if (m_pCamera->isOfType(SoOrthographicCamera::getClassTypeId())) {
        m_fHomeHeight = static_cast<SoOrthographicCamera*>(m_pCamera)->height.getValue();
    } else {
        m_homePosition = m_pCamera->position.getValue();
        m_homeOrientation = m_pCamera->orientation.getValue();
        m_fHomeFocalDistance = m_pCamera->focalDistance.getValue();
        // The direction getters read the cached pose, so it is filled here to be right before the
        // first picture.
        m_cachedPosition = m_homePosition;
        m_cachedOrientation = m_homeOrientation;
    }
    m_fHomeNear = m_pCamera->nearDistance.getValue();
    m_fHomeFar = m_pCamera->farDistance.getValue();
}

// The mirror of StoreHomeView, and it relies on that having run for the same kind of camera. The
// cached pose is not touched here, so the direction getters give the old directions until the next
// Render.
void SoMfcViewer::RestoreHomeView() {
    if (!m_pCamera) return;
    if (m_pCamera->isOfType(SoOrthographicCamera::getClassTypeId())) {
        static_cast<SoOrthographicCamera*>(m_pCamera)->height = m_fHomeHeight;
    } else {
        m_pCamera->position = m_homePosition;
        m_pCamera->orientation = m_homeOrientation;
        m_pCamera->focalDistance = m_fHomeFocalDistance;
    }
    m_pCamera->nearDistance = m_fHomeNear;
    m_pCamera->farDistance = m_fHomeFar;
    InvalidateCollisionCache();
}

void SoMfcViewer::SetViewingOn(bool on) {
    if (on == m_bViewing) return;
    m_bViewing = on;
}

// The new height acts at once: the position passes through ApplyGravity and is written back to the
// camera. Without a camera only the value is stored.
void SoMfcViewer::SetWalkHeight(float height) {
    m_fWalkHeight = height;
    if (!m_pCamera) return;
    SbVec3f position = m_pCamera->position.getValue();
    ApplyGravity(position);
    m_pCamera->position = position;
}

// Inserts or removes the headlight group next to the camera. Without a camera, or without a
// change, only the flag is set. If the camera cannot be found below the root, the flag keeps its
// old value, so it does not claim a light that is not in the graph.
void SoMfcViewer::SetHeadlightOn(bool on) {
    if (!m_pCamera || on == m_bHeadlightOn) {
        m_bHeadlightOn = on;
        return;
    }
    SoSearchAction search;
    search.setNode(m_pCamera);
    search.apply(m_pRoot);
    SoPath* path = search.getPath();
    // A path shorter than two nodes has no parent for the camera, so there is no group to insert
    // into.
    if (!path || path->getLength() < 2) return;
    SoNode* parentNode = path->getNodeFromTail(1);
    if (!parentNode->isOfType(SoGroup::getClassTypeId())) return;
    auto* parent = static_cast<SoGroup*>(parentNode);
    m_bHeadlightOn = on;
    if (on) {
        // With the camera at index 0 the group goes to index 1 and pushes the switch and the scene
        // back, so the light is set before the scene is drawn.
        parent->insertChild(m_pHeadlightGroup, parent->findChild(m_pCamera) + 1);
        Activate();
    } else {
        parent->removeChild(m_pHeadlightGroup);
        Deactivate();
    }
}

namespace {

// What one draw style sets on the viewer's draw-style group (draw style, light model,
// base colour, complexity), in this order. A part the style does not name is left as
// the last style had it: kLeave, or NaN for a value.
constexpr int kLeave = -1;
// Zero is a real setting for point size and complexity, so NaN marks "leave". NaN is unequal even
// to itself, which is why ApplyStyle tests it with isnan and not with ==.
constexpr float kLeaveValue = std::numeric_limits<float>::quiet_NaN();
enum : int { kNoTexture = 0, kStyleTexture = 1 };  // texture quality: none, or the style's

// The flags are int and not bool because they need a third value, kLeave, besides TRUE and FALSE.
struct StyleSettings {
    int drawOverride, style, styleIgnored;
    float pointSize;
    int pointSizeIgnored;
    int lightModel, lightModelIgnored;
    int colorIgnored;
    int complexityOverride, complexityType, complexityTypeIgnored;
    float complexity;
    int complexityIgnored;
    int textureQuality, textureQualityIgnored;
};

constexpr int X = kLeave, F = FALSE, T = TRUE;
constexpr float NV = kLeaveValue;
constexpr int FILLED = SoDrawStyle::FILLED, LINES = SoDrawStyle::LINES;
constexpr int BASE = SoLightModel::BASE_COLOR, PHONG = SoLightModel::PHONG;
constexpr int OBJECT = SoComplexity::OBJECT_SPACE, SCREEN = SoComplexity::SCREEN_SPACE,
              BOX = SoComplexity::BOUNDING_BOX;

// By DrawStyle code; DRAWSTYLE_ANTIALIASED (9) only turns antialiasing on.
// clang-format off
constexpr StyleSettings kStyles[] = {
    //  draw style          point size  light model  rgb  complexity              texture
    //  ovr  style   ign    size  ign   model  ign   ign  ovr  type    ign  value ign  quality        ign
    {   F,   FILLED, T,     NV,   T,    BASE,  T,    T,   F,   OBJECT, T,   0.5f, T,   kStyleTexture, F},  // TEXTURE
    {   X,   LINES,  F,     NV,   F,    BASE,  F,    T,   X,   OBJECT, F,   0.25f,F,   kNoTexture,    F},  // HIDDEN_LINE
    {   F,   FILLED, T,     NV,   T,    BASE,  T,    T,   F,   OBJECT, T,   0.5f, T,   kStyleTexture, F},  // SMOOTH
    {   F,   X,      T,     NV,   T,    X,     T,    T,   X,   OBJECT, F,   0.0f, F,   X,             X},  // LOW_COMPLEXITY
    {   T,   LINES,  F,     0.0f, F,    BASE,  F,    T,   X,   OBJECT, F,   0.2f, F,   kNoTexture,    F},  // WIREFRAME
    {   T,   LINES,  F,     0.0f, F,    BASE,  F,    T,   X,   OBJECT, F,   0.2f, F,   kNoTexture,    F},  // WIREFRAME2
    {   T,   LINES,  F,     NV,   T,    BASE,  F,    T,   X,   BOX,    F,   NV,   T,   kNoTexture,    F},  // BBOX
    {   F,   FILLED, T,     NV,   T,    BASE,  F,    F,   F,   OBJECT, T,   0.3f, T,   kStyleTexture, F},  // FLAT
    {   F,   FILLED, F,     NV,   T,    PHONG, F,    F,   X,   SCREEN, F,   NV,   F,   X,             X},  // PHONG
};
// clang-format on

void ApplyStyle(const StyleSettings& s, SoDrawStyle* ds, SoLightModel* lm, SoBaseColor* bc,
                SoComplexity* cx, float styleQuality) {
    // Because unnamed parts are skipped, the result depends on the style before. WIREFRAME sets
    // texture quality to 0 and LOW_COMPLEXITY leaves it alone, so that order shows no textures;
    // after SMOOTH, LOW_COMPLEXITY keeps the style's quality.
    if (s.drawOverride != kLeave) ds->setOverride(s.drawOverride);
    if (s.style != kLeave) ds->style = s.style;
    if (s.styleIgnored != kLeave) ds->style.setIgnored(s.styleIgnored);
    if (!std::isnan(s.pointSize)) ds->pointSize = s.pointSize;
    if (s.pointSizeIgnored != kLeave) ds->pointSize.setIgnored(s.pointSizeIgnored);
    if (s.lightModel != kLeave) lm->model = s.lightModel;
    if (s.lightModelIgnored != kLeave) lm->model.setIgnored(s.lightModelIgnored);
    if (s.colorIgnored != kLeave) bc->rgb.setIgnored(s.colorIgnored);
    if (s.complexityOverride != kLeave) cx->setOverride(s.complexityOverride);
    if (s.complexityType != kLeave) cx->type = s.complexityType;
    if (s.complexityTypeIgnored != kLeave) cx->type.setIgnored(s.complexityTypeIgnored);
    if (!std::isnan(s.complexity)) cx->value = s.complexity;
    if (s.complexityIgnored != kLeave) cx->value.setIgnored(s.complexityIgnored);
    // The table holds a selector here, not a quality: kStyleTexture takes the still or motion
    // quality passed in, and kNoTexture gives 0.
    if (s.textureQuality != kLeave)
        cx->textureQuality = s.textureQuality == kStyleTexture ? styleQuality : 0.0f;
    if (s.textureQualityIgnored != kLeave) cx->textureQuality.setIgnored(s.textureQualityIgnored);
}

}  // namespace

// Records the code for the still (0) or in-motion style and applies it at once. Both share the
// same nodes, so the last call decides what is drawn, and going back from motion to still takes
// another call.
void SoMfcViewer::SetDrawStyle(int which, int code) {
    if (which != 0) {
        m_nMotionDrawStyle = code;
        m_fTextureQuality = m_fMotionTextureQuality;
    } else {
        m_nStillDrawStyle = code;
        m_fTextureQuality = m_fStillTextureQuality;
    }
    m_pDrawStyleSwitch->whichChild = SO_SWITCH_ALL;
    if (code == DRAWSTYLE_ANTIALIASED) {
        // Never switched off again: every later picture is antialiased.
        m_pSceneManager->setAntialiasing(TRUE, 5);
        return;
    }
    // The code is the row index into kStyles. One outside the table has been recorded above but
    // leaves the nodes as they are.
    if (code < 0 || code >= int(std::size(kStyles))) return;
    ApplyStyle(kStyles[code], m_pDrawStyle, m_pLightModel, m_pBaseColor, m_pComplexity,
               m_fTextureQuality);
}

void SoMfcViewer::Render() {
    if (m_pCamera && m_bFollowCamera) {
        m_pCamera->position = m_followPosition;
        m_pCamera->orientation = m_followOrientation;
    }
    // Runs after the followed pose is written, since the planes depend on where the camera stands,
    // and before drawing, which uses them.
    AdjustCameraClippingPlanes();
    if (m_pCamera) {
        m_cachedPosition = m_pCamera->position.getValue();
        m_cachedOrientation = m_pCamera->orientation.getValue();
        // Only a change is written: every write notifies the graph, and a write on each
        // picture would make the scene manager draw the next one at once, for ever.
        if (m_bHeadlightOn && m_pHeadlightRotation->rotation.getValue() != m_cachedOrientation)
            m_pHeadlightRotation->rotation = m_cachedOrientation;
    }
    SoMfcRenderArea::Render();
}

namespace {

// What lies this far past the world's box (its largest extent, at least so many units)
// still counts for the clipping planes; what lies farther off would only crowd the depth
// range until the room it stands near is lost.
constexpr float kMinReach = 100.0f;

// The box's part within reach; a side that is not a number gives way to reach.
SbBox3f WithinReach(const SbBox3f& box, const SbBox3f& reach) {
    SbVec3f lo, hi;
    for (int i = 0; i < 3; ++i) {
        lo[i] = box.getMin()[i] > reach.getMin()[i] ? box.getMin()[i] : reach.getMin()[i];
        hi[i] = box.getMax()[i] < reach.getMax()[i] ? box.getMax()[i] : reach.getMax()[i];
        if (lo[i] > hi[i]) return SbBox3f();
    }
    return SbBox3f(lo, hi);
}

bool Inside(const SbBox3f& box, const SbBox3f& reach) {
    for (int i = 0; i < 3; ++i)
        if (!(box.getMin()[i] >= reach.getMin()[i] && box.getMax()[i] <= reach.getMax()[i]))
            return false;
    return true;
}

}  // namespace

SbBox3f SoMfcViewer::WorldReach() {
    // Measured again only when the world has changed: a still world is not traversed
    // twice a picture.
    if (m_bReachKnown && m_nReachSceneCount == m_nSceneChangeCount) return m_worldReach;
    SbBox3f world;
    if (m_pScene) {
        m_pBBoxAction->apply(m_pScene);
        world = m_pBBoxAction->getBoundingBox();
    }
    float grow = kMinReach;
    SbVec3f lo, hi;
    m_bReachKnown = !world.isEmpty() && Inside(world, SbBox3f(SbVec3f(-FLT_MAX, -FLT_MAX, -FLT_MAX),
                                                              SbVec3f(FLT_MAX, FLT_MAX, FLT_MAX)));
    m_nReachSceneCount = m_nSceneChangeCount;
    if (!m_bReachKnown) {
        // No world to measure by: around the eye, wherever it goes.
        lo = hi = m_pCamera->position.getValue();
    } else {
        lo = world.getMin();
        hi = world.getMax();
        float dx, dy, dz;
        world.getSize(dx, dy, dz);
        grow = std::max({grow, dx, dy, dz});
    }
    const SbVec3f margin(grow, grow, grow);
    m_worldReach = SbBox3f(lo - margin, hi + margin);
    return m_worldReach;
}

void SoMfcViewer::AdjustCameraClippingPlanes() {
    if (!m_pCamera || !m_bAutoClipping) return;
    m_pBBoxAction->setViewportRegion(m_pSceneManager->getViewportRegion());
    // The world, and what other users bring into it as far as it stands within reach.
    const SbBox3f reach = WorldReach();
    m_pBBoxAction->apply(m_pRoot);
    SbXfBox3f box = m_pBBoxAction->getXfBoundingBox();
    if (box.isEmpty()) return;
    const SbBox3f whole = box.project();
    if (!Inside(whole, reach)) box = SbXfBox3f(WithinReach(whole, reach));
    if (box.isEmpty()) return;
    SbMatrix toCamera;
    toCamera.setTranslate(-m_pCamera->position.getValue());
    SbMatrix rotation;
    rotation.setRotate(m_pCamera->orientation.getValue().inverse());
    toCamera.multRight(rotation);
    box.transform(toCamera);
    SbBox3f plain = box.project();
    float farDistance = -plain.getMin()[2];
    if (!(farDistance >= 0.0f)) return;  // the whole scene behind the eye (or no box)
    const float nearDistance = 0.01f;
    farDistance *= 1.01f;
    if (m_pCamera->nearDistance.getValue() != nearDistance) m_pCamera->nearDistance = nearDistance;
    if (m_pCamera->farDistance.getValue() != farDistance) m_pCamera->farDistance = farDistance;
}

namespace {
// In Coin's row-vector convention, row 0 of the rotation matrix is the camera's right, row 1 its
// up and row 2 its backward axis. Without rotation row 2 is (0, 0, 1), so the view direction is
// its negative, (0, 0, -1).
SbVec3f Row(const SbRotation& orientation, int row) {
    SbMatrix m;
    m.setRotate(orientation);
    return SbVec3f(m[row][0], m[row][1], m[row][2]);
}
}  // namespace

SbVec3f& SoMfcViewer::GetViewDirection(SbVec3f& v) const {
    // Uses the pose of the last Render or stored home view, so a camera moved since then shows up
    // only with the next picture. Without a camera the result is the zero vector, which callers
    // must not normalise blindly.
    v = m_pCamera ? -Row(m_cachedOrientation, 2) : SbVec3f(0, 0, 0);
    return v;
}

float SoMfcViewer::GetViewDirectionX() const {
    SbVec3f v;
    return GetViewDirection(v)[0];
}

float SoMfcViewer::GetViewDirectionZ() const {
    SbVec3f v;
    return GetViewDirection(v)[2];
}

SbVec3f& SoMfcViewer::GetRightVector(SbVec3f& v) const {
    v = m_pCamera ? Row(m_cachedOrientation, 0) : SbVec3f(0, 0, 0);
    return v;
}

SbVec3f& SoMfcViewer::GetLeftVector(SbVec3f& v) const {
    v = m_pCamera ? -Row(m_cachedOrientation, 0) : SbVec3f(0, 0, 0);
    return v;
}

SbVec3f& SoMfcViewer::GetUpVector(SbVec3f& v) const {
    v = m_pCamera ? Row(m_cachedOrientation, 1) : SbVec3f(0, 0, 0);
    return v;
}

SbVec3f& SoMfcViewer::GetDownVector(SbVec3f& v) const {
    v = m_pCamera ? -Row(m_cachedOrientation, 1) : SbVec3f(0, 0, 0);
    return v;
}

float SoMfcViewer::GetDownVectorY() const {
    SbVec3f v;
    // -1 when the camera is upright, 0 when its up axis is horizontal, 1 when it is upside down.
    return GetDownVector(v)[1];
}

// Returns radians between about -1.57 and 1.57. For a level camera facing -z, left is (-1, 0, 0),
// the argument is 0 and so is the result. Looking up 30 degrees from there makes dy 0.5, the
// argument -0.5 and the result 2.0944 - 1.5708 = 0.5236. Facing +z, left is (1, 0, 0) and the same
// upward look gives -0.5236, so the sign depends on the heading.
float SoMfcViewer::GetRollAngle() const {
    SbVec3f left, view;
    GetLeftVector(left);
    GetViewDirection(view);
    const double lx = left[0], ly = left[1], lz = left[2];
    const double dx = view[0], dy = view[1];
    // Degenerate bases (no camera, looking straight up or down) divide by zero; such a
    // ratio counts as 0 so the angle stays finite.
    const double d1 = lx * lx + ly * ly;
    const double d2 = lx * lx + lz * lz;
    const double a = d1 > 0.0 ? std::sqrt(ly * ly / d1) : 0.0;
    const double b = d2 > 0.0 ? std::sqrt(lx * lx / d2) : 0.0;
    // The square roots have dropped the signs. They are put back here: u gets the opposite sign of
    // ly, v the sign of lx.
    const double u = ly < 0.0 ? a : -a;
    const double v = lx < 0.0 ? -b : b;
    double arg = u * dx + v * dy;
    if (!(arg >= -1.0)) arg = -1.0;  // also catches NaN
    if (arg > 1.0) arg = 1.0;
    return static_cast<float>(std::acos(arg) - 1.5708);
}

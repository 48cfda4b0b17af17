// SoMfcViewer: the navigating viewer the 3D view draws with. A render area that adds a
// camera and a small graph of its own above the world's root (camera, headlight group,
// draw-style switch, scene), draw styles for still and moving pictures, automatic
// clipping, a home view, a follow camera, the user's settings, and the camera motion:
// model-mode turning and spin, timed flights, steps and turns, continuous motion,
// click-to-move, collision and gravity.
#pragma once
#include <Inventor/SbBox3f.h>
#include <Inventor/SbLinear.h>
#include <Inventor/SbRotation.h>
#include <Inventor/SbTime.h>
#include <Inventor/SoType.h>

#include "media/MciPlayer.h"
#include "platform/TestProbe.h"
#include "viewer/SoMfcRenderArea.h"

class CGLView;
class SoCamera;
class SoSeparator;
class SoSwitch;
class SoDrawStyle;
class SoLightModel;
class SoBaseColor;
class SoComplexity;
class SoPickStyle;
class SoEnvironment;
class SoGetBoundingBoxAction;
class SoDirectionalLight;
class SoGroup;
class SoRotation;
class SoTimerSensor;
class SoNodeSensor;
class SoSensor;
class SbSphereSheetProjector;

// Draw-style codes of m_nStillDrawStyle / m_nMotionDrawStyle.
enum DrawStyle {
    DRAWSTYLE_TEXTURE = 0,
    DRAWSTYLE_HIDDEN_LINE = 1,
    DRAWSTYLE_SMOOTH = 2,
    DRAWSTYLE_LOW_COMPLEXITY = 3,
    DRAWSTYLE_WIREFRAME = 4,
    DRAWSTYLE_WIREFRAME2 = 5,
    DRAWSTYLE_BBOX = 6,
    DRAWSTYLE_FLAT = 7,
    DRAWSTYLE_PHONG = 8,
    DRAWSTYLE_ANTIALIASED = 9,
};

// Collision directions of CheckCollision.
enum { DIR_FORWARD = 0, DIR_BACKWARD = 1, DIR_RIGHT = 2, DIR_LEFT = 3 };

class SoMfcViewer : public SoMfcRenderArea {
public:
    SoMfcViewer();
    ~SoMfcViewer() override;

    const char* GetRuntimeClassName() const override { return "SoMfcViewer"; }

    // The render area's slots, taken over by the viewer.
    void Activate() override {}
    void Deactivate() override {}
    void SetSceneGraph(SoNode* node) override { AttachScene(node); }
    SoNode* GetSceneGraph() override { return GetScene(); }
    void Render() override;
    void ProcessEvent(const SoEvent* event) override { HandleEvent(event); }

    // Graph, camera and settings.
    virtual void AttachScene(SoNode* scene);
    virtual SoNode* GetScene() { return m_pScene; }
    virtual void AttachCamera(SoCamera* camera);
    virtual void SetDefaultCameraType(SoType type);
    virtual void FrameScene();
    virtual void StoreHomeView();
    virtual void RestoreHomeView();
    virtual void SetViewingOn(bool on);

    bool IsCollisionOn() const { return m_bCollision; }
    void SetCollisionOn(bool on) { m_bCollision = on; }
    bool IsGravityOn() const { return m_bGravity; }
    void SetGravityOn(bool on) { m_bGravity = on; }
    bool AreSoundEffectsOn() const { return m_bSoundEffects; }
    void SetSoundEffectsOn(bool on) { m_bSoundEffects = on; }
    float GetMovementSpeed() const { return m_fMovementSpeed; }
    void SetMovementSpeed(float speed) { m_fMovementSpeed = speed; }
    float GetWalkHeight() const { return m_fWalkHeight; }
    void SetWalkHeight(float height);
    void SetHeadlightOn(bool on);
    // which: 0 still, 1 in motion.
    void SetDrawStyle(int which, int code);
    int GetStillDrawStyle() const { return m_nStillDrawStyle; }
    int GetMotionDrawStyle() const { return m_nMotionDrawStyle; }
    // The texture quality (0..1) a still or a moving picture takes at its next style.
    void SetStillTextureQuality(float quality) { m_fStillTextureQuality = quality; }
    void SetMotionTextureQuality(float quality) { m_fMotionTextureQuality = quality; }
    float GetStillTextureQuality() const { return m_fStillTextureQuality; }
    float GetMotionTextureQuality() const { return m_fMotionTextureQuality; }
    // The walk height alone: gravity brings the eye there at its next step (SetWalkHeight
    // moves the camera at once).
    void SetWalkHeightValue(float height) { m_fWalkHeight = height; }

    // The graph: the viewer's own root, the camera (found in the world or made), the
    // headlight; whether the camera was made here.
    SoSeparator* GetRoot() const { return m_pRoot; }
    SoCamera* GetCamera() const { return m_pCamera; }
    bool HasCreatedCamera() const { return m_bCreatedCamera; }
    SoDirectionalLight* GetHeadlight() const { return m_pHeadlight; }
    bool IsHeadlightOn() const { return m_bHeadlightOn; }

    SbVec3f& GetViewDirection(SbVec3f& v) const;
    float GetViewDirectionX() const;
    float GetViewDirectionZ() const;
    SbVec3f& GetRightVector(SbVec3f& v) const;
    SbVec3f& GetLeftVector(SbVec3f& v) const;
    SbVec3f& GetUpVector(SbVec3f& v) const;
    SbVec3f& GetDownVector(SbVec3f& v) const;
    float GetDownVectorY() const;
    // The camera's roll as the horizon pad shows it, in radians; never NaN.
    float GetRollAngle() const;

    // Near/far follow the scene's bounding box (auto clipping); called by Render. Of what
    // the root holds besides the world (other users' avatars), only the part within
    // reach of the world counts.
    void AdjustCameraClippingPlanes();

    // Motion.
    virtual void HandleEvent(const SoEvent* event);
    bool FlyTo(const SbVec3f& position, const SbRotation& orientation, float seconds, bool easeA,
               bool easeB);
    virtual void InterpolateFlight(float t, bool ease);
    virtual void EndFlight(int flag);
    void StepForward(float distance, short mode);
    void StepLeft(float distance, short mode);
    void StepRight(float distance, short mode);
    void StepUp(float distance, short mode);
    void StepDown(float distance, short mode);
    void MoveForwardContinuous(float speed, short mode);
    void MoveBackwardContinuous(float speed, short mode);
    void TurnLeftContinuous(float rate, short mode);
    void TurnRightContinuous(float rate, short mode);
    void RollBy(float angle, short mode);
    void PitchBy(float angle, short mode);
    void RollCamera(float angle);
    void MoveToClickedPoint(int x, int y, short mode);
    void StopSpin();
    // Every motion ends: the spin, a model-mode drag, a flight and continuous motion.
    void StopMotion();
    void ApplyGravity(SbVec3f& position);
    bool CheckCollision(short direction, float distance);
    void InvalidateCollisionCache();
    bool IsFlying() const { return m_bFlying; }
    static void FlightTimerCallback(void* data, SoSensor* sensor);
    static void SpinTimerCallback(void* data, SoSensor* sensor);

    // The follow camera (the travelers bar's Follow and the avatar it follows): while it
    // is on, every render puts the camera at the follow pose.
    bool IsFollowCameraOn() const { return m_bFollowCamera; }
    void SetFollowCameraOn(bool on) { m_bFollowCamera = on; }
    void SetFollowPose(const SbVec3f& position, const SbRotation& orientation) {
        m_followPosition = position;
        m_followOrientation = orientation;
    }
    // The view that hosts this viewer (CGLView sets it, and clears it as it goes).
    void SetHostView(CGLView* view) { m_pHostView = view; }

protected:
    void SpinCamera(const SbVec2f& position);
    void RotateCamera(const SbRotation& r);
    void SpinStep();
    void FlightStep();
    void StartContinuous(int staleMask);
    void SetViewMotionDrawStyle(int inMotion);
    float TurnScale() const;
    void PlaySound(const char* file);
    void MarkStaleExcept(int direction);
    // The collision test of a step along `along` by a signed distance (0 is not tested).
    bool StepBlocked(short along, short opposite, float distance);
    // Whether a model-mode release at this time throws the world: the pointer moved
    // just before it.
    bool IsThrow(const SbTime& release) const;
    static void SceneChangedCallback(void* data, SoSensor* sensor);

private:
    friend struct testsupport::Probe<SoMfcViewer>;

    // Settings and graph (Data model order).
    bool m_bFollowCamera = false;
    SbVec3f m_followPosition{0, 0, 0};
    SbRotation m_followOrientation;
    // The view that hosts this viewer (set by CGLView); the viewer reaches the 3D view's
    // SetMotionDrawStyle, turn scale and pending start camera through it.
    CGLView* m_pHostView = nullptr;
    SoCamera* m_pCamera = nullptr;
    bool m_bViewing = true;
    bool m_bSoundEffects = false;
    SoSeparator* m_pRoot = nullptr;
    SoNode* m_pScene = nullptr;
    float m_fStillTextureQuality = 0.5f;
    float m_fMotionTextureQuality = 0.0f;
    float m_fTextureQuality = 0.5f;
    CMciPlayer m_soundPlayer;
    bool m_bCollision = false;
    bool m_bGravity = false;
    SoType m_defaultCameraType;
    bool m_bCreatedCamera = false;
    int m_nStillDrawStyle = 0;
    int m_nMotionDrawStyle = 0;
    SoSwitch* m_pDrawStyleSwitch = nullptr;
    SoDrawStyle* m_pDrawStyle = nullptr;
    SoLightModel* m_pLightModel = nullptr;
    SoBaseColor* m_pBaseColor = nullptr;
    SoComplexity* m_pComplexity = nullptr;
    SoPickStyle* m_pPickStyle = nullptr;
    SoEnvironment* m_pEnvironment = nullptr;
    bool m_bAutoClipping = true;
    SoGetBoundingBoxAction* m_pBBoxAction = nullptr;
    SbVec3f m_homePosition{0, 0, 0};
    SbRotation m_homeOrientation;
    float m_fHomeFocalDistance = 5.0f;
    float m_fHomeHeight = 2.0f;
    float m_fHomeNear = 1.0f;
    float m_fHomeFar = 10.0f;
    SbVec3f m_cachedPosition{0, 0, 0};
    SbRotation m_cachedOrientation;
    SoDirectionalLight* m_pHeadlight = nullptr;
    SoGroup* m_pHeadlightGroup = nullptr;
    SoRotation* m_pHeadlightRotation = nullptr;
    bool m_bHeadlightOn = true;
    float m_fMovementSpeed = 3.0f;
    float m_fWalkHeight = 1.6f;

    // The world's box grown by its largest extent (at least 100 units a side); around
    // the camera when there is no world to measure.
    SbBox3f WorldReach();
    SbBox3f m_worldReach;
    bool m_bReachKnown = false;  // m_worldReach is the world's, as of m_nReachSceneCount
    unsigned long m_nReachSceneCount = 0;

    // Motion state.
    float m_fCollisionMargin = 1.0f;
    float m_fForwardSpeed = 0.0f;
    float m_fTurnRate = 0.0f;
    short m_nMoveMode = 1;
    float m_fFlightFrames = 0.0f;
    bool m_bFlying = false;
    float m_fFreeDistance = 0.0f;
    bool m_bCacheStale[4] = {true, true, true, true};
    // What the cached free distance was measured from: the ray (origin advanced by every
    // step taken against it) and the scene's change count. Any difference means a new pick.
    SbVec3f m_cacheOrigin{0, 0, 0};
    SbVec3f m_cacheDirection{0, 0, 0};
    unsigned long m_nCacheSceneCount = 0;
    unsigned long m_nSceneChangeCount = 0;
    SoNodeSensor* m_pSceneSensor = nullptr;
    int m_nCollisionPicks = 0;  // ray picks cast by CheckCollision (for tests)
    bool m_bEaseFlight = false;
    uint64_t m_nLastClock = 0;
    uint64_t m_nFlightElapsedMs = 0;  // whole milliseconds of the current flight
    int m_nMouseMode = 0;
    SbSphereSheetProjector* m_pProjector = nullptr;
    SbVec2s m_pressPosition{0, 0};
    // Where and when the pointer last moved during a model-mode drag.
    SbVec2s m_lastPointerPosition{0, 0};
    SbTime m_lastPointerMove = SbTime::zero();
    SoTimerSensor* m_pFlightSensor = nullptr;
    float m_fFlightDuration = 2.0f;
    bool m_bSpinning = false;
    SoTimerSensor* m_pSpinSensor = nullptr;
    SbRotation* m_rotationRing = nullptr;  // three entries
    int m_nRingFirst = 0;
    int m_nRingLast = -1;
    SbRotation m_spinRotation;
    bool m_bSpinDirty = false;
    SbVec3f m_flightStartPosition{0, 0, 0};
    SbRotation m_flightStartOrientation;
    SbVec3f m_flightEndPosition{0, 0, 0};
    SbRotation m_flightEndOrientation;
};

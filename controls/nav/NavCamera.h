// How the navigation controls reach the camera: through the frame's view, only while
// there is a view whose viewer has a camera, and with the camera's basis read from its
// orientation now. (The viewer's own accessors describe the camera as of the last
// picture; a drag that turns the camera several times between two pictures must see
// each turn, or it adds them up.)
#pragma once
#include <Inventor/SbLinear.h>

#include "world/ViewFrame.h"

class CDunelView;
class SoCamera;
class SoMfcViewer;

namespace controls {

// The frame's view while the frame takes calls: null without a frame, before its view
// is made, once the view is gone and while the frame is being torn down.
CDunelView* FrameView(const world::FrameRef& frame);
// The frame's view when a control may move the camera: a view whose viewer has a
// camera (none before a world is shown).
CDunelView* CameraView(const world::FrameRef& frame);
SoCamera* ViewCamera(const CDunelView* view);

// The scale a pad hands to Navigate: 200 / the view's step scale, or 0 when the step
// scale is 0 or no finite number (Navigate then moves nothing).
float PadNavigateScale(const CDunelView& view);

// The camera's viewing direction, down vector and left vector from its orientation
// field.
SbVec3f ViewDirectionNow(const SoCamera& camera);
SbVec3f DownVectorNow(const SoCamera& camera);
SbVec3f LeftVectorNow(const SoCamera& camera);

// The orientation that looks the same way over the ground with no pitch and no roll;
// and the one with the same view direction and no roll. Looking straight up or down,
// "the same way" is where the top of the picture points.
SbRotation LevelledOrientation(const SbRotation& orientation);
SbRotation UnrolledOrientation(const SbRotation& orientation);

// asin with its argument kept to [-1, 1] (NaN counts as 0).
float ClampedAsin(float v);

// The camera turned about its own x axis: orientation = R((-1, 0, 0), angle) x
// orientation, so a positive angle tilts the view down.
void PitchCamera(SoCamera& camera, float angle);

// The centre dot of the heading dial: levelling the pitch levels the roll as well;
// levelling the roll keeps the pitch.
void LevelPitch(CDunelView& view);
void LevelRoll(CDunelView& view);

}  // namespace controls

/*
 * Finds the camera behind a frame and computes turns for it from its orientation field. The pads
 * go through FrameView or CameraView on each event instead of keeping a view pointer, then read
 * the basis vectors and write a new orientation. The levelling functions split an orientation into
 * heading and pitch and rebuild it without the roll.
 */
#include "controls/nav/NavCamera.h"

#include "viewer/SoMfcViewer.h"
#include "world/DunelView.h"
#include "world/ViewFrame.h"

#include <Inventor/nodes/SoCamera.h>

#include <cmath>

namespace controls {
namespace {

// Row i of the orientation's rotation matrix (row vectors, as the viewer reads it).
SbVec3f Row(const SbRotation& orientation, int i) {
    SbMatrix m;
    m.setRotate(orientation);
    // Rows 0, 1 and 2 are the camera's right, up and backward axes in world space, so callers
    // negate them for left, down and view direction.
    return SbVec3f(m[i][0], m[i][1], m[i][2]);
}

}  // namespace

CDunelView* FrameView(const world::FrameRef& frame) {
    const auto* page = frame.Live<world::PageHost>();
    return page ? page->GetView() : nullptr;
}

CDunelView* CameraView(const world::FrameRef& frame) {
    CDunelView* view = FrameView(frame);
    // ViewCamera accepts null, so a non-null result here guarantees a camera; the pads dereference
    // it unchecked.
    return ViewCamera(view) ? view : nullptr;
}

SoCamera* ViewCamera(const CDunelView* view) {
    return view && view->GetViewer() ? view->GetViewer()->GetCamera() : nullptr;
}

float PadNavigateScale(const CDunelView& view) {
    const float step = view.m_stepScale;
    if (!std::isfinite(step) || step == 0.0f) return 0.0f;
    const float scale = 200.0f / step;
    // A tiny step can overflow the quotient: 1e-37 would give 2e39, beyond float range, and yields
    // 0 instead.
    return std::isfinite(scale) ? scale : 0.0f;
}

SbVec3f ViewDirectionNow(const SoCamera& camera) {
    return -Row(camera.orientation.getValue(), 2);
}

SbVec3f DownVectorNow(const SoCamera& camera) {
    return -Row(camera.orientation.getValue(), 1);
}

SbVec3f LeftVectorNow(const SoCamera& camera) {
    return -Row(camera.orientation.getValue(), 0);
}

namespace {

// The turn about +y that takes -z to the ground direction the orientation faces.
SbRotation Heading(const SbRotation& orientation) {
    const SbVec3f view = -Row(orientation, 2);
    SbVec3f ahead(view[0], 0.0f, view[2]);
    if (ahead.length() < 1e-4f) {
        // Straight down the top of the picture points ahead; straight up, behind.
        const SbVec3f up = Row(orientation, 1);
        ahead = view[1] < 0.0f ? SbVec3f(up[0], 0.0f, up[2]) : SbVec3f(-up[0], 0.0f, -up[2]);
    }
    if (ahead.length() < 1e-6f) return SbRotation::identity();
    // Facing -z gives atan2(0, 1) = 0; facing +x gives atan2(-1, 0), a turn of -90 degrees.
    return SbRotation(SbVec3f(0.0f, 1.0f, 0.0f), std::atan2(-ahead[0], -ahead[2]));
}

}  // namespace

SbRotation LevelledOrientation(const SbRotation& orientation) {
    return Heading(orientation);
}

SbRotation UnrolledOrientation(const SbRotation& orientation) {
    const float pitch = ClampedAsin((-Row(orientation, 2))[1]);
    // Pitched about the camera's own x axis first, then turned to the heading.
    return SbRotation(SbVec3f(1.0f, 0.0f, 0.0f), pitch) * Heading(orientation);
}

float ClampedAsin(float v) {
    // The negated test also catches NaN, which fails every comparison. Rounding can push a unit
    // vector's component just past 1, where asin returns NaN.
    if (!(v >= -1.0f)) v = std::isnan(v) ? 0.0f : -1.0f;
    if (v > 1.0f) v = 1.0f;
    return std::asin(v);
}

void PitchCamera(SoCamera& camera, float angle) {
    if (!std::isfinite(angle)) return;
    // The left factor applies first, so the tilt is about the camera's own axis; swapped, it would
    // be about the world's x axis.
    camera.orientation.setValue(SbRotation(SbVec3f(-1.0f, 0.0f, 0.0f), angle) *
                                camera.orientation.getValue());
}

void LevelRoll(CDunelView& view) {
    SoCamera* camera = ViewCamera(&view);
    if (!camera) return;
    camera->orientation.setValue(UnrolledOrientation(camera->orientation.getValue()));
}

void LevelPitch(CDunelView& view) {
    SoCamera* camera = ViewCamera(&view);
    if (!camera) return;
    view.SetMotionDrawStyle(1);
    camera->orientation.setValue(LevelledOrientation(camera->orientation.getValue()));
}

}  // namespace controls

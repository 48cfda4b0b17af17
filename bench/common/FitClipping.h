// Near and far planes fitted to the scene, as a viewer fits them before each picture: the
// baselines must draw what the view draws. A world's own camera keeps the scene
// library's default planes (1 and 10), which put most worlds behind the far plane, and
// a baseline that clips everything away measures nothing.
#pragma once
#include <Inventor/SbBox.h>
#include <Inventor/SbLinear.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/nodes/SoCamera.h>

namespace bench {

// The view's rule: near 0.01, far just beyond the farthest corner of the scene's box.
inline void FitClippingPlanes(SoGetBoundingBoxAction& bbox, SoCamera* camera, SoNode* root) {
    bbox.apply(root);
    SbXfBox3f box = bbox.getXfBoundingBox();
    if (box.isEmpty()) return;
    SbMatrix toCamera;
    toCamera.setTranslate(-camera->position.getValue());
    SbMatrix rotation;
    rotation.setRotate(camera->orientation.getValue().inverse());
    toCamera.multRight(rotation);
    box.transform(toCamera);
    const float farDistance = -box.project().getMin()[2];
    if (!(farDistance >= 0.0f)) return;
    camera->nearDistance = 0.01f;
    camera->farDistance = farDistance * 1.01f;
}

}  // namespace bench

// The viewer's and the view's settings the viewing options dialog edits, as one value
// that the view hands to the application's dialog and takes back on OK.
#pragma once

namespace world {

struct ViewingSettings {
    int stillStyle = 0;  // DrawStyle codes
    int motionStyle = 0;
    float stillTextureQuality = 0.0f;
    float motionTextureQuality = 0.0f;
    bool collision = false;
    bool gravity = false;
    bool throttle = false;
    float movementSpeed = 0.0f;
    float motionSensitivity = 0.0f;  // the view's movement resolution
    float cameraHeight = 0.0f;       // the viewer's walk height
};

}  // namespace world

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

// The viewer settings that are the user's own: read from the options file, changed by the
// user's commands and dialogs, and the ones saved with the options. A world's Info nodes
// set the viewer's own for as long as that world is shown; the next world starts from
// these again.
struct UserSettings {
    bool gravity = false;
    bool collision = false;
    float movementSpeed = 0.0f;
    float walkHeight = 0.0f;
};

}  // namespace world

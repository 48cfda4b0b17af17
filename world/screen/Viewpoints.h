// The world's viewpoints: the cameras of the first switch (in search order) that holds any
// camera. Found in one walk over the scene (every USE expanded, every child of a switch),
// in the order the scene library's search actions would give them, without a search per
// path: those cost the square of a deep scene and never end on a chain of doubling uses.
#pragma once

#include <vector>

class SoCamera;
class SoNode;

namespace world {

// The cameras, in order, as searching every group, then every switch along and below each
// group's path, then every camera along and below each switch's path gives them: the
// first switch that yields any camera gives them all, and so only them. Along a path the
// search also meets the state-changing siblings left of it; their cameras come first.
std::vector<SoCamera*> GatherSwitchCameras(SoNode* root);

}  // namespace world

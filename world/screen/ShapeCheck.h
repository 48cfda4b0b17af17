// The check of a read scene before its first picture. Coin draws a shape with whatever
// indices and counts it holds: a point set past its coordinates reads past the vertex
// array in the GL driver, a face index near 2^31 throws from the normal cache, an index
// past the materials or normals in force reads past their arrays. And its normal
// generation costs the square of the faces that share one vertex.
//
// One traversal (SoCallbackAction: it keeps the coordinates, normals, materials, texture
// coordinates and bindings in force at each shape) checks every shape against what is in
// force for it; a shape that would reach outside is left out of the scene (put back by an
// empty group), with one line on stderr, and the rest of the world draws.
#pragma once

class SoNode;
class SoPathList;

namespace world {

// More faces than this meeting at one vertex (by position, as Coin's normal generator
// merges them) and the shape is left out. Coin's read and first picture of a 1 MB world
// whose every vertex has this many faces take about 1 s (twice that at 2000); the host's
// start-up comes on top (bench/facevertex measures both).
constexpr int kMaxFacesPerVertex = 1000;

struct ShapeCheckCounts {
    int dropped = 0;   // shapes left out
    int isolated = 0;  // level-of-detail nodes put under a separator of their own
};

// Checks every shape under root as it is drawn from root.
ShapeCheckCounts CheckShapes(SoNode* root, int maxFacesPerVertex = kMaxFacesPerVertex);

// Checks the subgraphs at the tails of paths, each in the state its path gives it (an
// inline's scene in its place in the world, a model where it was put).
ShapeCheckCounts CheckShapes(const SoPathList& paths, int maxFacesPerVertex = kMaxFacesPerVertex);

}  // namespace world

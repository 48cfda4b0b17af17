// After the read: the shape check (each shape against what is in force for it), the
// viewpoint gathering in one walk, and the SGI RGB check in front of the image reader.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <Inventor/SbImage.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoInteraction.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/errors/SoDebugError.h>
#include <Inventor/errors/SoReadError.h>
#include <Inventor/lists/SoPathList.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShape.h>
#include <Inventor/nodes/SoSwitch.h>

#include "platform/SceneLibrary.h"
#include "support/CoinTestEnv.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "world/screen/SceneRead.h"
#include "world/screen/SgiCheck.h"
#include "world/screen/ShapeCheck.h"
#include "world/screen/Viewpoints.h"
#include "world/screen/VrmlScreen.h"

namespace {

// Damaged scenes are read here on purpose, and the reader's complaints about them would bury the
// test output. The tests go by results, not by messages.
void Quiet(const SoError*, void*) {}

class CheckEnvironment : public testsupport::CoinEnvironment {
public:
    // The base class's SetUp() is replaced, not extended. The handlers are set after
    // SoInteraction::init(), which also brings up the scene database and with it the error
    // classes.
    void SetUp() override {
        platform::DisableSceneTypeLoading();
        SoInteraction::init();
        SoReadError::setHandlerCallback(Quiet, nullptr);
        SoDebugError::setHandlerCallback(Quiet, nullptr);
    }
};

::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new CheckEnvironment);

// The world, screened and read as the loader does; null when either refuses.
SoSeparator* Read(const std::string& body) {
    const std::string text = "#VRML V1.0 ascii\n" + body + "\n";
    if (!world::ScreenVrmlText(text)) return nullptr;
    SoInput in;
    // The input reads from the string's own memory, so text has to live until readAll() is done.
    in.setBuffer(text.data(), text.size());
    SoSeparator* root = SoDB::readAll(&in);
    // The reader returns a node nobody holds. This reference keeps it alive while actions are
    // applied, and it is the one the tests release with unref().
    if (root) root->ref();
    return root;
}

std::vector<std::string> ShapeNames(SoNode* root) {
    SoSearchAction search;
    search.setType(SoShape::getClassTypeId());
    search.setInterest(SoSearchAction::ALL);
    // Searching all also enters switch children that are not drawn, so a shape counts as kept
    // wherever it stands. A shape used in two places is listed twice, once per path.
    search.setSearchingAll(TRUE);
    search.apply(root);
    std::vector<std::string> names;
    for (int i = 0; i < search.getPaths().getLength(); ++i)
        names.push_back(search.getPaths()[i]->getTail()->getName().getString());
    return names;
}

struct ShapeCase {
    const char* what;
    std::string body;
    std::vector<std::string> kept;  // DEF names of the shapes left in the scene
    // Counts shapes, not places: a shared shape taken out of two places counts once.
    int dropped;
};

// Four points, numbered 0 to 3, so index 4 or a fifth point reaches past them. The space at the
// end lets a row append the next node directly.
const char* const kFour = "Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0, 1 1 0 ] } ";

TEST(ShapeCheck, LeavesOutShapesThatReachPastWhatIsInForce) {
    const std::string four = kFour;
    // Some rows in numbers: four points from start 1 would need point 4, and the last is 3. A quad
    // mesh of 3 by 2 needs six points of four. Three faces with two materials lack one, and a cube
    // has six parts to the cone's two. Where the four points are out of reach, behind a separator
    // or in a switch child not named, the face set is left with a single point and must go.
    const std::vector<ShapeCase> cases = {
        {"a point set past its coordinates",
         "Coordinate3 { point [ 0 0 0 ] } DEF P PointSet { startIndex 100 numPoints 1000000 } "
         "DEF C Cube { }",
         {"C"},
         1},
        {"all the points from its start", four + "DEF P PointSet { startIndex 1 }", {"P"}, 0},
        {"more points than there are", four + "DEF P PointSet { startIndex 1 numPoints 4 }", {}, 1},
        {"a face index near 2^31",
         "Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] } "
         "DEF F IndexedFaceSet { coordIndex [ 0, 1, 2147483647, -1 ] }",
         {},
         1},
        {"a negative index", four + "DEF F IndexedFaceSet { coordIndex [ 0, 1, -5, -1 ] }", {}, 1},
        {"faces within their coordinates",
         four + "DEF F IndexedFaceSet { coordIndex [ 0, 1, 2, -1, 1, 3, 2, -1 ] }",
         {"F"},
         0},
        {"a line set past them", four + "DEF L IndexedLineSet { coordIndex [ 0, 4 ] }", {}, 1},
        {"a face set past them", four + "DEF F FaceSet { numVertices [ 3, 3 ] }", {}, 1},
        {"a face set with the rest",
         four + "DEF F FaceSet { startIndex 1 numVertices [ -1 ] }",
         {"F"},
         0},
        {"a quad mesh past them",
         four + "DEF Q QuadMesh { verticesPerRow 3 verticesPerColumn 2 }",
         {},
         1},
        {"per-face materials short of the faces",
         four + "Material { diffuseColor [ 1 0 0, 0 1 0 ] } MaterialBinding { value PER_FACE } "
                "DEF F IndexedFaceSet { coordIndex [ 0, 1, 2, -1, 1, 3, 2, -1, 0, 1, 3, -1 ] }",
         {},
         1},
        {"per-face materials for each face",
         four + "Material { diffuseColor [ 1 0 0, 0 1 0 ] } MaterialBinding { value PER_FACE } "
                "DEF F IndexedFaceSet { coordIndex [ 0, 1, 2, -1, 1, 3, 2, -1 ] }",
         {"F"},
         0},
        {"material indices past the materials",
         four + "Material { diffuseColor [ 1 0 0, 0 1 0 ] } "
                "MaterialBinding { value PER_VERTEX_INDEXED } "
                "DEF F IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] materialIndex [ 0, 1, 7, -1 ] }",
         {},
         1},
        {"a VRML 1.0 face set takes per-vertex materials by its coordinates",
         four + "Material { diffuseColor [ 1 0 0, 0 1 0, 0 0 1, 1 1 1 ] } "
                "MaterialBinding { value PER_VERTEX } "
                "DEF F IndexedFaceSet { coordIndex [ 0, 1, 2, -1, 1, 3, 2, -1, 0, 1, 3, -1 ] }",
         {"F"},
         0},
        {"fewer normals than the coordinates they are taken by",
         four + "Normal { vector [ 0 0 1 ] } "
                "DEF F IndexedFaceSet { coordIndex [ 0, 1, 2, -1, 1, 3, 2, -1 ] }",
         {},
         1},
        {"no normals: the shape makes its own",
         four + "DEF F IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }",
         {"F"},
         0},
        {"texture coordinate indices past them",
         four + "TextureCoordinate2 { point [ 0 0, 1 0 ] } "
                "DEF F IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] textureCoordIndex [ 0, 1, 2, -1 "
                "] }",
         {},
         1},
        {"a cube's parts with two materials",
         "Material { diffuseColor [ 1 0 0, 0 1 0 ] } MaterialBinding { value PER_PART } "
         "DEF C Cube { } DEF S Sphere { }",
         {"S"},
         1},
        {"a cone's two parts",
         "Material { diffuseColor [ 1 0 0, 0 1 0 ] } "
         "MaterialBinding { value PER_PART } DEF C Cone { }",
         {"C"},
         0},
        {"a separator keeps its coordinates to itself",
         "Separator { " + four + "} DEF F IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }",
         {},
         1},
        {"a shared shape bad in one of its places goes from both",
         "DEF S Separator { DEF F IndexedFaceSet { coordIndex [ 0, 1, 3, -1 ] } } "
         "Separator { " +
             four + "USE S } DEF C Cube { }",
         {"C"},
         1},
        {"a switch draws the child it names",
         "Switch { whichChild 0 Coordinate3 { point [ 0 0 0 ] } " + four +
             "} "
             "DEF F IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }",
         {},
         1},
        {"each child of a level of detail is checked as the one drawn",
         four + "LOD { range [ 10 ] DEF A IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] } "
                "DEF B IndexedFaceSet { coordIndex [ 0, 1, 9, -1 ] } }",
         {"A"},
         1},
        {"too many faces at one vertex (smaller)",
         "Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] } DEF F IndexedFaceSet { coordIndex [ " +
             [] {
                 std::string s;
                 // One face per round, touching each of the three points once. With <= the loop
                 // makes one face more than kMaxFacesPerVertex, the smallest number that has to be
                 // refused.
                 for (int i = 0; i <= world::kMaxFacesPerVertex; ++i) s += "0, 1, 2, -1, ";
                 return s;
             }() +
             "] }",
         {},
         1},
        {"as many faces as allowed",
         "Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] } DEF F IndexedFaceSet { coordIndex [ " +
             [] {
                 std::string s;
                 for (int i = 0; i < world::kMaxFacesPerVertex; ++i) s += "0, 1, 2, -1, ";
                 return s;
             }() +
             "] }",
         {"F"},
         0},
        {"vertices at one position count as one",
         "Coordinate3 { point [ " +
             [] {
                 std::string s;
                 // Each round adds three new points with new numbers at the same three places.
                 // Counted by number, a point would be used once; counted by place, each is used
                 // kMaxFacesPerVertex + 1 times and the shape goes.
                 for (int i = 0; i <= world::kMaxFacesPerVertex; ++i) s += "0 0 0, 1 0 0, 0 1 0, ";
                 return s;
             }() +
             "] } DEF F FaceSet { numVertices [ -1 ] }",
         {},
         1},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.what);
        SoSeparator* root = Read(c.body);
        ASSERT_NE(root, nullptr);
        const world::ShapeCheckCounts counts = world::CheckShapes(root);
        EXPECT_EQ(counts.dropped, c.dropped);
        EXPECT_EQ(ShapeNames(root), c.kept);
        // Checked again, nothing more goes.
        EXPECT_EQ(world::CheckShapes(root).dropped, 0);
        root->unref();
    }
}

// A level of detail whose child leaves coordinates behind makes what later shapes draw
// with change as the camera moves: it is kept under a separator of its own, and the later
// shapes are checked without what it leaves.
TEST(ShapeCheck, KeepsALeakingLevelOfDetailToItself) {
    // The two children of the level leave one point or four behind. The face set needs points 0 to
    // 2, so it would fit with one child and not with the other.
    SoSeparator* root =
        Read("LOD { range [ 10 ] Coordinate3 { point [ 0 0 0 ] } " + std::string(kFour) +
             "} DEF F IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }");
    ASSERT_NE(root, nullptr);
    const world::ShapeCheckCounts counts = world::CheckShapes(root);
    EXPECT_EQ(counts.isolated, 1);
    // Once the level is shut in, the face set has the one default point left and is dropped,
    // whichever child would have been drawn.
    EXPECT_EQ(counts.dropped, 1);
    ASSERT_GE(root->getNumChildren(), 1);
    EXPECT_TRUE(root->getChild(0)->isOfType(SoSeparator::getClassTypeId()));
    root->unref();
}

// An inline's scene is checked in its place: what the world has in force there counts.
TEST(ShapeCheck, ChecksASubgraphInThePlaceItWasPut) {
    // Slot is a plain Group, not a Separator, and follows the coordinates, so the four points are
    // in force for whatever is added to it.
    SoSeparator* world = Read(std::string(kFour) + "DEF Slot Group { }");
    SoSeparator* part = Read("DEF F IndexedFaceSet { coordIndex [ 0, 1, 3, -1 ] }");
    ASSERT_TRUE(world && part);
    auto* slot = static_cast<SoGroup*>(SoNode::getByName("Slot"));
    ASSERT_NE(slot, nullptr);
    slot->addChild(part);
    // Alone it would have one coordinate; in its place it has four.
    SoSearchAction search;
    search.setNode(part);
    search.setInterest(SoSearchAction::ALL);
    search.apply(world);
    // Given paths and not a root, the check takes into account what stands before the part on its
    // way down from the world. Index 3 is then the last of four points and fits.
    EXPECT_EQ(world::CheckShapes(search.getPaths()).dropped, 0);
    EXPECT_EQ(ShapeNames(world).size(), 1u);
    world->unref();
    part->unref();

    world = Read("DEF Slot Group { }");
    part = Read("DEF F IndexedFaceSet { coordIndex [ 0, 1, 3, -1 ] }");
    // The name lookup gives the node named last, so this is the group of the second world even if
    // the paths of the first search still hold the first one.
    slot = static_cast<SoGroup*>(SoNode::getByName("Slot"));
    slot->addChild(part);
    SoSearchAction again;
    again.setNode(part);
    again.setInterest(SoSearchAction::ALL);
    again.apply(world);
    EXPECT_EQ(world::CheckShapes(again.getPaths()).dropped, 1);
    EXPECT_TRUE(ShapeNames(world).empty());
    world->unref();
    part->unref();
}

// A scene from outside the loader (a peer's model): screened, read, its shapes checked.
TEST(OutsideScene, IsReadAsAWorldIs) {
    std::string why;
    // A node used inside its own definition would contain itself, and a walk down it would have no
    // end. It is refused, with the reason in why.
    EXPECT_EQ(world::ReadOutsideScene("#VRML V1.0 ascii\nDEF A Separator { USE A }\n", &why),
              nullptr);
    EXPECT_NE(why.find("inside its own DEF"), std::string::npos) << why;
    EXPECT_EQ(world::ReadOutsideScene("#VRML V1.0 ascii\nDrawStyle { style NOSUCH }\n", &why),
              nullptr);
    EXPECT_NE(why.find("could not read"), std::string::npos) << why;
    world::ScreenLimits small;
    // The separator and three cubes make four nodes, one more than allowed.
    small.maxExpandedNodes = 3;
    EXPECT_EQ(world::ReadOutsideScene(
                  "#VRML V1.0 ascii\nSeparator { Cube { } Cube { } Cube { } }\n", &why, small),
              nullptr);

    SoSeparator* model = world::ReadOutsideScene(
        "#VRML V1.0 ascii\nSeparator { Coordinate3 { point [ 0 0 0 ] } "
        "DEF Bad PointSet { numPoints 9 } DEF Body Cube { } }\n");
    ASSERT_NE(model, nullptr);
    // Unlike with Read() above, the test has to take the reference itself before it applies an
    // action to the model.
    model->ref();
    // The point set asks for nine points of one and is left out; the rest of the model is kept.
    EXPECT_EQ(ShapeNames(model), std::vector<std::string>{"Body"});
    model->unref();
}

// ---------------------------------------------------------------- viewpoints

std::vector<std::string> Names(const std::vector<SoCamera*>& cameras) {
    std::vector<std::string> names;
    for (SoCamera* c : cameras) names.push_back(c->getName().getString());
    return names;
}

// The searches the gathering stood on before: every group, every switch along and below
// each group's path, every camera along and below each switch's path.
std::vector<SoCamera*> SearchedSwitchCameras(SoNode* root) {
    std::vector<SoCamera*> out;
    SoSearchAction groups;
    groups.setType(SoGroup::getClassTypeId(), TRUE);
    groups.setInterest(SoSearchAction::ALL);
    groups.setSearchingAll(TRUE);
    groups.apply(root);
    const SoPathList groupPaths = groups.getPaths();
    for (int g = 0; g < groupPaths.getLength(); ++g) {
        SoSearchAction switches;
        switches.setType(SoSwitch::getClassTypeId(), TRUE);
        switches.setInterest(SoSearchAction::ALL);
        switches.setSearchingAll(TRUE);
        switches.apply(groupPaths[g]);
        const SoPathList switchPaths = switches.getPaths();
        for (int s = 0; s < switchPaths.getLength(); ++s) {
            SoSearchAction cameras;
            cameras.setType(SoCamera::getClassTypeId(), TRUE);
            cameras.setInterest(SoSearchAction::ALL);
            cameras.setSearchingAll(TRUE);
            // Applied to a path, the search also visits what stands left of it, though not what a
            // separator closes off. In the table below this gives Left before In, and leaves out
            // Hidden.
            cameras.apply(switchPaths[s]);
            const SoPathList& found = cameras.getPaths();
            if (found.getLength() == 0) continue;
            for (int c = 0; c < found.getLength(); ++c)
                out.push_back(static_cast<SoCamera*>(found[c]->getTail()));
            return out;
        }
        // A root that is itself a group is the first group found, and the search from it has
        // covered the switches below it. The groups further down could add nothing, so the loop
        // ends after one round.
        if (groupPaths[g]->getTail() == root) return out;
    }
    return out;
}

TEST(Viewpoints, GathersTheCamerasOfTheFirstSwitchThatHoldsAny) {
    struct Case {
        const char* what;
        std::string body;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {"the first switch without cameras is passed",
         "Switch { Cube { } } DEF Views Switch { DEF Hall PerspectiveCamera { } "
         "Separator { DEF Stair OrthographicCamera { } } } Switch { DEF Later PerspectiveCamera { "
         "} }",
         {"Hall", "Stair"}},
        {"cameras outside switches are not viewpoints",
         "DEF Main PerspectiveCamera { } Cube { }",
         {}},
        {"a nested switch in order",
         "Separator { Switch { Separator { Switch { DEF Deep PerspectiveCamera { } } } } } "
         "Switch { DEF Other PerspectiveCamera { } }",
         {"Deep"}},
        {"each use of a shared camera",
         "DEF V Switch { DEF A PerspectiveCamera { } USE A }",
         {"A", "A"}},
        {"cameras the search meets along the path come first",
         "Group { DEF Left PerspectiveCamera { } } Separator { DEF Hidden PerspectiveCamera { } } "
         "Switch { DEF In PerspectiveCamera { } }",
         {"Left", "In"}},
        {"a switch is found below a separator",
         "Separator { Separator { Switch { DEF Down PerspectiveCamera { } } } }",
         {"Down"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoSeparator* root = Read("Separator { " + c.body + " }");
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(Names(world::GatherSwitchCameras(root)), c.names);
        // The searches are held to the same names, so the table also vouches for the reference
        // that the random test compares with.
        EXPECT_EQ(Names(SearchedSwitchCameras(root)), c.names);
        root->unref();
    }
    EXPECT_TRUE(world::GatherSwitchCameras(nullptr).empty());
}

// Random scenes of groups, separators, switches, levels of detail, cameras and uses: the
// one walk gives what the searches give, in their order.
TEST(Viewpoints, GivesWhatTheSearchesGive) {
    std::mt19937 rng(19);
    int cameras = 0, defs = 0;
    std::function<std::string(int)> node = [&](int depth) -> std::string {
        // Below depth 4 the choice shrinks to the four leaf kinds, which ends the recursion: the
        // deepest group is at depth 4 and its children are leaves. Higher up, six numbers out of
        // ten make a group.
        const unsigned k = rng() % (depth > 4 ? 4 : 10);
        if (k == 0) return "DEF C" + std::to_string(cameras++) + " PerspectiveCamera { }";
        if (k == 1) return "Cube { }";
        if (k == 2) return defs ? "USE D" + std::to_string(rng() % defs) : "Info { }";
        if (k == 3) return "Material { }";
        // Switch stands twice, so about two of six groups are switches, which leaves enough scenes
        // with viewpoints.
        const char* kinds[] = {"Separator",          "Group", "Switch",
                               "TransformSeparator", "LOD",   "Switch"};
        std::string body;
        for (unsigned i = 0, n = rng() % 4; i < n; ++i) body += node(depth + 1) + " ";
        // Named after its children: a USE inside never names its own DEF.
        return "DEF D" + std::to_string(defs++) + " " + kinds[rng() % 6] + " { " + body + "}";
    };
    int withViewpoints = 0;
    for (int t = 0; t < 400; ++t) {
        cameras = defs = 0;
        std::string body;
        for (int i = 0; i < 4; ++i) body += node(0) + "\n";
        SCOPED_TRACE(body);
        SoSeparator* root = Read("Separator { " + body + " }");
        ASSERT_NE(root, nullptr);
        const std::vector<SoCamera*> expected = SearchedSwitchCameras(root);
        // Pointers are compared, not names, so the walk must return the very same nodes, repeats
        // included, in the same order.
        EXPECT_EQ(world::GatherSwitchCameras(root), expected);
        withViewpoints += expected.empty() ? 0 : 1;
        root->unref();
    }
    // Guards the test itself: if nearly all scenes came out without viewpoints, comparing empty
    // lists would prove little.
    EXPECT_GT(withViewpoints, 50);
}

// A chain of doubling uses is walked once per use, and a world
// nested to the screen's bound is walked without a search per path.
TEST(Viewpoints, WalksDoublingAndDeepScenes) {
    std::string s = "DEF A0 Cube { }\n";
    // Each node uses the one before it twice, so A20 unfolds to 2^20 = 1,048,576 cubes, though the
    // chain is 21 short lines of text. The switch comes after them, so the walk has to get through
    // the chain to find V.
    for (int i = 1; i <= 20; ++i)
        s += "DEF A" + std::to_string(i) + " Separator { USE A" + std::to_string(i - 1) + " USE A" +
             std::to_string(i - 1) + " }\n";
    SoSeparator* root = Read(s + "Switch { DEF V PerspectiveCamera { } }");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Names(world::GatherSwitchCameras(root)), std::vector<std::string>{"V"});
    root->unref();

    std::string deep;
    for (int i = 0; i < 510; ++i) deep += "Group { ";
    deep += "Switch { DEF D PerspectiveCamera { } }";
    for (int i = 0; i < 510; ++i) deep += " }";
    root = Read(deep);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Names(world::GatherSwitchCameras(root)), std::vector<std::string>{"D"});
    root->unref();
}

// ---------------------------------------------------------------- SGI RGB

void Put16(std::string& s, size_t at, uint32_t v) {
    // High byte first, as the format stores it: 474 is 0x01DA and becomes the bytes 01 and DA. The
    // string must already reach past the place written.
    s[at] = static_cast<char>(v >> 8);
    s[at + 1] = static_cast<char>(v);
}

void Put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// A header as struct.pack('>hbbHHHH', magic, storage, bpc, dimension, x, y, z) and 512
// bytes in all.
std::string SgiHeader(int storage, int bpc, int dimension, int x, int y, int z) {
    std::string s(512, '\0');
    Put16(s, 0, 474);
    s[2] = static_cast<char>(storage);
    s[3] = static_cast<char>(bpc);
    Put16(s, 4, static_cast<uint32_t>(dimension));
    Put16(s, 6, static_cast<uint32_t>(x));
    Put16(s, 8, static_cast<uint32_t>(y));
    Put16(s, 10, static_cast<uint32_t>(z));
    return s;
}

std::string Verbatim(int x, int y, int z) {
    std::string s = SgiHeader(0, 1, 3, x, y, z);
    // The cast keeps the low byte of i * 37, which varies the pixels. With z 0 nothing is added,
    // and the file is the header alone.
    for (int i = 0; i < x * y * z; ++i) s += static_cast<char>(i * 37);
    return s;
}

// Run-length rows: each row one run of x copies (x <= 127), then the end mark.
std::string RunLength(int x, int y, int z) {
    std::string s = SgiHeader(1, 1, 3, x, y, z);
    const int rows = y * z;
    // Two tables of four bytes a row follow the header: the offsets of the rows, then their
    // lengths. For 16 by 4 by 3 there are 12 rows, so the tables take 96 bytes and the first row
    // starts at 608.
    s.resize(512 + static_cast<size_t>(rows) * 8);
    for (int r = 0; r < rows; ++r) {
        // The present size is the offset of the row about to be added, so it has to be taken
        // before the three bytes below are appended.
        Put32(s, 512 + static_cast<size_t>(r) * 4, static_cast<uint32_t>(s.size()));
        Put32(s, 512 + static_cast<size_t>(rows + r) * 4, 3);
        // A count below 128 has the top bit clear, which marks a run: the next byte is repeated
        // that many times.
        s += static_cast<char>(x);
        s += static_cast<char>(r * 40);
        s += '\0';
    }
    return s;
}

TEST(SgiCheck, PassesOnlyFilesTheReaderTakesSafely) {
    struct Sgi {
        const char* what;
        std::string data;
        bool safe;
    };
    std::string badZ = SgiHeader(0, 1, 3, 16, 16, 255);  // zsize 255
    // The pixels for 255 channels are all there, 65280 bytes, so the channel count is the one
    // reason left to refuse the file.
    badZ += std::string(16 * 16 * 255, 'x');
    std::string shortRow = RunLength(16, 4, 3);
    // With 12 rows the lengths start after 12 offsets, at 512 + 48 = 560. This is the length of
    // the first row, and the two files below damage the second and third.
    Put32(shortRow, 512 + 12 * 4, 0);  // an empty row
    std::string pastEnd = RunLength(16, 4, 3);
    Put32(pastEnd, 512 + 12 * 4 + 4, 1 << 30);  // a row length past the file
    std::string negative = RunLength(16, 4, 3);
    Put32(negative, 512 + 12 * 4 + 8, 0xffffff00u);  // a negative int to the reader
    std::string overfull = RunLength(16, 4, 3);
    // The last row is the file's last three bytes: count, value and end mark. Damage there is
    // found only if the check goes through the rows to the last.
    overfull[overfull.size() - 3] = static_cast<char>(17);  // 17 pixels into a row of 16
    std::string noEnd = RunLength(16, 4, 3);
    noEnd[noEnd.size() - 1] = static_cast<char>(1);  // no end mark inside the row
    // Some rows in numbers: 32767 by 32767 by 4 is 4294705156, past what 32 signed bits hold,
    // while 32768 is one more than a signed 16-bit side can be. The cut file has 700 of its 768
    // pixel bytes, and the cut tables 50 of 96.
    const std::vector<Sgi> cases = {
        {"16x16 RGB verbatim", Verbatim(16, 16, 3), true},
        {"16x4 RGB run-length", RunLength(16, 4, 3), true},
        {"grey and alpha", Verbatim(8, 8, 2), true},
        {"zsize 255", badZ, false},
        {"zsize 0", Verbatim(16, 16, 0), false},
        {"zsize 5", Verbatim(4, 4, 5), false},
        {"storage 2", SgiHeader(2, 1, 3, 4, 4, 3) + std::string(48, 'x'), false},
        {"two bytes per channel", SgiHeader(0, 2, 3, 4, 4, 3) + std::string(96, 'x'), false},
        {"dimension 0", SgiHeader(0, 1, 0, 4, 4, 3) + std::string(48, 'x'), false},
        {"dimension 4", SgiHeader(0, 1, 4, 4, 4, 3) + std::string(48, 'x'), false},
        {"width 0", SgiHeader(0, 1, 3, 0, 4, 3), false},
        {"width 32768", SgiHeader(0, 1, 3, 32768, 1, 1) + std::string(32768, 'x'), false},
        {"sides past 2^31 pixels", SgiHeader(1, 1, 3, 32767, 32767, 4), false},
        {"pixels cut short", Verbatim(16, 16, 3).substr(0, 512 + 700), false},
        {"tables cut short", RunLength(16, 4, 3).substr(0, 512 + 50), false},
        {"an empty row", shortRow, false},
        {"a row past the file", pastEnd, false},
        {"a negative row length", negative, false},
        {"a row over its width", overfull, false},
        {"a row without its end", noEnd, false},
        {"a header alone", SgiHeader(0, 1, 3, 4, 4, 3).substr(0, 100), false},
        {"not SGI at all", std::string(600, 'G'), false},
    };
    for (const Sgi& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(world::IsSafeSgiRgb(reinterpret_cast<const unsigned char*>(c.data.data()),
                                      c.data.size()),
                  c.safe);
    }
}

// In front of the scene library's image reader: a damaged SGI file gives no image (and no
// crash), a sound one reads as before.
TEST(SgiCheck, GuardsTheSceneLibrarysImageReads) {
    world::InstallSgiRgbCheck();
    const testsupport::TempDir dir("tolmen-sgi");
    std::string bad = SgiHeader(0, 1, 3, 16, 16, 255);
    bad += std::string(16 * 16 * 255, 'x');
    testsupport::WriteFile(dir.Path("bad.rgb"), bad);
    testsupport::WriteFile(dir.Path("good.rgb"), Verbatim(16, 16, 3));

    SbImage image;
    // The read reports success for the refused file, so the result alone does not tell that there
    // is an image. The size of 0 by 0 does.
    EXPECT_TRUE(image.readFile(dir.Path("bad.rgb").c_str()));
    SbVec2s size;
    int nc = -1;
    image.getValue(size, nc);
    EXPECT_EQ(size, SbVec2s(0, 0));

    SbImage good;
    ASSERT_TRUE(good.readFile(dir.Path("good.rgb").c_str()));
    good.getValue(size, nc);
    EXPECT_EQ(size, SbVec2s(16, 16));
    EXPECT_EQ(nc, 3);

    // And through a texture read with the world.
    SoSeparator* root = Read("Texture2 { filename \"" + dir.Path("bad.rgb") + "\" } Cube { }");
    // A refused texture file costs the world its picture, not the world itself: the root is still
    // there.
    ASSERT_NE(root, nullptr);
    root->unref();
}

}  // namespace

// The screen in front of the scene library's reader: what it refuses, what it lets
// through (and that Coin then reads it), the file reader in front of it, and the bounded
// number reader for the system's own texts.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <Inventor/SbLinear.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoInteraction.h>
#include <Inventor/errors/SoDebugError.h>
#include <Inventor/errors/SoReadError.h>
#include <Inventor/nodes/SoSeparator.h>

#include "platform/SceneLibrary.h"
#include "support/CoinTestEnv.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "world/screen/FieldText.h"
#include "world/screen/VrmlScreen.h"

namespace {

using testsupport::Repeat;

// Coin's default handlers print each error and warning. Several worlds below are odd on purpose,
// so the messages are dropped and the tests judge by return values alone.
void Quiet(const SoError*, void*) {}

// Prepares Coin once for the whole binary. GoogleTest owns the environment object registered below
// and runs SetUp before the first test, so every test here finds the node types registered and the
// error output silenced.
class ScreenEnvironment : public testsupport::CoinEnvironment {
public:
    void SetUp() override {
        platform::DisableSceneTypeLoading();
        SoInteraction::init();  // node kits and draggers registered, as in the browser
        SoReadError::setHandlerCallback(Quiet, nullptr);
        SoDebugError::setHandlerCallback(Quiet, nullptr);
    }
};

::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new ScreenEnvironment);

// Ends with its newline because a header without one is refused. It also makes the body of each
// case start on the second line of the text.
const std::string kHeader = "#VRML V1.0 ascii\n";

// Nested(2) gives "Separator { Separator { } } ": all the opening braces first, then as many
// closing ones. The root that holds the scene is not in this text, so Nested(512) means 512
// written levels.
std::string Nested(int depth) {
    return Repeat("Separator { ", depth) + Repeat("} ", depth);
}

// DEF A1 Separator { USE A0 USE A0 } ... up to An: 2^(n+1) nodes, a few bytes each.
std::string Doubling(int n) {
    // Each definition stands at the top level, so the scene holds all of them and not just the
    // last. Ai expands to 2^(i+1) - 1 nodes; for n = 20 these add up to 4,194,281, and the root
    // makes 4,194,282. For n = 24 the sum is about 67 million, well over the bound of 10 million,
    // from a text of under a kilobyte or so.
    std::string s = "DEF A0 Cube { }\n";
    // Starts at 1 because A0 is the cube that ends the chain. Every USE names the definition one
    // step earlier, so no name is used before it is defined and none is used inside itself.
    for (int i = 1; i <= n; ++i)
        s += "DEF A" + std::to_string(i) + " Separator { USE A" + std::to_string(i - 1) + " USE A" +
             std::to_string(i - 1) + " }\n";
    return s;
}

// Tells only whether Coin built a scene from the text, not what the scene holds. Errors that Coin
// reports but reads past still count as success.
bool CoinReads(const std::string& text) {
    SoInput in;
    // SoInput reads straight from this memory and makes no copy, so the text has to outlive the
    // reader. It does here, since the caller holds the string until the function returns.
    in.setBuffer(text.data(), text.size());
    SoSeparator* root = SoDB::readAll(&in);
    if (!root) return false;
    // readAll hands back a root with a reference count of zero. Taking one reference and dropping
    // it again is what frees the whole scene; without the pair each call would leak it.
    root->ref();
    root->unref();
    return true;
}

// One row of the two tables below. The loops add the header and a final newline to the body. The
// refusal is matched as a substring, so a reason may be worded more fully than the table shows.
struct Case {
    const char* what;
    std::string body;     // after the header
    const char* refusal;  // a part of the reason, or nullptr when it passes
};

// Each reproducer and variants of it: refused before Coin sees them.
TEST(TextScreen, RefusesWhatTheReaderCannotTake) {
    // Serves as a coordinate and as an integer index, since the length bound on numbers holds for
    // both kinds. The case of 257 digits beside it is the shortest that is refused; 256 digits
    // pass in the next test.
    const std::string digits3000(3000, '9');
    // Put in every place where a name can stand: after DEF and USE, as a node type, as a field and
    // as an enumeration value. The edge itself is tested with 1025 characters here and 1024 in the
    // next test.
    const std::string name65536(65536, 'a');
    // Two cases reach their depth without showing it. The one through USE nests only 300 braces
    // anywhere, but D is 300 deep and is used 300 deep, which makes 600. In the one with swallowed
    // braces, the unquoted string takes "x}" as its value, so the next brace closes Info and the
    // Separator stays open; 600 repeats leave 600 open Separators. Counting braces in the text
    // would miss both.
    const std::vector<Case> cases = {
        {"a 3000-digit translation", "Translation { translation " + digits3000 + " 0 0 }",
         "a number longer than 256"},
        {"257 digits", "Translation { translation " + std::string(257, '1') + " 0 0 }",
         "a number longer than 256"},
        {"a long fraction", "Scale { scaleFactor 1." + std::string(300, '5') + " 1 1 }",
         "a number longer than 256"},
        {"a long exponent", "Translation { translation 1e" + std::string(300, '1') + " 0 0 }",
         "a number longer than 256"},
        {"a long integer index", "IndexedFaceSet { coordIndex [ " + digits3000 + " ] }",
         "a number longer than 256"},
        {"long hex pixels", "Texture2 { image 1 1 3 0x" + std::string(300, 'f') + " }",
         "a number longer than 256"},
        {"a 65536-character DEF name", "DEF " + name65536 + " Separator { }",
         "a name longer than 1024"},
        {"a 1025-character DEF name", "DEF " + std::string(1025, 'b') + " Cube { }",
         "a name longer than 1024"},
        {"a long node type", name65536 + " { }", "a name longer than 1024"},
        {"a long field name", "Cube { " + name65536 + " 1 }", "a name longer than 1024"},
        {"a long USE name", "DEF a Cube { } USE " + name65536, "a name longer than 1024"},
        {"a long enumeration", "DrawStyle { style " + name65536 + " }", "a name longer than 1024"},
        {"a node using itself", "DEF A Separator { USE A }", "inside its own DEF"},
        {"through an inner DEF", "DEF A Separator { DEF B Group { USE A } }", "inside its own DEF"},
        {"from a field of its own", "DEF A WWWInline { alternateRep USE A }", "inside its own DEF"},
        {"an unknown USE", "Separator { USE Nowhere }", "unknown name"},
        {"20,000 nested separators", Nested(20000), "deeper than 512"},
        {"513 nested separators", Nested(513), "deeper than 512"},
        {"depth reached through USE",
         "DEF D " + Repeat("Separator { ", 300) + Repeat("} ", 300) + Repeat("Separator { ", 300) +
             "USE D" + Repeat(" }", 300),
         "deeper than 512"},
        {"a doubling chain past 10 million nodes", Doubling(24), "more than 10000000 nodes"},
        {"braces swallowed by unquoted strings, nesting Coin's reader deeper",
         Repeat("Separator { Info { string x} } ", 600), "deeper than 512"},
        {"a string past its limit", "Info { string \"" + std::string(300 << 10, 'x') + "\" }",
         "a string longer than"},
        {"an unclosed string", "Info { string \"abc }", "no closing quote"},
        {"an image larger than its text", "Texture2 { image 32767 32767 4 0 }",
         "larger than its text"},
        {"an image of a bad size", "Texture2 { image 2 2 9 1 2 3 4 }", "bad size"},
        {"a field connection", "Translation { translation 0 0 0 = ElapsedTime { }.timeOut }",
         "connections"},
        {"a connection alone", "Rotor { rotation = USE x.y }", "connections"},
        {"a route", "Separator { ROUTE a.b TO c.d }", "routes"},
        {"a File node reads a local file", "File { name \"/etc/passwd\" }", "is not read"},
        {"an Image node reads one", "Image { filename \"/etc/passwd\" }", "is not read"},
        {"a VRML 2.0 type in a VRML 1.0 file", "VRMLImageTexture { url \"x.rgb\" }", "is not read"},
        {"a shader", "ShaderProgram { }", "is not read"},
        {"an array draws its children 32767^3 times", "Array { numElements1 32767 Cube { } }",
         "is not read"},
        {"a node kit", "ShapeKit { }", "is not read"},
        {"an engine where a node goes", "ElapsedTime { }", "not a node type"},
        {"an abstract type", "Shape { }", "abstract"},
        {"a shape's vertexProperty taken as any node",
         "IndexedFaceSet { vertexProperty Cube { } coordIndex [ 0, 1, 2, -1 ] }", "holds none"},
        {"a type named as a path", "/tmp/x { fields [ SFFloat a ] }", "as a path"},
        {"an extension node without its fields", "Gadget { }", "unknown type"},
        {"a built-in node declaring a field it does not have",
         "Cube { fields [ SFFloat width, SFFloat length ] width 2 }", "does not have"},
        {"a built-in node declaring the marker of an extension",
         "Cube { fields [ MFString isA ] isA \"Cube\" }", "does not have"},
        {"a built-in node declaring a field of another type",
         "Cube { fields [ SFInt32 width ] width 2 }", "not as its own type SFFloat"},
        {"a built-in node declaring a field of a type not read", "Cube { fields [ SFPath width ] }",
         "is not read"},
        {"declarations after a field", "Cube { width 2 fields [ SFFloat width ] }", "unknown"},
        {"an unknown field", "Cube { depth 2 height 2 length 3 }", "unknown"},
        {"a declared field of a type not read", "Gadget { fields [ SFPath p ] }", "is not read"},
        {"an unclosed node", "Separator { Cube { }", "'}' was expected"},
    };
    // The checks are EXPECT, not ASSERT, so one failing case does not hide those after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const world::ScreenResult r = world::ScreenVrmlText(kHeader + c.body + "\n");
        EXPECT_FALSE(r.ok);
        // Every row of this table needs a refusal text: find() with a null pointer is undefined
        // behaviour. The nullptr rows belong to the passing table only.
        EXPECT_NE(r.reason.find(c.refusal), std::string::npos) << r.reason;
        // Each refusal also has to say where in the text it happened, whatever its cause.
        EXPECT_NE(r.reason.find("(line "), std::string::npos) << r.reason;
    }
}

// What a world may hold, at the edges of each bound: passed, and read by Coin as it was
// screened.
TEST(TextScreen, PassesWorldsWithinTheBounds) {
    // Counterpart of the table above, with values that lie on a bound or look like something
    // refused. In the case of the repeated DEF, the inner Cube owns the name A by the time USE A
    // is read, so the outer Separator does not contain itself. In the anchor case the name becomes
    // "}", and the last brace is the one that closes the anchor. The last case passes in spite of
    // its 300 digits because the unmatched brace before them ends the scene.
    const std::vector<Case> cases = {
        {"a 256-digit number", "Translation { translation " + std::string(256, '1') + " 0 0 }",
         nullptr},
        {"a 1024-character name", "DEF " + std::string(1024, 'n') + " Cube { }", nullptr},
        {"512 nested separators", Nested(512), nullptr},
        {"a doubling chain of 4 million nodes", Doubling(20), nullptr},
        {"a DEF inside one of the same name takes the name over",
         "DEF A Separator { DEF A Cube { } USE A } USE A", nullptr},
        {"a long string is fine", "Info { string \"" + std::string(200 << 10, 'x') + "\" }",
         nullptr},
        {"escaped quotes", "Info { string \"say \\\"hi\\\"\" } Cube { }", nullptr},
        {"a backslash before a quote at a line's end stands for itself",
         "Info { string \"a\\\"\n } Cube { }", nullptr},
        {"braces in comments", "Separator { # } } {\n Cube { } } # {{{{", nullptr},
        {"an unquoted string takes a brace, as Coin reads it",
         "WWWAnchor { name } Separator { Cube { } } }", nullptr},
        {"an extension node",
         "Separator { Gadget { fields [ SFFloat a, MFString b ] a 1.5 "
         "b [ \"x\", \"y\" ] Cube { } } }",
         nullptr},
        {"a built-in node declaring its own fields",
         "Separator { fields [ SFEnum renderCaching ] Cube { fields [ SFFloat width, "
         "SFFloat height SFFloat depth ] width 2 } Material { fields [ MFColor diffuseColor ] "
         "diffuseColor 1 0 0 } WWWInline { fields [ SFString name, SFNode alternateRep ] } "
         "Group { fields [ ] } }",
         nullptr},
        {"enumerations, bit masks, booleans",
         "DrawStyle { style LINES } FontStyle { style (BOLD | ITALIC) } "
         "DirectionalLight { on FALSE } PointLight { on 1 } Cone { parts SIDES } "
         "ShapeHints { vertexOrdering COUNTERCLOCKWISE } Switch { whichChild -1 } "
         "PerspectiveCamera { position 0 0 5 } Environment { } "
         "Texture2 { image 2 1 3 0xff0000 0x00ff00 wrapS CLAMP }",
         nullptr},
        {"an ignored field and NULL nodes", "Cube { width 2 ~ } WWWInline { alternateRep NULL }",
         nullptr},
        {"trailing garbage after the scene is not read",
         "Cube { } } } {{{ " + std::string(300, '9'), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Kept in one variable so that the screen and Coin get exactly the same bytes. A screen
        // that read them differently from Coin could pass a world other than the one Coin builds.
        const std::string text = kHeader + c.body + "\n";
        const world::ScreenResult r = world::ScreenVrmlText(text);
        EXPECT_TRUE(r.ok) << r.reason;
        // A pass alone would not show that the screen understood the text; Coin has to accept it
        // too.
        EXPECT_TRUE(CoinReads(text));
    }
}

TEST(TextScreen, CountsTheSceneWithEveryUseExpanded) {
    world::ScreenResult r = world::ScreenVrmlText(kHeader +
                                                  "DEF A Separator { Cube { } Cube { } }"
                                                  " Separator { USE A USE A }\n");
    ASSERT_TRUE(r.ok) << r.reason;
    // A is a Separator with two Cubes, 3 nodes. The second Separator is itself plus A twice, 1 + 3
    // + 3 = 7. With the root the total is 11, although only five nodes are written out.
    EXPECT_EQ(r.expandedNodes, 3u + 7u + 1u);  // A, the second separator with A twice, the root
    // The longest path is the root, the second Separator, A and a Cube. The root counts as a level
    // here.
    EXPECT_EQ(r.depth, 4);
    r = world::ScreenVrmlText(kHeader + Doubling(20));
    ASSERT_TRUE(r.ok);
    EXPECT_GT(r.expandedNodes, 4000000u);
    // The root and the 21 definitions from A20 down to A0.
    EXPECT_EQ(r.depth, 22);

    // Values count by the number: two points of three are 6, used twice 12.
    world::ScreenLimits small;
    // Only this limit is changed; the others keep their defaults, so the refusal below comes from
    // the values.
    small.maxExpandedValues = 12;
    r = world::ScreenVrmlText(kHeader + "DEF C Coordinate3 { point [ 0 0 0, 1 1 1 ] } USE C\n",
                              small);
    EXPECT_TRUE(r.ok) << r.reason;
    // The count equals the limit and the world still passes: the bound is inclusive.
    EXPECT_EQ(r.expandedValues, 12u);
    // One more USE makes 3 * 6 = 18 values, over the limit of 12.
    r = world::ScreenVrmlText(
        kHeader + "DEF C Coordinate3 { point [ 0 0 0, 1 1 1 ] } USE C USE C\n", small);
    EXPECT_FALSE(r.ok);
}

TEST(TextScreen, CountsTheCharactersOfTextWithEveryUseExpanded) {
    // A character of AsciiText or Text3 weighs this many times one of Text2. The expected counts
    // are written with the constant, so they stay right when its value changes.
    const uint64_t solid = world::kSolidTextCharCost;
    // The count is of characters as they stand between the quotes, with nothing added per string:
    // "abc", "de" and "" give 3 + 2 + 0 = 5. In the escaped case the backslash counts too, so a,
    // \, " and b make 4. Uses multiply as they do for nodes: the group holds 2 plain characters
    // and 1 solid one, and is there twice, hence 2 * (2 + solid).
    struct Text {
        const char* what;
        std::string world;
        uint64_t text;  // as counted
    } cases[] = {
        {"a Text2 string", "Text2 { string \"abcde\" }", 5},
        {"Text2 strings of a list", "Text2 { string [ \"abc\", \"de\", \"\" ] }", 5},
        {"an unquoted string", "Text2 { string abc }", 3},
        {"an escaped quote counts as written", "Text2 { string \"a\\\"b\" }", 4},
        {"AsciiText", "AsciiText { string \"abcde\" width [ 1 ] }", 5 * solid},
        {"Text3", "Text3 { string [ \"ab\", \"c\" ] parts ALL }", 3 * solid},
        {"used three times", "DEF T Text2 { string \"abcd\" } USE T Separator { USE T }", 12},
        {"a used group of texts",
         "DEF G Group { Text2 { string \"ab\" } AsciiText { string \"c\" } } USE G",
         2 * (2 + solid)},
        {"other strings are not text", "Info { string \"abcdef\" } WWWAnchor { name \"x\" }", 0},
    };
    for (const Text& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = kHeader + c.world + "\n";
        world::ScreenResult r = world::ScreenVrmlText(text);
        // ASSERT ends the whole test here, since the counts of a refused world say nothing.
        ASSERT_TRUE(r.ok) << r.reason;
        EXPECT_EQ(r.expandedText, c.text);
        EXPECT_TRUE(CoinReads(text));
        // The count is unsigned, so 0 - 1 would wrap round to the largest value and the check for
        // a limit one lower could not refuse anything.
        if (c.text == 0) continue;
        // The bound holds at the count and refuses one character less.
        world::ScreenLimits limits;
        limits.maxExpandedText = c.text;
        EXPECT_TRUE(world::ScreenVrmlText(text, limits).ok);
        limits.maxExpandedText = c.text - 1;
        r = world::ScreenVrmlText(text, limits);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.reason.find("characters of text"), std::string::npos) << r.reason;
    }

    // What takes hours to draw fits in a short file: 250,000 characters of Text3 used 200
    // times, two million short strings of AsciiText.
    const std::string long3 =
        "DEF T Text3 { string \"" + std::string(250000, 'a') + "\" }" + Repeat(" USE T", 199);
    // One DEF and 199 uses make 200 copies, 50 million characters of Text3, each at the higher
    // cost, from a text of about 250 kB.
    EXPECT_FALSE(world::ScreenVrmlText(kHeader + long3 + "\n").ok);
    // The same bound reached without any USE: two million strings of two characters are 4 million
    // characters, each at the higher cost.
    EXPECT_FALSE(world::ScreenVrmlText(kHeader + "AsciiText { string [" +
                                       Repeat("\"ab\",", 2000000) + "] }\n")
                     .ok);
}

TEST(TextScreen, TakesOnlyAVrml10TextHeader) {
    // The texts are complete files and do not use kHeader, since the first line is what is tested.
    // Words after the header and a carriage return before the newline are accepted. A leading
    // blank is not, nor is a header line stretched by 2000 blanks.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"#VRML V1.0 ascii\nCube { }\n", true},
        {"#VRML V1.0 ascii with words after\r\nCube { }\n", true},
        {"#VRML V1.0 ascii", false},  // no end of the line: Coin reads no header
        {"#VRML V2.0 utf8\nShape { }\n", false},
        {"#Inventor V2.1 ascii\nCube { }\n", false},
        {"#Inventor V2.1 binary\n\x01\x02", false},
        {"Cube { }\n", false},
        {" #VRML V1.0 ascii\nCube { }\n", false},
        {"MM\x02\x00", false},  // Coin would take it for a 3D Studio file
        {"#VRML V1.0 ascii" + std::string(2000, ' ') + "\nCube { }\n", false},
    };
    for (const auto& c : cases) {
        // Cut to 40 characters because one of the texts is over 2000 long and would flood a
        // failure message.
        SCOPED_TRACE(c.first.substr(0, 40));
        EXPECT_EQ(world::ScreenVrmlText(c.first).ok, c.second);
    }
}

// Every node type a world may hold reads with its fields at their defaults.
TEST(TextScreen, EveryAllowedTypeIsScreened) {
    // Written out by name rather than taken from the screen's own list, so a type that drops out
    // of that list fails here. The last entry shows that a type is also accepted under its class
    // name with the So prefix.
    for (const char* type : {"AntiSquish",
                             "AsciiText",
                             "BaseColor",
                             "Blinker",
                             "ClipPlane",
                             "Complexity",
                             "Cone",
                             "Coordinate3",
                             "Coordinate4",
                             "Cube",
                             "Cylinder",
                             "DirectionalLight",
                             "DrawStyle",
                             "Environment",
                             "FaceSet",
                             "Font",
                             "FontStyle",
                             "Group",
                             "IndexedFaceSet",
                             "IndexedLineSet",
                             "IndexedTriangleStripSet",
                             "Info",
                             "LOD",
                             "Label",
                             "LevelOfDetail",
                             "LightModel",
                             "LineSet",
                             "Material",
                             "MaterialBinding",
                             "MatrixTransform",
                             "Normal",
                             "NormalBinding",
                             "OrthographicCamera",
                             "PackedColor",
                             "Pendulum",
                             "PerspectiveCamera",
                             "PickStyle",
                             "PointLight",
                             "PointSet",
                             "PolygonOffset",
                             "QuadMesh",
                             "ResetTransform",
                             "Rotation",
                             "RotationXYZ",
                             "Rotor",
                             "Scale",
                             "Separator",
                             "ShapeHints",
                             "Shuttle",
                             "Sphere",
                             "SpotLight",
                             "SurroundScale",
                             "Switch",
                             "Text2",
                             "Text3",
                             "Texture2",
                             "Texture2Transform",
                             "TextureCoordinate2",
                             "TextureCoordinateBinding",
                             "TextureCoordinateDefault",
                             "TextureCoordinateEnvironment",
                             "TextureCoordinatePlane",
                             "Transform",
                             "TransformSeparator",
                             "Translation",
                             "TransparencyType",
                             "TriangleStripSet",
                             "Units",
                             "WWWAnchor",
                             "WWWInline",
                             "SoSeparator"}) {
        SCOPED_TRACE(type);
        const world::ScreenResult r = world::ScreenVrmlText(kHeader + type + " { }\n");
        EXPECT_TRUE(r.ok) << r.reason;
    }
}

TEST(TextScreen, PassesTheBundledWorlds) {
    // TOLMEN_SOURCE_DIR has to be set in the test's environment: getenv returns null otherwise,
    // and a std::string cannot be built from null.
    const std::string dir = std::string(std::getenv("TOLMEN_SOURCE_DIR")) + "/examples/";
    for (const char* name :
         {"anchors.wrl", "cube.wrl", "info.wrl", "nocamera.wrl", "room.wrl", "terrace.wrl.gz",
          "textured-inline.wrl", "textured.wrl", "viewpoints.wrl"}) {
        SCOPED_TRACE(name);
        // Goes through the file reader as well as the screen; the packed terrace.wrl.gz has to be
        // unpacked on the way.
        const world::ScreenResult r = world::ScreenVrmlFile(dir + name);
        EXPECT_TRUE(r.ok) << r.reason;
        // Guards against a pass that comes from reading nothing.
        EXPECT_GT(r.expandedNodes, 0u);
    }
}

// The bytes Coin's file reader would read: gzip by its magic number whatever the name,
// and nothing that could block or grow without end.
TEST(SceneBytes, ReadsWhatCoinsFileReaderReads) {
    const testsupport::TempDir dir("tolmen-screen");
    // Shares its name with the namespace. In front of :: the language looks up only namespaces and
    // types, so world::ReadSceneBytes below still means the function.
    const std::string world = kHeader + "Cube { }\n";
    testsupport::WriteFile(dir.Path("plain.wrl"), world);
    // Named .wrl without .gz on purpose: the reader has to recognise the packing by the content.
    testsupport::WriteFile(dir.Path("packed.wrl"), testsupport::Gzip(world));
    // The start of a bzip2 file is enough, because the refusal depends on these first bytes and
    // nothing has to be unpacked.
    testsupport::WriteFile(dir.Path("b.wrl"), "BZh91AY&SY");
    // The first 12 bytes keep the gzip magic number, so the file is still taken for gzip; the
    // damage only shows when it is unpacked.
    testsupport::WriteFile(dir.Path("damaged.wrl"),
                           testsupport::Gzip(world).substr(0, 12) + "xxxxxx");
    // ASSERT, because without the pipe the fifo case below would fail for a different reason, a
    // file that is not there.
    ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0600), 0);

    EXPECT_EQ(world::ReadSceneBytes(dir.Path("plain.wrl")).value(), world);
    EXPECT_TRUE(world::ReadSceneBytes(dir.Path("plain.wrl")));
    EXPECT_EQ(world::ReadSceneBytes(dir.Path("packed.wrl")).value(), world);
    EXPECT_TRUE(world::ReadSceneBytes(dir.Path("packed.wrl")));
    EXPECT_TRUE(world::ScreenVrmlFile(dir.Path("packed.wrl")).ok);

    // Each path is paired with a part of the reason it must give. A plain open of a pipe for
    // reading blocks until someone opens it for writing, and nobody does here, so a reader that
    // waited would hang the test instead of failing it.
    const std::vector<std::pair<std::string, const char*>> refused = {
        {"b.wrl", "bzip2"},
        {"damaged.wrl", "gzip"},
        {"fifo", "not a regular file"},  // returns at once: never waits for a writer
        {"", "not a regular file"},      // the folder itself
        {"missing.wrl", "cannot open"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.first);
        const platform::Result<std::string> text = world::ReadSceneBytes(dir.Path(c.first));
        EXPECT_FALSE(text);
        EXPECT_NE(text.reason().find(c.second), std::string::npos) << text.reason();
        // A failed result still holds a string, and it has to be empty: a caller never gets part
        // of a file that was refused.
        EXPECT_TRUE(text->empty());
    }

    // A gzip bomb stops at the bound.
    testsupport::WriteFile(dir.Path("bomb.wrl"), testsupport::Gzip(std::string(4 << 20, ' ')));
    // The bound is on the unpacked size. The file on disk is only a few kilobytes, as 4 MiB of
    // blanks pack to almost nothing, so a check of the file's size would let it through.
    const platform::Result<std::string> cut = world::ReadSceneBytes(dir.Path("bomb.wrl"), 1 << 20);
    EXPECT_FALSE(cut);
    EXPECT_NE(cut.reason().find("larger than"), std::string::npos) << cut.reason();
    // The same file passes under a bound of 8 MiB, which shows that the refusal above came from
    // the bound and not from the packing.
    const platform::Result<std::string> whole =
        world::ReadSceneBytes(dir.Path("bomb.wrl"), 8 << 20);
    EXPECT_TRUE(whole) << whole.reason();
    EXPECT_EQ(whole->size(), size_t{4} << 20);
}

// Info strings and camera positions go through the bounded reader, as the field parser
// would read them.
TEST(FieldText, ReadsNumbersAsTheFieldParserDoesWithinBounds) {
    // The value counts only when ok is true; the failing rows carry a 0 that is not compared.
    struct Num {
        const char* what;
        std::string text;
        bool ok;
        float value;
    };
    // The reader takes as many numbers as it was asked for and stops, so "4 fast" is 4. A number
    // that has begun must be complete, so "2e" fails and is not read as 2. "1e999" is well formed
    // but too large for a float and would become infinity.
    const std::vector<Num> cases = {
        {"a speed", "2.5", true, 2.5f},
        {"blanks and a comment first", " # speed\n\t-3", true, -3.0f},
        {"what follows is ignored", "4 fast", true, 4.0f},
        {"exponent", "1.5e2", true, 150.0f},
        {"a leading point", ".5", true, 0.5f},
        {"a word", "fast", false, 0},
        {"a lone sign", "-", false, 0},
        {"an exponent without digits", "2e", false, 0},
        {"3000 digits", std::string(3000, '9'), false, 0},
        {"not finite", "1e999", false, 0},
        {"empty", "", false, 0},
    };
    for (const Num& c : cases) {
        SCOPED_TRACE(c.what);
        // Differs from every expected value, so a reader that reports success without storing
        // anything is caught.
        float v = -99.0f;
        EXPECT_EQ(world::ReadFieldFloats(c.text, &v, 1), c.ok);
        if (c.ok) {
            EXPECT_FLOAT_EQ(v, c.value);
        }
    }

    float rgb[3] = {0, 0, 0};
    EXPECT_TRUE(world::ReadFirstColor("0.2 0.4 0.6", rgb));
    EXPECT_FLOAT_EQ(rgb[1], 0.4f);
    // The brackets of a multiple-value field are accepted, and only the first colour is stored.
    EXPECT_TRUE(world::ReadFirstColor("[1 0 0, 0 1 0]", rgb));
    EXPECT_FLOAT_EQ(rgb[0], 1.0f);
    // Although one colour is returned, the whole list has to be sound: "[1 0 0, x]" fails on its
    // second entry and "[1 0 0" on the missing bracket. An empty list has no first colour, so it
    // fails as well.
    for (const char* bad : {"[]", "[1 0 0", "[1 0 0, x]", "1 0", "[1 0 0 }", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(world::ReadFirstColor(bad, rgb));
    }
    // The bound on a number's length also holds for the colour reader, and for the vector reader
    // below.
    EXPECT_FALSE(world::ReadFirstColor(std::string(3000, '9') + " 0 0", rgb));

    SbVec3f p;
    EXPECT_TRUE(world::ReadVec3fText("1 2 3", p));
    // Exact comparison is fine here, as small whole numbers have exact float values.
    EXPECT_EQ(p, SbVec3f(1, 2, 3));
    EXPECT_FALSE(world::ReadVec3fText("1 2", p));
    EXPECT_FALSE(world::ReadVec3fText(std::string(3000, '9') + " 0 0", p));
    SbRotation r;
    // Four numbers: the axis, then the angle in radians.
    EXPECT_TRUE(world::ReadRotationText("0 1 0 1.5", r));
    SbVec3f axis;
    float angle;
    r.getValue(axis, angle);
    // SbRotation keeps a quaternion, so the angle is worked out again from it and comes back with
    // a rounding error; hence the tolerance.
    EXPECT_NEAR(angle, 1.5f, 1e-5f);
    // An axis of length zero has no direction and cannot be normalised, yet the text is accepted
    // and must give a turn of zero.
    EXPECT_TRUE(world::ReadRotationText("0 0 0 0", r));  // the null rotation about z
    r.getValue(axis, angle);
    EXPECT_FLOAT_EQ(angle, 0.0f);
    // Three numbers give an axis without an angle, and no default is filled in for it.
    EXPECT_FALSE(world::ReadRotationText("0 1 0", r));
}

}  // namespace

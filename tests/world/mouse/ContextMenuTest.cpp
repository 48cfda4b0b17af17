// The map-anchor suffix numbers and the context menu's items with their states.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "resources/Ids.h"
#include "world/mouse/ContextMenu.h"
#include "world/mouse/MapSuffix.h"

using world::ContextMenuLine;
using world::ContextMenuLines;
using world::ContextMenuState;
using world::FormatMapNumber;

// Checks the text of map-click coordinates and the model of the context menu as plain data, with
// no window opened. The first two tests feed numbers to FormatMapNumber and points to MapSuffix
// and compare exact strings, because that text becomes part of a URL. The menu tests pass a
// ContextMenuState to ContextMenuLines and inspect the returned list, once for its order and ids
// and once for each row of grey and check states. In the number table every expected fraction or
// mantissa ends in exactly one zero, so 1.5 is written 1.50 and 1.0 stays 1.0.
TEST(MapSuffix, NumbersTable) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {1.0, "1.0"},
        {1.5, "1.50"},
        {2.5, "2.50"},
        {-3.0, "-3.0"},
        {0.0, "0.0"},
        {-0.25, "-0.250"},
        {100.0, "100.0"},
        {1234567890.0, "1234567890.0"},
        {0.001, "0.0010"},
        {12.3456789012, "12.34567890"},
        // Too small or too large for the plain form: the exponent stays whole.
        {1e-7, "1.0e-07"},
        {-2.5e-9, "-2.50e-09"},
        {3e12, "3.0e+12"},
        {1.25e300, "1.250e+300"},
    };
    for (const Case& c : cases) {
        const std::string text = FormatMapNumber(c.value);
        EXPECT_EQ(text, c.text) << c.value;
        // Whatever the form, the text reads back as the value (to 10 digits).
        const double back = std::strtod(text.c_str(), nullptr);
        // The tolerance is relative to the value. For 12.3456789012 the text 12.34567890 is off by
        // about 1.2e-9 while about 1.2e-8 is allowed; for 0.0 the tolerance is 0, so the text has
        // to read back exactly.
        EXPECT_NEAR(back, c.value, std::abs(c.value) * 1e-9) << text;
    }
    // NaN and infinity have no digits to write, so both are expected to come out as a plain zero
    // that still parses as a number.
    EXPECT_EQ(FormatMapNumber(std::numeric_limits<double>::quiet_NaN()), "0.0");
    EXPECT_EQ(FormatMapNumber(std::numeric_limits<double>::infinity()), "0.0");
}

TEST(MapSuffix, PointOfThePartsExample) {
    // The suffix is a question mark and three numbers joined by commas without spaces. In the
    // second case 0.1f is really 0.10000000149..., which rounds to 0.1000000015 at ten digits and
    // then gets its closing zero.
    EXPECT_EQ(world::MapSuffix(1.0, 2.5, -3.0), "?1.0,2.50,-3.0");
    // A float picked point written with 10 significant digits.
    EXPECT_EQ(world::MapSuffix(0.1f, 0.0f, 1e-8f), "?0.10000000150,0.0,9.9999999390e-09");
}

namespace {

// Matches only lines of kind Item, so a separator or popup that happens to carry the same id is
// passed over. The pointer refers into the caller's vector and is good only while that vector
// lives; null means no such item.
const ContextMenuLine* Find(const std::vector<ContextMenuLine>& lines, int id) {
    for (const ContextMenuLine& line : lines)
        if (line.kind == ContextMenuLine::Item && line.id == id) return &line;
    return nullptr;
}

}  // namespace

// Flattens the list into one string so that a single comparison covers order, texts, ids and
// nesting. An item becomes text=id, a separator a bar, and a popup opens with a brace that
// EndPopup closes, so a misplaced EndPopup shows up as a moved brace.
TEST(ContextMenu, ItemsInOrder) {
    const auto lines = ContextMenuLines(ContextMenuState{});
    std::string layout;
    for (const ContextMenuLine& line : lines) {
        switch (line.kind) {
            case ContextMenuLine::Item:
                layout += std::string(line.text) + "=" + std::to_string(line.id) + ";";
                break;
            case ContextMenuLine::Separator:
                layout += "|;";
                break;
            case ContextMenuLine::Popup:
                layout += std::string(line.text) + "{;";
                break;
            case ContextMenuLine::EndPopup:
                layout += "};";
                break;
        }
    }
    EXPECT_EQ(
        layout,
        "Back..=32774;Forward..=32773;|;View Navigation Aids..=32780;Viewing Options..=1005;|;"
        "Model Mode..=32782;Walk Mode..=32783;Fly Mode..=32784;|;Headlight..=32851;"
        "Collision..=32837;Gravity..=32839;|;Restore Scene..=32813;View Positions..{;"
        "Next View..=32859;Previous View..=32862;Add View..=32844;Select Positions..=32846;};|;"
        "About..=57664;Help..=57670;");
    // Every item's id reaches wx below its limit and comes back.
    for (const ContextMenuLine& line : lines) {
        if (line.kind != ContextMenuLine::Item) continue;
        // About is 57664 and Help is 57670, both above 32767, so WxId has to map them lower and
        // CommandId has to restore the command number the menu was built with.
        EXPECT_LT(res::WxId(line.id), 32767) << line.text;
        EXPECT_EQ(res::CommandId(res::WxId(line.id)), line.id) << line.text;
    }
}

// Each row checks a single item in a single state, so a failure names the rule that broke.
TEST(ContextMenu, GreyAndCheckTable) {
    struct Case {
        const char* name;
        // The rows fill this by position: back possible, forward possible, aids shown, embedded,
        // mode, headlight, collision, gravity. The mode is 0 for model, 1 for walk and 2 for fly.
        // Reordering the fields of ContextMenuState would silently change what the rows mean.
        ContextMenuState state;
        int id;
        bool grayed, checked;
    } cases[] = {
        {"no history back",
         {false, true, true, false, 1, false, false, false},
         ID_GO_BACK,
         true,
         false},
        {"history back",
         {true, false, true, false, 1, false, false, false},
         ID_GO_BACK,
         false,
         false},
        {"no history forward",
         {true, false, true, false, 1, false, false, false},
         ID_GO_FORWARD,
         true,
         false},
        {"history forward",
         {false, true, true, false, 1, false, false, false},
         ID_GO_FORWARD,
         false,
         false},
        {"nav aids shown",
         {false, false, true, false, 1, false, false, false},
         ID_NAVIGATION_AIDS,
         false,
         true},
        {"nav aids hidden",
         {false, false, false, false, 1, false, false, false},
         ID_NAVIGATION_AIDS,
         false,
         false},
        {"nav aids embedded",
         {false, false, true, true, 1, false, false, false},
         ID_NAVIGATION_AIDS,
         true,
         false},
        {"model checked",
         {false, false, true, false, 0, false, false, false},
         ID_MODE_MODEL,
         false,
         true},
        {"walk unchecked in model",
         {false, false, true, false, 0, false, false, false},
         ID_MODE_WALK,
         false,
         false},
        {"walk checked",
         {false, false, true, false, 1, false, false, false},
         ID_MODE_WALK,
         false,
         true},
        {"fly checked",
         {false, false, true, false, 2, false, false, false},
         ID_MODE_FLY,
         false,
         true},
        {"headlight on",
         {false, false, true, false, 1, true, false, false},
         ID_HEADLIGHT,
         false,
         true},
        {"headlight off",
         {false, false, true, false, 1, false, true, true},
         ID_HEADLIGHT,
         false,
         false},
        {"collision on",
         {false, false, true, false, 2, false, true, false},
         ID_COLLISION,
         false,
         true},
        {"gravity on in walk",
         {false, false, true, false, 1, false, false, true},
         ID_GRAVITY,
         false,
         true},
        {"gravity off in walk",
         {false, false, true, false, 1, false, false, false},
         ID_GRAVITY,
         false,
         false},
        {"gravity in model",
         {false, false, true, false, 0, false, false, true},
         ID_GRAVITY,
         true,
         false},
        {"gravity in fly",
         {false, false, true, false, 2, false, false, true},
         ID_GRAVITY,
         true,
         false},
        {"about never grey",
         {false, false, false, true, 0, false, false, false},
         ID_APP_ABOUT,
         false,
         false},
    };
    for (const Case& c : cases) {
        const auto lines = ContextMenuLines(c.state);
        const ContextMenuLine* line = Find(lines, c.id);
        // Fatal, because the next two checks dereference the pointer.
        ASSERT_NE(line, nullptr) << c.name;
        EXPECT_EQ(line->grayed, c.grayed) << c.name;
        // A greyed item is also expected unchecked, even when its setting is on: gravity true in
        // fly mode, or aids shown while embedded, gives grey without a check mark.
        EXPECT_EQ(line->checked, c.checked) << c.name;
    }
}

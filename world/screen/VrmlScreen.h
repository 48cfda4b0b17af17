// The screen in front of the scene library's reader. Coin's reader trusts its input: it
// overflows its stack on long numbers, its heap on long names, recurses without bound on
// deep nesting and on a node that uses itself, and takes the USE of a name as many times
// as a file cares to ask. Every world, inline and model text passes this one pass first;
// only what it accepts is handed to Coin.
//
// The pass reads the text as Coin 4's ASCII reader does for a VRML 1.0 file: the same
// tokens (names stop at the same characters, a field's value is read as its type reads
// it, so an unquoted string takes what Coin's string reader takes), node by node and
// field by field, with the field types taken from Coin's own type system. Where it
// cannot be sure what Coin would do it refuses: other headers (Inventor, binary, VRML
// 2.0), field connections, routes, and node types that read files or run code of their
// own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Result.h"

namespace world {

// What one character of AsciiText or Text3 counts against ScreenLimits::maxExpandedText, where
// one of Text2 counts 1: their glyphs are outlines, triangulated and drawn face by face.
constexpr uint64_t kSolidTextCharCost = 100;

struct ScreenLimits {
    size_t maxNumberChars = 256;  // one number as the reader takes it
    size_t maxNameChars = 1024;   // node type, DEF, USE, field and enumeration names
    // Coin appends a string to itself 255 bytes at a time with strcat: reading one
    // string costs the square of its length (75 ms for 1 MiB, 5 ms for this).
    size_t maxStringChars = size_t{256} << 10;
    int maxDepth = 512;  // nodes inside nodes, every USE expanded
    uint64_t maxExpandedNodes = 10'000'000;
    // Numbers and strings of field values, every USE expanded: what one picture draws.
    uint64_t maxExpandedValues = 100'000'000;
    // Characters of text, every USE expanded, a character of AsciiText or Text3 counting
    // kSolidTextCharCost: Coin draws and caches each glyph of a picture apart (a Text2
    // glyph about 2 KB, an outline glyph up to 190 KB; bench/text measures them), and a
    // long string costs as much as many short ones.
    uint64_t maxExpandedText = 150'000;
    size_t maxBytes = size_t{256} << 20;  // the text, after decompression
    size_t maxHeaderChars = 1024;         // Coin reads the first line a character at a time
};

struct ScreenResult {
    bool ok = false;
    std::string reason;  // why the text was refused, with its line
    uint64_t expandedNodes = 0;
    uint64_t expandedValues = 0;
    uint64_t expandedText = 0;  // characters of text as maxExpandedText counts them
    int depth = 0;
    explicit operator bool() const { return ok; }
};

// What a scene holds with every USE expanded.
struct SceneSize {
    uint64_t nodes = 0;
    uint64_t values = 0;
    uint64_t text = 0;
};

// The text of a world, header line first, as Coin would read it.
ScreenResult ScreenVrmlText(std::string_view text, const ScreenLimits& limits = {});

// What Coin's file reader would read from path: the bytes of a regular file, inflated
// when they start as gzip does (bzip2 is refused). Fails, with why, when the file
// cannot be read or is larger than maxBytes.
platform::Result<std::string> ReadSceneBytes(const std::string& path,
                                             size_t maxBytes = ScreenLimits{}.maxBytes);

// ReadSceneBytes, then ScreenVrmlText.
ScreenResult ScreenVrmlFile(const std::string& path, const ScreenLimits& limits = {});

}  // namespace world

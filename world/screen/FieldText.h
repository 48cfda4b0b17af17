// Numbers the system reads out of texts of its own (a world's Info strings, the values of
// "CAMERAS.INI"), read here the way the scene library's field parser reads them
// (SoField::set) but within bounds: that parser keeps the digits of a number in a fixed
// buffer on the stack. A number longer than 256 characters, or one that is not finite,
// makes the text unreadable.
#pragma once

#include <string_view>

class SbRotation;
class SbVec3f;

namespace world {

// count numbers, as the value of a single-value field of that many floats (SoSFFloat 1,
// SoSFVec3f 3): blanks and '#' comments between them, anything after them ignored.
bool ReadFieldFloats(std::string_view text, float* out, int count);

// The first colour of a multiple-value colour field's text: "r g b", or a list
// "[r g b, r g b ...]" that reads to its ']'. False also for an empty list.
bool ReadFirstColor(std::string_view text, float rgb[3]);

// An SoSFVec3f and an SoSFRotation value (axis x, y, z and the angle in radians; the null
// axis with angle 0 is the z axis, as the library reads it).
bool ReadVec3fText(std::string_view text, SbVec3f& out);
bool ReadRotationText(std::string_view text, SbRotation& out);

}  // namespace world

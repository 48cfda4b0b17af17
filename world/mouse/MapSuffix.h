// The "?x,y,z" suffix a map anchor adds to its URL: the picked point's object-space
// coordinates, each with up to 10 significant digits and always with a decimal part
// (1 -> "1.0", 2.5 -> "2.50", -3 -> "-3.0"). Values too small or too large for the
// plain form keep their exponent intact ("1.0e-07"). Independent of the C locale.
#pragma once
#include <string>

namespace world {

std::string FormatMapNumber(double value);
std::string MapSuffix(double x, double y, double z);

}  // namespace world

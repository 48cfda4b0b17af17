#include "world/mouse/MapSuffix.h"

#include <charconv>
#include <cmath>

namespace world {

std::string FormatMapNumber(double value) {
    if (!std::isfinite(value)) return "0.0";
    char buf[64];
    // 10 significant digits, trailing zeros dropped, exponent only where the plain
    // form would need more than 10 digits' room (as %.10g decides).
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 10);
    std::string text(buf, res.ptr);
    std::string exponent;
    const std::string::size_type e = text.find_first_of("eE");
    if (e != std::string::npos) {
        exponent = text.substr(e);
        text.erase(e);
    }
    // The mantissa always ends in a decimal digit after the point, so the number
    // reads as a real: "1" -> "1.0", "2.5" -> "2.50".
    if (text.find('.') == std::string::npos)
        text += ".0";
    else
        text += "0";
    return text + exponent;
}

std::string MapSuffix(double x, double y, double z) {
    return "?" + FormatMapNumber(x) + "," + FormatMapNumber(y) + "," + FormatMapNumber(z);
}

}  // namespace world

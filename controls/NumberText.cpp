/*
 * Turns floats into fixed-notation text and back, and adds steps to them in decimal. The
 * formatting carries the stepping: the decimals of the formatted text tell where the sum is
 * rounded. Nothing here keeps state between calls.
 */
#include "controls/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace controls {

namespace {

// Digits after the point in FormatFull's text.
int Decimals(float value) {
    const std::string s = FormatFull(value);
    const size_t dot = s.find('.');
    return dot == std::string::npos ? 0 : int(s.size() - dot - 1);
}

}  // namespace

std::string FormatFull(float value) {
    if (value == 0.0f) value = 0.0f;  // no "-0.0"
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc()) return std::isnan(value) ? "nan" : "inf";
    std::string s(buf, r.ptr);
    if (std::isfinite(value) && s.find('.') == std::string::npos) s += ".0";
    return s;
}

bool ParseNumber(const std::string& text, float& out) {
    size_t a = 0, b = text.size();
    while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
    while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
    if (a < b && text[a] == '+') ++a;  // from_chars takes no plus sign
    if (a == b) return false;
    float v = 0.0f;
    const auto r = std::from_chars(text.data() + a, text.data() + b, v);
    // Stopping before the end, as in "1.5x", is a refusal too; out is written only after this
    // test, so a refused text leaves it alone.
    if (r.ec != std::errc() || r.ptr != text.data() + b || !std::isfinite(v)) return false;
    out = v;
    return true;
}

float StepDecimal(float value, float delta) {
    const double sum = double(value) + double(delta);
    // 1.6 + 0.1: both show one decimal, so the sum is scaled to about 17, rounded to 17 and
    // divided back to 1.7.
    const int decimals = std::min(7, std::max(Decimals(value), Decimals(delta)));
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(sum * scale) / scale;
    // Far from zero the rounding only loses what a float never held.
    return std::isfinite(rounded) ? float(rounded) : float(sum);
}

}  // namespace controls

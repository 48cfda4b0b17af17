#include "multiuser/ReceivedText.h"

namespace multiuser {

namespace {

// The code point at s[i] of valid UTF-8 (no overlong form, no surrogate, at most
// U+10FFFF), its length in `len`; false when the bytes there are not one.
bool DecodeUtf8(const std::string& s, size_t i, uint32_t& cp, size_t& len) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    uint32_t min;
    if (b < 0x80) {
        cp = b;
        len = 1;
        return true;
    } else if ((b & 0xE0) == 0xC0) {
        cp = b & 0x1F, len = 2, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        cp = b & 0x0F, len = 3, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        cp = b & 0x07, len = 4, min = 0x10000;
    } else {
        return false;
    }
    if (i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    return cp >= min && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

bool ValidUtf8(const std::string& s) {
    uint32_t cp;
    size_t len;
    for (size_t i = 0; i < s.size(); i += len)
        if (!DecodeUtf8(s, i, cp, len)) return false;
    return true;
}

// C0 and C1 controls, DEL, and the separators that start a new line in a text view.
bool BreaksTheLine(uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
}

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

size_t Utf8Length(uint32_t cp) {
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

}  // namespace

std::string OneLine(const std::string& text, size_t maxBytes) {
    const bool utf8 = ValidUtf8(text);
    std::string out;
    out.reserve(text.size() < maxBytes ? text.size() : maxBytes);
    size_t len = 1;
    for (size_t i = 0; i < text.size(); i += len) {
        uint32_t cp = static_cast<unsigned char>(text[i]);
        len = 1;
        if (utf8) DecodeUtf8(text, i, cp, len);
        if (BreaksTheLine(cp)) cp = ' ';
        if (out.size() + Utf8Length(cp) > maxBytes) break;
        AppendUtf8(out, cp);
    }
    return out;
}

}  // namespace multiuser

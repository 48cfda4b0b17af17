// Small text and byte helpers several layers share. Header only, no wx, so console
// code, the decoders built on their own and the fuzz targets can use them.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>

namespace platform {

// ASCII lower case of one character; other bytes stay (whatever the locale says).
inline char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Equal but for ASCII case.
inline bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

// s holds `prefix` at `at`, but for ASCII case.
inline bool StartsWithNoCase(const std::string& s, size_t at, const char* prefix) {
    for (size_t k = 0; prefix[k]; ++k)
        if (at + k >= s.size() || LowerAscii(s[at + k]) != LowerAscii(prefix[k])) return false;
    return true;
}

// ASCII lower case.
inline std::string ToLower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), LowerAscii);
    return s;
}

inline bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

inline bool Contains(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}

// The first maxBytes bytes of a UTF-8 text, never cutting a character in two: a cut
// inside one leaves that character out whole.
inline std::string CutUtf8(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    size_t n = maxBytes;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}

// Little-endian 16- and 32-bit values in a byte buffer.
inline void Put16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline uint16_t Get16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace platform

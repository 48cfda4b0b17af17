/*
 * Reads floats straight out of a text view: a cursor moves through the bytes between two pointers,
 * and the readers below ask it for one number after another until one fails. ReadFieldFloats and
 * the unbracketed colour write each number as it is read, so a false result can leave the first
 * elements changed. The vector and rotation readers go through a local array and touch their
 * result only on success.
 */
#include "world/screen/FieldText.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include <Inventor/SbLinear.h>

namespace world {
namespace {

// Counts the whole token, sign and exponent included.
constexpr size_t kMaxNumberChars = 256;

class Cursor {
public:
    explicit Cursor(std::string_view text) : m_p(text.data()), m_end(text.data() + text.size()) {}

    // Blanks and comments, as the library's reader skips them before a token.
    bool Skip() {
        for (;;) {
            while (m_p < m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r' ||
                                   *m_p == '\f' || *m_p == '\v'))
                ++m_p;
            if (m_p >= m_end) return false;
            if (*m_p != '#') return true;
            while (m_p < m_end && *m_p != '\n' && *m_p != '\r') ++m_p;
        }
    }

    bool Take(char c) {
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }

    bool Char(char& c) {
        if (!Skip()) return false;
        c = *m_p++;
        return true;
    }

    // Valid only right after a Char that gave true. Blanks skipped on the way stay skipped.
    void Unget() { --m_p; }

    // Sign, digits, point, digits, exponent, as the library takes a real.
    bool Real(float& out) {
        if (!Skip()) return false;
        const char* start = m_p;
        if (!Take('-')) Take('+');
        // Digits on one side of the point are enough: "5." and ".5" read, a lone "." does not.
        bool got = Digits() > 0;
        if (Take('.')) got = Digits() > 0 || got;
        if (!got) return false;
        // An exponent letter must have digits after it, so "1e" fails instead of reading as 1.
        if (Take('e') || Take('E')) {
            if (!Take('-')) Take('+');
            if (Digits() == 0) return false;
        }
        const size_t n = static_cast<size_t>(m_p - start);
        if (n > kMaxNumberChars) return false;
        // The copy supplies the ending null that strtod needs and a view need not have.
        const double v = std::strtod(std::string(start, n).c_str(), nullptr);
        out = static_cast<float>(v);
        // "1e999" comes back as infinity and is refused here.
        return std::isfinite(out);
    }

private:
    size_t Digits() {
        const char* s = m_p;
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9') ++m_p;
        return static_cast<size_t>(m_p - s);
    }

    const char* m_p;
    const char* m_end;
};

}  // namespace

bool ReadFieldFloats(std::string_view text, float* out, int count) {
    Cursor in(text);
    for (int i = 0; i < count; ++i)
        if (!in.Real(out[i])) return false;
    return true;
}

bool ReadFirstColor(std::string_view text, float rgb[3]) {
    Cursor in(text);
    char c;
    if (!in.Char(c)) return false;
    if (c != '[') {
        in.Unget();
        return in.Real(rgb[0]) && in.Real(rgb[1]) && in.Real(rgb[2]);
    }
    // The list is read whole: a damaged list sets nothing.
    if (!in.Char(c)) return false;
    if (c == ']') return false;
    in.Unget();
    bool first = true;
    for (;;) {
        float v[3];
        if (!in.Real(v[0]) || !in.Real(v[1]) || !in.Real(v[2])) return false;
        if (first) {
            rgb[0] = v[0];
            rgb[1] = v[1];
            rgb[2] = v[2];
            first = false;
        }
        if (!in.Char(c)) return false;
        // The comma is optional and may also stand before the bracket: "[1 0 0,]" reads.
        if (c == ',' && !in.Char(c)) return false;
        if (c == ']') return true;
        if (c == '}') return false;
        in.Unget();
    }
}

bool ReadVec3fText(std::string_view text, SbVec3f& out) {
    float v[3];
    if (!ReadFieldFloats(text, v, 3)) return false;
    out.setValue(v[0], v[1], v[2]);
    return true;
}

bool ReadRotationText(std::string_view text, SbRotation& out) {
    float v[4];
    if (!ReadFieldFloats(text, v, 4)) return false;
    SbVec3f axis(v[0], v[1], v[2]);
    if (axis == SbVec3f(0.0f, 0.0f, 0.0f) && v[3] == 0.0f) axis.setValue(0.0f, 0.0f, 1.0f);
    out.setValue(axis, v[3]);
    return true;
}

}  // namespace world

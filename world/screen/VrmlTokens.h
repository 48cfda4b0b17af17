// The tokens of the screen's pass (world/screen/VrmlScreen.cpp), read as Coin 4's ASCII
// reader reads them from a VRML 1.0 file: whitespace and comments, names, numbers and
// strings, each bounded by the screen's limits. The first error is kept with where it
// was met.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "world/screen/VrmlScreen.h"

// The numbers of a large mesh go through these few readers.
#define TOLMEN_HOT __attribute__((always_inline)) inline

namespace world::vrml {

// Coin's reader for a VRML 1.0 file: whitespace (commas are not), and the characters a
// name may hold. Field, type and enumeration names are identifiers; DEF and USE names
// may also hold '&', '[' and ']'.

inline bool IsSpace(unsigned char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

inline bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

inline bool IsHexDigit(unsigned char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

inline bool IsRefChar(unsigned char c) {
    if (c <= 0x20) return false;
    switch (c) {
        case '"':
        case '#':
        case '\'':
        case '(':
        case ')':
        case '+':
        case ',':
        case '.':
        case '\\':
        case '{':
        case '|':
        case '}':
            return false;
        default:
            return true;
    }
}

inline bool IsIdentChar(unsigned char c) {
    return IsRefChar(c) && c != '&' && c != '[' && c != ']';
}

// A token reader's answer: nothing of the kind here, one taken, or an error (kept).
enum class Got { None, Yes, Error };

class Tokenizer {
public:
    Tokenizer(std::string_view text, const ScreenLimits& limits)
        : m_begin(text.data()), m_p(text.data()), m_end(text.data() + text.size()), m_lim(limits) {}

protected:
    // -------------------------------------------------- errors

    bool Fail(const std::string& what) {
        if (m_error.empty()) {
            m_error = what;
            m_errorAt = m_p;
        }
        return false;
    }

    Got FailGot(const std::string& what) {
        Fail(what);
        return Got::Error;
    }

    int LineOf(const char* at) const {
        if (!at) at = m_p;
        return 1 + static_cast<int>(std::count(m_begin, std::min(at, m_end), '\n'));
    }

    // -------------------------------------------------- tokens

    // Whitespace and comments (from '#' to the end of the line); false at the end.
    TOLMEN_HOT bool SkipSpace() {
        for (;;) {
            while (m_p < m_end && IsSpace(static_cast<unsigned char>(*m_p))) ++m_p;
            if (m_p >= m_end) return false;
            if (*m_p != '#') return true;
            while (m_p < m_end && *m_p != '\n' && *m_p != '\r') ++m_p;
        }
    }

    // The next character after whitespace, taken.
    TOLMEN_HOT bool GetChar(char& c) {
        if (!SkipSpace()) return false;
        c = *m_p++;
        return true;
    }

    void Unget() { --m_p; }

    Got ReadName(std::string_view& name, bool ref) {
        if (!SkipSpace()) return Got::None;
        const char* start = m_p;
        auto ok = [ref](unsigned char c) { return ref ? IsRefChar(c) : IsIdentChar(c); };
        if (IsDigit(static_cast<unsigned char>(*m_p)) || !ok(static_cast<unsigned char>(*m_p)))
            return Got::None;
        while (m_p < m_end && ok(static_cast<unsigned char>(*m_p))) {
            ++m_p;
            if (static_cast<size_t>(m_p - start) > m_lim.maxNameChars) {
                m_p = start;
                return FailGot("a name longer than " + std::to_string(m_lim.maxNameChars) +
                               " characters");
            }
        }
        name = std::string_view(start, static_cast<size_t>(m_p - start));
        return Got::Yes;
    }

    Got ReadIdent(std::string_view& name) { return ReadName(name, false); }

    // True (and refused) when the number just read is too long.
    bool NumberTooLong(const char* start) {
        if (static_cast<size_t>(m_p - start) <= m_lim.maxNumberChars) return false;
        m_p = start;
        Fail("a number longer than " + std::to_string(m_lim.maxNumberChars) + " characters");
        return true;
    }

    TOLMEN_HOT size_t Digits(bool hex) {
        const char* s = m_p;
        while (m_p < m_end && (hex ? IsHexDigit(static_cast<unsigned char>(*m_p))
                                   : IsDigit(static_cast<unsigned char>(*m_p))))
            ++m_p;
        return static_cast<size_t>(m_p - s);
    }

    TOLMEN_HOT bool Take(char c) {
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }

    // A real as Coin reads one: sign, digits, point, digits, exponent.
    TOLMEN_HOT bool ReadReal() {
        if (!SkipSpace()) return Fail("a number is missing");
        const char* start = m_p;
        if (!Take('-')) Take('+');
        bool got = Digits(false) > 0;
        if (Take('.')) got = Digits(false) > 0 || got;
        if (!got) return Fail("a number was expected");
        if (Take('e') || Take('E')) {
            if (!Take('-')) Take('+');
            if (Digits(false) == 0) return Fail("a number was expected");
        }
        return !NumberTooLong(start);
    }

    // An integer as Coin reads one ("0x" hex, or decimal), its value as Coin's strtol
    // makes it. None leaves behind what Coin takes before it gives up (the sign, "0x"),
    // as the boolean and enumeration readers then go on from there.
    TOLMEN_HOT Got ReadInteger(bool sign, long long* value = nullptr) {
        if (!SkipSpace()) return FailGot("a number is missing");
        const char* start = m_p;
        if (sign && !Take('-')) Take('+');
        bool ok;
        if (Take('0')) {
            ok = Take('x') ? Digits(true) > 0 : (Digits(false), true);
        } else {
            ok = Digits(false) > 0;
        }
        if (!ok) return Got::None;
        if (NumberTooLong(start)) return Got::Error;
        if (value) {
            const std::string text(start, static_cast<size_t>(m_p - start));
            *value = sign ? static_cast<long long>(std::strtol(text.c_str(), nullptr, 0))
                          : static_cast<long long>(std::strtoul(text.c_str(), nullptr, 0));
        }
        return Got::Yes;
    }

    TOLMEN_HOT bool Integer(bool sign) {
        const Got g = ReadInteger(sign);
        return g == Got::Yes || (g == Got::None && Fail("a number was expected"));
    }

    // A string as Coin's string reader takes it: quoted (with Coin's VRML 1.0 escapes),
    // or everything up to the next whitespace, braces and all.
    // *length: the bytes of the string as written (at least its characters).
    bool ReadString(bool asName, size_t* length = nullptr) {
        if (!SkipSpace()) return Fail("a string is missing");
        const size_t limit = asName ? m_lim.maxNameChars : m_lim.maxStringChars;
        const char* start = m_p;
        auto tooLong = [&]() {
            m_p = start;
            return Fail(std::string(asName ? "a name" : "a string") + " longer than " +
                        std::to_string(limit) + " characters");
        };
        if (*m_p != '"') {
            while (m_p < m_end && !IsSpace(static_cast<unsigned char>(*m_p))) ++m_p;
            if (length) *length = static_cast<size_t>(m_p - start);
            return static_cast<size_t>(m_p - start) <= limit || tooLong();
        }
        ++m_p;
        for (;;) {
            if (m_p >= m_end) return Fail("a string has no closing quote");
            if (static_cast<size_t>(m_p - start - 1) > limit) return tooLong();
            const char c = *m_p++;
            if (c == '"') {
                if (length) *length = static_cast<size_t>(m_p - start - 2);
                return true;
            }
            if (c == '\\') {
                if (m_p >= m_end) return Fail("a string has no closing quote");
                // \" is a quote, unless the line ends after it: then the backslash
                // stands for itself and the quote closes the string.
                if (*m_p == '"' && !(m_p + 1 < m_end && (m_p[1] == '\n' || m_p[1] == '\r'))) ++m_p;
            }
        }
    }

    const char* m_begin;
    const char* m_p;
    const char* m_end;
    const ScreenLimits& m_lim;
    std::string m_error;
    const char* m_errorAt = nullptr;
};

}  // namespace world::vrml

#undef TOLMEN_HOT

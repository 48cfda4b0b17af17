/*
 * Moves option values between an INI file and an OptionValues struct. ReadOptions fills the struct
 * key by key, and what the struct holds on entry serves as the defaults. Writing is driven by the
 * kOwnedKeys table, which WriteOptions and WriteChangedOptions both walk, so a key added there is
 * covered by both. The table is smaller than the set of keys read: the three avatar states and the
 * audio volume are read but not written here. ReadFloat and FormatFloat do the number conversion
 * for the two directions.
 */
#include "controls/OptionsFile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/Ini.h"

// Weak, so the piece that owns a global may define it in its own file.
__attribute__((weak)) int g_fullDuplex = 0;
__attribute__((weak)) int g_avatarVisibleState = 1;
__attribute__((weak)) int g_avatarAudioState = 0;
__attribute__((weak)) int g_avatarTextState = 1;

namespace {

void ReadInt(const platform::IniFile& ini, const char* section, const char* key, int& v) {
    v = ini.GetInt(section, key, v);
}

// A missing key and a text without a number both leave v untouched, because the parsed value goes
// through f first.
void ReadNumber(const platform::IniFile& ini, const char* section, const char* key, float& v) {
    if (!ini.HasKey(section, key)) return;
    float f;
    if (ReadFloat(ini.GetString(section, key), f)) v = f;
}

void ReadText(const platform::IniFile& ini, const char* section, const char* key, std::string& v) {
    v = ini.GetString(section, key, v);
}

void ReadDrawStyle(const platform::IniFile& ini, const char* key, int& v) {
    // The number is cut to 16 bits before the range check, so 65539 counts as 3, while -1 and 10
    // leave v as it was.
    const int code = int16_t(ini.GetInt(kSectionRendering, key, v));
    if (code >= 0 && code <= 9) v = code;
}

}  // namespace

bool ReadFloat(const std::string& text, float& out) {
    const char* s = text.c_str();
    char* end = nullptr;
    const double d = std::strtod(s, &end);
    // No characters consumed means no number. The finite check turns away "inf", "nan" and values
    // too large for a double.
    if (end == s || !std::isfinite(d)) return false;
    // strtod also takes hexadecimal and "inf"/"nan"; atof's rule is decimal only.
    const char* p = s;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '+' || *p == '-') ++p;
    if (!(*p >= '0' && *p <= '9') && !(*p == '.' && p[1] >= '0' && p[1] <= '9')) return false;
    // For "0x1F" strtod gives 31, but a decimal reading stops at the x, so the result is 0 and
    // still counts as a number.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        out = 0.0f;
        return true;
    }
    out = float(d);
    return true;
}

// The caller must set v to its defaults first. The volume is taken as the file gives it, and
// VolumeWord does the clamping.
void ReadOptions(const platform::IniFile& ini, OptionValues& v) {
    ReadInt(ini, kSectionMultiuser, "Duplex Flag", v.duplex);
    ReadText(ini, kSectionNetwork, "Proxy", v.proxy);
    ReadText(ini, kSectionNetwork, "Port", v.port);
    ReadInt(ini, kSectionMultiuser, "Gravity", v.gravity);
    ReadInt(ini, kSectionMultiuser, "Collision", v.collision);
    ReadDrawStyle(ini, "StillDrawStyle", v.stillDrawStyle);
    ReadDrawStyle(ini, "InteractiveDrawStyle", v.motionDrawStyle);
    ReadNumber(ini, kSectionMultiuser, "MovementSpeed", v.movementSpeed);
    ReadNumber(ini, kSectionMultiuser, "WalkHeight", v.walkHeight);
    ReadNumber(ini, kSectionMultiuser, "MovementRes", v.movementRes);
    ReadText(ini, kSectionMultiuser, "Avatar File", v.avatarFile);
    ReadText(ini, kSectionMultiuser, "User Handle", v.userHandle);
    ReadText(ini, kSectionMultiuser, "Server", v.server);
    ReadText(ini, kSectionMultiuser, "Download Dir", v.downloadDir);
    ReadInt(ini, kSectionMultiuserAlt, "AvatarVisibilityState", v.avatarVisibleState);
    ReadInt(ini, kSectionMultiuserAlt, "AvatarAudioState", v.avatarAudioState);
    ReadInt(ini, kSectionMultiuserAlt, "AvatarTextState", v.avatarTextState);
    ReadInt(ini, kSectionMultiuser, "Audio Volume", v.audioVolume);
}

namespace {

using Values = OptionValues;

// One key SaveOptions owns and the value it is written from.
struct OwnedKey {
    // The kind decides which one of the three member pointers below is set; the other two are
    // null. ValueText follows the pointer by kind without a check, so entries should be made with
    // the helper functions below.
    enum Kind { Text, TextIfSet, Number, Decimal } kind;  // TextIfSet: only when not empty
    const char* section;
    const char* key;
    std::string Values::*text;
    int Values::*number;
    float Values::*decimal;  // written with two decimals
};

constexpr OwnedKey TextKey(OwnedKey::Kind kind, const char* section, const char* key,
                           std::string Values::*text) {
    return {kind, section, key, text, nullptr, nullptr};
}
constexpr OwnedKey NumberKey(const char* section, const char* key, int Values::*number) {
    return {OwnedKey::Number, section, key, nullptr, number, nullptr};
}
constexpr OwnedKey DecimalKey(const char* key, float Values::*decimal) {
    return {OwnedKey::Decimal, kSectionMultiuser, key, nullptr, nullptr, decimal};
}

// In SaveOptions' order.
const OwnedKey kOwnedKeys[] = {
    TextKey(OwnedKey::Text, kSectionNetwork, "Proxy", &Values::proxy),
    TextKey(OwnedKey::Text, kSectionNetwork, "Port", &Values::port),
    NumberKey(kSectionMultiuser, "Gravity", &Values::gravity),
    NumberKey(kSectionMultiuser, "Collision", &Values::collision),
    NumberKey(kSectionRendering, "StillDrawStyle", &Values::stillDrawStyle),
    NumberKey(kSectionRendering, "InteractiveDrawStyle", &Values::motionDrawStyle),
    DecimalKey("MovementSpeed", &Values::movementSpeed),
    DecimalKey("WalkHeight", &Values::walkHeight),
    DecimalKey("MovementRes", &Values::movementRes),
    TextKey(OwnedKey::TextIfSet, kSectionMultiuser, "Avatar File", &Values::avatarFile),
    // Always, so that clearing it sticks.
    TextKey(OwnedKey::Text, kSectionMultiuser, "User Handle", &Values::userHandle),
    TextKey(OwnedKey::TextIfSet, kSectionMultiuser, "Server", &Values::server),
    TextKey(OwnedKey::TextIfSet, kSectionMultiuser, "Download Dir", &Values::downloadDir),
    NumberKey(kSectionMultiuser, "Duplex Flag", &Values::duplex),
};

// The key's text as it is written for v.
std::string ValueText(const OwnedKey& k, const Values& v) {
    switch (k.kind) {
        case OwnedKey::Number:
            return std::to_string(v.*k.number);
        case OwnedKey::Decimal:
            return FormatFloat(v.*k.decimal, 2);
        case OwnedKey::Text:
        case OwnedKey::TextIfSet:
            break;
    }
    // Both text kinds leave the switch and end here; they differ only in Written.
    return v.*k.text;
}

// Whether the key is written at all for v.
bool Written(const OwnedKey& k, const Values& v) {
    return k.kind != OwnedKey::TextIfSet || !(v.*k.text).empty();
}

void Write(platform::IniFile& ini, const OwnedKey& k, const Values& v) {
    // An empty TextIfSet value is skipped, not erased, so a text the file already holds under that
    // key stays.
    if (Written(k, v)) ini.SetString(k.section, k.key, ValueText(k, v));
}

}  // namespace

void WriteOptions(platform::IniFile& ini, const OptionValues& v) {
    for (const OwnedKey& k : kOwnedKeys) Write(ini, k, v);
}

// Here seen is the set of values to compare against, and a key equal in both keeps the file's text
// even if that text has changed since.
int WriteChangedOptions(platform::IniFile& ini, const OptionValues& now, const OptionValues& seen) {
    int written = 0;
    for (const OwnedKey& k : kOwnedKeys) {
        // Comparing the written text ignores differences too small to show: 8.0 and 8.001 both
        // give "8.00" and count as unchanged.
        const bool changed = ValueText(k, now) != ValueText(k, seen);
        // A key absent from the file is written even when unchanged, unless it is a TextIfSet key
        // with nothing to write.
        const bool missing = Written(k, now) && !ini.HasKey(k.section, k.key);
        if (!changed && !missing) continue;
        Write(ini, k, now);
        ++written;
    }
    return written;
}

float ViewMovementRes(float fileValue) {
    return fileValue < 3.0f ? 1.0f : fileValue;
}

uint32_t VolumeWord(int volume) {
    if (volume < 0) volume = 0;
    if (volume > 100) volume = 100;
    // The clamp keeps the product within 16 bits: 100 gives 65500. A volume of 75 gives 49125, or
    // 0xBFE5, and the word 0xBFE5BFE5.
    const uint32_t v = uint16_t(volume * 655);
    return v | (v << 16);
}

// Works on the digits of the absolute value and a separate point position, then puts sign, zeros
// and point back. For -2.5 with two decimals the digits are "250" and point is 1, giving "-2.50".
std::string FormatFloat(float value, int decimals) {
    if (decimals < 0) decimals = 0;
    if (!std::isfinite(value)) return {};
    // Zero needs its own case, since below it would lose all its digits and come out empty.
    if (value == 0.0f) return "0." + std::string(size_t(decimals), '0');
    // The digits of |value| rounded to the decimals, and where the point stands.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(double(value)));
    std::string s = buf;
    const size_t dot = s.find('.');
    std::string intPart = dot == std::string::npos ? s : s.substr(0, dot);
    const std::string frac = dot == std::string::npos ? std::string() : s.substr(dot + 1);
    if (intPart == "0") intPart.clear();
    std::string digits = intPart + frac;
    int point = int(intPart.size());
    // Below 1, leading zeros are dropped and counted as a negative point: 0.05 gives digits "5"
    // and point -1, and 0.5 gives "50" and point 0.
    if (intPart.empty()) {
        size_t zeros = 0;
        while (zeros < digits.size() && digits[zeros] == '0') ++zeros;
        digits.erase(0, zeros);
        point = -int(zeros);
    }
    // Only a value that rounded to nothing gets here, such as 0.004 with two decimals.
    if (digits.empty()) return {};
    std::string out;
    if (value < 0) out += '-';
    if (point <= 0) out += '0';
    const size_t before = point > 0 ? size_t(point) : 0;
    out += digits.substr(0, before);
    out += '.';
    // Puts back the zeros counted above, so "5" with point -1 becomes "0.05".
    if (point < 0) out.append(size_t(-point), '0');
    out += digits.substr(before);
    return out;
}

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

void ReadNumber(const platform::IniFile& ini, const char* section, const char* key, float& v) {
    if (!ini.HasKey(section, key)) return;
    float f;
    if (ReadFloat(ini.GetString(section, key), f)) v = f;
}

void ReadText(const platform::IniFile& ini, const char* section, const char* key, std::string& v) {
    v = ini.GetString(section, key, v);
}

void ReadDrawStyle(const platform::IniFile& ini, const char* key, int& v) {
    const int code = int16_t(ini.GetInt(kSectionRendering, key, v));
    if (code >= 0 && code <= 9) v = code;
}

}  // namespace

bool ReadFloat(const std::string& text, float& out) {
    const char* s = text.c_str();
    char* end = nullptr;
    const double d = std::strtod(s, &end);
    if (end == s || !std::isfinite(d)) return false;
    // strtod also takes hexadecimal and "inf"/"nan"; atof's rule is decimal only.
    const char* p = s;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '+' || *p == '-') ++p;
    if (!(*p >= '0' && *p <= '9') && !(*p == '.' && p[1] >= '0' && p[1] <= '9')) return false;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        out = 0.0f;
        return true;
    }
    out = float(d);
    return true;
}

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

void WriteOptions(platform::IniFile& ini, const OptionValues& v) {
    ini.SetString(kSectionNetwork, "Proxy", v.proxy);
    ini.SetString(kSectionNetwork, "Port", v.port);
    ini.SetInt(kSectionMultiuser, "Gravity", v.gravity);
    ini.SetInt(kSectionMultiuser, "Collision", v.collision);
    ini.SetInt(kSectionRendering, "StillDrawStyle", v.stillDrawStyle);
    ini.SetInt(kSectionRendering, "InteractiveDrawStyle", v.motionDrawStyle);
    ini.SetString(kSectionMultiuser, "MovementSpeed", FormatFloat(v.movementSpeed, 2));
    ini.SetString(kSectionMultiuser, "WalkHeight", FormatFloat(v.walkHeight, 2));
    ini.SetString(kSectionMultiuser, "MovementRes", FormatFloat(v.movementRes, 2));
    if (!v.avatarFile.empty()) ini.SetString(kSectionMultiuser, "Avatar File", v.avatarFile);
    ini.SetString(kSectionMultiuser, "User Handle", v.userHandle);
    if (!v.server.empty()) ini.SetString(kSectionMultiuser, "Server", v.server);
    if (!v.downloadDir.empty()) ini.SetString(kSectionMultiuser, "Download Dir", v.downloadDir);
    ini.SetInt(kSectionMultiuser, "Duplex Flag", v.duplex);
}

float ViewMovementRes(float fileValue) {
    return fileValue < 3.0f ? 1.0f : fileValue;
}

uint32_t VolumeWord(int volume) {
    if (volume < 0) volume = 0;
    if (volume > 100) volume = 100;
    const uint32_t v = uint16_t(volume * 655);
    return v | (v << 16);
}

std::string FormatFloat(float value, int decimals) {
    if (decimals < 0) decimals = 0;
    if (!std::isfinite(value)) return {};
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
    if (intPart.empty()) {
        size_t zeros = 0;
        while (zeros < digits.size() && digits[zeros] == '0') ++zeros;
        digits.erase(0, zeros);
        point = -int(zeros);
    }
    if (digits.empty()) return {};
    std::string out;
    if (value < 0) out += '-';
    if (point <= 0) out += '0';
    const size_t before = point > 0 ? size_t(point) : 0;
    out += digits.substr(0, before);
    out += '.';
    if (point < 0) out.append(size_t(-point), '0');
    out += digits.substr(before);
    return out;
}

// The INI store on a damaged or hostile file: parsing never crashes; every section and
// key it lists is found again under any case of its name; what it writes reads back to
// the same text; and changes made through the indexes agree with what is written.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Ini.h"
#include "platform/Text.h"

namespace {

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    platform::IniFile ini;
    ini.Parse(text);
    const std::string written = ini.Serialize();

    platform::IniFile back;
    back.Parse(written);
    Check(back.Serialize() == written);
    Check(back.Sections() == ini.Sections());

    for (const std::string& section : ini.Sections()) {
        Check(ini.HasSection(Upper(section)) && ini.HasSection(platform::ToLower(section)));
        for (const std::string& key : ini.Keys(section)) {
            Check(ini.HasKey(platform::ToLower(section), Upper(key)));
            Check(ini.GetString(Upper(section), platform::ToLower(key), "\n") ==
                  back.GetString(section, key, "\n"));
        }
    }

    // Changes: the first section's first key set, another deleted, the last section
    // deleted; the store agrees with what it writes afterwards.
    const std::vector<std::string> sections = ini.Sections();
    if (!sections.empty()) {
        const std::string& first = sections.front();
        const std::vector<std::string> keys = ini.Keys(first);
        if (!keys.empty()) {
            ini.SetString(Upper(first), keys.front(), text.substr(0, 16));
            if (keys.size() > 1) {
                ini.DeleteKey(first, Upper(keys.back()));
                Check(!ini.HasKey(first, keys.back()));
            }
        }
        ini.DeleteSection(platform::ToLower(sections.back()));
        Check(!ini.HasSection(sections.back()));
        ini.SetString(sections.back(), "k", "v");
        Check(ini.Sections().back() == sections.back());
        Check(ini.GetString(sections.back(), "K") == "v");
    }
    platform::IniFile again;
    again.Parse(ini.Serialize());
    Check(again.Serialize() == ini.Serialize());
    return 0;
}

/*
 * Loads, edits and saves an owned, ordered list of bookmarks. Load turns the numbered sections of
 * an INI file into entries and Save numbers them from 0 again, so gaps in the file close up after
 * a round trip. Callers get raw pointers that stay valid until their entry is removed, even as the
 * list grows; changes made through such a pointer need m_bModified set by hand.
 */
#include "controls/Bookmarks.h"

#include "platform/Ini.h"
#include "platform/Paths.h"

namespace {

constexpr const char* kListSection = "BookMark List";

std::string OptionsFilePath() {
    return platform::ConfigFile("TOLMEN.INI");
}
std::string EntrySection(int i) {
    return "Url" + std::to_string(i);
}

}  // namespace

int CBookmarkList::Load() {
    return Load(OptionsFilePath());
}
int CBookmarkList::Save() {
    return Save(OptionsFilePath());
}

int CBookmarkList::Load(const std::string& iniFile) {
    platform::IniFile ini(iniFile);
    ini.Load();
    int n = ini.GetInt(kListSection, "UrlCount", 0);
    // A count beyond the highest Url<i> section of the file reads nothing more, so a
    // corrupt count cannot make the scan run for long.
    int highest = -1;
    for (const std::string& name : ini.Sections()) {
        // Accepts "Url" in any letter case plus 1 to 10 digits; the length limit keeps idx far
        // below the long long range.
        if (name.size() < 4 || name.size() > 13 || (name[0] != 'U' && name[0] != 'u') ||
            (name[1] != 'R' && name[1] != 'r') || (name[2] != 'L' && name[2] != 'l'))
            continue;
        long long idx = 0;
        bool digits = true;
        for (size_t k = 3; k < name.size(); ++k) {
            if (name[k] < '0' || name[k] > '9') {
                digits = false;
                break;
            }
            idx = idx * 10 + (name[k] - '0');
        }
        // As n is an int, idx < n makes the narrowing cast lossless.
        if (digits && idx < n && idx > highest) highest = int(idx);
    }
    // With UrlCount 1000000 and only Url0 and Url2 present, highest is 2 and n becomes 3. With no
    // such section, or a count of 0 or less, the loop below does not run.
    if (n > highest + 1) n = highest + 1;
    for (int i = 0; i < n; ++i) {
        const std::string section = EntrySection(i);
        if (!ini.HasSection(section)) continue;
        const std::string url = ini.GetString(section, "Url");
        if (url.empty()) continue;
        const std::string description = ini.GetString(section, "Description", url);
        m_list.push_back(
            std::make_unique<CBookmark>(controls::BookmarkDescription(description, url), url));
    }
    return 1;
}

int CBookmarkList::Save(const std::string& iniFile) {
    platform::IniFile ini(iniFile);
    if (!ini.Load()) return 0;  // never write over a file we could not read
    const int n = GetCount();
    for (int i = 0; i < n; ++i) {
        ini.SetString(EntrySection(i), "Description", m_list[size_t(i)]->m_strDescription);
        ini.SetString(EntrySection(i), "Url", m_list[size_t(i)]->m_strUrl);
    }
    ini.SetInt(kListSection, "UrlCount", n);
    if (!ini.Save()) return 0;
    // Cleared only after the write succeeded, so a failed save leaves a modified list marked as
    // such.
    m_bModified = 0;
    return 1;
}

CBookmark* CBookmarkList::GetAt(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_list[size_t(index)].get();
}

int CBookmarkList::IndexOf(const CBookmark* bookmark) const {
    for (size_t i = 0; i < m_list.size(); ++i)
        if (m_list[i].get() == bookmark) return int(i);
    return -1;
}

CBookmark* CBookmarkList::Add(const std::string& description, const std::string& url) {
    m_list.push_back(std::make_unique<CBookmark>(description, url));
    m_bModified = 1;
    return m_list.back().get();
}

bool CBookmarkList::RemoveAt(int index) {
    if (index < 0 || index >= GetCount()) return false;
    m_list.erase(m_list.begin() + index);
    m_bModified = 1;
    return true;
}

void CBookmarkList::RemoveAll() {
    m_list.clear();
}

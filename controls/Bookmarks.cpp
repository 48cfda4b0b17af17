/*
 * Loads, edits and saves the bookmark list, and merges it with whatever another holder of the same
 * INI file has written in the meantime. ReadEntries turns the file into plain description and URL
 * pairs, and Load builds the CBookmark objects from them. Load and Save both keep a snapshot of
 * the file's entries in m_synced. Save reads the file again and compares it with that snapshot: if
 * they match it writes this list as it stands, otherwise it applies only this list's own additions
 * and removals to the file's entries.
 */
#include "controls/Bookmarks.h"

#include "platform/Ini.h"
#include "platform/Paths.h"

#include <map>

namespace {

constexpr const char* kListSection = "BookMark List";

std::string OptionsFilePath() {
    return platform::ConfigFile("TOLMEN.INI");
}
std::string EntrySection(int i) {
    return "Url" + std::to_string(i);
}

// The bookmarks of the file: a count beyond the highest Url<i> section reads nothing
// more, so a corrupt count cannot make the scan run for long.
std::vector<CBookmarkList::Entry> ReadEntries(const platform::IniFile& ini) {
    int n = ini.GetInt(kListSection, "UrlCount", 0);
    int highest = -1;
    for (const std::string& name : ini.Sections()) {
        // Section names are matched without regard to case. The limit of 13 characters allows ten
        // digits after the prefix, which idx holds without overflow.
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
        // Sections at or past the count are leftovers of a longer list and do not raise highest.
        if (digits && idx < n && idx > highest) highest = int(idx);
    }
    // With UrlCount 1000000 and only Url0 to Url2 present, highest is 2 and n becomes 3. With no
    // matching section n becomes 0.
    if (n > highest + 1) n = highest + 1;
    std::vector<CBookmarkList::Entry> entries;
    for (int i = 0; i < n; ++i) {
        const std::string section = EntrySection(i);
        if (!ini.HasSection(section)) continue;
        const std::string url = ini.GetString(section, "Url");
        if (url.empty()) continue;
        const std::string description = ini.GetString(section, "Description", url);
        entries.emplace_back(controls::BookmarkDescription(description, url), url);
    }
    return entries;
}

// The entries of `from` that `minus` does not take up, each of minus used once, in the
// order of from.
std::vector<CBookmarkList::Entry> Without(const std::vector<CBookmarkList::Entry>& from,
                                          const std::vector<CBookmarkList::Entry>& minus) {
    // Counting, rather than a plain lookup, keeps duplicates apart: A, A, B without A gives A, B.
    std::map<CBookmarkList::Entry, int> left;
    for (const auto& e : minus) ++left[e];
    std::vector<CBookmarkList::Entry> out;
    for (const auto& e : from) {
        auto it = left.find(e);
        if (it != left.end() && it->second > 0)
            --it->second;
        else
            out.push_back(e);
    }
    return out;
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
    // The snapshot is replaced while m_list is appended to, so bookmarks held before the load
    // count as added here when Save merges.
    m_synced = ReadEntries(ini);
    for (const Entry& e : m_synced)
        m_list.push_back(std::make_unique<CBookmark>(e.first, e.second));
    return 1;
}

std::vector<CBookmarkList::Entry> CBookmarkList::Entries() const {
    std::vector<Entry> entries;
    for (const auto& b : m_list) entries.emplace_back(b->m_strDescription, b->m_strUrl);
    return entries;
}

int CBookmarkList::Save(const std::string& iniFile) {
    platform::IniFile ini(iniFile);
    if (!ini.Load()) return 0;  // never write over a file we could not read
    const std::vector<Entry> mine = Entries();
    std::vector<Entry> result = mine;
    const std::vector<Entry> file = ReadEntries(ini);
    if (file != m_synced) {
        // Saved elsewhere since: the file's list with this list's own changes.
        const std::vector<Entry> added = Without(mine, m_synced);
        // Example: synced A, B; mine A, C; file A, B, D. Added is C, removed is B, and the result
        // is A, D, C. An edited bookmark counts as its old pair removed and its new pair added, so
        // it moves to the end.
        result = Without(file, Without(m_synced, mine));
        result.insert(result.end(), added.begin(), added.end());
    }
    const int n = int(result.size());
    for (int i = 0; i < n; ++i) {
        ini.SetString(EntrySection(i), "Description", result[size_t(i)].first);
        ini.SetString(EntrySection(i), "Url", result[size_t(i)].second);
    }
    ini.SetInt(kListSection, "UrlCount", n);
    if (!ini.Save()) return 0;
    // A merge that changed the list rebuilds every CBookmark, so pointers from GetAt or Add do not
    // outlive such a save.
    if (result != mine) {
        m_list.clear();
        for (const Entry& e : result)
            m_list.push_back(std::make_unique<CBookmark>(e.first, e.second));
    }
    // Reached only after a successful write. A failed save keeps the old snapshot, so a retry
    // still sees the same changes.
    m_synced = result;
    m_bModified = 0;
    return 1;
}

CBookmark* CBookmarkList::GetAt(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_list[size_t(index)].get();
}

// Compares addresses, not text, so bookmarks with equal contents stay distinct.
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
    // Destroys the bookmark and moves later ones down by one index.
    m_list.erase(m_list.begin() + index);
    m_bModified = 1;
    return true;
}

void CBookmarkList::RemoveAll() {
    m_list.clear();
}

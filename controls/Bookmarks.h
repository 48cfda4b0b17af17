// The frame's bookmarks: pairs of a description and a URL, kept in "TOLMEN.INI"
// under "BookMark List" ("UrlCount") and one section Url<i> per bookmark.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CBookmark {
public:
    CBookmark() = default;
    CBookmark(std::string description, std::string url)
        : m_strDescription(std::move(description)), m_strUrl(std::move(url)) {}

    const std::string& GetDescription() const { return m_strDescription; }
    const std::string& GetUrl() const { return m_strUrl; }
    void SetDescription(const std::string& d) { m_strDescription = d; }

    std::string m_strDescription;
    std::string m_strUrl;
};

class CBookmarkList {
public:
    // Reads the list from iniFile (default: the options file in the config folder),
    // appending to what the list holds. Entries with an empty URL are skipped; a
    // missing or empty description becomes the URL. Does not mark the list modified.
    int Load();
    int Load(const std::string& iniFile);
    // Writes the bookmarks and "UrlCount" (also 0) and clears m_bModified. Another
    // frame may have saved since this list last read or wrote the file: then the file's
    // list gets this list's changes since (bookmarks added, removed or edited here),
    // and this list becomes the result. Sections of bookmarks past the new count stay
    // and are ignored by the next load. 1 when written, 0 when the file could not be
    // read or written (it is then left as it was).
    int Save();
    int Save(const std::string& iniFile);

    int GetCount() const { return int(m_list.size()); }
    bool IsEmpty() const { return m_list.empty(); }
    // nullptr for an index out of range.
    CBookmark* GetAt(int index) const;
    // Index of a bookmark of this list, -1 when it is none of them.
    int IndexOf(const CBookmark* bookmark) const;
    // Appends a bookmark (marks the list modified); returns it.
    CBookmark* Add(const std::string& description, const std::string& url);
    // Removes and deletes one bookmark (marks the list modified); false when out of range.
    bool RemoveAt(int index);
    void RemoveAll();

    int m_bModified = 0;

    // A bookmark as the file holds it: description and URL.
    using Entry = std::pair<std::string, std::string>;

private:
    std::vector<Entry> Entries() const;

    std::vector<std::unique_ptr<CBookmark>> m_list;
    // The list as the file held it when this list last read or wrote it.
    std::vector<Entry> m_synced;
};

namespace controls {

// A bookmark's description from the dialog's fields: the URL when it is empty.
inline std::string BookmarkDescription(const std::string& description, const std::string& url) {
    return description.empty() ? url : description;
}

}  // namespace controls

// INI files with the semantics of the classic profile functions: sections and keys
// match without regard to case (the first spelling written is kept), values are
// trimmed, a missing file reads as empty. Saving is atomic (temp file + rename) and
// new files get mode 0600, since they may hold personal details.
#pragma once
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class IniFile {
public:
    IniFile() = default;
    explicit IniFile(std::string path) : m_path(std::move(path)) {}
    // The indexes point into the store itself: it moves but is not copied.
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;
    IniFile(IniFile&&) = default;
    IniFile& operator=(IniFile&&) = default;

    const std::string& Path() const { return m_path; }

    // Reads the file. A missing file gives an empty store and true; an unreadable
    // one false. Lines that are neither "[section]" nor "key=value" are skipped.
    bool Load();
    // Writes the whole store; false when the file cannot be written.
    bool Save() const;
    // Parses text as a file's contents (used by Load and tests).
    void Parse(const std::string& text);
    std::string Serialize() const;

    bool HasSection(const std::string& section) const;
    bool HasKey(const std::string& section, const std::string& key) const;
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& def = "") const;
    // Like GetPrivateProfileInt: optional sign and leading digits; def when the
    // key is missing or holds no number.
    int GetInt(const std::string& section, const std::string& key, int def) const;
    // Sets a value, adding the section and key when missing.
    void SetString(const std::string& section, const std::string& key, const std::string& value);
    void SetInt(const std::string& section, const std::string& key, int value);
    void DeleteKey(const std::string& section, const std::string& key);
    void DeleteSection(const std::string& section);
    std::vector<std::string> Sections() const;
    std::vector<std::string> Keys(const std::string& section) const;

private:
    // Sections and keys keep the order they were first written in, and each is also
    // found by its lower-case name, so that a file of many thousand sections reads and
    // answers in time proportional to its size.
    struct Entry {
        std::string key, value;
    };
    struct Section {
        std::string name;
        std::list<Entry> entries;
        std::unordered_map<std::string, std::list<Entry>::iterator> keys;  // by lower case
        Entry* FindKey(const std::string& key);
        const Entry* FindKey(const std::string& key) const;
        // The entry for key, added at the end (with an empty value) when missing.
        Entry& Key(const std::string& key);
    };
    Section* Find(const std::string& section);
    const Section* Find(const std::string& section) const;
    // The section, added at the end when missing.
    Section& Add(const std::string& section);

    std::string m_path;
    std::list<Section> m_sections;
    std::unordered_map<std::string, std::list<Section>::iterator> m_index;  // by lower case
};

// One-call profile functions over a named file, each a load (and a save for the
// writers). Writers return false when the file could not be written.
std::string GetProfileString(const std::string& file, const std::string& section,
                             const std::string& key, const std::string& def = "");
int GetProfileInt(const std::string& file, const std::string& section, const std::string& key,
                  int def);
bool WriteProfileString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value);
bool WriteProfileInt(const std::string& file, const std::string& section, const std::string& key,
                     int value);
bool DeleteProfileKey(const std::string& file, const std::string& section, const std::string& key);

}  // namespace platform

// INI files with the semantics of the classic profile functions: sections and keys
// match without regard to case (the first spelling written is kept), values are
// trimmed, a missing file reads as empty. Saving is atomic (temp file + rename) and
// new files get mode 0600, since they may hold personal details.
#pragma once
#include <string>
#include <vector>

namespace platform {

class IniFile {
public:
    IniFile() = default;
    explicit IniFile(std::string path) : m_path(std::move(path)) {}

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
    struct Entry {
        std::string key, value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };
    Section* Find(const std::string& section);
    const Section* Find(const std::string& section) const;

    std::string m_path;
    std::vector<Section> m_sections;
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
bool DeleteProfileSection(const std::string& file, const std::string& section);

}  // namespace platform

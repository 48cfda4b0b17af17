// INI store on plain files (own code): classic profile semantics, atomic save.
#include "platform/Ini.h"

#include "platform/Text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace platform {
namespace {

// Keeps an INI file in memory as an ordered list of sections, each with an ordered list of
// entries, and moves it between that form and disk. Load reads the text and hands it to Parse; the
// getters and setters work on the lists through Find; Save writes what Serialize makes to a
// temporary file and renames it into place. Nothing reaches the disk until Save, and a changed
// store should only be saved after a Load that succeeded, or the old contents are lost. The
// profile functions at the end run this whole sequence for a single key or section.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n'))
        --e;
    return s.substr(b, e - b);
}

// Files larger than this are not INI files we wrote; refuse rather than eat memory.
constexpr std::streamoff kMaxIniBytes = 16 * 1024 * 1024;

// The file a save must replace: path itself, or, when path is a symbolic link (or a chain
// of them), the file it leads to, which need not exist yet. Empty for a loop.
std::string SaveTarget(const std::string& path) {
    std::string at = path;
    // The hop limit ends a loop of links; a chain still unresolved after 40 steps gives the empty
    // name, which Save refuses.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        // A failing lstat also ends the walk, so a link to a file not yet made gives that file's
        // name.
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        // One byte more than the link's length, so that a completely filled buffer shows the
        // target may have been cut. Where the size is reported as 0, 255 is assumed.
        std::vector<char> buf(size_t(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = readlink(at.c_str(), buf.data(), buf.size());
        if (n < 0 || size_t(n) >= buf.size()) return std::string();
        std::string to(buf.data(), size_t(n));
        // A relative link is relative to the folder that holds it.
        const size_t slash = at.rfind('/');
        // With at "/home/u/a.ini" and a link to "b.ini", the prefix kept is "/home/u/", giving
        // "/home/u/b.ini".
        if (to.empty() || to[0] != '/')
            to = (slash == std::string::npos ? "" : at.substr(0, slash + 1)) + to;
        at = to;
    }
    return std::string();
}

}  // namespace

IniFile::Section* IniFile::Find(const std::string& section) {
    // The pointer returned leads into m_sections and is good only until a section is added or
    // removed.
    for (auto& s : m_sections)
        if (EqualNoCase(s.name, section)) return &s;
    return nullptr;
}

const IniFile::Section* IniFile::Find(const std::string& section) const {
    for (auto& s : m_sections)
        if (EqualNoCase(s.name, section)) return &s;
    return nullptr;
}

bool IniFile::Load() {
    // Cleared before any check, so a failed load leaves an empty store and not the previous
    // contents.
    m_sections.clear();
    struct stat st;
    if (stat(m_path.c_str(), &st) != 0) return errno == ENOENT;  // missing: empty store
    // Tested before opening, since a folder holds no text and opening a pipe could block.
    if (!S_ISREG(st.st_mode)) return false;
    std::ifstream in(m_path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    // tellg gives -1 on failure, which must not become a huge size_t below.
    if (size < 0 || size > kMaxIniBytes) return false;
    in.seekg(0);
    std::string text(static_cast<size_t>(size), '\0');
    in.read(&text[0], size);
    if (!in && !in.eof()) return false;
    Parse(text);
    return true;
}

void IniFile::Parse(const std::string& text) {
    m_sections.clear();
    Section* cur = nullptr;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::string t = Trim(line);
        // Comments and blank lines are not stored, so a later Save writes the file without them.
        if (t.empty() || t[0] == ';') continue;
        if (t[0] == '[') {
            size_t close = t.find(']');
            if (close == std::string::npos) continue;
            // For "[Main]" close is 5, so 4 characters are taken from position 1.
            std::string name = Trim(t.substr(1, close - 1));
            // A section that appears twice is merged: later keys join the first occurrence.
            cur = Find(name);
            if (!cur) {
                m_sections.push_back({name, {}});
                // Taken after the push_back, which may move the whole vector and leave older
                // pointers dangling.
                cur = &m_sections.back();
            }
            continue;
        }
        size_t eq = t.find('=');
        // Keys ahead of the first section header belong nowhere and are dropped.
        if (eq == std::string::npos || !cur) continue;
        std::string key = Trim(t.substr(0, eq));
        if (key.empty()) continue;
        // Only the first '=' splits the line, so "a=b=c" gives key "a" and value "b=c".
        std::string value = Trim(t.substr(eq + 1));
        bool found = false;
        for (auto& e : cur->entries)
            if (EqualNoCase(e.key, key)) {
                found = true;
                break;
            }  // first one wins, as profile reads do
        if (!found) cur->entries.push_back({key, value});
    }
}

std::string IniFile::Serialize() const {
    std::string out;
    for (size_t i = 0; i < m_sections.size(); ++i) {
        if (i) out += "\n";
        out += "[" + m_sections[i].name + "]\n";
        for (auto& e : m_sections[i].entries) out += e.key + "=" + e.value + "\n";
    }
    return out;
}

bool IniFile::Save() const {
    if (m_path.empty()) return false;
    // Written beside the file the name leads to and renamed over it, so that a symbolic
    // link stays a link to the user's own file.
    const std::string target = SaveTarget(m_path);
    if (target.empty()) return false;
    // In the target's own folder, because rename cannot cross file systems.
    std::string tmp = target + ".tmpXXXXXX";
    // mkstemp overwrites the X's in place, so it needs a writable, null-terminated buffer.
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());  // mode 0600
    if (fd < 0) return false;
    // Keep the mode of an existing file when it is stricter or looser on purpose;
    // new files stay 0600.
    struct stat st;
    if (stat(target.c_str(), &st) == 0) fchmod(fd, st.st_mode & 07777);
    std::string text = Serialize();
    const char* p = text.data();
    size_t left = text.size();
    bool ok = true;
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        // write may take only part of the data; the loop goes on from where it stopped.
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The data must be on disk before the rename, or a crash could leave the name leading to an
    // incomplete file.
    if (ok && fsync(fd) != 0) ok = false;
    if (close(fd) != 0) ok = false;
    if (ok && rename(name.data(), target.c_str()) != 0) ok = false;
    // On failure the old file is untouched and only the temporary one is removed.
    if (!ok) unlink(name.data());
    return ok;
}

bool IniFile::HasSection(const std::string& section) const {
    return Find(section) != nullptr;
}

bool IniFile::HasKey(const std::string& section, const std::string& key) const {
    const Section* s = Find(section);
    if (!s) return false;
    for (auto& e : s->entries)
        if (EqualNoCase(e.key, key)) return true;
    return false;
}

std::string IniFile::GetString(const std::string& section, const std::string& key,
                               const std::string& def) const {
    const Section* s = Find(section);
    if (!s) return def;
    for (auto& e : s->entries)
        if (EqualNoCase(e.key, key)) return e.value;
    return def;
}

// Reads digits up to the first other character: "-12abc" gives -12, while "abc" or a lone "-"
// gives def.
int IniFile::GetInt(const std::string& section, const std::string& key, int def) const {
    if (!HasKey(section, key)) return def;
    std::string v = GetString(section, key);
    size_t i = 0;
    bool neg = false;
    if (i < v.size() && (v[i] == '-' || v[i] == '+')) neg = v[i++] == '-';
    if (i >= v.size() || !std::isdigit(static_cast<unsigned char>(v[i]))) return def;
    long long n = 0;
    for (; i < v.size() && std::isdigit(static_cast<unsigned char>(v[i])); ++i) {
        n = n * 10 + (v[i] - '0');
        // Checked after each digit, so n cannot overflow. "9999999999" stops at 2147483647, and
        // with a minus sign the result is -2147483647.
        if (n > 0x7fffffffLL) {
            n = 0x7fffffffLL;
            break;
        }
    }
    return static_cast<int>(neg ? -n : n);
}

void IniFile::SetString(const std::string& section, const std::string& key,
                        const std::string& value) {
    Section* s = Find(section);
    if (!s) {
        m_sections.push_back({section, {}});
        s = &m_sections.back();
    }
    // Values are one line in the file: a newline in a value would forge keys.
    std::string v;
    for (char c : value) v += (c == '\n' || c == '\r') ? ' ' : c;
    // Trimmed as Parse would do it, so the value in memory equals the one read back after a save.
    v = Trim(v);
    for (auto& e : s->entries)
        if (EqualNoCase(e.key, key)) {
            // Only the value changes; the entry keeps its place and its key's spelling.
            e.value = v;
            return;
        }
    s->entries.push_back({key, v});
}

void IniFile::SetInt(const std::string& section, const std::string& key, int value) {
    SetString(section, key, std::to_string(value));
}

void IniFile::DeleteKey(const std::string& section, const std::string& key) {
    Section* s = Find(section);
    if (!s) return;
    for (size_t i = 0; i < s->entries.size(); ++i)
        if (EqualNoCase(s->entries[i].key, key)) {
            // Stopping at the first match is enough, since Parse and SetString never store a key
            // twice in a section. It also ends the loop before the shifted indexes matter.
            s->entries.erase(s->entries.begin() + i);
            return;
        }
}

void IniFile::DeleteSection(const std::string& section) {
    for (size_t i = 0; i < m_sections.size(); ++i)
        if (EqualNoCase(m_sections[i].name, section)) {
            m_sections.erase(m_sections.begin() + i);
            return;
        }
}

std::vector<std::string> IniFile::Sections() const {
    std::vector<std::string> out;
    for (auto& s : m_sections) out.push_back(s.name);
    return out;
}

std::vector<std::string> IniFile::Keys(const std::string& section) const {
    std::vector<std::string> out;
    if (const Section* s = Find(section))
        for (auto& e : s->entries) out.push_back(e.key);
    return out;
}

std::string GetProfileString(const std::string& file, const std::string& section,
                             const std::string& key, const std::string& def) {
    IniFile ini(file);
    // The result can be ignored: a failed load leaves the store empty, so the caller gets def.
    ini.Load();
    return ini.GetString(section, key, def);
}

int GetProfileInt(const std::string& file, const std::string& section, const std::string& key,
                  int def) {
    IniFile ini(file);
    ini.Load();
    return ini.GetInt(section, key, def);
}

bool WriteProfileString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value) {
    IniFile ini(file);
    if (!ini.Load()) return false;  // never overwrite a file we could not read
    ini.SetString(section, key, value);
    return ini.Save();
}

bool WriteProfileInt(const std::string& file, const std::string& section, const std::string& key,
                     int value) {
    return WriteProfileString(file, section, key, std::to_string(value));
}

bool DeleteProfileKey(const std::string& file, const std::string& section, const std::string& key) {
    IniFile ini(file);
    if (!ini.Load()) return false;
    ini.DeleteKey(section, key);
    // Saves even if the key was not there, so calling this on a missing file creates an empty one.
    return ini.Save();
}

bool DeleteProfileSection(const std::string& file, const std::string& section) {
    IniFile ini(file);
    // A missing file passes this check as an empty store; one that cannot be read stops here and
    // is left as it is.
    if (!ini.Load()) return false;
    ini.DeleteSection(section);
    return ini.Save();
}

}  // namespace platform

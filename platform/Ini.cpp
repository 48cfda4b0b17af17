// INI store on plain files (own code): classic profile semantics, atomic save.
#include "platform/Ini.h"

#include "platform/Text.h"
#include "platform/WriteAll.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
constexpr off_t kMaxIniBytes = 16 * 1024 * 1024;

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

IniFile::Entry* IniFile::Section::FindKey(const std::string& key) {
    auto it = keys.find(ToLower(key));
    return it == keys.end() ? nullptr : &*it->second;
}

const IniFile::Entry* IniFile::Section::FindKey(const std::string& key) const {
    auto it = keys.find(ToLower(key));
    return it == keys.end() ? nullptr : &*it->second;
}

IniFile::Entry& IniFile::Section::Key(const std::string& key) {
    auto at = keys.emplace(ToLower(key), entries.end());
    if (at.second) at.first->second = entries.insert(entries.end(), Entry{key, std::string()});
    return *at.first->second;
}

IniFile::Section* IniFile::Find(const std::string& section) {
    auto it = m_index.find(ToLower(section));
    return it == m_index.end() ? nullptr : &*it->second;
}

const IniFile::Section* IniFile::Find(const std::string& section) const {
    auto it = m_index.find(ToLower(section));
    return it == m_index.end() ? nullptr : &*it->second;
}

IniFile::Section& IniFile::Add(const std::string& section) {
    auto at = m_index.emplace(ToLower(section), m_sections.end());
    if (at.second) {
        at.first->second = m_sections.emplace(m_sections.end());
        at.first->second->name = section;
    }
    return *at.first->second;
}

bool IniFile::Load() {
    m_sections.clear();
    m_index.clear();
    // Opened without waiting (a FIFO under the name must not hold the caller) and looked
    // at through the descriptor, so the file read is the file checked.
    const int fd = open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;  // missing: empty store
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxIniBytes) {
        close(fd);
        return false;
    }
    std::string text(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    bool ok = true;
    while (got < text.size()) {
        const ssize_t n = read(fd, &text[got], text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    if (!ok) return false;
    text.resize(got);  // a file that shrank meanwhile reads as what it holds
    Parse(text);
    return true;
}

void IniFile::Parse(const std::string& text) {
    m_sections.clear();
    m_index.clear();
    // One index of the right size at once, rather than rehashed as it grows.
    m_index.reserve(size_t(std::count(text.begin(), text.end(), '[')));
    Section* cur = nullptr;
    const char* const blanks = " \t\r\n";
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        // The line's text without its blanks: [b, e).
        size_t b = text.find_first_not_of(blanks, at);
        const size_t lineEnd = end;
        at = end + 1;
        if (b == std::string::npos || b >= lineEnd) continue;
        size_t e = text.find_last_not_of(blanks, lineEnd - 1) + 1;
        if (text[b] == ';') continue;
        if (text[b] == '[') {
            const size_t close = text.find(']', b);
            if (close == std::string::npos || close >= e) continue;
            // A section named twice is one section: the keys of both, the first spelling.
            cur = &Add(Trim(text.substr(b + 1, close - b - 1)));
            continue;
        }
        const size_t eq = text.find('=', b);
        if (eq == std::string::npos || eq >= e || !cur) continue;
        std::string key = Trim(text.substr(b, eq - b));
        if (key.empty()) continue;
        // The first one wins, as profile reads do.
        auto slot = cur->keys.emplace(ToLower(key), cur->entries.end());
        if (!slot.second) continue;
        slot.first->second = cur->entries.insert(
            cur->entries.end(), Entry{std::move(key), Trim(text.substr(eq + 1, e - eq - 1))});
    }
}

std::string IniFile::Serialize() const {
    std::string out;
    bool first = true;
    for (const Section& s : m_sections) {
        if (!first) out += "\n";
        first = false;
        out += "[";
        out += s.name;
        out += "]\n";
        for (const Entry& e : s.entries) {
            out += e.key;
            out += "=";
            out += e.value;
            out += "\n";
        }
    }
    return out;
}

bool IniFile::Save() const {
    if (m_path.empty()) return false;
    // Written beside the file the name leads to and renamed over it, so that a symbolic
    // link stays a link to the user's own file.
    const std::string target = SaveTarget(m_path);
    if (target.empty()) return false;
    std::string tmp = target + ".tmpXXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());  // mode 0600
    if (fd < 0) return false;
    // Keep the mode of an existing file when it is stricter or looser on purpose;
    // new files stay 0600.
    struct stat st;
    if (stat(target.c_str(), &st) == 0) fchmod(fd, st.st_mode & 07777);
    const std::string text = Serialize();
    bool ok = WriteAll(fd, text.data(), text.size());
    if (ok && fsync(fd) != 0) ok = false;
    if (close(fd) != 0) ok = false;
    if (ok && rename(name.data(), target.c_str()) != 0) ok = false;
    if (!ok) unlink(name.data());
    return ok;
}

bool IniFile::HasSection(const std::string& section) const {
    return Find(section) != nullptr;
}

bool IniFile::HasKey(const std::string& section, const std::string& key) const {
    const Section* s = Find(section);
    return s && s->FindKey(key);
}

std::string IniFile::GetString(const std::string& section, const std::string& key,
                               const std::string& def) const {
    const Section* s = Find(section);
    const Entry* e = s ? s->FindKey(key) : nullptr;
    return e ? e->value : def;
}

int IniFile::GetInt(const std::string& section, const std::string& key, int def) const {
    const Section* s = Find(section);
    const Entry* e = s ? s->FindKey(key) : nullptr;
    if (!e) return def;
    const std::string& v = e->value;
    size_t i = 0;
    bool neg = false;
    if (i < v.size() && (v[i] == '-' || v[i] == '+')) neg = v[i++] == '-';
    if (i >= v.size() || !std::isdigit(static_cast<unsigned char>(v[i]))) return def;
    long long n = 0;
    for (; i < v.size() && std::isdigit(static_cast<unsigned char>(v[i])); ++i) {
        n = n * 10 + (v[i] - '0');
        if (n > 0x7fffffffLL) {
            n = 0x7fffffffLL;
            break;
        }
    }
    return static_cast<int>(neg ? -n : n);
}

void IniFile::SetString(const std::string& section, const std::string& key,
                        const std::string& value) {
    // Values are one line in the file: a newline in a value would forge keys.
    std::string v;
    for (char c : value) v += (c == '\n' || c == '\r') ? ' ' : c;
    Add(section).Key(key).value = Trim(v);
}

void IniFile::SetInt(const std::string& section, const std::string& key, int value) {
    SetString(section, key, std::to_string(value));
}

void IniFile::DeleteKey(const std::string& section, const std::string& key) {
    Section* s = Find(section);
    if (!s) return;
    auto it = s->keys.find(ToLower(key));
    if (it == s->keys.end()) return;
    s->entries.erase(it->second);
    s->keys.erase(it);
}

void IniFile::DeleteSection(const std::string& section) {
    auto it = m_index.find(ToLower(section));
    if (it == m_index.end()) return;
    m_sections.erase(it->second);
    m_index.erase(it);
}

std::vector<std::string> IniFile::Sections() const {
    std::vector<std::string> out;
    out.reserve(m_sections.size());
    for (const Section& s : m_sections) out.push_back(s.name);
    return out;
}

std::vector<std::string> IniFile::Keys(const std::string& section) const {
    std::vector<std::string> out;
    if (const Section* s = Find(section))
        for (const Entry& e : s->entries) out.push_back(e.key);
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

}  // namespace platform

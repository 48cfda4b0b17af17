// A private folder for one test or one test program, removed with everything below it
// when the object goes (no shell is started for it). Console and GUI tests alike.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <list>
#include <string>
#include <system_error>
#include <vector>

namespace testsupport {

// Removes path and all below it; folders a test left unwritable are opened up first.
inline void RemoveAll(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::remove_all(path, ec) != static_cast<std::uintmax_t>(-1) && !ec) return;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(path, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path, ec);
}

class TempDir {
public:
    // A fresh folder /tmp/<prefix>-XXXXXX, readable by this user only.
    explicit TempDir(const std::string& prefix = "tolmen-test") {
        std::string tmpl = "/tmp/" + prefix + "-XXXXXX";
        if (!::mkdtemp(&tmpl[0])) {
            // Nothing sound can follow: a test must not write to a folder it does not own.
            std::perror(("mkdtemp " + tmpl).c_str());
            std::abort();
        }
        m_path = tmpl;
    }
    ~TempDir() { RemoveAll(m_path); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    // The path of rel below the folder.
    std::string Path(const std::string& rel) const { return m_path + "/" + rel; }
    // Makes the folder rel below it (and those above rel); returns its path.
    std::string MakeDir(const std::string& rel) const {
        const std::string p = Path(rel);
        std::error_code ec;
        std::filesystem::create_directories(p, ec);
        return p;
    }
    // Removes rel below the folder, with all below it.
    void Remove(const std::string& rel) const { RemoveAll(Path(rel)); }
    // Empties the folder, as freshly made.
    void Clear() const {
        std::error_code ec;
        std::vector<std::filesystem::path> entries;
        for (const auto& e : std::filesystem::directory_iterator(m_path, ec))
            entries.push_back(e.path());
        for (const auto& e : entries) RemoveAll(e);
    }

private:
    std::string m_path;
};

// A private folder that lives until the program ends, for what a program sets up once
// (its config folder, a suite's files); removed with everything in it at exit.
inline const TempDir& ProgramTempDir(const std::string& prefix) {
    static std::list<TempDir> dirs;  // a list: its elements stay where they are
    return dirs.emplace_back(prefix);
}

}  // namespace testsupport

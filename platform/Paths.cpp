// Config, cache and install folders on XDG conventions; the install folder is found from
// where libtolmen.so lies (dladdr), standing in for the registry's App Paths entry.
#include "platform/Paths.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {
namespace {

// An unset variable and an empty one look the same to the callers, and both lead to the fallback.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Stops at one character so that "/" stays the root.
std::string StripSlash(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

// mkdir -p; the last component gets `mode`.
void MakeDirs(const std::string& path, mode_t mode) {
    // Starts at 1 to skip the leading slash: "/a/b/c" makes "/a" and "/a/b" here. Folders that
    // exist already just make mkdir fail, which is ignored.
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
    mkdir(path.c_str(), mode);
}

std::string HomeBased(const char* xdgVar, const char* fallback) {
    std::string base = Env(xdgVar);
    // A relative XDG path is ignored, as the XDG convention asks.
    if (base.empty() || base[0] != '/') {
        std::string home = Env("HOME");
        if (home.empty()) home = "/tmp";
        base = JoinPath(home, fallback);
    }
    return JoinPath(base, "tolmen");
}

bool IsDir(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// Trims slashes only where the pieces meet: "a//" and "/b" give "a/b". With one piece empty the
// other comes back unchanged.
std::string JoinPath(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    std::string left = a;
    while (left.size() > 1 && left.back() == '/') left.pop_back();
    size_t i = 0;
    while (i < b.size() && b[i] == '/') ++i;
    return left + "/" + b.substr(i);
}

std::string ConfigDir() {
    std::string d = Env("TOLMEN_CONFIG_DIR");
    // The override is taken as the complete folder; "tolmen" is not appended.
    d = d.empty() ? HomeBased("XDG_CONFIG_HOME", ".config") : StripSlash(d);
    MakeDirs(d, 0700);
    return d;
}

std::string CacheDir() {
    std::string d = Env("TOLMEN_CACHE_DIR");
    d = d.empty() ? HomeBased("XDG_CACHE_HOME", ".cache") : StripSlash(d);
    MakeDirs(d, 0700);
    // mkdir leaves the mode of an existing folder alone, so it is set here on every call.
    chmod(d.c_str(), 0700);
    return d;
}

std::string InstallDir() {
    std::string d = Env("TOLMEN_HOME");
    if (!d.empty()) return IsDir(d) ? StripSlash(d) : std::string();
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&InstallDir), &info) && info.dli_fname) {
        char* real = realpath(info.dli_fname, nullptr);
        std::string file = real ? real : info.dli_fname;
        free(real);
        size_t slash = file.rfind('/');
        if (slash != std::string::npos) {
            std::string dir = slash == 0 ? "/" : file.substr(0, slash);
            // Installed, the files lie in the data folder at the same relative path
            // from the library in any prefix (lib/ -> share/tolmen); as built, in the
            // library's own folder.
            char* data = realpath(JoinPath(dir, TOLMEN_DATA_FROM_LIB).c_str(), nullptr);
            const std::string installed = data ? data : "";
            free(data);
            if (!installed.empty() && IsDir(installed)) return installed;
            if (IsDir(dir)) return dir;
        }
    }
    return std::string();
}

std::string ConfigFile(const std::string& name) {
    return JoinPath(ConfigDir(), name);
}

}  // namespace platform

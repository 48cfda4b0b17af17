// Where things live: config ($XDG_CONFIG_HOME/tolmen), cache ($XDG_CACHE_HOME/tolmen,
// mode 0700) and the install directory, found from the folder of libtolmen.so (dladdr):
// the data folder beside it when installed (lib/ -> share/tolmen), the folder itself as
// built; or $TOLMEN_HOME. TOLMEN_CONFIG_DIR and TOLMEN_CACHE_DIR override the first two,
// for tests. The install directory stands in for the registry's App Paths key.
#pragma once
#include <string>

namespace platform {

// Created on first use; never ends with '/'.
std::string ConfigDir();
std::string CacheDir();
// Empty when it cannot be found (the "registry key" is missing).
std::string InstallDir();
// Full path of a file in the config folder ("TOLMEN.INI", "CAMERAS.INI").
std::string ConfigFile(const std::string& name);
// Joins two path pieces with one '/'.
std::string JoinPath(const std::string& a, const std::string& b);

}  // namespace platform

// Pictures of the screen for a person to look at. With TOLMEN_SHOTS naming a folder,
// SaveScreen("name") writes the root window of the display to TOLMEN_SHOTS/name.png;
// without it, nothing is done.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace testsupport {

// The folder pictures go to; empty when none are wanted.
inline std::string ShotsDir() {
    const char* dir = std::getenv("TOLMEN_SHOTS");
    return dir ? dir : "";
}

// Saves the screen of display (default: $DISPLAY) as name.png, when pictures are wanted.
inline void SaveScreen(const std::string& name, const std::string& display = "") {
    const std::string dir = ShotsDir();
    if (dir.empty()) return;
    std::string cmd = "/usr/bin/import";
    if (!display.empty()) cmd += " -display '" + display + "'";
    cmd += " -window root '" + dir + "/" + name + ".png'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "screenshot failed: " << cmd;
}

}  // namespace testsupport

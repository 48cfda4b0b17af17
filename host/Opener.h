// Hands a URL to the desktop's opener (xdg-open), the way a browser passes on what it
// does not show itself. The URL is one argument of a program started without a shell.
#pragma once
#include <string>
#include <vector>

namespace host {

// Starts argv[0] (looked up in PATH) with the given arguments, does not wait; the child
// is reaped in the background. Returns false when it could not be started.
bool SpawnDetached(const std::vector<std::string>& argv);
// SpawnDetached({"xdg-open", url}).
bool OpenWithDesktop(const std::string& url);

}  // namespace host

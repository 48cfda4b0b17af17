// Warnings of our own code (a picture skipped, a file or a request refused) go through
// one replaceable sink, as message boxes do (platform/MessageBox.h). The default writes
// "tolmen: <text>" as a line on stderr; a test installs its own to see them.
#pragma once
#include <functional>
#include <string>

namespace platform {

using WarningSink = std::function<void(const std::string& text)>;

// One warning, without the "tolmen: " the default sink puts before it.
void Warn(const std::string& text);

// nullptr restores the default sink. Returns the previous one (nullptr: the default).
WarningSink SetWarningSink(WarningSink sink);

}  // namespace platform
